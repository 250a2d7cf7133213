// The world builder: the sample world with its areas, deployment points and side
// terrain; maps that cannot be linked as cols x rows hexes; located parse errors;
// and the keys of the file with their quirks.
#include "staticmodel/WorldBuilder.h"

#include "staticmodel/HexGeometry.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/StaticItemSpec.h"
#include "support/LogCapture.h"
#include "support/WorldTestMod.h"

#include <gtest/gtest.h>

using namespace staticmodel;
using testsupport::LogCapture;
using testsupport::WorldTestMod;

namespace
{

// Reduces the points to their ids in the order found, so a comparison checks the order as well as
// the choice. The pointers must not be null.
std::vector<int32_t> ids(const std::vector<const DeploymentPoint*>& points)
{
    std::vector<int32_t> result;
    for (const DeploymentPoint* point : points)
        result.push_back(point->id);
    return result;
}

// Does the same for areas, which are told apart by name.
std::vector<std::string> names(const std::vector<const Area*>& areas)
{
    std::vector<std::string> result;
    for (const Area* area : areas)
        result.push_back(area->name);
    return result;
}

} // namespace

TEST(WorldBuilder, SampleWorld)
{
    WorldTestMod test;
    LogCapture log;
    // The second argument is only a label here: it comes back from getFileName and stands in the
    // messages, while the text itself is read beforehand.
    auto world
        = test.build(testsupport::readFile(testsupport::sourceDir() / "data/scenarios/crossroads/world.json"),
            "world.json");
    ASSERT_TRUE(world);
    EXPECT_TRUE(log.empty()) << log.lines()[0];
    EXPECT_EQ(world->getColumns(), 20);
    EXPECT_EQ(world->getRows(), 15);
    // 20 columns by 15 rows give the indexes 0 to 299, so 300 is the first that must return null.
    EXPECT_EQ(world->getHexCount(), 300);
    EXPECT_EQ(world->getHex(300), nullptr);
    EXPECT_EQ(world->getHex(-1), nullptr);
    EXPECT_EQ(world->getFileName(), "world.json");
    EXPECT_EQ(world->getMaxElevation(), 2);
    EXPECT_STREQ(t2d::utils::internedCString(world->getBaseTerrain()), "green");
    EXPECT_TRUE(world->getHumanFirst());
    EXPECT_FALSE(world->getSaf());
    // The grid points back to its world, and that pointer has to name the very object the caller
    // now owns.
    EXPECT_EQ(world->getGrid().getWorld(), world.get());

    // The road along row 7 crosses the river on a bridge at (10, 7) and meets the
    // north-south road at the crossroads (5, 7).
    const Hex* bridge = world->getHex(7 * 20 + 10);
    // A hex index is row * columns + column, so the bridge is 7 * 20 + 10 = 150. The road does not
    // replace the water: hex terrain and side terrain are stored apart.
    EXPECT_EQ(bridge->getTerrainIndex(), static_cast<int32_t>(HexTerrainType::Water));
    // Directions 1 and 4 are opposite sides of the hex, since opposites lie three apart among six.
    // The road goes straight across, and at the crossroads below the pair 0 and 3 joins it.
    EXPECT_EQ(bridge->getSideTerrainMask(0), directionMaskBit(1) | directionMaskBit(4));
    EXPECT_EQ(world->getHex(7 * 20 + 5)->getSideTerrainMask(0),
        directionMaskBit(1) | directionMaskBit(4) | directionMaskBit(3) | directionMaskBit(0));
    EXPECT_TRUE(world->getHex(7 * 20 + 11)->hasSideTerrainEitherSide(0, 4));
    EXPECT_EQ(world->getHex(11 * 20 + 1)->getSecondaryTerrainType(), SecondaryHexTerrainType::DenseWoods);
    // This is the highest level in the map and the one getMaxElevation returned above. The next
    // line compares it with the neighbour in column 14, because the level must also raise the
    // hex's height.
    EXPECT_EQ(world->getHex(11 * 20 + 15)->getElevation(), 2);
    EXPECT_GT(world->getHex(11 * 20 + 15)->getHeight(), world->getHex(11 * 20 + 14)->getHeight());

    // Five houses, each giving its hex the house's secondary terrain.
    ASSERT_EQ(world->getStaticItemCount(), 5u);
    EXPECT_EQ(world->getStaticItem(5), nullptr);
    for (size_t i = 0; i < 5; ++i) {
        const StaticItem& house = *world->getStaticItem(i);
        EXPECT_EQ(house.spec->getName(), "house");
        // Only x and y choose the hex; the height of the item plays no part.
        const Hex* under = world->getHexAt({ house.position.x, house.position.y });
        ASSERT_TRUE(under);
        EXPECT_EQ(under->getSecondaryTerrainType(), SecondaryHexTerrainType::Fields);
    }

    const Area* bridgeArea = world->getArea("objective-bridge");
    ASSERT_TRUE(bridgeArea);
    // These are columns 8 to 10 of row 7, 7 * 20 + 8 = 148 up to the bridge hex at 150.
    EXPECT_EQ(bridgeArea->hexIndexes, (std::set<int32_t> { 148, 149, 150 }));
    EXPECT_EQ(bridgeArea->number, 0);
    EXPECT_EQ(world->getArea("objective-crossroads")->number, 1);
    // getArea wants the complete name. A shared beginning finds nothing here and needs
    // findAreasByPrefix.
    EXPECT_EQ(world->getArea("objective"), nullptr);
    std::vector<const Area*> found;
    world->findAreasContainingHex(150, found);
    EXPECT_EQ(names(found), (std::vector<std::string> { "objective-bridge" }));
    // The searches fill a vector owned by the caller, so it is emptied before it is used again.
    found.clear();
    world->findAreasByPrefix("objective-", found);
    EXPECT_EQ(names(found), (std::vector<std::string> { "objective-bridge", "objective-crossroads" }));

    // This look-up takes the exact name and the alliance. findDeploymentPointsContaining accepts
    // part of a name and ignores the alliance.
    EXPECT_EQ(ids(world->findDeploymentPoints("blue-entry", 0)), (std::vector<int32_t> { 1, 2 }));
    EXPECT_TRUE(world->findDeploymentPoints("blue-entry", 1).empty());
    EXPECT_EQ(ids(world->findDeploymentPointsContaining("red")), (std::vector<int32_t> { 3, 4 }));
    const DeploymentPoint& reinforcements = *world->findDeploymentPointsContaining("reinforcements")[0];
    EXPECT_EQ(reinforcements.alliance, 1);
    EXPECT_FLOAT_EQ(reinforcements.facing.x, -1.0f);
    EXPECT_FLOAT_EQ(reinforcements.position.y, 12.0f);
    EXPECT_EQ(world->getDeploymentFlag("red-reinforcements"), 12);
    // -1 means that there is no flag under this name, though deployment points called "blue-entry"
    // do exist. The two are kept apart.
    EXPECT_EQ(world->getDeploymentFlag("blue-entry"), -1);

    // The border ring is there, all at level 0 (no hill lies on the edge).
    ASSERT_TRUE(world->getBorderHexes().left(3));
    EXPECT_EQ(world->getBorderHexes().left(3)->elevation, 0);
}

