// The terrain panel of the shipped HUD layout over generated maps of the sample mod: the
// texts of each kind of ground, side terrain and object, the side section's size, the
// edge and junction pieces, the panel switch and the unknown or missing cases.
#include "gameui/TerrainView.h"

#include "art/Frames.h"
#include "components/Blueprint.h"
#include "components/BridgeComponent.h"
#include "components/CoverComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/SelectableComponent.h"
#include "components/StaticDrawComponent.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "core/SettingsKeys.h"
#include "engine/FontCache.h"
#include "engine/LayoutLoader.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetResources.h"
#include "logic/PositionInfo.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "staticview/WorldRepresentation.h"
#include "support/GeneratedWorlds.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "systems/SampleModVariant.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <gtest/gtest.h>
#include <map>

namespace
{

using gameui::TerrainView;

// The centre hex of the 3 x 3 maps below.
constexpr int32_t kCentre = 4;

// Hosts one TerrainView on a headless simulation, so that the tests can put ground, side terrain
// or objects on a generated hex, call showHex and read the result back from the HUD controls by
// name. The constructor loads the sheet, the world and the layout, and hands them to the view
// last. Objects and their components go in through the bed's simulation, and the tests call
// showHex again after such a change. The edge and junction tests look at frame names as well as
// texts, and the last test drives the view through the bed's config alone.
struct TerrainBed {
    // The patch names an overlay for the mod variant, such as overlays/terrain-rocks.json; the two
    // flags go straight to the view's constructor. All three are fixed for the life of a bed, so a
    // test that varies them builds a new one.
    struct Options {
        std::string patch;
        bool capitalise = false;
        bool normalValues = false;
    };
    explicit TerrainBed(const std::string& worldJson, const Options& options)
        : variant(options.patch)
        , view(options.capitalise, config, options.normalValues, sim.mod, sim.blueprintHelp, frames)
    {
        // This sheet holds the fence and wall pieces whose names the edge tests compare. The
        // checks here are EXPECT because ASSERT returns from the function, which a constructor
        // does not allow: a failure is reported and construction goes on.
        EXPECT_TRUE(headless.spriteFrames().addSpriteFramesWithFile(
            "core-ingame-4444-green/core-ingame-4444-green.plist"));
        sim.loadWorld(sim.worldBuilder.build(worldJson.c_str(), "flat.json"));
        root = loader.loadFile((testsupport::binaryDir() / "cs" / "map-overlay.layout.json").string());
        EXPECT_TRUE(root);
        // The world and the layout root have to exist by now, since the view is given plain
        // pointers to them and to other members of the bed.
        view.init(sim.getWorld(), &representation, root.get(), &sim.entityManager, &sim.positionInfo, nullptr);
    }
    // An overload rather than a default argument: Options {} as a default would need the member
    // initialisers of Options before TerrainBed is complete, which compilers reject. A
    // constructor's initialiser list is compiled later, when they are known.
    explicit TerrainBed(const std::string& worldJson)
        : TerrainBed(worldJson, Options {})
    {
    }
    template <class T> T* control(const char* name) { return t2d::utils::findOptionalControl<T>(root.get(), name); }
    engine::ui::Text* text(const char* name) { return control<engine::ui::Text>(name); }
    // A text as the player sees it: "-" when hidden.
    std::string shown(const char* name)
    {
        engine::ui::Text* t = text(name);
        // A control that is not found reads "-" too. A visible text without content reads as an
        // empty string, which is how the line of sight of open ground differs from its hidden
        // cover.
        return t && t->isVisible() ? t->getString() : "-";
    }
    // Puts an entity with a fresh blueprint of that name at the centre of the hex and returns its
    // id, so that the caller can add the components that give it an effect.
    uint32_t object(const std::string& blueprintName, int32_t hex)
    {
        const uint32_t id = nextId++;
        // The entity comes first, as the components below are attached to its id.
        EXPECT_TRUE(sim.entityManager.createEntity(id, state::SpawnType::ScriptSpawn));
        auto position = std::make_unique<components::PositionComponent>();
        // The position is in map coordinates, not a hex index; taking the hex's own centre keeps
        // the object clearly inside it.
        const auto centre = sim.getWorld()->getHex(hex)->getPosition();
        position->x = centre.x;
        position->y = centre.y;
        sim.entityManager.addComponent(std::move(position), id);
        auto draw = std::make_unique<components::StaticDrawComponent>();
        // Two pictures, bottom and top: the bridge test expects both image controls of the panel
        // to be visible.
        draw->bottomImage = t2d::utils::internString("core-ingame-4444/marker-base.png");
        draw->topImage = t2d::utils::internString("core-ingame-4444/marker-flag.png");
        sim.entityManager.addComponent(std::move(draw), id);
        // The vector owns the blueprint and the entity manager gets a plain pointer. Holding it by
        // unique_ptr keeps that address valid when a later object makes the vector grow.
        blueprints.push_back(
            std::make_unique<components::Blueprint>(blueprintName, true, nullptr, components::DraftEntity {}, std::map<int, std::string> {}));
        sim.entityManager.setBlueprint(id, blueprints.back().get());
        // Done once the position is attached, so that the next lookup by hex takes the new object
        // into account.
        sim.positionInfo.invalidate();
        return id;
    }

