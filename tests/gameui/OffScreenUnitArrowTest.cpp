// The arrow towards the viewing side's idle units in the game at 1280 x 800 on crossroads:
// it points at a unit off screen to the east, weighs several units by their distance, and
// goes once a unit is on screen or in the other side's turn.
#include "gameui/OffScreenUnitArrow.h"

#include "components/BehaviourTreeComponent.h"
#include "components/ComponentType.h"
#include "components/SelectableComponent.h"
#include "gameui/InGameUI.h"
#include "menuui/WindowManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "state/EntityManager.h"
#include "support/GameInputBed.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

class OffScreenUnitArrowTest : public testsupport::GameInputBed
{
protected:
    void SetUp() override
    {
        ASSERT_NE(startGame(), nullptr);
        ASSERT_TRUE(startScenario(kCrossroads, { 1 }));
        arrow = game->inGameUI->getOffScreenArrows();
        ASSERT_NE(arrow, nullptr);
        ASSERT_NE(arrow->getSprite(), nullptr);
        world = game->simulation->getWorld();
        // Side 0's units that could act; all but the first `keep` are made done.
        for (const auto& [id, c] : entities().getComponents(components::ComponentType::Selectable)) {
            (void)c;
            const auto* allegiance = entities().peek<components::AllegianceComponent>(id);
            if (allegiance && allegiance->side == 0 && entities().peek<components::BehaviourTreeComponent>(id)
                && entities().hasComponents(
                    id, components::componentMask(components::ComponentType::Mobility)))
                own.push_back(id);
        }
        ASSERT_GE(own.size(), 3u);
        // The closest view, so that the map is wider than the screen.
        ASSERT_TRUE(run("setZoom(" + std::to_string(handler().getZoomLevels().back()) + ")"));
    }
    // The other selectable units of the side are made done too, whatever they are.
    void keepIdle(size_t keep)
    {
        for (const auto& [id, c] : entities().getComponents(components::ComponentType::Selectable)) {
            (void)c;
            if (std::find(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(keep), id)
                == own.begin() + static_cast<std::ptrdiff_t>(keep))
                if (auto* tree = entities().get<components::BehaviourTreeComponent>(id))
                    tree->ordersDisabled = true;
        }
    }
    void placeUnit(uint32_t id, engine::Vec2 at)
    {
        auto* position = entities().get<components::PositionComponent>(id);
        position->x = at.x;
        position->y = at.y;
        entities().notifyEntityChanged(id);
    }
    // The side's view on the map's west edge, as far west as the camera goes.
    void lookWest()
    {
        setCameraAt(engine::Vec2(0.0f, centreRowY()));
        game->cameraHandler->requestReclamp();
        game->cameraHandler->applyViewingSideCamera();
    }
    void setCameraAt(engine::Vec2 at)
    {
        for (const auto& [id, c] : entities().getComponents(components::ComponentType::Camera)) {
            (void)c;
            if (entities().peek<components::AllegianceComponent>(id)->side == 0) {
                entities().get<components::PositionComponent>(id)->x = at.x;
                entities().get<components::PositionComponent>(id)->y = at.y;
            }
        }
    }
    float centreRowY() const { return world->getHex(7 * world->getColumns())->getPosition().y; }
    // Inside the map on every row (rows are offset by half a hex).
    float eastX() const { return world->getHex(world->getColumns() - 1)->getPosition().x - 1.0f; }

    gameui::OffScreenUnitArrow* arrow = nullptr;
    const staticmodel::World* world = nullptr;
    std::vector<uint32_t> own;
};

} // namespace

TEST_F(OffScreenUnitArrowTest, OneIdleUnitEastOffScreenGetsAnArrowPointingEastRightOfTheCentre)
{
    keepIdle(1);
    lookWest();
    const engine::Vec2 centre = camera().getCentre();
    placeUnit(own[0], engine::Vec2(eastX(), centre.y));
    ASSERT_NE(world->getHexAt(engine::Vec2(eastX(), centre.y)), nullptr);
    ASSERT_FALSE(camera().isOnScreen(engine::Vec2(eastX(), centre.y)));
    arrow->update();
    ASSERT_TRUE(arrow->isShown());
    EXPECT_TRUE(arrow->getSprite()->isVisible());
    EXPECT_NEAR(arrow->getAngle(), 0.0f, 1e-6f);
    const engine::Vec2 spacing = game->simulation->mod.getHexSpacing();
    const float zoom = camera().getZoom();
    EXPECT_GT(arrow->getSprite()->getPosition().x, centre.x * spacing.x);
    EXPECT_NEAR(arrow->getSprite()->getPosition().y, (centre.y + 0.65f / zoom) * spacing.y, 1.0f);
    EXPECT_FLOAT_EQ(arrow->getSprite()->getScaleX(), 1.0f / zoom) << "the same size on screen at every zoom";
    // Rotated by -90 degrees: the picture's up (0, 1) points east, flattened like the map.
    const engine::Mat4 transform = arrow->getSprite()->getNodeToParentTransform();
    const float* m = transform.m;
    EXPECT_GT(m[4], 0.0f) << "the local y axis turned towards +x";
    EXPECT_NEAR(m[5], 0.0f, 1e-4f);
    EXPECT_EQ(arrow->getSprite()->getColor(), engine::Color3B(0, 0, 255));

    // In the other side's turn there is no arrow.
    const auto& counters = entities().getComponents(components::ComponentType::TurnCounter);
    auto& counter = static_cast<components::TurnCounterComponent&>(*counters.begin()->second);
    counter.phasingSide = 1;
    arrow->update();
    EXPECT_FALSE(arrow->isShown());
    EXPECT_FALSE(arrow->getSprite()->isVisible());
    counter.phasingSide = 0;

    // The unit in view: the arrow goes.
    setCameraAt(engine::Vec2(eastX(), centre.y));
    game->cameraHandler->applyViewingSideCamera();
    arrow->update();
    EXPECT_FALSE(arrow->isShown());

    // A unit that has acted is no candidate.
    lookWest();
    entities().get<components::BehaviourTreeComponent>(own[0])->ordersDisabled = true;
    arrow->update();
    EXPECT_FALSE(arrow->isShown());
}

