/*
 * Checks the ancient and Napoleonic troop lists, which are built from a parsed JSON table or from
 * a null pointer when there is none. One test runs a range of advantage differences through the
 * combat results of both lists and expects the same pairs from each. The others fetch troops by
 * index and look at their names, flags, modifiers and retreats, first without a table and then
 * with one that is partly malformed. Bad input shows in two places, the fallback value and the
 * line caught by LogCapture, so most checks of such input come in pairs.
 */
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "support/LogCapture.h"
#include "support/ParseJson.h"
#include "t2d/utils/logger.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using namespace staticmodel;

namespace
{

// A complete "napoleonictroops" table whose Infantry entry is given.
std::string napoleonicTable(const std::string& infantry)
{
    // The text is spliced in unquoted, so it must be a complete JSON value. The other eight
    // entries are the number 0, which is no troop object and so falls back to the named defaults.
    std::string json = R"({"Infantry": )" + infantry;
    for (const char* name : { "Artillery", "Wagons", "Ships", "Camps", "ArmouredCavalry", "HeavyCavalry",
             "Lancers", "LightCavalry" })
        json += std::string(", \"") + name + "\": 0";
    return json + "}";
}

} // namespace

TEST(TroopList, CombatResults)
{
    // The invalid-combat lines are written at debug level.
    const unsigned level = logger_getLevel();
    // The level outlives this test, so it is saved first and put back at the end. The checks in
    // between are EXPECT and not ASSERT, because an early return would leave the level changed for
    // later tests.
    logger_setLevel(1);
    NapoleonicTroopList napoleonic(nullptr);
    AncientTroopList ancient(nullptr);
    struct Case {
        int d;
        std::pair<int, int> result;
        bool outOfRange;
        bool invalid;
    };
    // Swapping the sign of the difference swaps the pair: 3 gives 7 and 10, -3 gives 10 and 7.
    // From 15 on the pair stays at 1 and 13. A difference of 16 to 100 is only reported as out of
    // range, while 101 is also an invalid combat. The smallest int is included because negating
    // it, or subtracting it from 15, does not fit an int.
    for (const Case& c : { Case { 0, { 8, 8 }, false, false }, Case { 1, { 8, 9 }, false, false },
             Case { 3, { 7, 10 }, false, false }, Case { -3, { 10, 7 }, false, false },
             Case { 15, { 1, 13 }, false, false }, Case { -15, { 13, 1 }, false, false },
             Case { 16, { 1, 13 }, true, false }, Case { -40, { 13, 1 }, true, false },
             Case { 100, { 1, 13 }, true, false }, Case { 101, { 1, 13 }, true, true },
             Case { std::numeric_limits<int>::min(), { 13, 1 }, true, true } }) {
        // A fresh capture for each case keeps the lines of one difference from satisfying or
        // spoiling the checks of the next.
        testsupport::LogCapture log;
        EXPECT_EQ(napoleonic.getCombatResult(c.d), c.result) << c.d;
        // Starting from true lets the invalid cases prove that the call clears the flag. For the
        // others it shows only that the flag is left alone or set to true.
        bool valid = true;
        EXPECT_EQ(ancient.getCombatResult(c.d, valid), c.result) << c.d;
        EXPECT_EQ(valid, !c.invalid) << c.d;
        EXPECT_EQ(log.contains("Invalid Napoleonic combat."), c.invalid) << c.d;
        EXPECT_EQ(log.contains("Invalid Ancient combat."), c.invalid) << c.d;
        EXPECT_EQ(log.contains("Advantage index out of range"), c.outOfRange) << c.d;
    }
    testsupport::LogCapture log;
    napoleonic.getCombatResult(16);
    // The two logged indexes are 15 - 16 = -1 and 15 + 16 = 31. A difference of 15 gives 0 and 30,
    // the ends of the accepted range.
    EXPECT_TRUE(log.contains("Advantage index out of range: -1"));
    EXPECT_TRUE(log.contains("Disadvantage index out of range: 31"));
    logger_setLevel(level);
}

TEST(TroopList, AbsentTablesGiveNamedTroopsWithZeroModifiers)
{
    AncientTroopList ancient(nullptr);
    const AncientTroop* beast = ancient.getTroop(11);
    ASSERT_NE(beast, nullptr);
    EXPECT_EQ(beast->getDescription(), "Beast");
    EXPECT_EQ(beast->getAbbreviation(), "Beast");
    EXPECT_EQ(beast->getModifier(3), 0.0f);
    EXPECT_FALSE(beast->isFoot());
    EXPECT_TRUE(beast->isMounted());
    EXPECT_FALSE(ancient.getTroop(3)->isMounted());
    // The ancient troops have indexes 0 to 12, so 13 is the first one past the end. Both ends give
    // null instead of reading outside the list.
    EXPECT_EQ(ancient.getTroop(13), nullptr);
    EXPECT_EQ(ancient.troop(-1), nullptr);

    NapoleonicTroopList napoleonic(nullptr);
    EXPECT_FALSE(napoleonic.getTroop(4)->isCavalry()); // Camps
    EXPECT_TRUE(napoleonic.getTroop(8)->isCavalry()); // LightCavalry
    EXPECT_EQ(napoleonic.troop(8)->getIndex(), 8);
    // Nine Napoleonic types, 0 to 8, make 9 the first index without a troop.
    EXPECT_EQ(napoleonic.getTroop(9), nullptr);
}