    // Members are built in the order they are declared, whatever the initialiser list says: the
    // variant before the references into it, and config and frames before the view that receives
    // them. Moving the view up would hand it objects not yet constructed.
    testsupport::SampleModVariant variant;
    app::HeadlessSimulation& headless = variant.headless();
    app::SimulationObjects& sim = variant.graph();
    engine::FontCache fonts { headless.files() };
    engine::ui::WidgetResources widgets { headless.files(), headless.textures(), headless.spriteFrames(), fonts };
    engine::LayoutLoader loader { widgets };
    core::LaunchOptions launchOptions;
    core::Config config { launchOptions };
    art::Frames frames { headless.spriteFrames(), 1.0f, 1.0f };
    staticview::WorldRepresentation representation { staticview::WorldRepresentation::Contents {} };
    // Keeps the control tree alive, as the view and control() work with the plain pointer from
    // get().
    engine::RefPtr<engine::Node> root;
    TerrainView view;
    std::vector<std::unique_ptr<components::Blueprint>> blueprints;
    uint32_t nextId = 900;
};

// A 3 x 3 map whose centre hex has these members.
std::string centreHex(const std::string& members)
{
    // The members are the inside of a JSON object without its braces, so two fragments can be
    // joined with a comma, as the case of the stream in woods does.
    return testsupport::terrainWorldJson(3, 3, { { kCentre, members } });
}

// Each pair is a side of the hex, 0 to 5, and the id of the terrain on it.
std::string side(std::vector<std::pair<int, int>> sides)
{
    return testsupport::sideTerrainMember(sides);
}

// Ids in the sample mod's list of side terrain; kDefensiveWall is also used to look the wall up
// there.
constexpr int kRoad = 0;
constexpr int kDefensiveWall = 1;
constexpr int kStream = 3;
constexpr int kFence = 6;
constexpr int kRailroad = 7;

} // namespace

