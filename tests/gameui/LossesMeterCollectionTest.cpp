// The losses meters on crossroads: the lost fraction and the limit mark of the straight bars,
// which side each meter shows, side by side on request, and the curved arcs' meshes.
#include "gameui/LossesMeterCollection.h"

#include "app/SessionTestSupport.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/Component.h"
#include "engine/ui/Layout.h"
#include "gameui/InGameUI.h"
#include "gameui/LossesMeterCurved.h"
#include "gameui/LossesMeterStraight.h"
#include "logic/EntityInfo.h"
#include "orders/PossibleOrders.h"
#include "wincontrollers/MapOverlayController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{

// Crossroads with side 0 at this device and the shipped HUD; optionally over a mod patch.
struct MeterGame {
    // The harness starts from the patched root if a patch is named, otherwise from the test binary
    // directory. The patched root is built in place inside the optional and has to exist before
    // the harness asks for its path.
    explicit MeterGame(const char* modPatch = nullptr)
        : patched(
            modPatch ? std::optional<sessiontest::PatchedSampleRoot>(std::in_place, modPatch) : std::nullopt)
        , h(std::make_unique<sessiontest::SessionHarness>(
              patched ? patched->root() : testsupport::binaryDir().string() + "/",
              std::vector<std::string> { (testsupport::binaryDir() / "cs").string() + "/" }))
    {
        // The device's player is set before start(), so the HUD is built for side 0.
        h->sim.playerManager.setLocalPlayerId(0);
        // The harness's load screen loads no sheets; the program's loads this one for every game.
        h->rig.spriteFrames.addSpriteFramesWithFile("core-ingame-la8-ui-ax.plist");
    }
    bool start()
    {
        if (!h->start(sessiontest::kCrossroads))
            return false;
        // Gives the game at most ten updates to reach the Playing stage, so a session that never
        // gets there cannot hang the test.
        for (int i = 0; i < 10 && h->turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            h->sim.speedController.update(true);
        return h->ui.getLossesMeters() != nullptr;
    }
    components::SideComponent& side(uint32_t id)
    {
        return *h->sim.entityManager.get<components::SideComponent>(id);
    }
    engine::ui::Widget& root()
    {
        return *h->windows.getWindowController<wincontrollers::MapOverlayController>("map-overlay")
                    ->getRootNode();
    }
    // A container of its own, named as the layout would name it.
    engine::RefPtr<engine::ui::Layout> container(const char* name, const std::string& custom = {})
    {
        // The custom text is attached as extension data only when there is some, so an empty
        // string gives a container without that component. The caller holds one reference and the
        // map overlay's root another through addChild.
        engine::RefPtr<engine::ui::Layout> made = engine::ui::Layout::create(root().getResources());
        made->setName(name);
        made->setContentSize(engine::Size(260, 56));
        if (!custom.empty())
            made->addComponent(engine::ExtensionData::create(custom));
        root().addChild(made.get());
        return made;
    }
    std::unique_ptr<gameui::LossesMeterCollection> collection(engine::ui::Layout& layout)
    {
        // Builds a second collection beside the HUD's own, over the given layout but with the
        // running game's managers, so a test can vary the layout alone.
        return std::make_unique<gameui::LossesMeterCollection>(layout, h->sim.entityManager,
            h->sim.eventManager, h->rig.artFrames, h->sim.mod, h->sim.entityInfo);
    }

    // The order of these two members matters: the harness is initialized from the patched root,
    // and on destruction it goes first, while the root is still there.
    std::optional<sessiontest::PatchedSampleRoot> patched;
    std::unique_ptr<sessiontest::SessionHarness> h;
};

} // namespace

