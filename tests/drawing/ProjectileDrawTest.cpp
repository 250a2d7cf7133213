// Projectiles in flight drawn on the headless scene graph: each sprite and
// its shadow join the map layer, follow the flight, turn along it and leave on
// landing, the shadow going back to a pool for the next shot.
#include "art/FrameAnimation.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/MapPoint.h"
#include "behaviours/Requests.h"
#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/PositionComponent.h"
#include "components/ProjectileComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "logic/RulesFixture.h"
#include "systems/BehaviourTreeSystem.h"
#include "drawing/ProjectileDrawSystem.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The length of one simulation step in seconds, six steps to the second.
constexpr float kStepProjectileDraw = 1.0f / 6.0f;
constexpr uint32_t kCounterProjectileDraw = 1;
constexpr uint32_t kTank = 10;

// A tank on open ground whose gun's shells are drawn with a frame of their own.
struct DrawnShot : testsupport::RulesFixture {
    // Sets up the entities, the weapon link and the shell's picture first and announces the
    // scenario last, so that the systems find everything in place.
    DrawnShot()
    {
        unit(kCounterProjectileDraw);
        add<components::TurnCounterComponent>(kCounterProjectileDraw).stage = components::TurnCounterStage::Playing;
        unit(kTank);
        place(kTank, hex(1, 5));
        add<components::AllegianceComponent>(kTank).side = 0;
        add<components::HitPointsComponent>(kTank).current = 1;
        components::RangedWeaponLink link;
        // fireAt reads the weapon's spec back from this first link, so the tank needs it before
        // any shot.
        link.weaponSpec = graph.weaponSpecs.getRangedWeaponSpec("tank-gun");
        add<components::RangedWeaponComponent>(kTank).links.push_back(link);
        // An opaque white picture of 8 by 4 pixels at four bytes each, 128 bytes in all. The
        // pointer returned for the texture is a temporary that ends with this statement, which
        // leaves the frame to keep the texture alive.
        shellFrame = engine::SpriteFrame::create(
            engine::Texture2D::create(engine::Image(8, 4, std::vector<uint8_t>(8 * 4 * 4, 255))).get(),
            engine::Rect(0, 0, 8, 4), false, engine::Vec2::ZERO, engine::Size(8, 4));
        sample.spriteFrames.addSpriteFrame(shellFrame.get(), "shell.png");
        // As the game joins it: drawn by the projectile system after its step.
        graph.projectileSystem.setView(&drawing);
        graph.systemManager.scenarioLoaded(world(), nullptr);
    }
    // The projectile system belongs to the base fixture and outlives the drawing member. Its
    // pointer to the view is cleared here, before the members are destroyed, or it would dangle
    // while the base is torn down.
    ~DrawnShot() { graph.projectileSystem.setView(nullptr); }

    // Puts a request straight into the fire queue, with no order or behaviour tree involved. It
    // names a hex and no target entity. The shell exists only after the next update, so shell()
    // finds nothing until then.
    void fireAt(int32_t hexIndex)
    {
        ASSERT_TRUE(graph.behaviourTreeSystem.getRangedFireQueue().push(
            { kTank, kTank, 0, behaviours::kNoRequestEntity, hexIndex,
                entities.get<components::RangedWeaponComponent>(kTank)->links[0].weaponSpec, 0, 0 }));
    }
    // Returns the first projectile found, or kNoEntity when none is in flight. The tests keep to
    // one shot at a time, so the first is the one they mean.
    uint32_t shell()
    {
        const auto& shells = entities.getComponents(components::ComponentType::Projectile);
        return shells.empty() ? state::kNoEntity : shells.begin()->first;
    }

    // The order of these members matters: the drawing system is handed the layer and the frames,
    // so both must be built before it and destroyed after it. All of them are built before the
    // constructor's body adds the shell's picture, which must therefore be looked up when drawing.
    engine::RefPtr<engine::Node> layer = engine::Node::create();
    art::Frames frames { sample.spriteFrames, 1.0f, 1.0f };
    engine::RefPtr<engine::SpriteFrame> shellFrame;
    drawing::ProjectileDrawSystem drawing { entities, graph.mod, *layer, frames, graph.frameAnimations };
};