TEST(TerrainView, TheTextsOfEachKindOfGround)
{
    struct Case {
        const char* what;
        std::string hex;
        TerrainBed::Options options;
        // Type, line of sight, cover, movement: "-" hidden.
        const char* type;
        const char* los;
        const char* cover;
        const char* movement;
    };
    const TerrainBed::Options plain;
    const TerrainBed::Options normal { "", false, true };
    const TerrainBed::Options capitals { "", true, false };
    const TerrainBed::Options rocks { "overlays/terrain-rocks.json", false, false };
    for (const Case& c : {
             // Open ground by default shows an empty line of sight and hides cover and movement;
             // with normalValues the same hex spells out all three.
             Case { "open", "", plain, "Open", "", "-", "-" },
             Case { "open, normal values", "", normal, "Open", "No effect", "None", "No effect" },
             Case { "beach with rocks", R"("t": 1, "t2": 5)", rocks, "Beach + Rocks", "", "Partial", "-" },
             Case { "marsh", R"("t2": 3)", plain, "Marsh", "", "-", "Stops On Enter And Leave" },
             Case { "dense woods", R"("t2": 2)", plain, "Dense Woods", "Blocks LOS", "Full", "Stops On Enter" },
             Case { "dense woods in capitals", R"("t2": 2)", capitals, "DENSE WOODS", "BLOCKS LOS", "FULL",
                 "STOPS ON ENTER" },
             Case { "water", R"("t": 2)", plain, "Water", "", "-", "Water" },
             Case { "impassable", R"("t": 3)", plain, "Impassable", "Blocks LOS", "-", "No Entry" },
             Case { "blocked", R"("t": 4)", plain, "Blocked", "Blocks LOS", "-", "No Entry" },
             // The stream acts on the whole hex it crosses.
             Case { "stream", side({ { 1, kStream }, { 4, kStream } }), plain, "Stream", "", "Partial",
                 "Stops On Enter" },
             // Woods first: the stream does not replace them.
             Case { "stream in woods", R"("t2": 1, )" + side({ { 1, kStream } }), plain, "Light Woods",
                 "Blocks LOS", "Partial", "-" },
         }) {
        TerrainBed bed(centreHex(c.hex), c.options);
        bed.view.showHex(kCentre);
        EXPECT_EQ(bed.shown("textTerrainType"), c.type) << c.what;
        EXPECT_EQ(bed.shown("textTerrainLOS"), c.los) << c.what;
        EXPECT_EQ(bed.shown("textTerrainCover"), c.cover) << c.what;
        EXPECT_EQ(bed.shown("textTerrainMovement"), c.movement) << c.what;
        // Off the map: the four texts go.
        bed.view.showHex(-1);
        // The same bed had its type text visible a moment ago, so "-" now means that showHex(-1)
        // hid it.
        for (const char* name : { "textTerrainType", "textTerrainLOS", "textTerrainCover", "textTerrainMovement" })
            EXPECT_EQ(bed.shown(name), "-") << c.what << " " << name;
    }
}

// With h as the height of the scroll view, the panel measures h + 16 without side terrain and 2h +
// 24 with it. For h = 100 that is 116 and 224: opening the section adds h + 8.
TEST(TerrainView, TheSideSectionShowsTheFirstSideTerrainAndSizesThePanel)
{
    struct Case {
        const char* what;
        std::string sides;
        const char* movement;
        const char* cover;
    };
    // "First" does not mean the lowest side: in the third case the road on side 2 is shown
    // although the wall is on side 1. The road has the lower id, 0 against 1.
    for (const Case& c : { Case { "railroad", side({ { 0, kRailroad } }), "Stops on Crossing", "None" },
             Case { "road", side({ { 2, kRoad }, { 5, kRoad } }), "Road", "None" },
             Case { "road before the wall", side({ { 1, kDefensiveWall }, { 2, kRoad } }), "Road", "None" },
             Case { "wall", side({ { 1, kDefensiveWall } }), "Stops on Crossing", "None" },
             Case { "fence", side({ { 3, kFence } }), "Stops on Crossing", "None" } }) {
        TerrainBed bed(centreHex(c.sides));
        auto* scroll = bed.control<engine::ui::ScrollView>("sideTerrainScrollView");
        auto* panel = bed.control<engine::ui::ImageView>("panelTerrain");
        ASSERT_NE(scroll, nullptr);
        ASSERT_NE(panel, nullptr);
        // Read before any hex is shown and used as the unit for every height below, so the test
        // does not depend on the layout's actual size.
        const float h = scroll->getContentSize().height;
        EXPECT_EQ(panel->getContentSize().height, h + 16.0f) << "without a side section at first";
        bed.view.showHex(kCentre);
        EXPECT_TRUE(scroll->isVisible()) << c.what;
        EXPECT_EQ(panel->getContentSize().height, 2.0f * h + 24.0f) << c.what;
        EXPECT_EQ(bed.shown("textSideTerrainMovement"), c.movement) << c.what;
        EXPECT_EQ(bed.shown("textSideTerrainCover"), c.cover) << c.what;
        EXPECT_NE(bed.shown("textSideTerrainCoverTitle"), "-");
        // These kinds leave the ground text alone, unlike a stream, which names the whole hex.
        EXPECT_EQ(bed.shown("textTerrainType"), "Open") << c.what;
        // A hex without side terrain closes the section again.
        bed.view.showHex(0);
        EXPECT_FALSE(scroll->isVisible()) << c.what;
        EXPECT_EQ(panel->getContentSize().height, h + 16.0f) << c.what;
        EXPECT_EQ(bed.shown("textSideTerrainMovement"), "-") << c.what;
    }
}

