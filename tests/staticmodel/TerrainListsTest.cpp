/*
 * Checks the terrain tables that are built from parsed JSON and then looked up by index. The
 * InterpenetrationTypeList has to be built first, because the secondary terrain and hex side lists
 * take it in their constructors and hand out pointers to its entries, so it must outlive their
 * use. Those two lists hold an entry even for a type the JSON leaves out, filled with defaults.
 * Bad values are replaced or dropped, in some cases with a log message, so the tests compare both
 * the stored value and the captured text.
 */
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/HexTerrainList.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/SecondaryHexTerrainList.h"
#include "support/LogCapture.h"
#include "support/ParseJson.h"
#include "t2d/utils/ModDataError.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using namespace staticmodel;

namespace
{

// Shared by the tests below. Document order gives the indexes: foot 0, cart 1, boat 2. "ghost" is
// named but never defined, and the number 7 stands where a list belongs, to exercise both kinds of
// bad input.
const char* const TYPES = R"({
    "foot": {"moving": ["foot", "cart"], "movingNoStop": ["cart"], "movingCannotStop": ["boat", "ghost"],
             "moveCosts": {"cart": 2.5, "ghost": 1}, "morphIcon": "icon", "description": "Foot"},
    "cart": {"moving": [], "movingNoStop": [], "movingCannotStop": 7},
    "boat": {"moving": [], "movingNoStop": []}
})";

} // namespace

// Relations and costs are stored as one slot per defined type, addressed by that type's index.
// "foot" can refer to "cart" and "boat" although they are defined after it, so names have to be
// known before relations are resolved.
TEST(InterpenetrationTypeList, RelationsAndCostsByIndex)
{
    testsupport::LogCapture log;
    rapidjson::Document doc = testsupport::parseJson(TYPES);
    InterpenetrationTypeList list(doc);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.getNames(), (std::vector<std::string> { "foot", "cart", "boat" }));

    const InterpenetrationType* foot = list.get("foot");
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ(foot->getIndex(), 0);
    EXPECT_EQ(list.getName(*foot), "foot");
    using R = InterpenetrationRelation;
    // "cart" is in "moving" and again in "movingNoStop": the later list wins.
    EXPECT_EQ(foot->getRelations(), (std::vector<R> { R::Moving, R::MovingNoStop, R::MovingCannotStop }));
    // The slots are foot, cart and boat. Only cart has a cost; the others stay 0, and the cost for
    // the undefined "ghost" gets no slot.
    EXPECT_EQ(foot->getMoveCosts(), (std::vector<float> { 0, 2.5f, 0 }));
    EXPECT_EQ(foot->getMorphIcon(), "icon");
    EXPECT_EQ(foot->getDescription(), "Foot");
    // An index outside the table is answered with None or a cost of 0, below zero as well as past
    // the end.
    EXPECT_EQ(foot->getRelation(7), R::None);
    EXPECT_EQ(foot->getMoveCost(-1), 0.0f);
    EXPECT_TRUE(log.contains("Interpenetration types list: Unrecognised value 'ghost'"));

    // A "movingCannotStop" of another type is ignored.
    EXPECT_EQ(list.get("cart")->getRelations(), (std::vector<R> { R::None, R::None, R::None }));
    EXPECT_EQ(list.get("boat")->getIndex(), 2);
    // Lookup by name is case-sensitive.
    EXPECT_EQ(list.get("Boat"), nullptr);
}

// The repeated "a" must not take up an index. If it did, the relation vectors would be three long
// instead of two and no longer line up with the list of names.
TEST(InterpenetrationTypeList, DuplicateNameKeepsTheFirstDefinition)
{
    testsupport::LogCapture log;
    rapidjson::Document doc
        = testsupport::parseJson(R"({"a": {"moving": [], "movingNoStop": [], "description": "first"},
        "b": {"moving": ["a"], "movingNoStop": []}, "a": {"moving": [], "movingNoStop": [], "description": "second"}})");
    InterpenetrationTypeList list(doc);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.get("a")->getDescription(), "first");
    EXPECT_EQ(list.get("b")->getIndex(), 1);
    EXPECT_EQ(list.get("b")->getRelations().size(), 2u);
    EXPECT_TRUE(log.contains("Duplicate type 'a'"));
}