TEST(LossesMeters, StraightBarShowsTheLostPartAndTheLimit)
{
    MeterGame game;
    ASSERT_TRUE(game.start());
    gameui::LossesMeterCollection& meters = *game.h->ui.getLossesMeters();
    ASSERT_FALSE(meters.isCurved());
    ASSERT_EQ(meters.getMeters().size(), 2u);
    auto* bar = dynamic_cast<gameui::LossesMeterStraight*>(meters.getMeters()[0].get());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getBackground(), nullptr) << "the meter's frames are in the shipped art";

    // Ten units counted at the start, whatever the side keeps off the map.
    logic::EntityInfo& info = game.h->sim.entityInfo;
    // Tops the total up to ten through the initial count. With 7 initial and 1 spawned it adds 2;
    // a total above ten is lowered in the same way.
    game.side(0).initialUnitCount += 10 - (info.getSideInitialUnitCount(0) + info.getSideSpawnedUnitCount(0));
    game.side(0).lossesCount = 3;
    game.side(0).lossesLimitLine = 0.5f;
    ASSERT_EQ(
        game.h->sim.entityInfo.getSideInitialUnitCount(0) + game.h->sim.entityInfo.getSideSpawnedUnitCount(0),
        10);
    // Three lost out of ten counted units give 0.3, the fraction the bar's width is checked
    // against below.
    EXPECT_NEAR(gameui::LossesMeterCollection::lossLevel(game.h->sim.entityInfo, 0), 0.3f, 1e-6f);
    meters.update();

    // Undoes the scale of the art frames: sizes read from the background are multiplied by it to
    // get layout positions.
    const float s = 1.0f / game.h->rig.artFrames.getScale();
    const float v = bar->getBackground()->getContentSize().width;
    EXPECT_FLOAT_EQ(bar->getForeground()->getScaleX(), s * 0.3f);
    // The fill grows from the right end. With v at 200 and s at 1, a loss of 0.3 makes it 60 wide
    // and puts its centre at 200 - 30 = 170, so it covers 140 to 200.
    EXPECT_FLOAT_EQ(bar->getForeground()->getPositionX(), (v - std::nearbyint(v * 0.3f * 0.5f)) * s);
    // The mark sits at half of the width the mark can move over.
    engine::ui::Layout* mark = bar->getLimitBar();
    ASSERT_TRUE(mark->isVisible());
    const float w = mark->getContentSize().width;
    // The mark's own width is taken off first so that it stays within the bar. With v at 200, w at
    // 20 and s at 1, a limit of 0.5 gives 90, and a limit of 1 would give 180, ending exactly at
    // 200.
    EXPECT_FLOAT_EQ(mark->getPositionX(), std::nearbyint(0.5f * (v - w) * s));

    // A negative limit has no mark; a side with no units looks fully lost.
    game.side(0).lossesLimitLine = -1;
    game.side(0).initialUnitCount = 0;
    meters.update();
    EXPECT_FALSE(mark->isVisible());
    // Clearing the initial count need not bring the total to zero, since spawned units count as
    // well. The full bar is expected only when nothing is left.
    if (game.h->sim.entityInfo.getSideInitialUnitCount(0) + game.h->sim.entityInfo.getSideSpawnedUnitCount(0)
        == 0) {
        EXPECT_FLOAT_EQ(bar->getForeground()->getScaleX(), s);
    }
}

TEST(LossesMeters, ANumberlessSideLooksFullyLost)
{
    MeterGame game;
    ASSERT_TRUE(game.start());
    // A side of its own, with nothing on the map.
    auto side = std::make_unique<components::SideComponent>();
    game.h->sim.entityManager.addComponent(std::move(side), 2);
    // Zero units would mean dividing by zero, so the level is fixed at 1.0 for such a side.
    EXPECT_FLOAT_EQ(gameui::LossesMeterCollection::lossLevel(game.h->sim.entityInfo, 2), 1.0f);
}

