/*
 * Checks how the modifier tables of the combat rules are built from JSON and looked up by type
 * number. A test parses a small table, passes the document's address to a table's constructor and
 * then asks get() for entries by index. The tables treat bad members differently: a fraction is
 * kept, cut to a whole number or refused with an exception, and text falls back to the type's name
 * or stays empty. An expectation for one table therefore can't be carried over to another. An
 * index out of range yields entry 0 itself, which the tests prove by comparing addresses.
 */
#include "gamerules/tables/AncientCloseModifiers.h"
#include "gamerules/tables/LeadershipModifiers.h"
#include "gamerules/tables/NapoleonicCloseModifiers.h"
#include "gamerules/tables/NapoleonicMoraleModifiers.h"
#include "gamerules/tables/NapoleonicRangedModifiers.h"
#include "gamerules/tables/TankModifiers.h"
#include "t2d/utils/ModDataError.h"

#include "support/ParseJson.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using namespace gamerules;

namespace
{

// A table object holding every name, each member given by entry (default: 0, not an object).
template <size_t N>
std::string fullTable(
    const std::array<const char*, N>& names, const std::map<std::string, std::string>& entries)
{
    // The loop below walks names, not entries, so an entry whose key is not among names never
    // reaches the JSON. The text starts with the brace, so a size above 1 means a member was
    // already written and a comma is due.
    std::string json = "{";
    for (const char* name : names) {
        auto it = entries.find(name);
        json += std::string(json.size() > 1 ? ", " : "") + "\"" + name
            + "\": " + (it == entries.end() ? "0" : it->second);
    }
    return json + "}";
}

} // namespace

TEST(TankModifiers, AbsentTableAndMembers)
{
    // With no table at all, each type still gets an entry: amount 0 and its own name as
    // description.
    TankModifiers absent(nullptr);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(absent.get(i).amount, 0.0f);
        EXPECT_EQ(absent.get(i).description, kTankModifierTypeNames[static_cast<size_t>(i)]);
        EXPECT_EQ(absent.get(i).type, i);
    }
    // Seven types take the indices 0 to 6; 9 and -1 both fall outside and give the very object of
    // entry 0, not a copy.
    EXPECT_EQ(&absent.get(9), &absent.get(0));
    EXPECT_EQ(&absent.get(-1), &absent.get(0));

    rapidjson::Document doc = testsupport::parseJson(fullTable(kTankModifierTypeNames,
        { { "Veteran", R"({"amount": 1.5, "description": "Vets"})" },
            { "Elite", R"({"amount": "1", "description": "Elites"})" } }));
    TankModifiers tank(&doc);
    EXPECT_EQ(tank.get(4).amount, 1.5f);
    EXPECT_EQ(tank.get(4).description, "Vets");
    // A string amount: 0 and the type's name; a member that is no object: 0 and no text.
    EXPECT_EQ(tank.get(5).amount, 0.0f);
    // The string amount discards the whole entry, so the text is the type's name "Elite" and not
    // "Elites" from the JSON.
    EXPECT_EQ(tank.get(5).description, "Elite");
    EXPECT_EQ(tank.get(0).description, "");

    // A root that is an array counts as no table: the type's name appears, not the empty text of a
    // member that is no object.
    rapidjson::Document notObject = testsupport::parseJson("[1]");
    EXPECT_EQ(TankModifiers(&notObject).get(2).description, "Levy");
}

TEST(LeadershipModifiers, LookupAndWholeNumbers)
{
    rapidjson::Document doc = testsupport::parseJson(fullTable(kLeadershipModifierTypeNames,
        { { "ChargedByLancers", R"({"amount": -2, "description": "Lancers!"})" },
            { "InBuildings", R"({"amount": 1, "description": 5})" } }));
    LeadershipModifiers leadership(&doc);
    const LeadershipModifierInfo& lancers
        = leadership.get(static_cast<int32_t>(LeadershipModifierType::ChargedByLancers));
    EXPECT_EQ(lancers.type, 8);
    EXPECT_EQ(lancers.amount, -2);
    EXPECT_EQ(lancers.description, "Lancers!");
    // The number given as description discards the entry along with its valid amount of 1.
    EXPECT_EQ(leadership.get(3).amount, 0);
    EXPECT_EQ(leadership.get(3).description, "InBuildings");
    EXPECT_EQ(leadership.get(0).description, "");
    EXPECT_EQ(&leadership.get(20), &leadership.get(0));
    EXPECT_EQ(LeadershipModifiers(nullptr).get(19).description, "General3AwayElite");

    rapidjson::Document fraction = testsupport::parseJson(
        fullTable(kLeadershipModifierTypeNames, { { "Raw", R"({"amount": 1.5, "description": "x"})" } }));
    EXPECT_NO_THROW(LeadershipModifiers { &fraction }); // "Raw" is no leadership type
    // Leadership amounts are integers and a fraction is refused, whereas the tank table keeps 1.5
    // as it is. The error text names the table and the member.
    rapidjson::Document notWhole = testsupport::parseJson(fullTable(
        kLeadershipModifierTypeNames, { { "InBuildings", R"({"amount": 1.5, "description": "x"})" } }));
    try {
        LeadershipModifiers modifiers(&notWhole);
        FAIL() << "a fraction was taken";
    } catch (const staticmodel::ModDataError& error) {
        EXPECT_STREQ(error.what(), "leadershipmodifiers.InBuildings: 'amount' must be a whole number");
    }
}

