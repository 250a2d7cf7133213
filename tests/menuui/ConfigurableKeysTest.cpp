// The configurable in-game bindings: the default list in its order, the three rows the mod's
// era decides, and finding a binding by its exact description.
#include "menuui/ConfigurableKeys.h"

#include "support/LoadedMod.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using menuui::ConfigurableKey;
using menuui::ConfigurableKeys;

namespace
{

// Builds the list of configurable bindings, from a loaded mod or straight from an era, and
// compares it with fixed expectations. The era decides which rows exist, so one test counts rows
// over several eras while two others pin down the full order for an older era and for the space
// era. Lookups by description return pointers into the list itself, which is why the list must
// outlive them.
std::vector<std::string> descriptionsOf(const ConfigurableKeys& keys)
{
    std::vector<std::string> descriptions;
    for (const ConfigurableKey& key : keys)
        descriptions.push_back(key.description);
    return descriptions;
}

} // namespace

TEST(ConfigurableKeys, TheModsEraDecidesTheUnitInfoAndFacingRows)
{
    struct Case {
        const char* era;
        size_t count;
        bool unitInfo;
        bool facing;
    };
    // Thirteen rows are common to both lists. The older eras add the unit info row and reach 14;
    // the others add two facing rows and reach 15.
    for (const Case& c : {
             Case { "WW2", 14, true, false },
             Case { "Napoleonic", 14, true, false },
             Case { "Ancient", 14, true, false },
             // Eras of no rules of their own still get the older eras' list.
             Case { "Medieval", 14, true, false },
             Case { "Space", 15, false, true },
             Case { "Modern", 15, false, true },
         }) {
        // The mod is made from JSON that sets nothing but the era, so a difference between the
        // cases can come from the era alone.
        const testsupport::LoadedMod mod(testsupport::modWith(std::string("{\"era\": \"") + c.era + "\"}"));
        const ConfigurableKeys keys(*mod);
        EXPECT_EQ(keys.size(), c.count) << c.era;
        EXPECT_EQ(keys.findByDescription("Selected Unit Info") != nullptr, c.unitInfo) << c.era;
        EXPECT_EQ(keys.findByDescription("Face Anti-Clockwise") != nullptr, c.facing) << c.era;
        EXPECT_EQ(keys.findByDescription("Face Clockwise") != nullptr, c.facing) << c.era;
    }
}

TEST(ConfigurableKeys, TheOlderErasListTheirBindingsInOrder)
{
    const testsupport::LoadedMod mod(testsupport::readFile(testsupport::sourceDir() / "data" / "mod.json"));
    const ConfigurableKeys keys(*mod);
    struct Row {
        const char* description;
        const char* command;
        int key;
        // Zero stands for no second key; the four pan rows are the ones that have one.
        int alternate;
        // Pan rows have no command and carry an id to be asked for while the key is down. The ids
        // do not follow the list: up is 1, down 2, left 3 and right 4. Rows that run a command
        // have 0.
        int held;
    };
    const std::vector<Row> rows = {
        { "End Turn", "endTurn();", 164, 0, 0 },
        { "Menu", "showMainMenu();", 6, 0, 0 },
        { "Select Next Unit", "selectNextEntity();", 59, 0, 0 },
        { "Confirm Combat", "combatConfirm();", 128, 0, 0 },
        { "Cancel", "cancel();", 7, 0, 0 },
        { "Toggle Combat Analysis", "toggleSetting(\"combat-analysis-enabled\");", 126, 0, 0 },
        { "Selected Unit Info", "selectedUnitInfo();", 132, 0, 0 },
        { "Mount/Dismount", "changeFormation();", 129, 0, 0 },
        { "Pan Up", "", 146, 28, 1 },
        { "Pan Left", "", 124, 26, 3 },
        { "Pan Down", "", 142, 29, 2 },
        { "Pan Right", "", 127, 27, 4 },
        { "Zoom In", "zoomIn();", 89, 0, 0 },
        { "Zoom Out", "zoomOut();", 73, 0, 0 },
    };
    // A wrong count ends the test here, before the loop could index past the end of the shorter
    // list.
    ASSERT_EQ(keys.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const ConfigurableKey& key = keys[i];
        EXPECT_EQ(key.description, rows[i].description) << i;
        EXPECT_EQ(key.command, rows[i].command) << i;
        EXPECT_EQ(key.defaultKey, rows[i].key) << i;
        EXPECT_EQ(key.defaultAlternateKey, rows[i].alternate) << i;
        EXPECT_EQ(key.heldKeyId, rows[i].held) << i;
    }
}

TEST(ConfigurableKeys, TheSpaceEraTurnsUnitsInsteadOfShowingTheirInfo)
{
    const testsupport::LoadedMod mod(
        testsupport::readFile(testsupport::fixturePath("keys/mod-space-era.json")));
    const ConfigurableKeys keys(*mod);
    // The facing rows come at the end, and the unit info row drops out between "Toggle Combat
    // Analysis" and "Mount/Dismount", so the rows from there on stand one place earlier than in
    // the older list.
    EXPECT_EQ(descriptionsOf(keys),
        (std::vector<std::string> { "End Turn", "Menu", "Select Next Unit", "Confirm Combat", "Cancel",
            "Toggle Combat Analysis", "Mount/Dismount", "Pan Up", "Pan Left", "Pan Down", "Pan Right",
            "Zoom In", "Zoom Out", "Face Anti-Clockwise", "Face Clockwise" }));
    const ConfigurableKey* anticlockwise = keys.findByDescription("Face Anti-Clockwise");
    ASSERT_NE(anticlockwise, nullptr);
    EXPECT_EQ(anticlockwise->defaultKey, 72);
    // Both facing rows run the same command, and the sign of its argument gives the direction:
    // negative for anti-clockwise.
    EXPECT_EQ(anticlockwise->command, "faceSnapping(-60.0);");
    const ConfigurableKey* clockwise = keys.findByDescription("Face Clockwise");
    ASSERT_NE(clockwise, nullptr);
    EXPECT_EQ(clockwise->defaultKey, 74);
    EXPECT_EQ(clockwise->command, "faceSnapping(60.0);");
}

TEST(ConfigurableKeys, FindsABindingByItsExactDescription)
{
    const ConfigurableKeys keys(staticmodel::Era::WW2);
    // Comparing addresses shows that the result is the list's own entry, not a copy. Eight rows
    // stand before it, so it has index 8.
    EXPECT_EQ(keys.findByDescription("Pan Up"), &keys[8]);
    // Case and trailing blanks count, and a description that is not found gives null.
    EXPECT_EQ(keys.findByDescription("pan up"), nullptr);
    EXPECT_EQ(keys.findByDescription("Pan Up "), nullptr);
    EXPECT_EQ(keys.findByDescription(""), nullptr);
    EXPECT_EQ(keys.findByDescription("End Turn"), &keys[0]);
}