TEST(HexTerrainList, RecordsAndMatching)
{
    // Entries are taken by position, not by tile name. There are five terrain slots, so the sixth
    // entry is ignored and index 5 gives null below.
    rapidjson::Document doc
        = testsupport::parseJson(R"([{"tilename": "o"}, {"tilename": "b"}, {"tilename": "w"},
        {"tilename": "i", "blocksLineOfSight": true}, {"tilename": "x", "blocksLineOfSight": false},
        {"tilename": "extra"}])");
    HexTerrainList list(doc);
    ASSERT_NE(list.get(4), nullptr);
    EXPECT_EQ(list.get(0)->getTileName(), "o");
    EXPECT_TRUE(list.get(3)->blocksLineOfSight());
    // A missing "blocksLineOfSight" counts as false.
    EXPECT_FALSE(list.get(0)->blocksLineOfSight());
    EXPECT_EQ(list.get(5), nullptr);
    EXPECT_EQ(list.get(-1), nullptr);
    // Blocked tiles join with Water and Impassable; Water only with itself.
    for (int t = 0; t < 5; ++t) {
        // Matching is not symmetric: 4 matches 2, but 2 does not match 4. Swapping the two sides
        // of a call would change the result.
        EXPECT_EQ(list.get(4)->matches(t), t >= 2) << t;
        EXPECT_EQ(list.get(2)->matches(t), t == 2) << t;
    }
}

TEST(SecondaryHexTerrainList, EmptyObjectGivesDefaults)
{
    rapidjson::Document types = testsupport::parseJson(TYPES);
    InterpenetrationTypeList interpenetration(types);
    rapidjson::Document doc = testsupport::parseJson("{}");
    SecondaryHexTerrainList list(doc, interpenetration);
    // The nine types exist even though the JSON object is empty. Index 0 is the None type, which
    // is the only one reported as not present.
    for (int i = 0; i < 9; ++i) {
        const SecondaryHexTerrain* terrain = list.get(i);
        ASSERT_NE(terrain, nullptr);
        EXPECT_EQ(terrain->getCost(), 1.0f);
        EXPECT_EQ(terrain->getTiles(), SecondaryTerrainTiles::None);
        EXPECT_EQ(terrain->getInterpenetrationType(), nullptr);
        EXPECT_EQ(terrain->getNumTrees(0), 3);
        EXPECT_EQ(terrain->isPresent(), i != 0);
        // Fixed by type: LightWoods, DenseWoods, Impassable and MediumWoods.
        EXPECT_EQ(terrain->blocksLineOfSight(), i == 1 || i == 2 || i == 6 || i == 8) << i;
    }
    // The name is in lower case, while the JSON keys are written like "LightWoods".
    EXPECT_EQ(list.get(8)->getName(), "mediumwoods");
    EXPECT_EQ(list.get(9), nullptr);
}

TEST(SecondaryHexTerrainList, EntryValuesAndUnknownNames)
{
    testsupport::LogCapture log;
    rapidjson::Document types = testsupport::parseJson(TYPES);
    InterpenetrationTypeList interpenetration(types);
    // LightWoods mixes good values with a null and a wrongly cased one, Marsh has values of the
    // wrong type or spelling, and Rocks shows that a correct name is still taken after those.
    rapidjson::Document doc = testsupport::parseJson(R"({
        "LightWoods": {"ends-movement": null, "soft-cover": "Partial", "hard-cover": "full", "disordering": true,
                       "tiles": "Overlay", "interpenetrationtype": "foot", "num-trees": [5, 7], "cost": 2.5},
        "Marsh": {"ends-movement": "onenter", "tiles": "Hex", "interpenetrationtype": "nothing", "num-trees": 4,
                  "cost": "high"},
        "Rocks": {"ends-movement": "OnEnterAndLeave"}
    })");
    SecondaryHexTerrainList list(doc, interpenetration);
    const SecondaryHexTerrain& woods = *list.get(1);
    EXPECT_EQ(woods.getEndsMovement(), TerrainEndsMovement::None);
    EXPECT_EQ(woods.getSoftCover(), TerrainCover::Partial);
    // The "full" in lower case is not read as Full, and the cover falls to None, while the valid
    // soft cover beside it is kept.
    EXPECT_EQ(woods.getHardCover(), TerrainCover::None);
    EXPECT_TRUE(woods.isDisordering());
    EXPECT_EQ(woods.getTiles(), SecondaryTerrainTiles::Overlay);
    // The pointer is the list's own entry and not a copy, so the interpenetration list must live
    // as long as the terrain is used.
    EXPECT_EQ(woods.getInterpenetrationType(), interpenetration.get("foot"));
    EXPECT_EQ(woods.getCost(), 2.5f);
    struct Case {
        int variant;
        int trees;
    };
    // The array gives 5 for variant 0 and 7 for variant 1. Variants outside it, 2 and -1, get the
    // default of 3.
    for (const Case& c : { Case { 0, 5 }, Case { 1, 7 }, Case { 2, 3 }, Case { -1, 3 } })
        EXPECT_EQ(woods.getNumTrees(c.variant), c.trees) << c.variant;

    // Names are matched exactly: wrong case logs and gives None; unknown types give none silently.
    const SecondaryHexTerrain& marsh = *list.get(3);
    EXPECT_EQ(marsh.getEndsMovement(), TerrainEndsMovement::None);
    EXPECT_EQ(marsh.getTiles(), SecondaryTerrainTiles::None);
    EXPECT_EQ(marsh.getInterpenetrationType(), nullptr);
    // A single number is not accepted in place of the array, so the 4 is dropped and the default
    // of 3 applies. The cost given as text falls back to 1 in the same way.
    EXPECT_EQ(marsh.getNumTrees(0), 3);
    EXPECT_EQ(marsh.getCost(), 1.0f);
    EXPECT_EQ(list.get(5)->getEndsMovement(), TerrainEndsMovement::OnEnterAndLeave);
    for (const char* message : { "Unrecognised hard-cover value: 'full'",
             "Unrecognised ends-movement value: 'onenter'", "Unrecognised tiles value: 'Hex'" })
        EXPECT_TRUE(log.contains(message)) << message;
}