TEST(TroopList, ModifiersAndRetreats)
{
    testsupport::LogCapture log;
    // "None" is complete apart from one bad modifier. The next three entries are each wrong in
    // another way: a string for "retreats", a number for the whole entry, and a number for
    // "modifiers". Each retreat value equals its own position, so a result tells which slot was
    // read.
    const std::string ancient = R"({
        "None": {"description": "Nobody", "abbr": "-", "foot": true, "terraincapable": true,
                 "modifiers": [1, "n", "x", 2.5, 0, 0, 0, 0, 0, 0, 0, 0, 0],
                 "retreats": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]},
        "LightInfantry": {"description": "Skirmishers", "abbr": "LI", "modifiers": [], "retreats": "none",
                          "foot": "yes", "terraincapable": true},
        "MediumInfantry": 5, "HeavyInfantry": {"description": "d", "abbr": "a", "modifiers": 1, "retreats": []},
        "LightCavalry": 0, "MediumCavalry": 0, "HeavyCavalry": 0, "LightChariots": 0, "HeavyChariots": 0,
        "Artillery": 0, "Baggage": 0, "Beast": 0, "Monster": 0})";
    rapidjson::Document doc = testsupport::parseJson(ancient);
    AncientTroopList list(&doc);

    const AncientTroop& none = *list.getTroop(0);
    EXPECT_EQ(none.getDescription(), "Nobody");
    EXPECT_EQ(none.getModifier(0), 1.0f);
    EXPECT_EQ(none.getModifier(1), TroopType::NOT_ALLOWED);
    // The "x" at position 2 is neither a number nor "n". It becomes 0 and is logged, and the 2.5
    // after it keeps its place.
    EXPECT_EQ(none.getModifier(2), 0.0f);
    EXPECT_EQ(none.getModifier(3), 2.5f);
    // The row has 13 modifiers, so index 13 is past its end and reads as 0.
    EXPECT_EQ(none.getModifier(13), 0.0f);
    EXPECT_TRUE(log.contains("Unrecognised value for Ancient troop modifier: 'x'"));
    EXPECT_TRUE(none.isFoot());
    EXPECT_TRUE(none.isTerrainCapable());
    EXPECT_EQ(none.getRetreats(12), 12);

    // A defender type the era lacks reads LightInfantry's entry.
    EXPECT_EQ(none.getRetreats(13), 1);
    EXPECT_TRUE(log.contains("Invalid defender type 13."));
    // Converted to size_t, -1 is the largest value there is, so the fallback has to cover every
    // index past the end and not just the next one.
    EXPECT_EQ(none.getRetreats(static_cast<size_t>(-1)), 1);

    // A "retreats" that is a string: named defaults, but the flags as read.
    const AncientTroop& light = *list.getTroop(1);
    // The "Skirmishers" text of the file is dropped together with the bad retreats. "foot" is a
    // string and reads as false, while the proper boolean of "terraincapable" survives.
    EXPECT_EQ(light.getDescription(), "LightInfantry");
    EXPECT_EQ(light.getRetreats(0), 0);
    EXPECT_FALSE(light.isFoot());
    EXPECT_TRUE(light.isTerrainCapable());
    EXPECT_EQ(list.getTroop(2)->getDescription(), "MediumInfantry");
    // The entry did give "a" as its abbreviation, but its "modifiers" is no array, so the names
    // fall back as well.
    EXPECT_EQ(list.getTroop(3)->getAbbreviation(), "HeavyInfantry");

    rapidjson::Document napoleonic
        = testsupport::parseJson(napoleonicTable(R"({"description": "Line", "abbr": "Inf",
        "modifiers": [0, 1, "n", 3, 4, 5, 6, 7, "?"]})"));
    NapoleonicTroopList napoleonicList(&napoleonic);
    const NapoleonicTroop& infantry = *napoleonicList.getTroop(0);
    // This entry has no "retreats" at all and its own names are still kept, so the key is not
    // required for a Napoleonic troop.
    EXPECT_EQ(infantry.getAbbreviation(), "Inf");
    EXPECT_EQ(infantry.getModifier(2), TroopType::NOT_ALLOWED);
    EXPECT_EQ(infantry.getModifier(7), 7.0f);
    EXPECT_EQ(infantry.getModifier(8), 0.0f);
    EXPECT_TRUE(log.contains("Unrecognised value for Napoleonic troop modifier: '?'"));
    EXPECT_EQ(napoleonicList.getTroop(1)->getDescription(), "Artillery");
}