TEST(WorldBuilder, MapsThatCannotBeLinkedAreRefused)
{
    WorldTestMod test("WW2");
    struct Case {
        const char* fixture;
        const char* reason;
    };
    // The hexes are checked as they are read, against the dimensions known by then. So "cols" and
    // "rows" must come before "hexes" in the file; written after it, they still count as 0 and 0
    // and the map is refused.
    for (const Case& c : {
             Case { "world-too-few-hexes.json", "3 hexes where 'cols' x 'rows' is 4" },
             Case { "world-too-many-hexes.json", "more hexes than 'cols' x 'rows' = 2" },
             Case { "world-terrain-beyond-list.json", "'t' 5 of hex 1 is no hex terrain" },
             Case {
                 "world-secondary-terrain-beyond-list.json", "'t2' 9 of hex 0 is no secondary hex terrain" },
             Case { "world-hsttc-beyond-side-terrains.json",
                 "'hsttc' 15 is more than the 14 hex-side terrain types" },
             Case { "world-dimensions-after-hexes.json", "'cols' 0 and 'rows' 0 give no map" },
             // The value read is named, not what it became.
             Case { "world-negative-cols.json", "'cols' -20 and 'rows' 2 give no map" },
             Case { "world-second-hexes-array.json", "a second 'hexes' array" },
         }) {
        LogCapture log;
        EXPECT_EQ(test.build(testsupport::readFile(testsupport::fixturePath(c.fixture)), c.fixture), nullptr)
            << c.fixture;
        // A refusal leaves two lines. The first gives the builder's own reason; the second is the
        // general error RapidJSON reports when a handler stops it, and would not explain the cause
        // by itself.
        EXPECT_TRUE(log.contains(std::string("WorldBuilder: Refused '") + c.fixture + "': " + c.reason))
            << c.fixture;
        EXPECT_TRUE(log.contains(std::string("WorldBuilder: Can't parse '") + c.fixture
            + "': error 'Terminate parsing due to Handler error.'"))
            << c.fixture;
    }
    LogCapture log;
    test.build(testsupport::readFile(testsupport::fixturePath("world-dimensions-after-hexes.json")));
    EXPECT_TRUE(log.contains("WorldBuilder: Invalid map dimensions."));
}