TEST(ProjectileDraw, TheSpriteAndItsShadowFollowTheFlightAndLeaveOnLanding)
{
    DrawnShot shot;
    shot.fireAt(shot.hex(8, 5));
    int flown = 0;
    engine::Sprite* shadowShown = nullptr;
    // The limit of 600 steps, 100 seconds of flight, only keeps a shell that never lands from
    // hanging the test. On landing the loop breaks with flown at the number of steps drawn.
    for (; flown < 600; ++flown) {
        shot.graph.systemManager.update(false, kStepProjectileDraw);
        const uint32_t shell = shot.shell();
        if (shell == state::kNoEntity)
            break;
        SCOPED_TRACE(flown);
        engine::Sprite* sprite = shot.drawing.getSprite(shell);
        engine::Sprite* shadow = shot.drawing.getShadow(shell);
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(shadow, nullptr);
        // Remembered past the landing, to recognise the same shadow when the second shot is drawn.
        shadowShown = shadow;
        EXPECT_EQ(shot.layer->getChildrenCount(), 2u);
        EXPECT_EQ(sprite->getParent(), shot.layer.get());
        EXPECT_EQ(shadow->getParent(), shot.layer.get());
        EXPECT_EQ(sprite->getSpriteFrame(), shot.shellFrame.get());
        EXPECT_EQ(shadow->getSpriteFrame(), shot.shellFrame.get()) << "the shadow has the sprite's shape";
        EXPECT_TRUE(shadow->isVisible());
        EXPECT_EQ(shadow->getOpacity(), 127);

        const auto* at = shot.entities.get<components::PositionComponent>(shell);
        const engine::Vec3 point { at->x, at->y, at->z };
        EXPECT_EQ(sprite->getPosition(), art::mapPosition(shot.graph.mod, point));
        const float spacingY = shot.graph.mod.getHexSpacing().y;
        // The order falls as y grows and rises with height. With y 5 on the ground it is 19 times
        // the spacing, with y 6 it is 18 times, and with y 5 at height 1 it is 20 times. The
        // offset of 24 keeps it positive as long as y less the height stays below 24.
        EXPECT_EQ(sprite->getLocalZOrder(), static_cast<int>(-(spacingY * (point.y - 24.0f - point.z))));
        // On the ground beneath it: the same column, lower down the screen while it is up.
        EXPECT_EQ(shadow->getPositionX(), sprite->getPositionX());
        // The shadow lies at a fixed height of 0.01 whatever the shell's own height, and its place
        // is rounded to a whole number.
        EXPECT_EQ(shadow->getPositionY(),
            std::nearbyint(spacingY * (point.y + 0.01f * shot.graph.mod.getHeightProjection())));
        // Close to the ground the rounding can put the sprite and its shadow at the same place, so
        // the strict comparison waits until the shell is clearly above 0.01.
        if (point.z > 0.02f) {
            EXPECT_LT(shadow->getPositionY(), sprite->getPositionY());
        }
        EXPECT_TRUE(sprite->hasAdditionalTransform()) << "turned along its flight";
        EXPECT_TRUE(shadow->hasAdditionalTransform());
    }
    ASSERT_LT(flown, 600) << "the shell never landed";
    EXPECT_GT(flown, 1);
    EXPECT_EQ(shot.layer->getChildrenCount(), 0u) << "both leave the layer on landing";
    EXPECT_EQ(shot.drawing.getPooledShadowCount(), 1u);

    // The next shot's shadow is the pooled one.
    shot.entities.get<components::RangedWeaponComponent>(kTank)->links[0].fired = false;
    shot.fireAt(shot.hex(4, 5));
    shot.graph.systemManager.update(false, kStepProjectileDraw);
    ASSERT_NE(shot.shell(), state::kNoEntity);
    // The same address as in the first flight, and an empty pool below, show that the shadow was
    // taken out again and not created anew.
    EXPECT_EQ(shot.drawing.getShadow(shot.shell()), shadowShown);
    EXPECT_TRUE(shadowShown->isVisible());
    EXPECT_EQ(shot.drawing.getPooledShadowCount(), 0u);
}

