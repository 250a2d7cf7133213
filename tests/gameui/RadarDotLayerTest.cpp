// Radar dots on the Space test mod's map, whose base terrain has animated fog: only the
// other sides' units with space defences on hexes the viewing side cannot see, gone once
// seen or destroyed; a visibility list shorter than the map; maps without animated fog.
#include "gameui/RadarDotLayer.h"

#include "MapOverlayScene.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "components/SideComponent.h"
#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/Mod.h"
#include "support/SpaceMod.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

// Builds a space map with four units, on hexes 50, 60, 70 and 80, and gives side 0 an all-false
// visibility list, so that a unit without a dot lacks it for its side or its components and not
// for being seen. start() then hands the layer its world and viewing player, which is when the
// first dots appear. After that the tests change the visibility list through sight(), call
// update() and compare dotted() with the ids they expect. The last test uses another scene, whose
// base terrain has no animated fog, to check that the layer stays off.
struct RadarScene {
    RadarScene()
    {
        EXPECT_TRUE(r.mod.headless().spriteFrames().addSpriteFramesWithFile(
            "core-ingame-4444/core-ingame-4444.plist"));
        r.side(0);
        r.side(1);
        testsupport::SpaceUnit spec;
        spec.ranged = "pistol";
        spec.side = 1;
        spec.hex = 50;
        // One spec is used for all the units, so the weapon and any field not set again carry over
        // from the unit before.
        r.unit(kEnemy, spec);
        spec.hex = 70;
        r.unit(kSecondEnemy, spec);
        spec.side = 0;
        spec.hex = 60;
        r.unit(kOwn, spec);
        // An enemy without space defences.
        spec.side = 1;
        spec.hex = 80;
        r.unit(kPlain, spec);
        // Hex 80 is unseen and the unit is on side 1, so the missing component is the one thing
        // that keeps it from getting a dot.
        r.entities.removeComponent(kPlain, components::ComponentType::SpaceDefence);
        r.graph.playerManager.scenarioLoaded(r.graph.getWorld(), {}, {}, "");
        sight().assign(static_cast<size_t>(r.graph.getWorld()->getHexCount()), false);
    }
    std::vector<bool>& sight() { return r.entities.get<components::SideComponent>(0)->visibility; }
    // Kept apart from the constructor so that a test can put its own visibility list in place
    // before the first dots are made.
    void start()
    {
        dots.setWorld(r.graph.getWorld());
        dots.setViewingPlayer(r.graph.playerManager.getPlayer(0));
    }
    std::set<uint32_t> dotted() const
    {
        std::set<uint32_t> ids;
        for (const auto& [id, sprite] : dots.getDots())
            if (sprite->isVisible())
                ids.insert(id);
        return ids;
    }

    // The sides are entities 0 and 1 of the same store, so the unit ids have to stay clear of
    // those.
    static constexpr uint32_t kEnemy = 20;
    static constexpr uint32_t kSecondEnemy = 21;
    static constexpr uint32_t kOwn = 22;
    static constexpr uint32_t kPlain = 23;
    testsupport::SpaceRules r;
    art::Frames frames { r.mod.headless().spriteFrames(), 1.0f, 1.0f };
    engine::RefPtr<engine::Node> node = engine::Node::create();
    // Built from the members above, so it must be declared after them; members are destroyed in
    // reverse order, so it also goes before them.
    gameui::RadarDotLayer dots { r.entities, frames, *node, r.graph.mod, r.graph.frameAnimations };
};

} // namespace

TEST(RadarDotLayer, DotsMarkUnseenEnemiesWithSpaceDefencesUntilTheyAreSeen)
{
    RadarScene s;
    ASSERT_TRUE(s.r.graph.mod.isAnimatedFogOfWarBaseTerrain(s.r.graph.getWorld()->getBaseTerrain()));
    s.start();
    EXPECT_TRUE(s.dots.isEnabled());
    EXPECT_EQ(s.dotted(), (std::set<uint32_t> { RadarScene::kEnemy, RadarScene::kSecondEnemy }));
    const engine::Vec2 spacing = s.r.graph.mod.getHexSpacing();
    const engine::Vec2 at = s.r.graph.getWorld()->getHex(50)->getPosition();
    // The hex position is scaled by the spacing and each coordinate rounded to a whole number, so
    // the dot sits on whole units.
    EXPECT_EQ(s.dots.getDots().at(RadarScene::kEnemy)->getPosition(),
        engine::Vec2(std::nearbyint(spacing.x * at.x), std::nearbyint(spacing.y * at.y)));
    EXPECT_EQ(s.node->getChildrenCount(), 2u);

    // Seen: the dot goes to the pool, and comes back from it.
    s.sight()[50] = true;
    s.dots.update(0.1f);
    EXPECT_EQ(s.dotted(), (std::set<uint32_t> { RadarScene::kSecondEnemy }));
    EXPECT_EQ(s.dots.getPooledCount(), 1u);
    s.sight()[50] = false;
    s.dots.update(0.1f);
    EXPECT_EQ(s.dotted(), (std::set<uint32_t> { RadarScene::kEnemy, RadarScene::kSecondEnemy }));
    EXPECT_EQ(s.node->getChildrenCount(), 2u) << "no new sprite";

    // No update() follows: the dot must go at once, although the unit is still in the store and
    // still unseen.
    s.dots.removeEntity(RadarScene::kSecondEnemy);
    EXPECT_EQ(s.dotted(), (std::set<uint32_t> { RadarScene::kEnemy }));

    s.dots.unload();
    EXPECT_FALSE(s.dots.isEnabled());
    EXPECT_TRUE(s.dots.getDots().empty());
    s.dots.update(0.1f);
    EXPECT_TRUE(s.dots.getDots().empty()) << "nothing between games";
}

TEST(RadarDotLayer, AVisibilityListShorterThanTheMapCountsAsUnseen)
{
    RadarScene s;
    // As from a save of a smaller map: hexes 50 and 70 lie past its end.
    s.sight().assign(60, true);
    s.start();
    // The 60 entries cover hexes 0 to 59, so hex 50 reads true while hex 70 has no entry at all.
    EXPECT_EQ(s.dotted().count(RadarScene::kEnemy), 0u) << "hex 50 is seen";
    EXPECT_EQ(s.dotted().count(RadarScene::kSecondEnemy), 1u) << "hex 70 lies past the list";
    s.sight().clear();
    // A step of no time is enough for the layer to read the list again, and with an empty list
    // both hexes count as unseen.
    s.dots.update(0.0f);
    EXPECT_EQ(s.dotted(), (std::set<uint32_t> { RadarScene::kEnemy, RadarScene::kSecondEnemy }));
}

TEST(RadarDotLayer, MapsWithoutAnimatedFogShowNoDots)
{
    testsupport::MapOverlayScene s;
    gameui::RadarDotLayer dots { s.sim.entityManager, s.frames, *s.markers, s.sim.mod,
        s.sim.frameAnimations };
    ASSERT_FALSE(s.sim.mod.isAnimatedFogOfWarBaseTerrain(s.world().getBaseTerrain()));
    dots.setWorld(s.sim.getWorld());
    s.sim.playerManager.scenarioLoaded(s.sim.getWorld(), {}, {}, "");
    dots.setViewingPlayer(s.sim.playerManager.getPlayer(0));
    EXPECT_FALSE(dots.isEnabled());
    EXPECT_TRUE(dots.getDots().empty());
}