TEST(WorldBuilder, ParseErrorsAreLocated)
{
    WorldTestMod test("WW2");
    struct Case {
        const char* text;
        const char* where;
    };
    // Lines and columns count from 1. In the last case the bracket is character 16 and the place
    // named is column 17, because the handler refuses the array after the reader has passed the
    // bracket.
    for (const Case& c : { Case { "{\n\"map\": {\n?", "line 3, col 1" }, Case { "?", "line 1, col 1" },
             // An error at the end of the text names the position after its last character.
             Case { "{\n  ", "line 2, col 3" }, Case { "{\"humanfirst\": [1]}", "line 1, col 17" } }) {
        LogCapture log;
        EXPECT_EQ(test.build(c.text, "w.json"), nullptr) << c.text;
        // Only the start of the message is compared, since the error text differs between the
        // cases.
        EXPECT_TRUE(log.contains("WorldBuilder: Can't parse 'w.json': error '")) << c.text;
        EXPECT_TRUE(log.contains(c.where)) << c.text << " " << log.lines()[0];
    }
    LogCapture log;
    // This is valid JSON with valid dimensions. It fails only because no "hexes" array ever came,
    // which can be noticed no sooner than the end of the text.
    EXPECT_EQ(test.build("{\"map\": {\"cols\": 1, \"rows\": 1}}"), nullptr);
    EXPECT_TRUE(log.contains("WorldBuilder: No grid found"));
    // A null text is answered with a null world, like text that cannot be parsed.
    EXPECT_EQ(test.builder().build(nullptr, "none.json"), nullptr);

    // Objects under unknown keys nest without limit in the file, but not in the reader.
    std::string deep = "{\"map\": ";
    // The braces are never closed. That does not matter, because reading stops at the depth limit
    // of 256, long before the text ends.
    for (int i = 0; i < 5000; ++i)
        deep += "{\"x\": ";
    EXPECT_EQ(test.build(deep, "deep.json"), nullptr);
    EXPECT_TRUE(log.contains("WorldBuilder: Refused 'deep.json': nested deeper than 256 levels"));
}