TEST(HexSideTerrainList, DrawModesAreCorrectedToSuitTheEffect)
{
    rapidjson::Document types = testsupport::parseJson(TYPES);
    // Built before any capture starts, because the undefined "ghost" in TYPES logs a message.
    // Inside the loop it would break the cases that expect an empty log.
    InterpenetrationTypeList interpenetration(types);
    struct Case {
        const char* entry;
        HexSideTerrainType type;
        HexSideTerrainDrawMode mode;
        const char* message; // null: nothing logged
    };
    using T = HexSideTerrainType;
    using M = HexSideTerrainDrawMode;
    // A mode that does not suit the side's effect is replaced by one that does: Road goes to
    // Overlay64, Hedge to EdgeNonJoining and Palisade to EdgeJoiningDirected. An explicit "None"
    // is left as it is, and the misspelt "edgestream" also ends as None without a message.
    const Case cases[] = {
        { R"({"Road": {"drawmode": "EdgeNonJoining"}})", T::Road, M::Overlay64,
            "Hex side terrain 'Road': Invalid draw mode 'EdgeNonJoining' (valid options are: 'WholeHex64', "
            "'Overlay64')" },
        { R"({"Hedge": {"drawmode": "WholeHex64"}})", T::Hedge, M::EdgeNonJoining,
            "Hex side terrain 'Hedge': Invalid draw mode 'WholeHex64' (valid options are: "
            "'EdgeJoiningNonDirected', "
            "'EdgeNonJoining', 'EdgeStream')" },
        { R"({"Palisade": {"drawmode": "Overlay64"}})", T::Palisade, M::EdgeJoiningDirected,
            "Hex side terrain 'Palisade': Invalid draw mode 'Overlay64' (must be 'EdgeJoiningDirected')" },
        { R"({"Palisade": {"drawmode": "None"}})", T::Palisade, M::None, nullptr },
        { R"({"Fence": {"drawmode": "edgestream"}})", T::Fence, M::None, nullptr },
        { R"({"EdgeRiver": {"drawmode": "EdgeStream"}})", T::EdgeRiver, M::EdgeStream, nullptr },
        { R"({"Ditch": {"drawmode": "WholeHex64"}})", T::Ditch, M::WholeHex64, nullptr },
        // Entries the mod leaves out are corrected without a message.
        { "{}", T::Stream, M::Overlay64, nullptr },
        { "{}", T::Hedge, M::EdgeNonJoining, nullptr },
        { "{}", T::DefensiveWall, M::EdgeJoiningDirected, nullptr },
    };
    for (const Case& c : cases) {
        // The capture has to start before the list is built, since the corrections are made and
        // logged in the constructor.
        testsupport::LogCapture log;
        rapidjson::Document doc = testsupport::parseJson(c.entry);
        HexSideTerrainList list(doc, interpenetration);
        EXPECT_EQ(list.get(static_cast<int32_t>(c.type))->getDrawMode(), c.mode) << c.entry;
        // Silent cases need a completely empty log, which is stricter than checking that one
        // message is absent.
        if (c.message)
            EXPECT_TRUE(log.contains(c.message)) << c.entry;
        else
            EXPECT_TRUE(log.empty()) << c.entry;
    }
}

