// The selection rings: their colour by the unit's side, a hex's white ring, the large ring
// for a unit that covers its neighbours, the spin, the move into the marker layer while the
// unit is off the map, and a missing picture.
#include "gameui/SelectionRing.h"

#include "MapOverlayScene.h"
#include "components/AllegianceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "engine/Math.h"
#include "engine/TextureCache.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "support/LogCapture.h"
#include "systems/OffMapEntitySystem.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

// Sets up a selection ring over a map scene and works out where the ring should stand. Showing a
// unit or a hex picks the target and the ring's size, and the next update brings colour, place and
// layer up to date, so the tests call update before they check those. The ring is built on the
// scene's simulation, overlay, marker layer and pulse, which the base class provides first. It
// also needs start() to hand it player 0 and the world, which can happen only once a scenario is
// loaded.
struct RingScene : testsupport::MapOverlayScene {
    explicit RingScene(const std::string& scenario = "crossroads")
        : MapOverlayScene("", scenario)
        , ring(sim.mod, sim.entityManager, *overlay, *markers, pulse, frames, sim.offMapEntities)
    {
        // With an empty scenario name there is no world yet, and the test has to call start()
        // itself after loading one.
        if (sim.getWorld())
            start();
    }
    void start()
    {
        // Loading a scenario by hand may leave no players, so player 0 is made here if absent.
        // That player's side is the one whose units get the blue ring.
        if (!sim.playerManager.getPlayer(0))
            sim.playerManager.scenarioLoaded(sim.getWorld(), {}, {}, "");
        ring.setGame(sim.playerManager.getPlayer(0), sim.getWorld());
    }
    // The first unit of the side that stands on a hex.
    uint32_t unitOf(uint32_t side) const
    {
        // Units that stand on no hex and entities without a blueprint are passed over, as the
        // tests need a real unit on the map.
        for (const auto& [id, c] : sim.entityManager.getComponents(components::ComponentType::Allegiance))
            if (static_cast<const components::AllegianceComponent&>(*c).side == side
                && sim.positionInfo.getHexIndex(id) >= 0 && sim.entityManager.getBlueprint(id))
                return id;
        // Zero means that no unit was found.
        return 0;
    }
    engine::Vec2 expectedPlace(float x, float y, float z) const
    {
        const engine::Vec2 spacing = sim.mod.getHexSpacing();
        // Rounded to whole units with ties to even, so 10.5 gives 10 and 11.5 gives 12. The height
        // z is projected and added to y, which lifts the ring on raised ground.
        return engine::Vec2(std::nearbyint(spacing.x * x),
            std::nearbyint(spacing.y * (y + z * sim.mod.getHeightProjection())));
    }
    gameui::SelectionRing ring;
};

} // namespace