TEST(WorldBuilder, TopLevelKeysAndTheirQuirks)
{
    WorldTestMod test("WW2");
    // Both arguments are spliced in ahead of other members, so text passed here has to end with a
    // comma. The first goes to the top level, the second inside "map".
    auto oneHex = [](const std::string& top, const std::string& map = "") {
        return testsupport::worldJson(
            1, 1, [](int, int) { return std::string(); }, map, top);
    };
    {
        LogCapture log;
        auto world = test.build(oneHex("\"humanfirst\": \"yes\", \"genre\": \"desert\", "));
        ASSERT_TRUE(world);
        // A string is no answer to this key. It is logged and the default of true stays, which is
        // why the next case uses false to show that a real value is taken.
        EXPECT_TRUE(world->getHumanFirst());
        EXPECT_TRUE(log.contains("WorldBuilder: Unrecognised string 'yes'"));
        EXPECT_FALSE(log.contains("desert"));
        // The "genre" value is neither reported nor used: the base terrain stays unset.
        EXPECT_TRUE(world->getBaseTerrain().isNull());
    }
    EXPECT_FALSE(test.build(oneHex("\"humanfirst\": false, "))->getHumanFirst());
    EXPECT_TRUE(test.build(oneHex("", "\"saf\": 1, "))->getSaf());
    // Only 1 counts as true. Another number such as 2 is not read as true merely for being
    // non-zero.
    EXPECT_FALSE(test.build(oneHex("", "\"saf\": 2, "))->getSaf());
    {
        // An object under a key that takes none is read as if its members were the
        // top level's, and its end is taken for the end of the file.
        LogCapture log;
        EXPECT_EQ(test.build(R"({"map": {"cols": 1, "rows": 1, "hexes": [{}]}, "humanfirst": {}})"), nullptr);
        EXPECT_TRUE(log.contains("WorldBuilder: Unrecognised object key 1"));
        EXPECT_TRUE(log.contains("WorldBuilder: EndObject: Unhandled state 8"));
    }
    {
        // Numbers of a kind a key does not take are passed over.
        auto world = test.build(testsupport::worldJson(2, 1,
            [](int column, int) { return std::string(column ? "\"t\": 1.0, \"e\": -2" : "\"t2v\": 3"); }));
        ASSERT_TRUE(world);
        // The file says 1.0, which reaches the reader as a floating-point number and is ignored
        // for "t", so the index stays 0. The whole number -2 beside it is accepted for the
        // elevation.
        EXPECT_EQ(world->getHex(1)->getTerrainIndex(), 0);
        EXPECT_EQ(world->getHex(1)->getElevation(), -2);
        EXPECT_EQ(world->getHex(0)->getSecondaryTerrainVariant(), 3);
        // The other hex lies at level 0, so the maximum is 0 and not the -2 given explicitly.
        EXPECT_EQ(world->getMaxElevation(), 0);
    }
}