TEST(NapoleonicRangedModifiers, IconsAndAttacksByStrength)
{
    rapidjson::Document doc = testsupport::parseJson(R"({"Raw": {"amount": -1, "description": "Raw troops"},
        "Elite": {"amount": 2, "description": "Elite", "icon": "star"},
        "Levy": {"amount": "x", "description": "Levy", "icon": "levy-icon"}, "Uphill": 3,
        "attacksbyhp": [1, 1, 2]})");
    NapoleonicRangedModifiers ranged(&doc);
    // Without an "icon" member the type's name serves as icon, not the description "Raw troops".
    EXPECT_EQ(ranged.get(3).icon, "Raw");
    EXPECT_EQ(ranged.get(3).amount, -1.0f);
    EXPECT_EQ(ranged.get(5).getIcon(), "star");
    EXPECT_EQ(ranged.get(2).amount, 0.0f);
    EXPECT_EQ(ranged.get(2).description, "Levy");
    // A bad amount resets amount and description here, but the icon from the JSON survives.
    EXPECT_EQ(ranged.get(2).icon, "levy-icon");
    EXPECT_EQ(ranged.get(15).description, "Uphill");
    EXPECT_EQ(&ranged.get(19), &ranged.get(0));
    struct Case {
        int strength;
        float attacks;
    };
    // Strength n reads element n - 1 of "attacksbyhp", so 3 gives 2. Strengths past the end keep
    // the last element, as 7 does, and 0 or less gives no attacks.
    for (const Case& c :
        { Case { 1, 1 }, Case { 2, 1 }, Case { 3, 2 }, Case { 7, 2 }, Case { 0, 0 }, Case { -3, 0 } })
        EXPECT_EQ(ranged.attacksForStrength(c.strength), c.attacks) << c.strength;
    // Without a table a unit has as many attacks as strength points.
    EXPECT_EQ(NapoleonicRangedModifiers(nullptr).attacksForStrength(4), 4.0f);
}

TEST(NapoleonicMoraleModifiers, Values)
{
    rapidjson::Document doc = testsupport::parseJson(R"({"InWoods": {"amount": 1.25, "description": "Woods"},
        "Elite": {"amount": null, "description": "x"}, "Uphill": []})");
    NapoleonicMoraleModifiers morale(&doc);
    EXPECT_EQ(morale.get(1).amount, 1.25f);
    EXPECT_EQ(morale.get(1).description, "Woods");
    // A null amount is no number, so the description "x" gives way to the type's name.
    EXPECT_EQ(morale.get(6).description, "Elite");
    EXPECT_EQ(morale.get(2).description, "Uphill");
    EXPECT_EQ(&morale.get(8), &morale.get(0));
}