// Opposite sides are parallel and share a letter, so side s takes letter s modulo 3: sides 0, 1
// and 5 give a, b and c.
TEST(TerrainView, EdgePiecesTakeTheLetterOfTheirSideAndJunctionsTheirCorner)
{
    // The fence on sides 0, 1 and 5 of the centre, and on side 2 seen from the
    // neighbour across it.
    {
        TerrainBed bed(testsupport::terrainWorldJson(3, 3,
            { { kCentre, side({ { 0, kFence }, { 1, kFence }, { 5, kFence } }) } }));
        ASSERT_EQ(bed.view.getEdgeImages().size(), 6u);
        bed.view.showHex(kCentre);
        const char* letters = "abcabc";
        for (int s = 0; s < 6; ++s) {
            // For plain edges the index of the image is the side it lies on; with junction pieces,
            // further down, the images are filled from the front instead.
            engine::ui::ImageView* edge = bed.view.getEdgeImages()[static_cast<size_t>(s)];
            const bool expected = s == 0 || s == 1 || s == 5;
            EXPECT_EQ(edge->isVisible(), expected) << s;
            if (expected) {
                EXPECT_EQ(edge->getRenderer().getName(),
                    std::string("core-ingame-4444-green/fence-") + letters[s] + "-0.png")
                    << s;
            }
        }
    }
    // The wall: a joint at the top corner (sides 0 and 5), none at the bottom.
    {
        TerrainBed bed(centreHex(side({ { 0, kDefensiveWall }, { 5, kDefensiveWall } })));
        const staticmodel::HexSideTerrain* wall = bed.sim.mod.getHexSideTerrainList().get(kDefensiveWall);
        ASSERT_NE(wall, nullptr);
        // The complete sheet gives 24 pieces; the next test takes one away and gets an empty list.
        EXPECT_EQ(bed.view.junctionFrames(*wall).size(), 24u);
        bed.view.showHex(kCentre);
        // Collected in image order, so the comparison checks the order of the three pieces and
        // also that no further image is visible.
        std::vector<std::string> pieces;
        for (engine::ui::ImageView* image : bed.view.getEdgeImages())
            if (image->isVisible())
                pieces.push_back(image->getRenderer().getName());
        // Its top corner: 64 + 8 (side 0) + 16 (side 5); the north-east neighbour's bottom
        // corner, where side 0 ends: 16; the north-west neighbour's, where side 5 ends: 2.
        EXPECT_EQ(pieces,
            (std::vector<std::string> { "core-ingame-4444-green/defensivewall088.png",
                "core-ingame-4444-green/defensivewall016.png", "core-ingame-4444-green/defensivewall002.png" }));
    }
}

// All or nothing: the removed piece 100 is not among the 088, 016 and 002 that this hex needs, and
// still no piece is drawn.
TEST(TerrainView, AJunctionWithOneMaskMissingDrawsNone)
{
    TerrainBed bed(centreHex(side({ { 0, kDefensiveWall }, { 5, kDefensiveWall } })));
    // A sheet with every piece of the wall but one.
    engine::SpriteFrameCache& cache = bed.headless.spriteFrames();
    // Taken out before this bed first asks for the wall's pieces or shows a hex.
    cache.removeSpriteFrameByName("core-ingame-4444-green/defensivewall100.png");
    const staticmodel::HexSideTerrain* wall = bed.sim.mod.getHexSideTerrainList().get(kDefensiveWall);
    EXPECT_TRUE(bed.view.junctionFrames(*wall).empty());
    bed.view.showHex(kCentre);
    for (engine::ui::ImageView* image : bed.view.getEdgeImages())
        EXPECT_FALSE(image->isVisible());
    EXPECT_EQ(bed.shown("textSideTerrainMovement"), "Stops on Crossing") << "the texts still show";
}