TEST(ProjectileDraw, AnAnimatedProjectileShowsItsFramesInTurn)
{
    DrawnShot shot;
    shot.fireAt(shot.hex(10, 5));
    shot.graph.systemManager.update(false, kStepProjectileDraw);
    const uint32_t shell = shot.shell();
    ASSERT_NE(shell, state::kNoEntity);
    // Drawn from here on as the muzzle flash's frames, as an animated projectile is.
    shot.drawing.entityRemoved(shell);
    // The update above has already drawn the shell with its own frame. With that drawing dropped,
    // the next draw starts afresh from the fields changed here.
    auto* projectile = shot.entities.get<components::ProjectileComponent>(shell);
    projectile->frame = t2d::utils::internString("muzzle-flash/");
    projectile->animated = true;
    art::FrameAnimation* flash = shot.graph.frameAnimations.getAnimation("muzzle-flash/");
    ASSERT_NE(flash, nullptr);
    // One frame would not do: the check for frame 1 at the end needs a second.
    ASSERT_GT(flash->getFrameCount(), 1);

    std::vector<engine::SpriteFrame*> shown;
    for (int step = 0; step < 40 && shot.shell() == shell; ++step) {
        // The drawing is called directly and the simulation stands still, so the shell can't land
        // while the frames are collected. Each call passes 0.25 seconds, which moves the animation
        // on by 0.025.
        shot.drawing.drawFlight(shell, *projectile, 0.25f);
        engine::Sprite* sprite = shot.drawing.getSprite(shell);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(shot.drawing.getShadow(shell)->getSpriteFrame(), sprite->getSpriteFrame());
        shown.push_back(sprite->getSpriteFrame());
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), flash->getFrame(0));
    // A tenth of the step's time per step, wrapped by the animation's length.
    float elapsed = 0;
    // The first draw shows time 0, so the sums start at the second: 0.025 for index 1, 0.05 for
    // index 2, and back to the start once the duration is passed.
    for (size_t i = 1; i < shown.size(); ++i) {
        elapsed = std::fmod(elapsed + 0.025f, flash->getDuration());
        EXPECT_EQ(shown[i], flash->getFrameAtTime(elapsed)) << i;
    }
    EXPECT_NE(std::find(shown.begin(), shown.end(), flash->getFrame(1)), shown.end());
    // Forty steps cover 1 second of animation, so the duration must be shorter than that or the
    // wrapping would go untested.
    EXPECT_GT(40 * 0.025f, flash->getDuration()) << "long enough to wrap";
}

TEST(ProjectileDraw, AShellWithoutAnImageFliesWithItsShadowAndAllLeaveWithTheScenario)
{
    struct Case {
        const char* frame;
        size_t children;
        // Unloaded, else every entity cleared.
        bool unload;
    };
    // The name "nothing" matches no picture, which leaves the shadow as the only child, while
    // "shell" finds the picture added as shell.png and gives two.
    for (const Case& c :
        { Case { "nothing", 1, true }, Case { "shell", 2, true }, Case { "shell", 2, false } }) {
        SCOPED_TRACE(std::string(c.frame) + (c.unload ? " unloaded" : " cleared"));
        DrawnShot shot;
        shot.fireAt(shot.hex(8, 5));
        shot.graph.systemManager.update(false, kStepProjectileDraw);
        const uint32_t shell = shot.shell();
        ASSERT_NE(shell, state::kNoEntity);
        auto* projectile = shot.entities.get<components::ProjectileComponent>(shell);
        projectile->frame = t2d::utils::internString(c.frame);
        // Dropping the drawing makes the next update build it again under the new name; the shell
        // itself flies on, as the check after the update confirms.
        shot.drawing.entityRemoved(shell);
        shot.graph.systemManager.update(false, kStepProjectileDraw);
        ASSERT_EQ(shot.shell(), shell);
        EXPECT_EQ(shot.layer->getChildrenCount(), c.children);
        EXPECT_EQ(shot.drawing.getSprite(shell) != nullptr, c.children == 2);
        EXPECT_NE(shot.drawing.getShadow(shell), nullptr);
        if (c.unload)
            shot.drawing.unloaded();
        else
            shot.drawing.entitiesCleared();
        EXPECT_EQ(shot.layer->getChildrenCount(), 0u);
        EXPECT_EQ(shot.drawing.getShadow(shell), nullptr);
        // One and not two: entityRemoved had already put a shadow in the pool, and the redraw took
        // that one out again.
        EXPECT_EQ(shot.drawing.getPooledShadowCount(), 1u);
    }
}

} // namespace
