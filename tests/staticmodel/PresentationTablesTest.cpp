/*
 * Checks how four kinds of presentation data are read from JSON: the visuals of buffs, the
 * highlight colours of hexes, window spacing and the arcs of losses meters. Each test parses a
 * literal, builds the reader from it and compares the getters with given values or defaults. Bad
 * entries must cost no more than themselves, leaving good ones beside them in force. Where
 * warnings matter, the log capture is created before the reader, so that it sees what the
 * constructor reports.
 */
#include "staticmodel/BuffVisuals.h"
#include "staticmodel/HexHighlightColours.h"
#include "staticmodel/LossesMeterArc.h"
#include "staticmodel/WindowLayouts.h"
#include "support/LogCapture.h"
#include "support/ParseJson.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using namespace staticmodel;

TEST(BuffVisuals, NamesAreMatchedExactly)
{
    testsupport::LogCapture log;
    rapidjson::Document doc = testsupport::parseJson(
        R"({"Immobilised": {"visual": "Animated"}, "WeaponDestroyed": {"visual": "COUNT"},
        "CrewStunned": {"visual": "animated"}, "Cautious": {"visual": 1}, "Suppressed": 4,
        "Alert": {"visual": "None"}})");
    BuffVisuals buffs(&doc);
    ASSERT_NE(buffs.get(BuffType::Immobilised), nullptr);
    EXPECT_EQ(buffs.get(BuffType::Immobilised)->visualType, BuffVisualType::Animated);
    // The name "COUNT" is accepted like any other visual type, unlike the computer's difficulty in
    // the scenario details.
    EXPECT_EQ(buffs.get(BuffType::WeaponDestroyed)->visualType, BuffVisualType::COUNT);
    EXPECT_EQ(buffs.get(BuffType::Alert)->buffType, BuffType::Alert);
    // The first three have a wrongly cased name, a number as visual and a number as entry; the
    // last is absent from the document. The lookup gives null for all four.
    for (BuffType type :
        { BuffType::CrewStunned, BuffType::Cautious, BuffType::Suppressed, BuffType::Encamped })
        EXPECT_EQ(buffs.get(type), nullptr) << static_cast<int>(type);
    EXPECT_TRUE(log.contains("Unrecognised buff visual type: animated"));
    EXPECT_EQ(BuffVisuals(nullptr).get(BuffType::Alert), nullptr);
}

TEST(HexHighlightColours, DefaultsAndOverrides)
{
    testsupport::LogCapture log;
    // Entries that are not three numbers 0-255 keep the default, each with one warning.
    rapidjson::Document doc = testsupport::parseJson(
        R"({"colours": {"HexHighlightMove": [0, 255, 0], "HexHighlightAttack": [1.5, 2, 3],
        "hexhighlightselectable": [9, 9, 9], "HexHighlightSectorRear": [300, 0, 0],
        "HexHighlightMoveStrategic": [1, 2], "HexHighlightAttackHex": [-1, 0, 0],
        "HexHighlightSectorFlank": [1, 2, 3, 4], "HexHighlightAttackWarnOutOfArc": [250, 251, 252]}})");
    HexHighlightColours colours(doc);
    // In index order. Only two overrides are valid: [0, 255, 0] lands at index 4 and [250, 251,
    // 252] at index 8; the rest are defaults.
    const engine::Color3B expected[] = { { 0, 0, 255 }, { 0, 0, 255 }, { 0, 0, 0 }, { 255, 0, 0 },
        { 0, 255, 0 }, { 191, 255, 191 }, { 255, 0, 0 }, { 217, 217, 255 }, { 250, 251, 252 } };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(colours.getColour(i), expected[i]) << i;
    // An index past the ninth colour gives the first one.
    EXPECT_EQ(colours.getColour(9), expected[0]);
    for (const char* name : { "HexHighlightAttack", "HexHighlightSectorRear", "HexHighlightMoveStrategic",
             "HexHighlightAttackHex", "HexHighlightSectorFlank" })
        EXPECT_TRUE(log.contains(std::string("colour ") + name + " of")) << name;
    // Five bad values, five warnings. The lower-case "hexhighlightselectable" matches no colour
    // and is passed over silently.
    EXPECT_EQ(log.lines().size(), 5u);
}

TEST(WindowLayouts, SpacingDefaultsAndValues)
{
    rapidjson::Document none = testsupport::parseJson("{}");
    WindowLayouts defaults(none);
    EXPECT_FLOAT_EQ(defaults.getEditArmyPartHeadingVSpacing(), 0.7f);
    EXPECT_FLOAT_EQ(defaults.getEditArmyGroupEndVSpacing(), 0.8f);
    rapidjson::Document doc = testsupport::parseJson(
        R"({"windowlayouts": {"editArmyPartHeadingVSpacing": 1, "editArmyGroupEndVSpacing": "x"}})");
    // The integer 1 counts as a number and replaces 0.7, while the string leaves 0.8 in place.
    WindowLayouts layouts(doc);
    EXPECT_FLOAT_EQ(layouts.getEditArmyPartHeadingVSpacing(), 1.0f);
    EXPECT_FLOAT_EQ(layouts.getEditArmyGroupEndVSpacing(), 0.8f);
}

TEST(LossesMeterArc, ListAndDefaults)
{
    rapidjson::Document doc
        = testsupport::parseJson(R"([{"radius": 40.5, "startAngle": 10}, {"endAngle": "x"}])");
    std::vector<LossesMeterArc> meters = LossesMeterArc::readList(&doc);
    // The second entry has only a mistyped angle, yet it still makes an arc, filled with defaults,
    // so positions in the list stay as in the file.
    ASSERT_EQ(meters.size(), 2u);
    EXPECT_EQ(meters[0].getRadius(), 40.5f);
    EXPECT_EQ(meters[0].getStartAngle(), 10.0f);
    EXPECT_EQ(meters[0].getEndAngle(), 180.0f);
    EXPECT_EQ(meters[1].getRadius(), 50.0f);
    EXPECT_EQ(meters[1].getEndAngle(), 180.0f);
    rapidjson::Document object = testsupport::parseJson("{}");
    // A document that is no array gives an empty list, as a null pointer does.
    EXPECT_TRUE(LossesMeterArc::readList(&object).empty());
    EXPECT_TRUE(LossesMeterArc::readList(nullptr).empty());
}