// An object's name takes the place of the ground's, here "Stone bridge" instead of the stream.
TEST(TerrainView, ObjectsOnTheHexNameThemselvesAndTheirEffects)
{
    TerrainBed bed(centreHex(side({ { 1, kStream } })));
    const uint32_t bridge = bed.object("bridge", kCentre);
    bed.sim.entityManager.addComponent(std::make_unique<components::BridgeComponent>(), bridge);
    bed.view.showHex(kCentre);
    EXPECT_EQ(bed.shown("textTerrainType"), "Stone bridge");
    EXPECT_EQ(bed.shown("textTerrainMovement"), "Bridge");
    EXPECT_TRUE(bed.control<engine::ui::ImageView>("imageTerrainNonSelectableEntity")->isVisible());
    EXPECT_TRUE(bed.control<engine::ui::ImageView>("imageTerrainNonSelectableEntity2")->isVisible());

    // A wall, and an object without help: its blueprint's name.
    TerrainBed walled(centreHex(""));
    const uint32_t wall = walled.object("wall", kCentre);
    auto obstruction = std::make_unique<components::ObstructionComponent>();
    // The movement text follows this value, while the crate below, whose obstruction keeps its
    // defaults, shows none.
    obstruction->endsMovement = staticmodel::TerrainEndsMovement::OnEnter;
    walled.sim.entityManager.addComponent(std::move(obstruction), wall);
    auto cover = std::make_unique<components::CoverComponent>();
    cover->s = staticmodel::TerrainCover::Full;
    walled.sim.entityManager.addComponent(std::move(cover), wall);
    walled.view.showHex(kCentre);
    EXPECT_EQ(walled.shown("textTerrainType"), "Stone wall");
    EXPECT_EQ(walled.shown("textTerrainMovement"), "Stops On Enter");
    EXPECT_EQ(walled.shown("textTerrainCover"), "Full");

    // Placed on hex 0, away from the wall on the centre, so each hex has one object to name.
    const uint32_t crate = walled.object("supply-crate", 0);
    walled.sim.entityManager.addComponent(std::make_unique<components::ObstructionComponent>(), crate);
    walled.view.showHex(0);
    EXPECT_EQ(walled.shown("textTerrainType"), "supply-crate");
    EXPECT_EQ(walled.shown("textTerrainMovement"), "-");
    // A selectable object is a unit, not terrain.
    walled.sim.entityManager.addComponent(std::make_unique<components::SelectableComponent>(), crate);
    // Only a component has changed since the last call for this hex, so showHex has to examine the
    // objects again instead of keeping its earlier answer.
    walled.view.showHex(0);
    EXPECT_EQ(walled.shown("textTerrainType"), "Open");
}

// The view is not called after setBool, yet the panels swap at once: it follows the setting by
// itself until reset.
TEST(TerrainView, TheSettingSwapsThePanelsAndResetForgetsThem)
{
    TerrainBed bed(centreHex(""));
    auto* panel = bed.control<engine::ui::ImageView>("panelTerrain");
    auto* hidden = bed.control<engine::ui::ImageView>("panelTerrainHidden");
    ASSERT_TRUE(panel && hidden);
    // Covers both directions and ends on false, so the panel is hidden when the check after reset
    // switches the setting on.
    for (const bool on : { false, true, false }) {
        bed.config.setBool(core::SETTING_SHOW_TERRAIN_VIEW, on);
        EXPECT_EQ(panel->isVisible(), on);
        EXPECT_EQ(hidden->isVisible(), !on);
    }
    // Moves both panels, so the swap never makes them jump; x keeps its 8.
    bed.view.setPanelY(301.0f);
    EXPECT_EQ(panel->getPosition().y, 301.0f);
    EXPECT_EQ(hidden->getPosition().y, 301.0f);
    EXPECT_EQ(panel->getPosition().x, 8.0f);
    bed.view.reset();
    bed.config.setBool(core::SETTING_SHOW_TERRAIN_VIEW, true);
    EXPECT_FALSE(panel->isVisible()) << "no control after reset";
    // Showing a hex after reset has to be harmless: the six edge images are forgotten, although
    // the bed still holds the layout.
    bed.view.showHex(kCentre);
    EXPECT_TRUE(bed.view.getEdgeImages().empty());
}