TEST_F(OffScreenUnitArrowTest, SeveralUnitsPullTheArrowTowardsTheirDistanceWeightedMean)
{
    keepIdle(3);
    lookWest();
    const engine::Vec2 centre = camera().getCentre();
    const float x = eastX();
    const float rowStep
        = world->getHex(world->getColumns())->getPosition().y - world->getHex(0)->getPosition().y;
    const engine::Vec2 at[3] = { { x, centre.y + 2 * rowStep }, { x - 1.0f, centre.y - 3 * rowStep },
        { x, centre.y - 5 * rowStep } };
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(world->getHexAt(at[i]), nullptr) << i;
        ASSERT_FALSE(camera().isOnScreen(at[i])) << i;
        placeUnit(own[static_cast<size_t>(i)], at[i]);
    }
    arrow->update();
    ASSERT_TRUE(arrow->isShown());
    // Ascending distances; the nearest weighs 1, the farthest nothing.
    std::vector<std::pair<float, engine::Vec2>> byDistance;
    for (const engine::Vec2& p : at)
        byDistance.emplace_back(std::hypot(p.x - centre.x, p.y - centre.y), p);
    std::sort(
        byDistance.begin(), byDistance.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const float range = byDistance[2].first - byDistance[0].first;
    ASSERT_GT(range, 1e-5f);
    engine::Vec2 sum;
    float total = 0;
    for (const auto& [d, p] : byDistance) {
        const float w = std::pow((range - (d - byDistance[0].first)) / range, 4.0f);
        sum = sum + p * w;
        total += w;
    }
    const engine::Vec2 expected = sum * (1.0f / total);
    EXPECT_NEAR(arrow->getTarget().x, expected.x, 1e-4f);
    EXPECT_NEAR(arrow->getTarget().y, expected.y, 1e-4f);
    EXPECT_NEAR(arrow->getAngle(), std::atan2(expected.y - centre.y, expected.x - centre.x), 1e-5f);
}

TEST_F(OffScreenUnitArrowTest, OnlyTheFiftyNearestUnitsPullTheArrow)
{
    keepIdle(1);
    lookWest();
    const engine::Vec2 centre = camera().getCentre();
    const float x = eastX();
    const float rowStep
        = world->getHex(world->getColumns())->getPosition().y - world->getHex(0)->getPosition().y;
    // One unit nearest, 49 a little farther, ten farther still: the fifty nearest end on the
    // 49, which weigh nothing, so the arrow points at the nearest alone. Were the ten counted,
    // the 49 would weigh something and pull it away.
    const engine::Vec2 nearest(x, centre.y);
    const engine::Vec2 middle(x, centre.y + 4 * rowStep);
    const engine::Vec2 far(x, centre.y - 6 * rowStep);
    const auto distance = [&centre](engine::Vec2 p) { return std::hypot(p.x - centre.x, p.y - centre.y); };
    ASSERT_LT(distance(nearest), distance(middle));
    ASSERT_LT(distance(middle), distance(far));
    for (const engine::Vec2& p : { nearest, middle, far }) {
        ASSERT_NE(world->getHexAt(p), nullptr);
        ASSERT_FALSE(camera().isOnScreen(p));
    }
    placeUnit(own[0], nearest);
    // Copies of the idle unit, component by component.
    std::vector<uint32_t> copies;
    for (int i = 0; i < 59; ++i) {
        const uint32_t id = entities().allocateEntityId(false);
        ASSERT_NE(id, state::kNoEntity);
        for (size_t t = 0; t < components::kComponentTypeCount; ++t) {
            const auto& table = entities().getComponents(static_cast<components::ComponentType>(t));
            const auto found = table.find(own[0]);
            if (found != table.end())
                entities().addComponent(found->second->clone(), id);
        }
        entities().setBlueprint(id, entities().getBlueprint(own[0]));
        placeUnit(id, i < 49 ? middle : far);
        copies.push_back(id);
    }
    arrow->update();
    ASSERT_TRUE(arrow->isShown());
    EXPECT_FLOAT_EQ(arrow->getTarget().x, nearest.x);
    EXPECT_FLOAT_EQ(arrow->getTarget().y, nearest.y);
    // One of the 49 done: the fiftieth nearest is one of the ten, and the 48 weigh something.
    entities().get<components::BehaviourTreeComponent>(copies[0])->ordersDisabled = true;
    arrow->update();
    ASSERT_TRUE(arrow->isShown());
    EXPECT_GT(std::fabs(arrow->getTarget().y - nearest.y), 1e-3f) << "the middle units pull the arrow now";
}
