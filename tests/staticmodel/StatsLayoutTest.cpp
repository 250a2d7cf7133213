/*
 * Checks how settings for displaying stats are read from JSON. A StatsLayout takes a document and
 * a scale; its offsets come from the top level or from the nested "statslayout" object, and a
 * given font size is multiplied by the scale. A StatDisplayTypes takes pointers to a weapon list
 * and a unit list and turns them into entries. Bad or absent layout values end in defaults, while
 * a bad list entry is either dropped or kept with fallback types, depending on what is wrong with
 * it.
 */
#include "staticmodel/StatsLayout.h"
#include "engine/Math.h"
#include "staticmodel/StatDisplayTypes.h"
#include "support/LogCapture.h"
#include "support/ParseJson.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using namespace staticmodel;

TEST(StatsLayout, OffsetsFontAndSwitches)
{
    rapidjson::Document doc
        = testsupport::parseJson(R"({"qualityoffset": [1, 2], "hitpointsfontoffset": [3, 4],
        "lowammooffset": [5], "statslayout": {"designationfont": "Sans.ttf", "designationfontsize": 12,
        "designationfontcolour": [1, 2, 3], "hitpointsborder": 2, "showaveragequality": 1,
        "sizeoffset": [7, 8], "fixedbuffpositions": {"Alert": [9, 10], "Cautious": "x"}}})");
    StatsLayout layout(doc, 2.0f);
    EXPECT_EQ(layout.getQualityOffset(), engine::Vec2(1, 2));
    // Only the plain offset is in the JSON, so the large variant falls back on it. When both are
    // given, as in the next test, they stay separate.
    EXPECT_EQ(layout.getHitPointsFontOffsetLarge(), engine::Vec2(3, 4));
    // One number is not enough for an offset, so the result is (0, 0) and not (5, 0).
    EXPECT_EQ(layout.getLowAmmoOffset(), engine::Vec2());
    EXPECT_EQ(layout.getSizeOffset(), engine::Vec2(7, 8));
    EXPECT_EQ(layout.getDesignationFont(), "fonts/Sans.ttf");
    // 12 from the JSON times the scale of 2.0.
    EXPECT_EQ(layout.getDesignationFontSize(), 24);
    EXPECT_EQ(layout.getDesignationFontColour(), engine::Color3B(1, 2, 3));
    // The number 2 does not count as true, and it does not bring back the default either, which is
    // true for the border. The number 1 does count as true for the next switch.
    EXPECT_FALSE(layout.hasHitPointsBorder());
    EXPECT_TRUE(layout.showAverageQuality());
    EXPECT_TRUE(layout.showCanMount());

    // (-1, -1) is in neither the JSON nor the defaults, so it shows whether the call wrote to the
    // position.
    engine::Vec2 position(-1, -1);
    EXPECT_TRUE(layout.getFixedBuffPosition(BuffType::Alert, position));
    EXPECT_EQ(position, engine::Vec2(9, 10));
    // A member that is present but no offset is placed at (0, 0).
    EXPECT_TRUE(layout.getFixedBuffPosition(BuffType::Cautious, position));
    EXPECT_EQ(position, engine::Vec2());
    position = engine::Vec2(-1, -1);
    // For a buff with no member the call returns false and leaves the caller's position alone, so
    // a caller can set its own fallback beforehand.
    for (BuffType type : { BuffType::Immobilised, BuffType::WeaponDestroyed, BuffType::CrewStunned,
             BuffType::Suppressed, BuffType::Encamped })
        EXPECT_FALSE(layout.getFixedBuffPosition(type, position));
    EXPECT_EQ(position, engine::Vec2(-1, -1));
}