TEST(SelectionRing, BlueUnderOwnUnitsRedUnderOthersWhiteOnAHexAndSpinningFlattened)
{
    RingScene s;
    const uint32_t own = s.unitOf(0);
    const uint32_t enemy = s.unitOf(1);
    ASSERT_NE(own, 0u);
    ASSERT_NE(enemy, 0u);
    struct Case {
        uint32_t entity;
        engine::Color3B colour;
    };
    for (const Case& c :
        { Case { own, engine::Color3B(0, 0, 255) }, Case { enemy, engine::Color3B(255, 0, 0) } }) {
        s.ring.showForEntity(static_cast<int32_t>(c.entity));
        s.ring.update(0.016f);
        engine::Sprite* sprite = s.ring.getSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isVisible());
        EXPECT_EQ(sprite->getColor(), c.colour) << c.entity;
        const auto* at = s.sim.entityManager.peek<components::PositionComponent>(c.entity);
        EXPECT_EQ(sprite->getPosition(), s.expectedPlace(at->x, at->y, at->z)) << c.entity;
        EXPECT_EQ(s.ring.getHolder(), s.overlay.get());
    }
    // Without an allegiance: white.
    s.sim.entityManager.removeComponent(enemy, components::ComponentType::Allegiance);
    // Only update runs here, without showing the unit again, so the colour must be worked out anew
    // on each update and not kept from the show call.
    s.ring.update(0.016f);
    EXPECT_EQ(s.ring.getSprite()->getColor(), engine::Color3B(255, 255, 255));

    const int32_t hexIndex = 37;
    s.ring.showForHex(hexIndex);
    // Choosing a hex drops the unit, so the ring has one target at a time.
    EXPECT_EQ(s.ring.getEntity(), gameui::SelectionRing::kNoEntity);
    // One radian has both a sine and a cosine well away from zero, so a swapped axis or a missing
    // turn would show in the checks below.
    s.pulse.phase = 1.0f;
    s.ring.update(0.016f);
    const staticmodel::Hex& hex = *s.world().getHex(hexIndex);
    engine::Sprite& sprite = *s.ring.getSprite();
    EXPECT_EQ(sprite.getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(
        sprite.getPosition(), s.expectedPlace(hex.getPosition().x, hex.getPosition().y, hex.getHeight()));
    // Spun by the pulse's phase about the anchor and flattened like the map: the anchor
    // stays put, a point right of it turns by the phase and its y shrinks by cos(tilt).
    ASSERT_TRUE(sprite.hasAdditionalTransform());
    const engine::Vec2 anchor = sprite.getAnchorPointInPoints();
    const engine::Vec2 spacing = s.sim.mod.getHexSpacing();
    const float flatten = spacing.y / spacing.x;
    EXPECT_NEAR(flatten, std::cos(s.sim.mod.getCameraTilt()), 1e-5f);
    // Where the sprite's local point (anchor + (10, 0)) lands relative to the anchor's landing.
    const engine::Mat4 local = sprite.getNodeToParentTransform();
    // The matrix is stored by columns: elements 0 and 1 are the image of the x axis, 4 and 5 that
    // of the y axis, 12 and 13 the translation.
    const auto apply = [&](engine::Vec2 p) {
        const float* m = local.m;
        return engine::Vec2(m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]);
    };
    // Subtracting the anchor's landing point cancels the translation and leaves only spin,
    // flattening and scale.
    const engine::Vec2 d = apply(anchor + engine::Vec2(10, 0)) - apply(anchor);
    // At scale 1 the offset of 10 becomes about 5.40 in x, from the cosine of 1, and about 8.41
    // times the flattening in y, from the sine.
    EXPECT_NEAR(d.x, 10.0f * std::cos(1.0f) * sprite.getScaleX(), 1e-3f);
    EXPECT_NEAR(d.y, 10.0f * std::sin(1.0f) * flatten * sprite.getScaleY(), 1e-3f);

    // Hidden: the hex stays, nothing is drawn until shown again.
    s.ring.hide();
    // An update after hide must not bring the ring back.
    s.ring.update(0.016f);
    EXPECT_FALSE(sprite.isVisible());
    EXPECT_FALSE(s.ring.isShown());
    EXPECT_EQ(s.ring.getHex(), hexIndex);
}

TEST(SelectionRing, TheLargeRingIsForUnitsThatCoverTheirNeighbours)
{
    RingScene s;
    const uint32_t unit = s.unitOf(0);
    s.ring.showForEntity(static_cast<int32_t>(unit));
    EXPECT_FALSE(s.ring.isLarge());
    auto* obstruction = s.sim.entityManager.get<components::ObstructionComponent>(unit);
    // The unit may have no obstruction component. A new one is handed over to the entity manager
    // and then fetched again, because the moved pointer can no longer be used.
    if (!obstruction) {
        s.sim.entityManager.addComponent(std::make_unique<components::ObstructionComponent>(), unit);
        obstruction = s.sim.entityManager.get<components::ObstructionComponent>(unit);
    }
    ASSERT_NE(obstruction, nullptr);
    obstruction->occupiedNeighbours = components::ObstructionComponent::kAllNeighbours;
    // No update follows before the checks, so the show call itself has to choose the size and make
    // the sprite visible.
    s.ring.showForEntity(static_cast<int32_t>(unit));
    EXPECT_TRUE(s.ring.isLarge());
    ASSERT_NE(s.ring.getSprite(), nullptr);
    EXPECT_TRUE(s.ring.getSprite()->isVisible());
    EXPECT_EQ(s.ring.getSprite()->getSpriteFrame(),
        s.headless.spriteFrames().getSpriteFrameByName(gameui::SelectionRing::kLargeRingFrame));
    // A hex never takes the large ring.
    s.ring.showForHex(3);
    EXPECT_FALSE(s.ring.isLarge());
    // Three show calls leave two children: the first made the small ring, the second the large
    // one, and the hex reuses the small.
    EXPECT_EQ(s.overlay->getChildrenCount(), 2u) << "both rings made once";
}

