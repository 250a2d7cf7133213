// Close-combat weapon specifications, built from weapon documents.
#include "staticmodel/CloseWeaponSpec.h"

#include "support/LogCapture.h"
#include "support/ParseJson.h"
#include "t2d/utils/ModDataError.h"

#include <gtest/gtest.h>

using namespace staticmodel;
using testsupport::parseJson;

namespace
{

// The three texts after the document are the name, the button image and the display name, as
// KeysAndDefaults reads them back. The parsed document is a temporary that ends with the return
// statement, so the tests read the specification after its JSON is gone.
CloseWeaponSpec build(const std::string& json)
{
    return CloseWeaponSpec(parseJson(json), "sword", "button", "Sword");
}

} // namespace

// Numbers are rounded and held within the int32 range, so 1e300 becomes INT32_MAX. The exact word
// "user" sets the user flag with strength 1. Another spelling, null or an array also gives 1, but
// without the flag.
TEST(CloseWeaponSpec, Strength)
{
    struct Case {
        const char* strength;
        int32_t value;
        bool user;
    };
    // A fractional strength rounds to the nearest integer, ties to even.
    for (const Case& c : { Case { "3", 3, false }, Case { "2.5", 2, false }, Case { "3.5", 4, false },
             Case { "-0.5", 0, false }, Case { "1e300", INT32_MAX, false }, Case { "\"user\"", 1, true },
             Case { "\"User\"", 1, false }, Case { "null", 1, false }, Case { "[4]", 1, false } }) {
        // The case text is pasted into the JSON as it stands, which is why the string cases bring
        // their own quotes.
        CloseWeaponSpec spec = build(std::string(R"({"strength": )") + c.strength + "}");
        EXPECT_EQ(spec.getStrength(), c.value) << c.strength;
        EXPECT_EQ(spec.isUserStrength(), c.user) << c.strength;
    }
}

TEST(CloseWeaponSpec, KeysAndDefaults)
{
    // An empty object is valid and shows the default of every key read here.
    CloseWeaponSpec plain = build("{}");
    EXPECT_FALSE(plain.isCloseCombat());
    EXPECT_FALSE(plain.isMinefield());
    EXPECT_EQ(plain.getStrength(), 1);
    EXPECT_EQ(plain.getRateOfFire(), 1);
    EXPECT_EQ(plain.getArmourPiercing(), 0);
    EXPECT_EQ(plain.getShock(), ShockType::None);
    EXPECT_TRUE(plain.isFormationAvailable(3));
    EXPECT_EQ(plain.getName(), "sword");
    EXPECT_EQ(plain.getButtonImage(), "button");
    EXPECT_EQ(plain.getDisplayName(), "Sword");

    CloseWeaponSpec full
        = build(R"({"closecombat": true, "minefield": 1, "shock": "Heavy", "helpicon": "help",
        "unavailableformations": [2, 4], "rateoffire": 2.5, "armourpiercing": 3, "animhitsoft": "blood",
        "soundhitsoft": ["clash"]})");
    EXPECT_TRUE(full.isCloseCombat());
    EXPECT_TRUE(full.isMinefield());
    EXPECT_EQ(full.getShock(), ShockType::Heavy);
    EXPECT_EQ(full.getHelpIcon(), "help");
    EXPECT_EQ(full.getUnavailableFormations(), (std::vector<int32_t> { 2, 4 }));
    EXPECT_FALSE(full.isFormationAvailable(4));
    EXPECT_TRUE(full.isFormationAvailable(3));
    // A fractional rate is not rounded as strength is: 2.5 falls back to the default 1, where a
    // strength of 2.5 gives 2.
    EXPECT_EQ(full.getRateOfFire(), 1) << "read leniently";
    EXPECT_EQ(full.getArmourPiercing(), 3);
    EXPECT_EQ(full.getAnimHitSoft(), "blood");
    EXPECT_EQ(full.getSoundHitSoft().size(), 1u);

    // Any integer is accepted for this key, but 2 does not make a minefield as 1 does.
    EXPECT_FALSE(build(R"({"minefield": 2})").isMinefield());
    EXPECT_EQ(build(R"({"helpicon": 5})").getHelpIcon(), "") << "taken only when a string";

    testsupport::LogCapture log;
    // Shock names are case-sensitive. An unknown name is only logged and leaves None, while a
    // value that is no string throws, as the next test shows.
    EXPECT_EQ(build(R"({"shock": "heavy"})").getShock(), ShockType::None);
    EXPECT_TRUE(log.contains("Weapon 'sword': Invalid shock type 'heavy'"));
}

TEST(CloseWeaponSpec, WronglyTypedKeysAreErrorsOfTheFile)
{
    struct Case {
        const char* json;
        const char* reason;
    };
    // "closecombat" takes only a boolean and "minefield" only an integer, so 1 is wrong for the
    // one and true for the other. For a list, the reason names the element at fault, counted from
    // 0: "2" is element 1.
    for (const Case& c : { Case { R"({"closecombat": 1})", "'closecombat' must be a boolean" },
             Case { R"({"minefield": true})", "'minefield' must be an integer" },
             Case { R"({"shock": 1})", "'shock' must be a string" },
             Case { R"({"animhitarmoured": []})", "'animhitarmoured' must be a string" },
             Case { R"({"unavailableformations": [1, "2"]})",
                 "unavailableformations[1]: must be an integer" } }) {
        try {
            build(c.json);
            // Reached only if the constructor did not throw. An exception of another type is not
            // caught here and fails the test through the framework.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const ModDataError& error) {
            // The whole text has to match, so a change to the wording of a reason must be made in
            // the table too.
            EXPECT_STREQ(error.what(), c.reason);
        }
    }
}