TEST(LossesMeters, WithoutAllianceColoursTheOtherMetersShowTheHighestEnemy)
{
    MeterGame game("hud/meters-side-colours.json");
    ASSERT_TRUE(game.start());
    // The third side is added before the collection is built, which is why three meters are
    // expected below.
    game.h->sim.entityManager.addComponent(std::make_unique<components::SideComponent>(), 2);
    engine::RefPtr<engine::ui::Layout> layout = game.container("lossesMeters");
    std::unique_ptr<gameui::LossesMeterCollection> meters = game.collection(*layout);
    ASSERT_EQ(meters->getMeters().size(), 3u);
    // Nothing is shown before the viewing player is known.
    EXPECT_EQ(meters->sideOfMeter(1), -1);
    // A null player is accepted and leaves the collection without one; the real player then
    // follows.
    meters->setLocalPlayer(nullptr);
    EXPECT_EQ(meters->getLocalPlayer(), nullptr);
    meters->setLocalPlayer(game.h->ui.getViewingPlayer());
    EXPECT_EQ(meters->sideOfMeter(0), 0);
    // Side 2 has no units and so a loss level of 1.0, as in the test before. Both remaining meters
    // show it, so meter 1 does not simply stand for side 1.
    EXPECT_EQ(meters->sideOfMeter(1), 2);
    EXPECT_EQ(meters->sideOfMeter(2), 2);
    // Blue for the player's meter, red for the others.
    auto* first = dynamic_cast<gameui::LossesMeterStraight*>(meters->getMeters()[0].get());
    auto* second = dynamic_cast<gameui::LossesMeterStraight*>(meters->getMeters()[1].get());
    ASSERT_NE(first->getBackground(), nullptr);
    EXPECT_EQ(first->getBackground()->getColor().b, 255);
    EXPECT_EQ(second->getBackground()->getColor().r, 255);
}

TEST(LossesMeters, ADirectionOneInTheCustomTextPutsTheBarsSideBySide)
{
    MeterGame game;
    ASSERT_TRUE(game.start());
    struct Case {
        const char* custom;
        int orientation;
    };
    // Only the number 1 under "direction" changes the layout. No text, a 0, text that is not JSON
    // and an object with other keys all end at orientation 1.
    for (const Case& c : { Case { "", 1 }, Case { "{\"direction\": 1}", 0 }, Case { "{\"direction\": 0}", 1 },
             Case { "direction", 1 }, Case { "{\"dir\": 1, \"x\": 2}", 1 } }) {
        engine::RefPtr<engine::ui::Layout> layout = game.container("lossesMeters", c.custom);
        std::unique_ptr<gameui::LossesMeterCollection> meters = game.collection(*layout);
        EXPECT_EQ(meters->getOrientation(), c.orientation) << c.custom;
        auto* first = dynamic_cast<gameui::LossesMeterStraight*>(meters->getMeters()[0].get());
        auto* second = dynamic_cast<gameui::LossesMeterStraight*>(meters->getMeters()[1].get());
        ASSERT_NE(first->getBackground(), nullptr);
        // Side by side means equal heights with the first bar at the smaller x; stacked means
        // equal x with the first bar at the greater y.
        if (c.orientation == 0) {
            EXPECT_FLOAT_EQ(first->getBackground()->getPositionY(), second->getBackground()->getPositionY());
            EXPECT_LT(first->getBackground()->getPositionX(), second->getBackground()->getPositionX());
        } else {
            EXPECT_FLOAT_EQ(first->getBackground()->getPositionX(), second->getBackground()->getPositionX());
            EXPECT_GT(first->getBackground()->getPositionY(), second->getBackground()->getPositionY());
        }
        // The collection was built on this layout, so it goes before the layout leaves the tree.
        // Removing the container keeps the rows from piling up under the same name.
        meters.reset();
        layout->removeFromParent();
    }
}