TEST(StatsLayout, DefaultsWithoutStatsLayout)
{
    rapidjson::Document doc
        = testsupport::parseJson(R"({"hitpointsfontoffset": [3, 4], "hitpointsfontoffsetlarge": [5, 6]})");
    StatsLayout layout(doc, 1.5f);
    EXPECT_EQ(layout.getHitPointsFontOffset(), engine::Vec2(3, 4));
    EXPECT_EQ(layout.getHitPointsFontOffsetLarge(), engine::Vec2(5, 6));
    EXPECT_EQ(layout.getDesignationFont(), "");
    EXPECT_EQ(layout.getDesignationFontSize(), 48);
    EXPECT_EQ(layout.getDesignationFontColour(), engine::Color3B(0, 0, 0));
    EXPECT_TRUE(layout.hasHitPointsBorder());
    EXPECT_FALSE(layout.showAverageQuality());
    EXPECT_TRUE(layout.showCanMount());

    // Halves round to even: 13 x 1.5 = 19.5 gives 20, 11 x 1.5 = 16.5 gives 16.
    rapidjson::Document odd = testsupport::parseJson(R"({"statslayout": {"designationfontsize": 13}})");
    EXPECT_EQ(StatsLayout(odd, 1.5f).getDesignationFontSize(), 20);
    rapidjson::Document even = testsupport::parseJson(R"({"statslayout": {"designationfontsize": 11}})");
    EXPECT_EQ(StatsLayout(even, 1.5f).getDesignationFontSize(), 16);
}

TEST(StatDisplayTypes, WeaponAndUnitLists)
{
    testsupport::LogCapture log;
    rapidjson::Document weapons
        = testsupport::parseJson(R"([{"type": "Range", "displayType": "Bar", "close": true},
        {"type": "Speed", "displayType": 3}, {"type": "range", "displayType": "Pie", "close": 1},
        {"displayType": "Bar"}, 5, {"type": "COUNT", "displayType": "Icon"}])");
    rapidjson::Document units = testsupport::parseJson(R"([{"type": "Quality", "displayType": "Icon",
        "secondPosition": {"statHidden": "ArmourSide", "statPosition": "ArmourRear"}},
        {"type": "Ammo", "displayType": "Text", "secondPosition": {"statHidden": "ArmourSide"}}])");
    StatDisplayTypes types(&weapons, &units);

    // Three of the six entries survive. Speed goes because its displayType is not a string, the
    // fourth because it has no type, and 5 because it is no object. Unknown names do not drop an
    // entry: "range" with "Pie" stays as None and Text.
    std::vector<StatDisplayEntry> weaponList = types.getWeaponStatTypes();
    ASSERT_EQ(weaponList.size(), 3u);
    EXPECT_EQ(weaponList[0].statType, StatType::Range);
    EXPECT_EQ(weaponList[0].displayType, DisplayType::Bar);
    EXPECT_TRUE(weaponList[0].close);
    EXPECT_EQ(weaponList[1].statType, StatType::None);
    EXPECT_EQ(weaponList[1].displayType, DisplayType::Text);
    // Only a JSON true sets this flag; the number 1 does not, unlike the switches of StatsLayout.
    EXPECT_FALSE(weaponList[1].close);
    // "COUNT" passes as a stat name, so code that indexes by stat type can meet this value.
    EXPECT_EQ(weaponList[2].statType, StatType::COUNT);
    EXPECT_TRUE(log.contains("Unrecognised stat type: range"));
    EXPECT_TRUE(log.contains("Unrecognised display type: Pie"));

    std::vector<StatDisplayEntry> unitList = types.getUnitStatTypes();
    ASSERT_EQ(unitList.size(), 2u);
    EXPECT_EQ(unitList[0].hiddenStat, StatType::ArmourSide);
    EXPECT_EQ(unitList[0].positionStat, StatType::ArmourRear);
    // The second position needs both of its members. With "statPosition" missing, the valid
    // "statHidden" is discarded as well.
    EXPECT_EQ(unitList[1].hiddenStat, StatType::None);
    EXPECT_EQ(unitList[1].positionStat, StatType::None);

    // A null pointer and a value that is an object instead of an array both give empty lists.
    StatDisplayTypes none(nullptr, &weapons.GetArray()[0]);
    EXPECT_TRUE(none.getWeaponStatTypes().empty());
    EXPECT_TRUE(none.getUnitStatTypes().empty());
}
