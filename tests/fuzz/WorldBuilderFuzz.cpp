// "world.json" comes with every scenario and saved game: any text must give a world
// or a logged refusal, never a crash, and a world must answer every query about its
// hexes, heights and border at any point.
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/FileUtils.h"
#include "fuzz/FuzzTarget.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "t2d/utils/Files.h"

#include <string>

namespace
{

// The smallest mod a world can be built against, and two static items with terrain.
const char* const MOD = R"({"era": "WW2", "hexterrains": [{"tilename": "open"}, {"tilename": "beach"},
    {"tilename": "water"}, {"tilename": "impassable"}, {"tilename": "blocked"}],
    "interpenetrationtypes": {}, "secondaryhexterrains": {}, "hexsideterrains": {}, "hillheight": 0.5,
    "physicsgroundscale": 50, "accelerationduetogravity": 9.81, "generaluifont": "a.ttf",
    "hitpointsfont": "b.ttf", "hitpointsfontsize": 13, "campaigns": [], "hudWindows": [],
    "achievements": {"aiUnitsDestroyed": [], "aiDestroyedNoLoss": {"thresholds": [], "steamName": "A"},
    "completedScenariosHard": {"thresholds": [], "steamName": "B"}}})";

// One scratch folder per process holding the mod; the builder is reused for every input.
struct ScratchWorldBuilder {
    // The mod file and the two item specs are written before anything is made with the FileUtils,
    // so an object that reads while it is being constructed finds them in place.
    ScratchWorldBuilder()
    {
        t2d::utils::writeFileAtomically(root + staticmodel::Mod::FILE_NAME, std::string(MOD));
        t2d::utils::makeDirectory(root + "data/static-item-specs");
        t2d::utils::writeFileAtomically(root + "data/static-item-specs/house.json",
            std::string(R"({"secondary-hex-terrain-type": "Fields"})"));
        t2d::utils::writeFileAtomically(root + "data/static-item-specs/rock.json",
            std::string(R"({"secondary-hex-terrain-type": "Rocks"})"));
        // Built in order of dependence: the Mod is given the files, sides and config, and the
        // builder the mod and static items, all by dereferencing pointers that must already be
        // set.
        files = std::make_unique<engine::FileUtils>(root);
        config = std::make_unique<core::Config>(options);
        sides = std::make_unique<staticmodel::SideSpecList>(*files);
        mod = std::make_unique<staticmodel::Mod>(*files, *sides, false, *config, 1.0f, 1.0f);
        staticItems = std::make_unique<staticmodel::StaticItemSpecManager>(*files);
        builder = std::make_unique<staticmodel::WorldBuilder>(*mod, *staticItems);
    }
    // The folder must be declared before root, whose initialiser calls it. Members are destroyed
    // in reverse, so the builder goes before the mod and items it was given, and the folder goes
    // last.
    fuzzsupport::ScratchFolder folder { "world" };
    std::string root = folder.root();
    core::LaunchOptions options;
    std::unique_ptr<engine::FileUtils> files;
    std::unique_ptr<core::Config> config;
    std::unique_ptr<staticmodel::SideSpecList> sides;
    std::unique_ptr<staticmodel::Mod> mod;
    std::unique_ptr<staticmodel::StaticItemSpecManager> staticItems;
    std::unique_ptr<staticmodel::WorldBuilder> builder;
};

void queryHexes(const staticmodel::World& world)
{
    const staticmodel::Hex* first = world.getHex(0);
    // Runs from -1 up to and including the count, so one index on either side of the range is
    // asked for too. With 10 hexes that is -1 to 10; an index that yields null is skipped.
    for (int32_t index = -1; index <= world.getHexCount(); ++index) {
        const staticmodel::Hex* hex = world.getHex(index);
        if (!hex)
            continue;
        hex->getTerrainJoinMask();
        hex->getSecondaryTerrainJoinMask();
        hex->getNotLowerMask();
        hex->distanceTo(first);
        // A hex has sides 0 to 5, so -1 and 6 probe both ends. The neighbour is passed on
        // unchecked, and d + 4 runs from 3 to 10.
        for (int d = -1; d <= 6; ++d) {
            hex->getFacingTowards(hex->getNeighbour(d));
            hex->getDirectionOf(hex->getNeighbour(d));
            hex->hasSideTerrainEitherSide(d + 4, d);
            world.getGrid().getEdgeMidpoint(d, index);
        }
        hex->getSideTerrainMask(index % 16);
    }
    std::vector<const staticmodel::Area*> areas;
    world.findAreasContainingHex(0, areas);
    world.findAreasByPrefix("", areas);
    world.findDeploymentPointsContaining("");
    world.getDeploymentFlag("");
}

// Heights and border lookups on a lattice over the map and one hex beyond it.
void queryPoints(const staticmodel::World& world)
{
    const engine::Vec2 low = world.getGrid().getMinCorner() - engine::Vec2(2.0f, 2.0f);
    const engine::Vec2 high = world.getGrid().getMaxCorner() + engine::Vec2(2.0f, 2.0f);
    const int steps = 24;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j) {
            // i = 0 gives the low corner, 12 the middle and 24 the high corner, so both edges are
            // included and the lattice has 25 by 25 points.
            engine::Vec2 point(low.x + (high.x - low.x) * static_cast<float>(i) / steps,
                low.y + (high.y - low.y) * static_cast<float>(j) / steps);
            // The flag alternates like a chessboard: true at (0, 0), false at (0, 1), so both of
            // its values are tried all over the map.
            staticmodel::getTerrainHeight(world.getHeightHelper(), (i + j) % 2 == 0, point.x, point.y);
            world.getBorderHexes().at(point);
        }
}

} // namespace

TESSEL_FUZZ_TARGET(WorldBuilder)
{
    fuzzsupport::QuietLog quiet;
    // Made on the first input and kept for later ones. The log guard is declared above it and so
    // already exists while this is constructed.
    static ScratchWorldBuilder scratch;
    if (!scratch.mod->isLoaded())
        return 0;
    // The input is a pointer and a length without a promised terminator. The copy supplies one for
    // c_str(); a zero byte inside the input ends the text that build receives there.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<staticmodel::World> world = scratch.builder->build(text.c_str(), "fuzz.json");
    if (world) {
        queryHexes(*world);
        queryPoints(*world);
    }
    return 0;
}