TEST(WorldBuilder, AreasDeploymentPointsFlagsAndStaticItems)
{
    WorldTestMod test("WW2");
    // The spec has to be registered before the build, which looks up each static item by its spec
    // name.
    test.addStaticItemSpec("rock", R"({"secondary-hex-terrain-type": "Rocks"})");
    // Repeated keys are the point of this text, and the kinds differ: the first "a" wins among
    // areas, while the later "dep" array, the later point with the same id and the later flag win.
    const std::string top = R"("areas": {"empty": [], "a": [0, -1, 5], "a": [1], "b": [1]},
        "dep": [{"id": 9, "n": "dropped"}],
        "dep": [{"id": 3, "n": "x", "pos": [1, 2.5]},
                {"id": 3, "n": "y", "pos": [1, 2, 3, 4.5], "f": [-1, 0.5, 7], "al": 1},
                {"id": 7, "n": "xy"}],
        "depf": {"m": 12, "m2": 4, "m2": 5, "s": "t"},
        "staticitems": [{"spec": "rock", "pos": [1.3, 0.1]}, {"spec": "nothing", "pos": [0, 0, 0]}],)";
    LogCapture log;
    auto world = test.build(testsupport::worldJson(
        2, 1, [](int column, int) { return std::string(column ? "\"t2\": 7" : ""); }, "", top));
    ASSERT_TRUE(world);

    // An area without hexes is not stored.
    EXPECT_EQ(world->getArea("empty"), nullptr);
    ASSERT_TRUE(world->getArea("a"));
    // The second "a" with hex 1 is ignored rather than merged. The values -1 and 5 stay although
    // this map has only hexes 0 and 1, so code that uses an area must expect indexes without a
    // hex.
    EXPECT_EQ(world->getArea("a")->hexIndexes, (std::set<int32_t> { -1, 0, 5 }));
    EXPECT_EQ(world->getArea("a")->number, 0);
    // "b" gets 1: neither the empty area nor the repeated "a" uses up a number.
    EXPECT_EQ(world->getArea("b")->number, 1);

    // Id 9 went with the first "dep" array. Of the two points with id 3 the one named "y" is left,
    // so id 3 appears once.
    EXPECT_EQ(ids(world->findDeploymentPointsContaining("")), (std::vector<int32_t> { 3, 7 }));
    const DeploymentPoint& last = *world->findDeploymentPoints("y", 1)[0];
    // Surplus numbers are dropped: the fourth value of "pos" and the third of "f" leave no trace.
    EXPECT_TRUE(equalVec3(last.position, { 1, 2, 3 }));
    EXPECT_TRUE(equalVec2(last.facing, { -1, 0.5f }));
    const DeploymentPoint& bare = *world->findDeploymentPoints("xy", -1)[0];
    // A point that gives only an id and a name faces (0, 1) and has alliance -1. That -1 is no
    // wildcard, as the search with alliance 0 on the next line finds nothing.
    EXPECT_TRUE(equalVec2(bare.facing, { 0, 1 }));
    EXPECT_TRUE(world->findDeploymentPoints("xy", 0).empty());
    // The point once named "x" was replaced by "y", so only "xy" still contains the letter.
    EXPECT_EQ(ids(world->findDeploymentPointsContaining("x")), (std::vector<int32_t> { 7 }));

    EXPECT_EQ(world->getDeploymentFlag("m"), 12);
    EXPECT_EQ(world->getDeploymentFlag("m2"), 5);
    // A flag must be a number. The string is passed over, and its text does not become a flag name
    // either.
    EXPECT_EQ(world->getDeploymentFlag("s"), -1);
    EXPECT_EQ(world->getDeploymentFlag("t"), -1);

    // The rock's position has two numbers: z stays 0. It stands on a Fields hex.
    ASSERT_EQ(world->getStaticItemCount(), 1u);
    EXPECT_TRUE(equalVec3(world->getStaticItem(0)->position, { 1.3f, 0.1f, 0.0f }));
    EXPECT_TRUE(log.contains("Could not find a StaticItem called 'nothing'"));
    // The mismatch is only a warning. The rock is still placed, as the count above shows, and the
    // hex keeps the terrain the map gave it. The unknown spec, by contrast, loses its item but not
    // the world.
    EXPECT_TRUE(
        log.contains("Tried to put a StaticItem with secondary hex terrain type 'rocks' on a hex with "
                     "secondary hex terrain type 'fields'"));
    EXPECT_EQ(world->getHex(1)->getSecondaryTerrainType(), SecondaryHexTerrainType::Fields);

    LogCapture emptySpec;
    // An item without a usable spec name is treated more harshly than one with an unknown name:
    // the whole world is refused.
    EXPECT_EQ(test.build(testsupport::worldJson(
                  1, 1, [](int, int) { return std::string(); }, "", R"("staticitems": [{"spec": ""}],)")),
        nullptr);
    EXPECT_TRUE(emptySpec.contains("Empty string for spec"));
}