TEST(SelectionRing, FollowsAUnitOffTheMapIntoTheMarkerLayerAndBackOnLanding)
{
    RingScene s("");
    const std::string text = testsupport::readFile(testsupport::fixturePath("states/off-map-rows.json"));
    ASSERT_TRUE(s.headless.loadText(text, "off-map-rows.json", "data/scenarios/crossroads/state.json",
        testsupport::binaryDir().string() + "/data/scenarios/crossroads/", false));
    // The state was loaded from text, so the systems are told of the scenario and PreGameStart is
    // raised before unit 40 is expected to be off the map.
    s.sim.systemManager.scenarioLoaded(*s.sim.getWorld(), nullptr);
    s.sim.eventManager.raise(scripting::EventData(scripting::EventId::PreGameStart));
    ASSERT_TRUE(s.sim.offMapEntities.isOffMap(40));
    s.start();
    s.ring.showForEntity(40);
    s.ring.update(0.016f);
    engine::Sprite* sprite = s.ring.getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(s.ring.getHolder(), s.markers.get());
    EXPECT_EQ(sprite->getParent(), s.markers.get());
    auto* position = s.sim.entityManager.get<components::PositionComponent>(40);
    EXPECT_EQ(sprite->getPosition(), s.expectedPlace(position->x, position->y, position->z));

    // Landed on a hex.
    const engine::Vec2 centre = s.world().getHex(30)->getPosition();
    // Only the position changes and no event is raised. The next update alone must find the hex
    // and move the same sprite back from the marker layer to the overlay.
    position->x = centre.x;
    position->y = centre.y;
    s.ring.update(0.016f);
    EXPECT_EQ(sprite->getParent(), s.overlay.get());
    EXPECT_TRUE(sprite->isVisible());

    // Neither on a hex nor off the map (45 has no indirect fire and stands beyond the
    // edge): hidden, and it stays where it was.
    ASSERT_FALSE(s.sim.offMapEntities.isOffMap(45));
    s.ring.showForEntity(45);
    // Taken after the show call and before the update, so the comparison below is about what the
    // update does to the position.
    const engine::Vec2 before = sprite->getPosition();
    s.ring.update(0.016f);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getPosition(), before);
}

TEST(SelectionRing, WithoutTheRingPictureTheGameGoesOnWithoutARing)
{
    testsupport::MapOverlayScene s;
    engine::TextureCache textures { s.headless.files() };
    // Nothing is ever loaded into this cache, so each look-up of a ring picture fails.
    engine::SpriteFrameCache empty { s.headless.files(), textures };
    art::Frames frames { empty, 1.0f, 1.0f };
    gameui::SelectionRing ring(
        s.sim.mod, s.sim.entityManager, *s.overlay, *s.markers, s.pulse, frames, s.sim.offMapEntities);
    // Without a player there is no own side, and the ring still has to accept the world.
    ring.setGame(nullptr, s.sim.getWorld());
    testsupport::LogCapture log;
    ring.showForEntity(1);
    ring.update(0.016f);
    ring.showForHex(4);
    ring.update(0.016f);
    EXPECT_EQ(ring.getSprite(), nullptr);
    // The ring remembers what it was asked to show even though there is no sprite to draw, so
    // callers can go on asking for its state.
    EXPECT_TRUE(ring.isShown());
    EXPECT_EQ(ring.getHex(), 4);
    // Two show calls and two updates give a single line, so the missing picture does not fill the
    // log on every frame.
    EXPECT_EQ(log.lines().size(), 1u) << "logged once";
    EXPECT_TRUE(log.contains(gameui::SelectionRing::kRingFrame));
}