TEST(HexSideTerrainList, EntriesAndEffectChecks)
{
    // This capture also receives the "ghost" message from TYPES, so the test looks for single
    // messages and does not compare the whole log.
    testsupport::LogCapture log;
    rapidjson::Document types = testsupport::parseJson(TYPES);
    InterpenetrationTypeList interpenetration(types);
    rapidjson::Document doc = testsupport::parseJson(R"({
        "Trail": {"drawmode": "Overlay64", "interpenetrationtype": "foot"},
        "Fence": {"drawmode": "EdgeNonJoining", "hexterraineffect": "OnEnter", "interpenetrationtype": "cart",
                  "soft-cover": "Partial", "hard-cover": "Half", "cost": 2},
        "Stream": {"drawmode": "WholeHex64", "displayname": "Brook", "lowlayer": true, "hexterraineffect": "OnEnter",
                   "hexterrain-soft-cover": "Full", "hexterrain-hard-cover": "Partial"}
    })");
    HexSideTerrainList list(doc, interpenetration);

    const HexSideTerrain& trail = *list.get(static_cast<int32_t>(HexSideTerrainType::Trail));
    // A side with the Path effect cannot have an interpenetration type, so the valid "foot" is
    // discarded as well as logged.
    EXPECT_EQ(trail.getInterpenetrationType(), nullptr);
    EXPECT_EQ(trail.getEffectType(), HexSideTerrainEffectType::Path);
    EXPECT_TRUE(
        log.contains("Hex side terrain 'Trail': An interpenetrationType was set, but this is invalid for "
                     "side terrain with the 'Path' effect."));

    const HexSideTerrain& fence = *list.get(static_cast<int32_t>(HexSideTerrainType::Fence));
    // Here the value is kept although it is logged as invalid for this effect. A message therefore
    // does not always mean that the value was dropped.
    EXPECT_EQ(fence.getHexTerrainEffect(), TerrainEndsMovement::OnEnter);
    EXPECT_EQ(fence.getInterpenetrationType(), interpenetration.get("cart"));
    EXPECT_EQ(fence.getSoftCover(), TerrainCover::Partial);
    // "Half" is no cover name, so it is logged and becomes None; the soft cover of the same entry
    // is not affected.
    EXPECT_EQ(fence.getHardCover(), TerrainCover::None);
    EXPECT_TRUE(
        log.contains("Hex side terrain 'Fence': A hex terrain effect was set, but this is invalid for side "
                     "terrain with the 'EdgeNonDirected' effect."));
    EXPECT_TRUE(log.contains("Hex side terrain 'Fence': Invalid hard-cover value 'Half'"));
    // An obsolete key is only reported; the rest of the entry is still read.
    EXPECT_TRUE(log.contains("Hex side terrain 'Fence': Obsolete key 'cost'"));

    const HexSideTerrain& stream = *list.get(static_cast<int32_t>(HexSideTerrainType::Stream));
    EXPECT_TRUE(stream.isDefined());
    EXPECT_TRUE(stream.isLowLayer());
    EXPECT_EQ(stream.getDisplayName(), "Brook");
    // The internal name follows the type in lower case and is not changed by "displayname", so it
    // stays usable as a key when a mod renames the terrain.
    EXPECT_EQ(stream.getName(), "stream");
    EXPECT_EQ(stream.getHexTerrainSoftCover(), TerrainCover::Full);
    EXPECT_EQ(stream.getHexTerrainHardCover(), TerrainCover::Partial);

    // DefensiveWall is not in the JSON. Its entry still exists with a readable name, and
    // isDefined() is what separates it from terrain that was configured. Testing the pointer for
    // null would not.
    const HexSideTerrain& wall = *list.get(static_cast<int32_t>(HexSideTerrainType::DefensiveWall));
    EXPECT_FALSE(wall.isDefined());
    EXPECT_EQ(wall.getDisplayName(), "Defensive Wall");
    // The indexes run from 0 to 13, so 14 is the first one outside.
    EXPECT_EQ(list.get(14), nullptr);

    // The result has one slot per side type, null where there is none. Only Fence has a pointer:
    // Trail asked for "foot" too, but that was refused above, so its slot must stay null.
    std::vector<const InterpenetrationType*> expected(14, nullptr);
    expected[static_cast<size_t>(HexSideTerrainType::Fence)] = interpenetration.get("cart");
    EXPECT_EQ(list.getInterpenetrationTypes(), expected);
}