TEST(LossesMeters, CurvedArcsAreFansOfEightDegreeSteps)
{
    MeterGame game;
    ASSERT_TRUE(game.start());
    // The container's name selects the curved meters; nothing else differs from the straight
    // set-up.
    engine::RefPtr<engine::ui::Layout> layout = game.container("lossesMetersCurved");
    std::unique_ptr<gameui::LossesMeterCollection> meters = game.collection(*layout);
    ASSERT_TRUE(meters->isCurved());
    ASSERT_EQ(meters->getMeters().size(), 2u);
    std::vector<engine::Vec2> pivots; // each fan's centre in the container
    for (size_t i = 0; i < 2; ++i) {
        auto* arc = dynamic_cast<gameui::LossesMeterCurved*>(meters->getMeters()[i].get());
        ASSERT_NE(arc, nullptr);
        ASSERT_NE(arc->getBaseSprite(), nullptr) << "the arcs' textures are in the shipped art";
        arc->setLevels(0.25f, 0.5f);
        const std::vector<engine::Vertex>& mesh = arc->getBaseMesh();
        ASSERT_FALSE(mesh.empty());
        const engine::Sprite& sprite = *arc->getBaseSprite();
        // Half the size is taken off the sprite's position to reach its corner, then the fan's
        // first vertex is added. Position (130, 28), size 100 by 40 and vertex (50, 0) give (80,
        // 8) + (50, 0) = (130, 8).
        pivots.push_back(sprite.getPosition()
            - engine::Vec2(sprite.getContentSize().width, sprite.getContentSize().height) * 0.5f
            + engine::Vec2(mesh[0].position.x, mesh[0].position.y));
        EXPECT_EQ(mesh.size() % 3, 0u);
        EXPECT_LE(mesh.size() / 3, gameui::LossesMeterCurved::kMaxTriangles);
        EXPECT_LE(mesh.size(), gameui::LossesMeterCurved::kMaxVertices);
        // Every triangle turns by 8 degrees about the centre, the last by what is left.
        float turned = 0;
        // Triangles are stored as three vertices each, the shared centre first and then the two
        // rim points.
        for (size_t t = 0; t < mesh.size(); t += 3) {
            const engine::Vec3 c = mesh[t].position;
            const engine::Vec3 a = mesh[t + 1].position;
            const engine::Vec3 b = mesh[t + 2].position;
            // The angle at the centre comes from the dot product over both lengths. Rounding can
            // push that quotient slightly past 1, where acos gives NaN, hence the clamp.
            const float angle = std::acos(std::clamp(((a.x - c.x) * (b.x - c.x) + (a.y - c.y) * (b.y - c.y))
                    / (std::hypot(a.x - c.x, a.y - c.y) * std::hypot(b.x - c.x, b.y - c.y)),
                -1.0f, 1.0f));
            if (t + 3 < mesh.size())
                EXPECT_NEAR(angle, gameui::LossesMeterCurved::kStep, 1e-4f);
            else
                EXPECT_LE(angle, gameui::LossesMeterCurved::kStep + 1e-4f);
            turned += angle;
        }
        // The base arc covers what is not lost: a loss of 0.25 leaves 0.75 of the span. Over a
        // span of 90 degrees that would be 67.5, or eight full steps and a last one of 3.5.
        EXPECT_NEAR(turned, 0.75f * arc->getSpan(), 1e-3f);
        EXPECT_TRUE(arc->getMarkerSprite()->isVisible());
        EXPECT_FALSE(arc->getMarkerMesh().empty());

        // The other extreme: a full loss leaves no arc to draw, so the mesh is empty and its
        // sprite hidden, and a negative limit hides the marker.
        arc->setLevels(1.0f, -1.0f);
        EXPECT_TRUE(arc->getBaseMesh().empty());
        EXPECT_FALSE(arc->getBaseSprite()->isVisible());
        EXPECT_FALSE(arc->getMarkerSprite()->isVisible());
    }
    // The two arcs are halves of one gauge: they turn about the same point.
    EXPECT_NEAR(pivots[0].x, pivots[1].x, 1e-3f);
    EXPECT_NEAR(pivots[0].y, pivots[1].y, 1e-3f);
}