TEST(NapoleonicCloseModifiers, AmountsNamesAndLeadership)
{
    rapidjson::Document doc = testsupport::parseJson(R"({"Uphill": {"amount": 2.9, "description": "Up"},
        "InBuilding": {"amount": -1.5, "description": "In", "icon": "house"},
        "Levy": {"amount": "1", "description": "x", "icon": "levy-icon"},
        "WithGeneral": {"amount": 1e12, "description": "Big"}})");
    NapoleonicCloseModifiers close(&doc);
    // Fractions are cut toward zero: 2.9 becomes 2 and -1.5 becomes -1, not -2.
    EXPECT_EQ(close.get(0).getAmount(), 2);
    EXPECT_EQ(close.get(0).getIcon(), "Uphill");
    EXPECT_EQ(close.get(1).getAmount(), -1);
    EXPECT_EQ(close.get(1).getIcon(), "house");
    EXPECT_EQ(close.get(8).getAmount(), 0);
    EXPECT_EQ(close.get(8).getDescription(), "Levy");
    // Unlike in the ranged table, a bad amount here also drops the icon given in the JSON.
    EXPECT_EQ(close.get(8).getIcon(), "Levy");
    // 1e12 does not fit an int and is held at the largest one.
    EXPECT_EQ(close.get(13).getAmount(), std::numeric_limits<int>::max());
    EXPECT_EQ(close.get(30).getTypeName(), "InWoods");
    EXPECT_EQ(&close.get(40), &close.get(0));
    // Built directly, since get() answers an index out of range with entry 0. The value 31, one
    // past the last type, still has a name; from 32 on the fallback text appears.
    EXPECT_EQ(NapoleonicCloseModifier(static_cast<NapoleonicCloseModifierType>(31), 0, "", "").getTypeName(),
        "COUNT");
    EXPECT_EQ(NapoleonicCloseModifier(static_cast<NapoleonicCloseModifierType>(32), 0, "", "").getTypeName(),
        "[Unknown NapoleonicCloseModifierType]");

    using T = NapoleonicCloseModifierType;
    struct Case {
        uint32_t leadership;
        uint32_t distance;
        int type; // -1: none
    };
    // For leadership 1, 3 and 4 the reach ends at leadership minus one: 3 still counts at distance
    // 2 but not at 3. Leadership 0 gives nothing even at distance 0, while 7 gives WithGeneral
    // even at distance 9.
    for (const Case& c : { Case { 3, 2, static_cast<int>(T::General2AwayVeteran) }, Case { 3, 3, -1 },
             Case { 7, 9, static_cast<int>(T::WithGeneral) }, Case { 0, 0, -1 },
             Case { 1, 0, static_cast<int>(T::WithGeneralPoor) }, Case { 1, 1, -1 },
             Case { 2, 1, static_cast<int>(T::AdjacentGeneral) },
             Case { 4, 3, static_cast<int>(T::General3AwayElite) }, Case { 4, 4, -1 } }) {
        // The result points into the table, so it must not outlive it, and it is null when no
        // general counts. Types left out of the JSON, such as General2AwayVeteran, still have an
        // entry to point to.
        const NapoleonicCloseModifier* modifier = close.getLeadershipModifier(c.leadership, c.distance);
        if (c.type < 0)
            EXPECT_EQ(modifier, nullptr) << c.leadership << "," << c.distance;
        else
            EXPECT_EQ(modifier, &close.get(c.type)) << c.leadership << "," << c.distance;
    }
}

TEST(AncientCloseModifiers, IconRequiredAndTypeNames)
{
    rapidjson::Document doc
        = testsupport::parseJson(R"({"Shock1": {"amount": 1.9, "description": "Shock", "icon": "shock"},
        "Shock2": {"amount": 2, "description": "Shock", "icon": 5}, "Raw": 1})");
    AncientCloseModifiers ancient(&doc);
    EXPECT_EQ(ancient.get(2).getAmount(), 1);
    EXPECT_EQ(ancient.get(2).getIcon(), "shock");
    // An icon that is no string discards the whole entry, including its valid amount of 2; the
    // icon is then empty instead of the type's name.
    EXPECT_EQ(ancient.get(3).getAmount(), 0);
    EXPECT_EQ(ancient.get(3).getDescription(), "Shock2");
    EXPECT_EQ(ancient.get(3).getIcon(), "");
    EXPECT_EQ(ancient.get(16).getDescription(), "Raw");
    EXPECT_EQ(ancient.get(22).getTypeName(), "CavalryVsInfantryInBuilding");
    EXPECT_EQ(&ancient.get(23), &ancient.get(0));
    EXPECT_EQ(
        AncientCloseModifier(static_cast<AncientCloseModifierType>(23), 0, "", "").getTypeName(), "COUNT");
    EXPECT_EQ(AncientCloseModifier(static_cast<AncientCloseModifierType>(24), 0, "", "").getTypeName(),
        "[Unknown AncientCloseModifierType]");
    // Used through the shared interface of the close-combat rules.
    const CloseModifier& shared = ancient.get(2);
    // The type's name comes back through the base reference, not the description "Shock" from the
    // JSON.
    EXPECT_EQ(shared.getTypeName(), "Shock1");
}
