// The model drawing system on a headless scene of the crossroads: which frame a model
// shows (standing, walking, an action and what follows it, doors, flying, dying,
// remnant tiles, constant idling), where it is placed and in which order, when it is
// hidden, and the animation events, recoil, idling and the sprites' pool.
#include "DrawSystemScene.h"

#include "art/FormationLayout.h"
#include "behaviours/BehaviourContext.h"
#include "behaviours/CloseAttackAction.h"
#include "behaviours/PathMoveAction.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/CoverComponent.h"
#include "components/DeploymentComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/RemnantComponent.h"
#include "components/SideComponent.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "events/EventManager.h"
#include "orders/MeleeOrder.h"
#include "staticmodel/HexGeometry.h"
#include "systems/RemnantSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

using drawtest::DrawScene;
using engine::Vec2;
using staticmodel::ModelAction;
using drawing::DrawSystem;

// These numbers are the plain int form of an action that ActionState and getAnimationDuration
// take. The models are asked for their art by the separate ModelAction enum, so a test that sets a
// number and then compares frames relies on the two agreeing. One test walks the whole range from
// kIdle to kDoorOpen and so also reaches 2, which has no name here.
constexpr int kIdle = 0;
constexpr int kWalk = 1;
constexpr int kShootDrawSystem = 3;
constexpr int kMeleeDrawSystem = 4;
constexpr int kTakenHit = 5;
constexpr int kReload = 6;
constexpr int kDoorOpen = 7;

// A hex in the middle of the map, away from the scenario's own units.
constexpr int32_t kHex = 40;

// ---------------------------------------------------------------- frame choice

TEST(DrawSystemFrames, StandingIndexOfAFacing)
{
    struct Case {
        Vec2 facing;
        int frames;
        int index;
    };
    // With six frames the index is the hex facing itself. With more frames the full circle is
    // divided by the count: 24 frames are 15 degrees apart, so (1, 0), a quarter turn clockwise
    // from up, is 90 / 15 = 6, and the diagonal is 45 / 15 = 3. With 8 frames a step is 45
    // degrees, and (-1, 0), 270 degrees clockwise, gives 6.
    const Case cases[] = {
        { staticmodel::vectorFromFacing(0), 6, 0 },
        { staticmodel::vectorFromFacing(1), 6, 1 },
        { staticmodel::vectorFromFacing(2), 6, 2 },
        { staticmodel::vectorFromFacing(3), 6, 3 },
        { staticmodel::vectorFromFacing(4), 6, 4 },
        { staticmodel::vectorFromFacing(5), 6, 5 },
        // 24 frames count clockwise from up the map.
        { Vec2(0, 1), 24, 0 },
        { Vec2(1, 0), 24, 6 },
        { Vec2(0, -1), 24, 12 },
        { Vec2(-1, 0), 24, 18 },
        { Vec2(0.7071068f, 0.7071068f), 24, 3 },
        { Vec2(0, 1), 8, 0 },
        { Vec2(-1, 0), 8, 6 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawSystem::standingIndex(c.facing, c.frames), c.index)
            << c.frames << " frames facing (" << c.facing.x << ", " << c.facing.y << ")";
}

// Links the index arithmetic of the previous test to what reaches the screen: the sprite must hold
// the very frame object found at that index of the model's standing animation. The truck stands in
// six facings and the turret in finer steps, so the same direction gives different indices for the
// two.
TEST(DrawSystemFrames, StandingModelsShowTheFrameOfTheirFacing)
{
    DrawScene s;
    const art::ModelResources* truck = s.sample("truck");
    const art::ModelResources* turret = s.sample("medium-tank-turret");
    struct Case {
        const art::ModelResources* model;
        Vec2 facing;
        int frame;
    };
    const Case cases[] = {
        { truck, staticmodel::vectorFromFacing(2), 2 },
        { truck, staticmodel::vectorFromFacing(5), 5 },
        { turret, Vec2(0, 1), 0 },
        { turret, Vec2(1, 0), 6 },
    };
    // Test entities start at 200 or higher to stay clear of the ids the loaded crossroads already
    // uses, such as 16, 18 and 92 in the last test. Each case takes a new id, so no entity
    // inherits a frame or a redraw flag from the case before.
    uint32_t id = 200;
    for (const Case& c : cases) {
        s.add(id, c.model, s.hexCentre(kHex), c.facing);
        s.step();
        ASSERT_NE(s.sprite(id), nullptr);
        EXPECT_EQ(s.shown(id), s.standing(c.model)->getFrame(c.frame)) << "entity " << id;
        EXPECT_FALSE(s.draw(id).modelChanged) << "a standing model is drawn once";
        ++id;
    }
}

// The walking frame depends on the distance covered and not on time, so the feet keep pace with
// the ground at whatever speed the unit moves. The test writes the distance straight into the draw
// state and asks for a redraw, which lets it probe chosen distances without moving the entity
// along the map.
TEST(DrawSystemFrames, AWalkingModelShowsTheFrameOfTheDistanceWalked)
{
    DrawScene s;
    const art::ModelResources* truck = s.sample("truck"); // 16 frames per unit, 6 walking frames
    art::ModelActionAnimation* walk = s.action(truck, ModelAction::Walk);
    ASSERT_EQ(walk->getFrameCount(), 6);
    struct Case {
        float distance;
        int frame;
    };
    // rint(distance x 16) modulo 6.
    const Case cases[] = { { 0.0f, 0 }, { 0.1f, 2 }, { 0.3f, 5 }, { 0.5f, 2 }, { 1.0f, 4 } };
    // Traced through the formula: 0.3 x 16 is 4.8, which rounds to 5 and stays 5; 0.5 x 16 is 8,
    // which wraps to 2; 1.0 x 16 is 16, which wraps to 4. The 0.1 case, 1.6 rounded to 2, tells
    // rounding from cutting off, which would give 1.
    const Vec2 facing(1, 0);
    s.add(200, truck, s.hexCentre(kHex), facing);
    // The velocity is what makes the model count as walking here. The position is left alone, and
    // clearing the velocity further down is enough to bring back the standing frame.
    s.setVelocity(200, engine::Vec3(0.5f, 0, 0));
    // A shooting action is set going before the walk so that the loop also proves precedence: the
    // walking frames must win from the first redraw, and the action must be gone afterwards
    // instead of resuming when the unit halts.
    s.system.setActionState(200, { kShootDrawSystem, 0, 1 });
    for (const Case& c : cases) {
        s.draw(200).drawState.setDistanceMoved(c.distance);
        s.redraw(200);
        EXPECT_EQ(s.shown(200), walk->getFrameByDirection(facing, c.frame)) << c.distance;
    }
    EXPECT_EQ(s.system.getActionState(200), nullptr) << "walking ends an action";
    // At rest it stands again.
    s.setVelocity(200, engine::Vec3());
    s.redraw(200);
    EXPECT_EQ(s.shown(200), s.standing(truck)->getFrame(DrawSystem::standingIndex(facing, 6)));
}

// Two trucks shoot side by side: the sample one, which has a reload, and one whose only action is
// the shot. Both run through the same updates, so the difference at the end comes from their art
// alone.
TEST(DrawSystemFrames, ActionsRunOutIntoWhatFollowsThem)
{
    DrawScene s;
    const art::ModelResources* truck = s.sample("truck");
    const art::ModelResources* noReload
        = s.model(R"({"basetexturename": "truck", "actions": {"Shoot": "Shoot"}})");
    s.add(200, truck, s.hexCentre(kHex), Vec2(0, 1));
    s.add(201, noReload, s.hexCentre(kHex + 1), Vec2(0, 1));
    const float duration = s.action(truck, ModelAction::Shoot)->getDuration();
    ASSERT_GT(duration, 0.0f);
    for (uint32_t id : { 200u, 201u })
        s.system.setActionState(id, { kShootDrawSystem, 0, 1 });
    s.step();
    EXPECT_EQ(s.shown(200), s.action(truck, ModelAction::Shoot)->getFrameAtTime(Vec2(0, 1), 0));
    EXPECT_TRUE(s.draw(200).modelChanged) << "a playing action is redrawn in every update";
    // An action advances a tenth of the step per update.
    ASSERT_NE(s.system.getActionState(200), nullptr);
    // Action times run in units ten times coarser than the step. The same factor returns in the
    // test of the melee blow, where the rules wait ten times the animation's time before they
    // strike.
    EXPECT_FLOAT_EQ(s.system.getActionState(200)->time, DrawScene::kStep / 10.0f);
    // The number of updates that carries an action past its end, rounded up. One update has
    // already been made above, so the loop finishes one update beyond the shot and the reload has
    // only just begun.
    const int steps = static_cast<int>(std::ceil(duration / (DrawScene::kStep / 10.0f)));
    for (int i = 0; i < steps; ++i)
        s.step();
    ASSERT_NE(s.system.getActionState(200), nullptr);
    EXPECT_EQ(s.system.getActionState(200)->action, kReload) << "shooting is followed by reloading";
    EXPECT_EQ(s.system.getActionState(200)->speed, 1);
    // Half an update of slack lets the reload stand at zero or at one advance whatever the float
    // rounding does, but would catch a reload that began two updates ago.
    EXPECT_LT(s.system.getActionState(200)->time, DrawScene::kStep / 10.0f * 1.5f);
    EXPECT_EQ(s.system.getActionState(201), nullptr) << "without a reload the action ends";

    // An action the model lacks is dropped at once.
    s.system.setActionState(201, { kMeleeDrawSystem, 0, 1 });
    s.redraw(201);
    EXPECT_EQ(s.system.getActionState(201), nullptr);
}

// Follows a door through a full cycle. The direction of play comes from the doorOpen flag, since
// the event carries no more than the entity's id and is the same for opening and closing. The flag
// must therefore be written before the event is raised.
TEST(DrawSystemFrames, AnOpenDoorHoldsItsLastFrameAndClosesBackwards)
{
    DrawScene s;
    // The door opens with the truck's four shooting frames.
    const art::ModelResources* door
        = s.model(R"({"basetexturename": "truck", "actions": {"DoorOpen": "Shoot"}})");
    s.add(200, door, s.hexCentre(kHex), Vec2(0, 1));
    s.sim.entityManager.addComponent(std::make_unique<components::ChildLinksComponent>(), 200);
    auto& links = *s.sim.entityManager.get<components::ChildLinksComponent>(200);
    art::ModelActionAnimation* animation = s.action(door, ModelAction::DoorOpen);
    const float duration = animation->getDuration();
    const int frames = animation->getFrameCount();
    // The later expectation of where a closing door starts depends on the frame count, so the test
    // stops here if the art has changed.
    ASSERT_EQ(frames, 4);

    links.doorOpen = true;
    s.sim.eventManager.raise(scripting::EventArgsU(scripting::EventId::DoorOpenClose, 200));
    ASSERT_NE(s.system.getActionState(200), nullptr);
    EXPECT_EQ(s.system.getActionState(200)->action, kDoorOpen);
    EXPECT_FLOAT_EQ(s.system.getActionState(200)->time, 0.0f) << "an opening door starts closed";
    // Forty updates are more than the opening needs. The surplus is the point: the time must stop
    // near the duration and the state must survive, where an ordinary action would have ended.
    for (int i = 0; i < 40; ++i)
        s.redraw(200);
    ASSERT_NE(s.system.getActionState(200), nullptr) << "held open while the flag is set";
    EXPECT_NEAR(s.system.getActionState(200)->time, duration, DrawScene::kStep / 10.0f + 1e-5f);
    // The frame is looked up a thousandth before the end because that moment certainly belongs to
    // the last frame, while the duration itself lies on the edge of the animation.
    EXPECT_EQ(s.shown(200), animation->getFrameAtTime(Vec2(0, 1), duration - 0.001f)) << "the last frame";

    links.doorOpen = false;
    s.sim.eventManager.raise(scripting::EventArgsU(scripting::EventId::DoorOpenClose, 200));
    ASSERT_NE(s.system.getActionState(200), nullptr);
    // With four frames this is three quarters of the duration. A closing door that began at the
    // full duration would hold the last frame longer than the others on its way back.
    EXPECT_FLOAT_EQ(s.system.getActionState(200)->time, duration - duration / static_cast<float>(frames))
        << "a closing door starts at its last frame";
    // Read before the redraw, because the redraw moves the time back, while the frame it shows is
    // compared with the time the door had beforehand.
    const float closing = s.system.getActionState(200)->time;
    s.redraw(200);
    EXPECT_EQ(s.shown(200), animation->getFrameAtTime(Vec2(0, 1), closing));
    EXPECT_LT(s.system.getActionState(200)->time, duration - duration / static_cast<float>(frames))
        << "and plays backwards";
    // The loop leaves as soon as the state is gone; the limit of forty keeps a door that never
    // closes from hanging the test and lets the check below report it.
    for (int i = 0; i < 40 && s.system.getActionState(200); ++i)
        s.redraw(200);
    EXPECT_EQ(s.system.getActionState(200), nullptr) << "closed, the state goes";
    // The closed door rests on the first frame of its opening animation, not on a frame of the
    // model's standing art.
    EXPECT_EQ(s.shown(200), animation->getFrameByDirection(Vec2(0, 1), 0));
}

// The last argument of add is the height above the ground. Neither truck has a velocity, so the
// walk must be started by height alone and, unlike the walk on the ground, is played by time as an
// action.
TEST(DrawSystemFrames, AnAirborneModelLoopsItsWalk)
{
    DrawScene s;
    const art::ModelResources* truck = s.sample("truck");
    s.add(200, truck, s.hexCentre(kHex), Vec2(1, 0), 2.0f);
    s.add(201, truck, s.hexCentre(kHex + 1), Vec2(1, 0), 0.1f);
    s.step();
    ASSERT_NE(s.system.getActionState(200), nullptr) << "a flying model starts walking";
    EXPECT_EQ(s.system.getActionState(200)->action, kWalk);
    EXPECT_EQ(s.system.getActionState(201), nullptr) << "0.1 above the ground is not flying";
    const float duration = s.action(truck, ModelAction::Walk)->getDuration();
    // Enough updates for one full walk with two to spare. The loop below runs twice that many, so
    // the walk has to pass its end at least once and the restart is really exercised.
    const int steps = static_cast<int>(std::ceil(duration / (DrawScene::kStep / 10.0f))) + 2;
    // The largest time seen after an update. If the walk ran on without starting over, this would
    // grow towards twice the duration and fail the bound, which allows an overshoot of one
    // advance.
    float longest = 0;
    for (int i = 0; i < 2 * steps; ++i) {
        s.step();
        ASSERT_NE(s.system.getActionState(200), nullptr) << "step " << i;
        EXPECT_EQ(s.system.getActionState(200)->action, kWalk);
        longest = std::max(longest, s.system.getActionState(200)->time);
    }
    EXPECT_LE(longest, duration + DrawScene::kStep / 10.0f) << "the walk starts over";
}

// The time shown is the model's destruction time less what is left on the remnant's countdown, so
// the death animation needs no clock of its own. A model whose countdown is set by hand must at
// once show the matching frame, without having been drawn through the earlier ones.
TEST(DrawSystemFrames, ADyingModelShowsItsDeathAtTheTimeItHasBeenDying)
{
    DrawScene s;
    const art::ModelResources* truck = s.sample("truck");
    art::ModelActionAnimation* death = s.action(truck, ModelAction::Death);
    const float destruction = truck->getModelSpec().getDestructionTime();
    const float duration = death->getDuration();
    ASSERT_GT(destruction, 0.1f);
    struct Case {
        float countdown;
        float time;
        uint8_t opacity;
    };
    // The time is held below the duration by a millionth, so that a long countdown stays on the
    // last frame instead of running off the end. Below zero the countdown no longer adds to the
    // time, which stops at the destruction time. The fade then begins: at -1 the formula exceeds
    // one and the opacity stays 255, while at -10 it is 1 - 8 / 16.66667 = 0.52, and 255 x 0.52 =
    // 132.6 gives 132.
    const Case cases[] = {
        { destruction, 0.0f, 255 },
        { destruction - 0.05f, 0.05f, 255 },
        { destruction - 0.2f, std::min(duration - 0.000001f, 0.2f), 255 },
        // Once the countdown is over: the last frame, and the fade of kind 0.
        { -1.0f, std::min(duration - 0.000001f, destruction), 255 },
        { -10.0f, std::min(duration - 0.000001f, destruction),
            static_cast<uint8_t>(std::floor(255.0f * ((-10.0f + 2.0f) / 16.66667f + 1.0f))) },
    };
    uint32_t id = 200;
    for (const Case& c : cases) {
        s.add(id, truck, s.hexCentre(kHex), Vec2(0, 1));
        auto remnant = std::make_unique<components::RemnantComponent>();
        remnant->timer = c.countdown;
        s.sim.entityManager.addComponent(std::move(remnant), id);
        s.step();
        EXPECT_EQ(s.shown(id), death->getFrameAtTime(Vec2(0, 1), c.time)) << "countdown " << c.countdown;
        EXPECT_EQ(s.sprite(id)->getOpacity(), c.opacity) << "countdown " << c.countdown;
        EXPECT_TRUE(s.draw(id).modelChanged) << "a dying model is redrawn in every update";
        ++id;
    }
}

// The fallback for models without a Death action. Two sprites then share the place, the model
// fading out and the tile fading in, and the tile's name is first replaced by a variant that suits
// the ground it lies on.
TEST(DrawSystemFrames, AModelWithoutADeathLeavesItsSubstitutedRemnantTile)
{
    DrawScene s;
    // The Idle entry gives the model an action without giving it a death, so it is the missing
    // Death that matters and not an empty list of actions. The second model below covers the empty
    // list.
    const art::ModelResources* wreck = s.model(
        R"({"basetexturename": "truck", "actions": {"Idle": "Idle"}, "remnanttile": "wreck01.png", "destruction-time": 1000})");
    // This tile is named but found in no sheet. A remnant sprite is still made for the entity, so
    // code that asks for it gets an object and has to look at its visibility.
    const art::ModelResources* lost
        = s.model(R"({"basetexturename": "truck", "actions": {}, "remnanttile": "no-such-wreck.png"})");
    const Vec2 at = s.hexCentre(kHex);
    s.add(200, wreck, at, Vec2(1, 0));
    s.add(201, lost, s.hexCentre(kHex + 1), Vec2(1, 0));
    for (uint32_t id : { 200u, 201u }) {
        auto remnant = std::make_unique<components::RemnantComponent>();
        remnant->timer = 0.25f;
        s.sim.entityManager.addComponent(std::move(remnant), id);
    }
    s.step();
    engine::Sprite* tile = s.system.getRemnantSprite(200);
    ASSERT_NE(tile, nullptr);
    // The crossroads lies on green ground: its wrecks are the green ones.
    EXPECT_EQ(tile->getSpriteFrame(), s.headless.spriteFrames().getSpriteFrameByName("wreck01-green.png"));
    EXPECT_TRUE(tile->isVisible());
    // The expected place is built from the hex spacing: the map position is scaled to pixels and
    // rounded to a whole one, then moved by half a pixel if the frame's untrimmed width is odd,
    // which keeps the art's pixels aligned with the screen's.
    const Vec2 spacing = s.sim.mod.getHexSpacing();
    const float z = s.ground(at);
    const engine::Size size = tile->getSpriteFrame()->getOriginalSizeInPixels();
    const float half = static_cast<long>(std::nearbyint(size.width)) % 2 != 0 ? 0.5f : 0.0f;
    EXPECT_FLOAT_EQ(tile->getPosition().x, std::nearbyint(spacing.x * at.x) + half);
    // The order falls as y grows, so things further up the map are drawn first. The added 1.0
    // sorts the tile a whole unit of y further back than a model standing on the same spot, whose
    // order uses at.y alone, so a wreck lies under units that cross it.
    EXPECT_EQ(tile->getLocalZOrder(), static_cast<int>(-spacing.y * (at.y + 1.0f - z)));
    // The model shows its standing frame and fades as the tile appears (kinds 1 and 2).
    EXPECT_EQ(s.shown(200), s.standing(wreck)->getFrame(DrawSystem::standingIndex(Vec2(1, 0), 6)));
    // With 0.25 left on the countdown the model has a quarter of its opacity and the tile the
    // other three quarters: 63.75 and 191.25, cut down to 63 and 191. The two fades are
    // complementary, so changing one kind alone would make the spot flash or go dim.
    EXPECT_EQ(s.sprite(200)->getOpacity(), static_cast<uint8_t>(std::floor(255.0f * 0.25f)));
    EXPECT_EQ(tile->getOpacity(), static_cast<uint8_t>(std::floor(255.0f * 0.75f)));
    // A tile the sheets lack is hidden.
    ASSERT_NE(s.system.getRemnantSprite(201), nullptr);
    EXPECT_FALSE(s.system.getRemnantSprite(201)->isVisible());
}

// A constant idle keeps its time in the draw state and not in an action state. It needs no
// countdown to start it and has no end at which something else could follow.
TEST(DrawSystemFrames, AConstantIdleModelRunsItsIdleForEver)
{
    DrawScene s;
    const art::ModelResources* flag
        = s.model(R"({"basetexturename": "truck", "actions": {"Idle": "Idle"}, "constant-idle": true})");
    s.add(200, flag, s.hexCentre(kHex), Vec2(0, 1));
    art::ModelActionAnimation* idle = s.action(flag, ModelAction::Idle);
    const float duration = idle->getDuration();
    float expected = 0;
    for (int i = 0; i < 30; ++i) {
        s.step();
        expected += DrawScene::kStep / 10.0f;
        // The overshoot is carried into the next round by subtracting the duration. Resetting to
        // zero instead would lose a fraction on each round, and the tolerance below would show it.
        if (expected >= duration)
            expected -= duration;
        EXPECT_NEAR(s.draw(200).drawState.idleTime(), expected, 1e-5f) << "step " << i;
        EXPECT_EQ(s.shown(200), idle->getFrameAtTime(Vec2(0, 1), s.draw(200).drawState.idleTime()));
        EXPECT_TRUE(s.draw(200).modelChanged);
    }
    // Acting does not stop a constant idle.
    s.turns().activeEntities.insert(200);
    s.step();
    EXPECT_TRUE(s.draw(200).modelChanged);
}

// ---------------------------------------------------------------- placement

TEST(DrawSystemPlacement, AircraftAreDrawnAboveTheGroundWithTheirShadowOnIt)
{
    // The scene is built twice, the second time with a patch that sets the height projection to
    // zero. Ground models then lose their shift for elevation, while aircraft must keep theirs, so
    // the two projections have to be read separately.
    for (const char* patch : { "", "draw/mod-top-down.json" }) {
        SCOPED_TRACE(*patch ? patch : "sample mod");
        DrawScene s(patch);
        const art::ModelResources* truck = s.sample("truck");
        // Both trucks stand over the same spot and differ in height and movement ability, so each
        // difference in place or order comes from flying.
        const Vec2 at = s.hexCentre(kHex);
        const float g = s.ground(at);
        s.add(200, truck, at, Vec2(0, 1), 3.0f);
        s.add(201, truck, at, Vec2(0, 1));
        // Height alone makes a model airborne for its frames, but the shadow hangs on the ability
        // to fly. This must be added before ensureShadow is called, which otherwise makes nothing,
        // as the second truck shows.
        auto mobility = std::make_unique<components::MobilityComponent>();
        mobility->setMovementAbility(&s.sim.airMovement, s.sim.airMovement.getKind());
        s.sim.entityManager.addComponent(std::move(mobility), 200);
        s.system.ensureShadow(200);
        s.system.ensureShadow(201);
        ASSERT_NE(s.system.getShadowSprite(200), nullptr);
        EXPECT_EQ(s.system.getShadowSprite(201), nullptr) << "ground models have no shadow";
        // The first update starts the flight's walk, the second draws it.
        s.step();
        s.step();
        const Vec2 spacing = s.sim.mod.getHexSpacing();
        const float air = s.sim.mod.getAirElevationProjection();
        const float elevation = s.sim.mod.getHeightProjection();
        ASSERT_GT(air, 0.0f) << "the air projection stays with a top-down camera";
        if (*patch) {
            EXPECT_EQ(elevation, 0.0f);
        }
        engine::Sprite* plane = s.sprite(200);
        engine::Sprite* truckSprite = s.sprite(201);
        // Works out the half pixel an odd untrimmed size adds, separately for width and height. It
        // takes the sprite's current frame because the flying truck shows a walking frame and the
        // other a standing one, and their sizes may differ in parity.
        auto halfOf = [](engine::Sprite* sprite) {
            const engine::Size size = sprite->getSpriteFrame()->getOriginalSizeInPixels();
            return Vec2(static_cast<long>(std::nearbyint(size.width)) % 2 != 0 ? 0.5f : 0.0f,
                static_cast<long>(std::nearbyint(size.height)) % 2 != 0 ? 0.5f : 0.0f);
        };
        const Vec2 half = halfOf(plane);
        EXPECT_FLOAT_EQ(
            plane->getPosition().y, std::nearbyint(spacing.y * (at.y + (g + 3.0f) * air)) + half.y);
        // The aircraft is sorted by its own height, and the extra 10000 lifts it above the band
        // that ground models use. Without it, an aircraft could be drawn behind a unit standing
        // nearer the bottom of the map.
        EXPECT_EQ(plane->getLocalZOrder(), static_cast<int>(-spacing.y * (at.y - (g + 3.0f)) + 10000.0f));
        EXPECT_FLOAT_EQ(truckSprite->getPosition().y,
            std::nearbyint(spacing.y * (at.y + g * elevation)) + halfOf(truckSprite).y);
        EXPECT_EQ(truckSprite->getLocalZOrder(), static_cast<int>(-spacing.y * (at.y - g)));
        EXPECT_GT(plane->getLocalZOrder(), truckSprite->getLocalZOrder());

        engine::Sprite* shadow = s.system.getShadowSprite(200);
        EXPECT_TRUE(shadow->isVisible());
        EXPECT_EQ(shadow->getSpriteFrame(), plane->getSpriteFrame());
        EXPECT_EQ(shadow->getColor(), engine::Color3B(0, 0, 0));
        EXPECT_EQ(shadow->getOpacity(), 127);
        // The shadow uses the ground height with the air projection, so it shares the aircraft's
        // scale and the gap between the two is exactly the height flown. The expected place
        // carries no half pixel, unlike the aircraft's own.
        EXPECT_FLOAT_EQ(shadow->getPosition().y, std::nearbyint(spacing.y * (at.y + g * air)));
        // No offset here: the shadow sorts like a model on the ground and lies among the units
        // below, although its frame is the aircraft's.
        EXPECT_EQ(shadow->getLocalZOrder(), static_cast<int>(-spacing.y * (at.y - g)));
    }
}

// Checks the rounding that the placement tests above take for granted. The model is drawn once to
// obtain a real frame, and that frame's texture and rectangle are then reused under invented
// sizes.
TEST(DrawSystemPlacement, OddUntrimmedFramesMoveByHalfAPixel)
{
    DrawScene s;
    const art::ModelResources* truck = s.sample("truck");
    const Vec2 at = s.hexCentre(kHex);
    s.add(200, truck, at, Vec2(0, 1));
    s.step();
    engine::Sprite* sprite = s.sprite(200);
    engine::SpriteFrame* standing = sprite->getSpriteFrame();
    ASSERT_NE(standing, nullptr);
    const Vec2 spacing = s.sim.mod.getHexSpacing();
    // The place before the half pixel. It is worked out once, since the unit does not move and the
    // cases differ in frame size alone.
    const Vec2 whole(std::nearbyint(spacing.x * at.x),
        std::nearbyint(spacing.y * (at.y + s.ground(at) * s.sim.mod.getHeightProjection())));
    struct Case {
        float width;
        float height;
        Vec2 offset;
    };
    // The size is rounded before its parity is taken: 40.6 becomes 41, which is odd and adds half
    // a pixel, while 30.2 becomes 30 and adds none. Cutting the size off instead would make the
    // first one 40 and leave it unmoved.
    const Case cases[] = {
        { 40, 30, Vec2(0, 0) },
        { 41, 30, Vec2(0.5f, 0) },
        { 40, 31, Vec2(0, 0.5f) },
        { 41, 31, Vec2(0.5f, 0.5f) },
        { 40.6f, 30.2f, Vec2(0.5f, 0) },
    };
    // Frames of the same texture that differ only in their untrimmed size; the model
    // keeps the frame it has (no redraw flag), so only placement runs.
    for (const Case& c : cases) {
        engine::RefPtr<engine::SpriteFrame> frame = engine::SpriteFrame::create(standing->getTexture(),
            standing->getRectInPixels(), false, Vec2(0, 0), engine::Size(c.width, c.height));
        sprite->setSpriteFrame(frame.get());
        s.step();
        EXPECT_EQ(sprite->getPosition(), whole + c.offset) << c.width << " x " << c.height;
    }
}

// ---------------------------------------------------------------- visibility

TEST(DrawSystemVisibility, WhatHidesAModel)
{
    // The arrange function is run after the rifle squad with the given id has been placed and
    // before the first drawing. It may therefore replace or remove components freely without a
    // frame of the earlier state having been shown.
    struct Case {
        const char* name;
        std::function<void(DrawScene&, uint32_t)> arrange;
        bool shown;
    };
    // An enemy on a hex the local side does not see.
    const auto fog = [](DrawScene& s, uint32_t id) {
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = 1;
        s.sim.entityManager.addComponent(std::move(allegiance), id);
        auto* side = s.sim.entityManager.get<components::SideComponent>(0);
        const auto* position = s.sim.entityManager.get<components::PositionComponent>(id);
        // The hex is looked up from the entity's position at the moment of the call. A case that
        // also moves the entity has to do so first, or the fog would be laid on the hex it came
        // from.
        const int32_t hex = s.sim.getWorld()->getGrid().getHexIndexAt(Vec2(position->x, position->y));
        // The whole map is seen except that one hex, so the fog that hides the unit cannot be the
        // doing of its surroundings.
        side->visibility.assign(static_cast<size_t>(s.sim.getWorld()->getHexCount()), true);
        side->visibility[static_cast<size_t>(hex)] = false;
    };
    // Returns an arranging function for an aircraft at a given point, one and a half units above
    // the ground there. The point is chosen by the case, because sight of an aircraft depends on
    // where the local side's units stand.
    const auto flying = [](Vec2 at) {
        return [at](DrawScene& s, uint32_t id) {
            auto* position = s.sim.entityManager.get<components::PositionComponent>(id);
            position->x = at.x;
            position->y = at.y;
            position->z = s.ground(at) + 1.5f;
            auto mobility = std::make_unique<components::MobilityComponent>();
            mobility->setMovementAbility(&s.sim.airMovement, s.sim.airMovement.getKind());
            s.sim.entityManager.addComponent(std::move(mobility), id);
        };
    };
    // The squad is linked to a second truck on the same hex. The attached flag separates a part
    // fixed to the outside, such as a turret, from cargo inside: with the same closed transport
    // the first stays visible and the second goes.
    const auto carried = [](bool cv, bool attached) {
        return [cv, attached](DrawScene& s, uint32_t id) {
            s.add(300, s.sample("truck"), s.hexCentre(kHex), Vec2(0, 1));
            s.link(300, id, attached);
            auto& links = *s.sim.entityManager.get<components::ChildLinksComponent>(300);
            links.transporter = true;
            links.cv = cv;
        };
    };
    // Sets the scene in the pregame deployment of turn 2. A unit is shown if it has a deployment
    // of its own for that turn or an earlier one and belongs to the local side: turn 3 is not yet
    // due, turn 2 is. An enemy due on turn 1 stays hidden, and so does a unit without a
    // deployment.
    const auto deployment = [](int turn, uint32_t side, bool withDeployment) {
        return [=](DrawScene& s, uint32_t id) {
            // The local side sees the whole map: only the deployment decides.
            auto* own = s.sim.entityManager.get<components::SideComponent>(0);
            own->visibility.assign(static_cast<size_t>(s.sim.getWorld()->getHexCount()), true);
            s.turns().deploying = true;
            s.turns().stage = components::TurnCounterStage::Pregame;
            s.turns().gameTurn = 2;
            auto allegiance = std::make_unique<components::AllegianceComponent>();
            allegiance->side = side;
            s.sim.entityManager.addComponent(std::move(allegiance), id);
            if (withDeployment) {
                auto deploy = std::make_unique<components::DeploymentComponent>();
                deploy->turn = turn;
                s.sim.entityManager.addComponent(std::move(deploy), id);
            }
        };
    };
    const Case cases[] = {
        { "nothing hides it", [](DrawScene&, uint32_t) {}, true },
        { "its own hidden flag", [](DrawScene& s, uint32_t id) { s.draw(id).drawState.flag = true; }, false },
        { "an enemy in the fog", fog, false },
        { "an enemy in the fog, drawn in fog",
            [&](DrawScene& s, uint32_t id) {
                fog(s, id);
                s.draw(id).visibleInFog = true;
            },
            true },
        // Beside the blue squad at (2.3, 6): an aircraft in sight shows through the fog.
        { "an aircraft in sight in the fog",
            [&](DrawScene& s, uint32_t id) {
                // Flying comes before the fog for the reason given at the fog's hex lookup. This
                // aircraft and the next differ in their position alone, so the outcome rests on
                // whether a unit of the local side has it in sight.
                flying(Vec2(2.8868f, 7.0f))(s, id);
                fog(s, id);
            },
            true },
        { "an aircraft out of sight in the fog",
            [&](DrawScene& s, uint32_t id) {
                flying(Vec2(18.4752f, 8.0f))(s, id);
                fog(s, id);
            },
            false },
        { "no allegiance in the fog",
            [&](DrawScene& s, uint32_t id) {
                // The fog is laid as usual, then the allegiance it gave is taken away again. What
                // remains is an unseen hex with an entity that belongs to nobody, and that is
                // drawn.
                fog(s, id);
                s.sim.entityManager.removeComponent(id, components::ComponentType::Allegiance);
            },
            true },
        { "in concealing cover",
            [](DrawScene& s, uint32_t) {
                // The cover is an entity of its own, put on the same hex as the unit. Nothing
                // links the two, so the drawing has to find the cover through the position they
                // share.
                EXPECT_TRUE(s.sim.entityManager.createEntity(310, state::SpawnType::ScriptSpawn));
                const Vec2 at = s.hexCentre(kHex);
                s.sim.entityManager.addComponent(
                    std::make_unique<components::PositionComponent>(at.x, at.y, 0.0f), 310);
                auto cover = std::make_unique<components::CoverComponent>();
                cover->ch = true;
                s.sim.entityManager.addComponent(std::move(cover), 310);
            },
            false },
        { "in cover that does not conceal",
            [](DrawScene& s, uint32_t) {
                // The same cover entity with its component left at the defaults, so that the
                // presence of cover by itself is shown not to hide a unit.
                EXPECT_TRUE(s.sim.entityManager.createEntity(310, state::SpawnType::ScriptSpawn));
                const Vec2 at = s.hexCentre(kHex);
                s.sim.entityManager.addComponent(
                    std::make_unique<components::PositionComponent>(at.x, at.y, 0.0f), 310);
                s.sim.entityManager.addComponent(std::make_unique<components::CoverComponent>(), 310);
            },
            true },
        { "off the map and still",
            [](DrawScene& s, uint32_t id) {
                auto* position = s.sim.entityManager.get<components::PositionComponent>(id);
                position->x = -50.0f;
                s.setVelocity(id, engine::Vec3());
            },
            false },
        { "off the map and moving",
            [](DrawScene& s, uint32_t id) {
                // The position is as far outside as in the case above, and the velocity is what
                // differs. Units entering or leaving the map have to stay visible while they move
                // across its edge.
                auto* position = s.sim.entityManager.get<components::PositionComponent>(id);
                position->x = -50.0f;
                s.setVelocity(id, engine::Vec3(1, 0, 0));
            },
            true },
        { "carried in a closed transport", carried(false, false), false },
        { "carried in an open transport", carried(true, false), true },
        { "attached to a closed transport", carried(false, true), true },
        { "deploying, not yet due", deployment(3, 0, true), false },
        { "deploying, due", deployment(2, 0, true), true },
        { "deploying, an enemy", deployment(1, 1, true), false },
        { "deploying, without a deployment", deployment(1, 0, false), false },
        { "deploying, due but hidden",
            [&](DrawScene& s, uint32_t id) {
                // The deployment alone would show this unit, as the earlier case that is due
                // proves. The hidden flag must still win, so the two checks are combined and
                // neither replaces the other.
                deployment(1, 0, true)(s, id);
                s.draw(id).drawState.flag = true;
            },
            false },
    };
    // Every case gets a fresh scene, because the arrangements change the side's sight, the turn
    // and extra entities such as 300 and 310 that would leak into the next.
    for (const Case& c : cases) {
        DrawScene s;
        s.add(200, s.sample("rifle-squad"), s.hexCentre(kHex), Vec2(0, 1));
        c.arrange(s, 200);
        s.step();
        // A hidden unit still has a sprite, merely an invisible one. Asserting that first keeps a
        // missing sprite from being taken for a hidden model and stops the next line from
        // following a null pointer.
        ASSERT_NE(s.sprite(200), nullptr) << c.name;
        EXPECT_EQ(s.sprite(200)->isVisible(), c.shown) << c.name;
    }
}

// Hiding is inherited through the chain of links. An attached part is not hidden by a closed
// transport directly, as the table above shows, but here its parent is inside one, so the check
// has to climb further than one link.
TEST(DrawSystemVisibility, ACarrierInsideAClosedTransportHidesWhatItCarries)
{
    DrawScene s;
    const art::ModelResources* truck = s.sample("truck");
    s.add(300, truck, s.hexCentre(kHex), Vec2(0, 1));
    s.add(301, truck, s.hexCentre(kHex), Vec2(0, 1));
    s.add(302, s.sample("rifle-squad"), s.hexCentre(kHex), Vec2(0, 1));
    s.link(300, 301, false);
    s.link(301, 302, true);
    auto& outer = *s.sim.entityManager.get<components::ChildLinksComponent>(300);
    outer.transporter = true;
    s.step();
    EXPECT_FALSE(s.sprite(301)->isVisible());
    EXPECT_FALSE(s.sprite(302)->isVisible()) << "a part of a carried unit is inside too";
    // Changing the outer transport's flag is enough to bring both back on the next update; no link
    // is touched, so the visibility must be worked out anew and not remembered from the time of
    // loading.
    outer.cv = true;
    s.step();
    EXPECT_TRUE(s.sprite(301)->isVisible());
    EXPECT_TRUE(s.sprite(302)->isVisible());
}

// Changes everything the drawing would react to while the capture setting is on: the hidden flag,
// the facing, the position and a new entity. None of it may show until the setting is off, and
// then it must all take effect.
TEST(DrawSystemVisibility, AutomaticMapCaptureFreezesTheDrawing)
{
    DrawScene s;
    const art::ModelResources* truck = s.sample("truck");
    s.add(200, truck, s.hexCentre(kHex), Vec2(0, 1));
    s.step();
    engine::Sprite* sprite = s.sprite(200);
    // The position is copied, because the sprite it belongs to is the object that must be shown
    // not to have moved.
    const Vec2 before = sprite->getPosition();
    engine::SpriteFrame* frame = sprite->getSpriteFrame();
    s.headless.settings().setBool("auto-map-capture", true);
    s.draw(200).drawState.flag = true;
    auto* facing = s.sim.entityManager.get<components::FacingComponent>(200);
    facing->x = 1;
    facing->y = 0;
    s.sim.entityManager.get<components::PositionComponent>(200)->x += 1.0f;
    s.add(201, truck, s.hexCentre(kHex + 1), Vec2(0, 1));
    s.redraw(200);
    EXPECT_EQ(sprite->getPosition(), before);
    EXPECT_EQ(sprite->getSpriteFrame(), frame);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(s.sprite(201), nullptr) << "no sprite is made";
    s.headless.settings().setBool("auto-map-capture", false);
    s.step();
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_NE(sprite->getSpriteFrame(), frame);
    // Only the last step of a frame draws.
    s.draw(200).drawState.flag = false;
    // The first argument says that more updates follow in this frame. The flag was cleared just
    // before, so an update that did draw would make the sprite visible again.
    s.system.update(true, DrawScene::kStep);
    EXPECT_FALSE(sprite->isVisible());
}

// ---------------------------------------------------------------- events

TEST(DrawSystemEvents, PreFireStartsTheActionOfTheWeapon)
{
    struct Case {
        const char* weapon;
        int action; // -1: none
    };
    // The minefield is a close weapon that strikes no blow.
    const Case cases[] = { { "rifle", kShootDrawSystem }, { "tank-gun", kShootDrawSystem }, { "bayonet", kMeleeDrawSystem },
        { "minefield", -1 }, { "no-such-weapon", -1 } };
    DrawScene s;
    // The model has both actions, drawn with the same art, so a missing action cannot be the
    // reason that nothing starts, and the action number is the only thing that tells a blow from a
    // shot.
    const art::ModelResources* melee
        = s.model(R"({"basetexturename": "infantry", "actions": {"Shoot": "Shoot", "Melee": "Shoot"}})");
    uint32_t id = 200;
    for (const Case& c : cases) {
        s.add(id, melee, s.hexCentre(kHex), Vec2(0, 1));
        // Cleared so that the check below shows the event itself asking for the redraw. The hit
        // event, tested further on, deliberately leaves the flag alone.
        s.draw(id).modelChanged = false;
        s.sim.eventManager.raise(
            scripting::EventArgsUUSII(scripting::EventId::PreFire, id, 0, c.weapon, 0, 8));
        const DrawSystem::ActionState* state = s.system.getActionState(id);
        if (c.action < 0) {
            EXPECT_EQ(state, nullptr) << c.weapon;
        } else {
            ASSERT_NE(state, nullptr) << c.weapon;
            EXPECT_EQ(state->action, c.action) << c.weapon;
            EXPECT_EQ(state->speed, 8) << c.weapon;
            EXPECT_TRUE(s.draw(id).modelChanged) << c.weapon;
        }
        ++id;
    }
}

// A unit made of figures has no model of its own, so the shot is passed on to its children. The
// formation layout says by position which of them take part: the first and third entries are
// marked, the second is not, and the fourth child has no entry at all.
TEST(DrawSystemEvents, TheFiguresMarkedForCombatShootTogether)
{
    DrawScene s;
    const art::ModelResources* rifleman = s.sample("rifle-squad");
    FormationLayout layout(
        { { engine::Vec3(), true, false }, { engine::Vec3(), false, true }, { engine::Vec3(), true, false } },
        "test-line", "test", false);
    // Only the bare entity is created, without a model. The event names this entity, and whatever
    // plays must therefore have been handed down through the links.
    EXPECT_TRUE(s.sim.entityManager.createEntity(300, state::SpawnType::ScriptSpawn));
    for (uint32_t child : { 301u, 302u, 303u, 304u }) {
        s.add(child, rifleman, s.hexCentre(kHex), Vec2(0, 1));
        s.link(300, child);
    }
    // The component points at the local layout, which has to stay alive while the events are
    // raised. Links and entries are matched by index, so the order in which the children were
    // linked above is part of the test.
    s.sim.entityManager.get<components::ChildLinksComponent>(300)->formationLayout = &layout;
    s.sim.eventManager.raise(scripting::EventArgsUUSII(scripting::EventId::PreFire, 300, 0, "rifle", 0, 1));
    EXPECT_NE(s.system.getActionState(301), nullptr);
    EXPECT_EQ(s.system.getActionState(302), nullptr);
    EXPECT_NE(s.system.getActionState(303), nullptr);
    EXPECT_EQ(s.system.getActionState(304), nullptr) << "a link without a figure";
    s.sim.eventManager.raise(scripting::EventArgsUUSII(scripting::EventId::PreFire, 300, 0, "bayonet", 0, 1));
    EXPECT_EQ(s.system.getActionState(302), nullptr) << "the infantry has no melee";
}

TEST(DrawSystemEvents, WhoIsShownTakingAHit)
{
    struct Case {
        const char* name;
        int type;
        int hitPoints;
        // Hexes left in the unit's path-move record; none when it has no tree.
        std::optional<std::vector<int32_t>> path;
        bool taken;
    };
    const std::vector<int32_t> ahead { kHex, kHex + 1 };
    // Three things suppress the reaction: the blow struck back, no hit points left, and hexes
    // still to walk. The last two cases separate a unit on the move from one whose path record
    // exists but is used up, since having a behaviour tree does not by itself mean moving.
    const Case cases[] = {
        { "a ranged hit", 0, 3, std::nullopt, true },
        { "a close-combat blow", 2, 3, std::nullopt, true },
        { "the blow struck back", 1, 3, std::nullopt, false },
        { "no hit points left", 0, 0, std::nullopt, false },
        { "moving along a path", 0, 3, ahead, false },
        { "at the end of its path", 0, 3, std::vector<int32_t> {}, true },
    };
    DrawScene s;
    uint32_t id = 200;
    for (const Case& c : cases) {
        s.add(id, s.sample("truck"), s.hexCentre(kHex), Vec2(0, 1));
        auto points = std::make_unique<components::HitPointsComponent>();
        points->current = c.hitPoints;
        s.sim.entityManager.addComponent(std::move(points), id);
        // The tree is added only for cases that name a path. An optional without a value means no
        // tree, while an empty list means a tree whose path is finished, and both must let the hit
        // show.
        if (c.path) {
            auto tree = std::make_unique<components::BehaviourTreeComponent>();
            behaviours::pathMoveData(*tree).hexes = c.path;
            s.sim.entityManager.addComponent(std::move(tree), id);
        }
        s.draw(id).modelChanged = false;
        s.sim.eventManager.raise(scripting::EventArgsHit(
            scripting::EventId::Hit, 10, id, "rifle", c.type, 0, 0, 0.0f, 0.0f, 0.0f, 1, 0));
        const DrawSystem::ActionState* state = s.system.getActionState(id);
        EXPECT_EQ(state != nullptr, c.taken) << c.name;
        if (state) {
            EXPECT_EQ(state->action, kTakenHit) << c.name;
        }
        EXPECT_FALSE(s.draw(id).modelChanged) << c.name << ": the hit shows at the next redraw";
        ++id;
    }
}

// The turret fires but the recoil distance is the hull's, weighted by how far the turret is turned
// away from the hull's facing. Hull and turret must receive the same distance, or the turret would
// slide off its hull while both are pushed.
TEST(DrawSystemEvents, TurretsPushTheirHullAndRecoilFadesOverElevenUpdates)
{
    DrawScene s;
    const art::ModelResources* hullModel = s.model(R"({"basetexturename": "tank", "recoil-distance": 0.9})");
    const art::ModelResources* turretModel = s.model(R"({"basetexturename": "tank-turret"})");
    struct Case {
        float degrees;
        float weight;
    };
    // The weight falls in steps from 1 to -1. At 80 degrees the recoil is 0.9 x 0.25 = 0.225. At
    // 110 it is 0.9 x -0.5 = -0.45, and because the direction stays pointing behind the hull, the
    // negative distance pushes it forward, away from a turret firing to the rear.
    const Case cases[]
        = { { 0, 1 }, { 50, 1 }, { 70, 0.5f }, { 80, 0.25f }, { 100, -0.25f }, { 110, -0.5f }, { 150, -1 } };
    uint32_t id = 200;
    for (const Case& c : cases) {
        const uint32_t hull = id++;
        const uint32_t turret = id++;
        s.add(hull, hullModel, s.hexCentre(kHex), Vec2(0, 1));
        // Degrees are counted clockwise from up the map, hence sine for x and cosine for y: 0
        // gives (0, 1), the hull's own facing.
        const float r = c.degrees * 3.14159265f / 180.0f;
        s.add(turret, turretModel, s.hexCentre(kHex), Vec2(std::sin(r), std::cos(r)));
        s.link(hull, turret);
        s.sim.eventManager.raise(
            scripting::EventArgsUUUS(scripting::EventId::Fire, turret, 1, 0, "tank-gun"));
        const DrawSystem::Recoil* recoil = s.system.getRecoil(hull);
        ASSERT_NE(recoil, nullptr) << c.degrees;
        EXPECT_NEAR(recoil->distance, 0.9f * c.weight, 1e-6f) << c.degrees;
        EXPECT_EQ(recoil->direction, Vec2(0, -1)) << c.degrees;
        ASSERT_NE(s.system.getRecoil(turret), nullptr);
        EXPECT_EQ(s.system.getRecoil(turret)->distance, recoil->distance);
    }

    // A model with a recoil of its own recoils along its own facing.
    s.add(250, hullModel, s.hexCentre(kHex), Vec2(1, 0));
    s.sim.eventManager.raise(scripting::EventArgsUUUS(scripting::EventId::Fire, 250, 1, 0, "tank-gun"));
    // Half the distance in the first update, the whole of it in the next two, then a ninth less
    // each time: 0.9 x 8 / 9 = 0.8, and so on down to 0.1.
    const float expected[] = { 0.45f, 0.9f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f };
    for (float e : expected) {
        Vec2 p(0, 0);
        // Each call counts as one update and moves the point it is given. The unit faces (1, 0),
        // so the shift is along negative x. The point starts at zero on each round, so the shift
        // is read on its own and does not add up.
        s.system.applyRecoil(250, p);
        EXPECT_NEAR(p.x, -e, 1e-5f);
        EXPECT_EQ(p.y, 0.0f);
    }
    EXPECT_EQ(s.system.getRecoil(250), nullptr) << "gone after eleven";
    Vec2 p(0, 0);
    // A call for a unit without recoil must leave the point as it is, since placement can ask for
    // units that have not fired.
    s.system.applyRecoil(250, p);
    EXPECT_EQ(p, Vec2(0, 0));
}

// The event carries one bit for each of the six hex directions the path will use. Art with twelve
// facings needs the doubled index, and also the odd facing between two neighbouring directions,
// which is shown while the unit turns from one to the other.
TEST(DrawSystemEvents, AMoveLoadsOnlyTheWalkingFacingsItWillShow)
{
    struct Case {
        uint32_t directions;
        std::vector<int> loaded;
    };
    // The tank walks in twelve facings; the turret's in six.
    const Case cases[] = {
        { 0b000011, { 0, 1, 2 } },
        { 0b000001, { 0 } },
        { 0b100001, { 0, 11, 10 } },
        { 0b001100, { 4, 5, 6 } },
    };
    for (const Case& c : cases) {
        DrawScene s;
        const art::ModelResources* tank
            = s.model(R"({"basetexturename": "tank", "actions": {"Walk": "Walk"}})");
        const art::ModelResources* turret
            = s.model(R"({"basetexturename": "tank-turret", "actions": {"Walk": "Walk"}})");
        art::ModelActionAnimation* tankWalk = s.action(tank, ModelAction::Walk);
        art::ModelActionAnimation* turretWalk = s.action(turret, ModelAction::Walk);
        ASSERT_EQ(tankWalk->getFacingCount(), 12);
        ASSERT_EQ(turretWalk->getFacingCount(), 6);
        s.add(200, tank, s.hexCentre(kHex), Vec2(0, 1));
        s.add(201, turret, s.hexCentre(kHex), Vec2(0, 1));
        s.link(200, 201);
        // Loading is recognised by a last use above zero. The clock is moved on first, since a use
        // recorded at time zero could not be told from none.
        s.clock.advanceNanoseconds(5000000000);
        s.sim.eventManager.raise(
            scripting::EventArgsUU(scripting::EventId::EntityWillMove, 200, c.directions));
        // All twelve facings are checked, so a facing loaded needlessly fails the test just as a
        // missing one does.
        for (int f = 0; f < 12; ++f) {
            const bool wanted = std::find(c.loaded.begin(), c.loaded.end(), f) != c.loaded.end();
            EXPECT_EQ(tankWalk->getLastUse(f) > 0, wanted)
                << "directions " << c.directions << ", facing " << f;
        }
        // The child gets the same event through its link. Its six facings match the direction bits
        // one to one, and no facing lies between them.
        for (int f = 0; f < 6; ++f)
            EXPECT_EQ(turretWalk->getLastUse(f) > 0, ((c.directions >> f) & 1u) != 0)
                << "turret, directions " << c.directions << ", facing " << f;
    }
}

// ---------------------------------------------------------------- idling

TEST(DrawSystemIdle, CountdownsComeFromThePresentationSource)
{
    std::vector<int> first;
    for (int run = 0; run < 2; ++run) {
        t2d::utils::presentationRandom().setSeed(77);
        DrawScene s;
        std::vector<int> countdowns;
        for (uint32_t id = 200; id < 240; ++id) {
            s.add(id, s.sample("rifle-squad"), s.hexCentre(kHex), Vec2(0, 1));
            s.sim.eventManager.raise(scripting::EventArgsUU(scripting::EventId::EntitySpawned, id, 2));
            ASSERT_NE(s.system.getIdleCountdown(id), nullptr);
            countdowns.push_back(*s.system.getIdleCountdown(id));
        }
        for (int c : countdowns) {
            EXPECT_GE(c, 384);
            EXPECT_LE(c, 1023);
        }
        // The largest must exceed the smallest, or a constant countdown inside the range would
        // pass the bounds above and all units would idle in step.
        EXPECT_GT(*std::max_element(countdowns.begin(), countdowns.end()),
            *std::min_element(countdowns.begin(), countdowns.end()));
        if (run == 0)
            first = countdowns;
        else
            EXPECT_EQ(countdowns, first) << "a seeded source gives the same countdowns";
    }
}

// After a load no spawn event announces the units, so scenarioLoaded has to hand out the
// countdowns itself. The entities cover a unit of three figures, a hull with an armed turret, a
// hull with an unarmed one, and a unit that already has a countdown.
TEST(DrawSystemIdle, ALoadGivesCountdownsToIdlersAndTurretCarriers)
{
    DrawScene s;
    const art::ModelResources* figure = s.sample("rifle-squad");
    const art::ModelResources* hull = s.model(R"({"basetexturename": "tank"})"); // no idle of its own
    const art::ModelResources* turret = s.sample("medium-tank-turret");
    EXPECT_TRUE(s.sim.entityManager.createEntity(300, state::SpawnType::ScriptSpawn));
    for (uint32_t child : { 301u, 302u, 303u }) {
        s.add(child, figure, s.hexCentre(kHex), Vec2(0, 1));
        s.link(300, child);
    }
    s.add(310, hull, s.hexCentre(kHex), Vec2(0, 1));
    s.add(311, turret, s.hexCentre(kHex), Vec2(0, 1));
    s.link(310, 311);
    // This weapon is the only difference between the two hulls, and it decides whether the hull
    // gets a countdown even though its model has no idle animation.
    s.sim.entityManager.addComponent(std::make_unique<components::RangedWeaponComponent>(), 311);
    s.add(320, hull, s.hexCentre(kHex), Vec2(0, 1));
    s.add(321, turret, s.hexCentre(kHex), Vec2(0, 1));
    s.link(320, 321);
    s.add(330, figure, s.hexCentre(kHex), Vec2(0, 1));
    // Set before the load is announced, to show that a countdown already there is left alone and
    // not drawn again.
    s.system.setIdleCountdown(330, 5);
    s.system.scenarioLoaded(*s.sim.getWorld());
    struct Case {
        uint32_t id;
        int low;
        int high; // 0: none
    };
    // For a unit of three figures the drawn value is multiplied by three, so it lies between 1152
    // and 3069. The unit as a whole then idles about as often as a single model does.
    const Case cases[] = {
        { 301, 3 * 384, 3 * 1023 }, // the figures of a unit of three idle a third as often
        { 303, 3 * 384, 3 * 1023 }, { 310, 384, 1023 }, // its turret has a weapon to look around with
        { 311, 384, 1023 }, { 320, 0, 0 }, // a turret without a weapon
        { 330, 5, 5 }, // kept
    };
    for (const Case& c : cases) {
        const int* countdown = s.system.getIdleCountdown(c.id);
        if (c.high == 0) {
            EXPECT_EQ(countdown, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(countdown, nullptr) << c.id;
        EXPECT_GE(*countdown, c.low) << c.id;
        EXPECT_LE(*countdown, c.high) << c.id;
    }
}

// A countdown of 1 runs out in the single update each case makes. Whether the unit may idle is
// decided at that moment, and a new countdown is drawn either way, so a refused unit waits its
// turn again instead of trying in each update.
TEST(DrawSystemIdle, AStandingUnitIdlesWhenItsCountdownRunsOut)
{
    struct Case {
        const char* name;
        Vec2 facing;
        bool onScreen;
        bool acting;
        bool idles;
    };
    // The facing of the second case has unit length but lies about 64 degrees clockwise from up,
    // some four degrees past the nearest hex facing, so a small deviation is already enough to
    // prevent the idling.
    const Case cases[] = {
        { "along a hex facing", staticmodel::vectorFromFacing(1), true, false, true },
        { "turned away from the hex facings", Vec2(0.9f, 0.43588989f), true, false, false },
        { "off screen", staticmodel::vectorFromFacing(1), false, false, false },
        { "busy with an action", staticmodel::vectorFromFacing(1), true, true, false },
    };
    for (const Case& c : cases) {
        DrawScene s;
        const art::ModelResources* rifleman = s.sample("rifle-squad");
        s.add(200, rifleman, s.hexCentre(kHex), c.facing);
        // Moves the upper corner of the visible area far below the map's coordinates, so the area
        // holds no unit. The unit itself stays as in the first case.
        if (!c.onScreen)
            s.camera.high = Vec2(-100, -100);
        if (c.acting)
            s.system.setActionState(200, { kShootDrawSystem, 0, 1 });
        s.system.setIdleCountdown(200, 1);
        s.step();
        const DrawSystem::ActionState* state = s.system.getActionState(200);
        // Tests for the idle action and not merely for some action, because the busy unit still
        // has its shot. The null check comes first, since a unit that does not idle may have no
        // state at all.
        EXPECT_EQ(state && state->action == kIdle, c.idles) << c.name;
        const int frames = s.action(rifleman, ModelAction::Idle)->getFrameCount();
        ASSERT_NE(s.system.getIdleCountdown(200), nullptr);
        // The length of the idle animation is added to the usual 384 to 1023, so the pause is
        // counted from the end of the animation and the next idle cannot cut into this one.
        EXPECT_GE(*s.system.getIdleCountdown(200), frames + 384) << c.name;
        EXPECT_LE(*s.system.getIdleCountdown(200), frames + 1023) << c.name;
    }
}

// The idle action is set directly, so the test does not wait for a countdown. It must survive the
// first update, which shows that it is the entry among the active entities that ends it in the
// second.
TEST(DrawSystemIdle, AnIdleAnimationStopsWhenTheUnitActs)
{
    DrawScene s;
    s.add(200, s.sample("rifle-squad"), s.hexCentre(kHex), Vec2(0, 1));
    s.system.setActionState(200, { kIdle, 0, 1 });
    s.step();
    ASSERT_NE(s.system.getActionState(200), nullptr);
    s.turns().activeEntities.insert(200);
    s.step();
    EXPECT_EQ(s.system.getActionState(200), nullptr);
}

// A hull without an idle of its own carrying a turret with a weapon: the turret looks around.
struct TurretScene : DrawScene {
    // The weapon on the turret is what allows the looking around, as the test of the load shows.
    // Both models stand on one hex and face up, so the hull adds no rotation and a link facing can
    // be compared directly with a facing on the map.
    TurretScene()
    {
        const art::ModelResources* hull = model(R"({"basetexturename": "tank"})");
        add(kHull, hull, hexCentre(kHex), Vec2(0, 1));
        add(kTurret, sample("medium-tank-turret"), hexCentre(kHex), Vec2(0, 1));
        link(kHull, kTurret);
        sim.entityManager.addComponent(std::make_unique<components::RangedWeaponComponent>(), kTurret);
    }
    // Returns a reference into the component, so that a test can turn the turret as the game would
    // by writing through it. Index 0 is the turret because it is the first child linked to the
    // hull.
    components::ChildLink& turretLink()
    {
        return sim.entityManager.get<components::ChildLinksComponent>(kHull)->links[0];
    }
    // Idles until the turret is drawn turning toward a target that shows another standing frame.
    bool lookAround(int frames)
    {
        // Targets are drawn at random, and one close to the present facing would fall on the same
        // standing frame, leaving nothing to see. Setting the countdown to 1 before each step
        // makes a new attempt at once; after 200 attempts the helper gives up and returns false,
        // which the callers assert on.
        const int straight = DrawSystem::standingIndex(turretLink().f, frames);
        for (int attempt = 0; attempt < 200; ++attempt) {
            system.setIdleCountdown(kHull, 1);
            step();
            const Vec2* target = system.getTurretIdleTarget(kHull);
            if (target && DrawSystem::standingIndex(*target, frames) != straight)
                return true;
        }
        return false;
    }
    static constexpr uint32_t kHull = 200;
    static constexpr uint32_t kTurret = 201;
};

// The angle in radians between two vectors of unit length, from their dot product. Rounding can
// push the product slightly past 1, where acos gives NaN and comparisons would fail for no visible
// reason, hence the clamp.
float angleBetween(Vec2 a, Vec2 b)
{
    return std::acos(std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f));
}

// Separates three facings: the one the game keeps in the link, the target the idling has chosen,
// and the one drawn on its way there. The last two belong to the draw system, and the queue
// through which the game is asked to turn a child must stay empty throughout.
TEST(DrawSystemIdle, TurretsLookAroundOnlyInTheDrawing)
{
    t2d::utils::presentationRandom().setSeed(5);
    TurretScene s;
    auto& queue = s.sim.behaviourTreeSystem.getChildRotationQueue();
    // Emptied first, so that whatever it holds at the end can only have been put there by the
    // looking around.
    queue.clear();
    const art::ModelResources* turret = s.sample("medium-tank-turret");
    const int frames = s.standing(turret)->getFrameCount();
    ASSERT_GE(frames, 24);
    const Vec2 saved = s.turretLink().f;
    ASSERT_TRUE(s.lookAround(frames));
    // Copied, because the system's target goes away once it is reached, and the comparisons after
    // the loop still need it. The drawn facing, in contrast, is followed by pointer, so each
    // step's progress is read through it.
    const Vec2 target = *s.system.getTurretIdleTarget(TurretScene::kHull);

    // The turret turns on screen at thirty degrees a second; the game is asked for nothing.
    const Vec2* drawn = s.system.getDrawnTurretFacing(TurretScene::kHull);
    ASSERT_NE(drawn, nullptr);
    float before = angleBetween(*drawn, target);
    s.step();
    // Thirty degrees are 0.5235988 radians, so one step covers that times the step's length. The
    // minimum allows for a turret that was closer to the target than one step and stops there
    // without overshooting.
    EXPECT_NEAR(
        before - angleBetween(*drawn, target), std::min(before, 0.5235988f * DrawScene::kStep), 1e-4f);
    int steps = 0;
    // The limit of 400 steps keeps a turret that never arrives from hanging the test; the check
    // after the loop then fails. Within the loop the angle may not grow, so a turret taking the
    // long way round is caught at once.
    while (s.system.getTurretIdleTarget(TurretScene::kHull) && ++steps < 400) {
        before = angleBetween(*drawn, target);
        s.step();
        EXPECT_LT(angleBetween(*drawn, target), before + 1e-6f);
    }
    EXPECT_EQ(s.system.getTurretIdleTarget(TurretScene::kHull), nullptr) << "the target is reached";
    // Arriving means within one degree, 0.0174533 radians, not an exact match.
    EXPECT_LT(angleBetween(*drawn, target), 0.0174533f);
    EXPECT_TRUE(queue.entries().empty());
    EXPECT_EQ(s.turretLink().f, saved) << "the saved link facing is the game's";
    // The hull faces up the map, so the link facing is the turret's facing on the map.
    EXPECT_EQ(s.shown(TurretScene::kTurret),
        s.standing(turret)->getFrame(DrawSystem::standingIndex(target, frames)));

    // Reached, the turret keeps looking there until the game turns it; then it shows the game's.
    s.step();
    ASSERT_NE(s.system.getDrawnTurretFacing(TurretScene::kHull), nullptr);
    // Stands for the game turning the turret, by an order for instance. The drawn facing must then
    // be dropped, so that the picture does not go on hiding where the turret really points.
    s.turretLink().f = Vec2(1, 0);
    s.step();
    EXPECT_EQ(s.system.getDrawnTurretFacing(TurretScene::kHull), nullptr);
    // Frame 0 belongs to the entity's own facing component, which is still up. The link was just
    // set to (1, 0), so the frame also shows which of the two values is drawn once the idling is
    // over.
    EXPECT_EQ(s.shown(TurretScene::kTurret), s.standing(turret)->getFrame(0))
        << "the turret's own facing, up";

    // A unit that acts stops looking around and shows its turret as the game holds it.
    ASSERT_TRUE(s.lookAround(frames));
    ASSERT_NE(s.system.getDrawnTurretFacing(TurretScene::kHull), nullptr);
    s.turns().activeEntities.insert(TurretScene::kHull);
    s.step();
    EXPECT_EQ(s.system.getTurretIdleTarget(TurretScene::kHull), nullptr);
    EXPECT_EQ(s.system.getDrawnTurretFacing(TurretScene::kHull), nullptr);
    EXPECT_EQ(s.shown(TurretScene::kTurret), s.standing(turret)->getFrame(0));
    EXPECT_TRUE(queue.entries().empty());
}

// Only windowed games draw, and only units on screen idle: what the drawing does may
// not reach the state, or peers and replays would part.
TEST(DrawSystemIdle, LookingAroundLeavesTheGameAsItWas)
{
    // What one run leaves behind: the state's hash, the same state as text, and whether the
    // drawing really departed from the game. Without the last, two runs in which nothing idled
    // would compare equal and prove nothing.
    struct Run {
        uint64_t hash = 0;
        std::string text;
        bool lookedAround = false;
    };
    // Both runs use the same seed and the same number of steps and differ in the countdown alone:
    // 1 makes the hull idle whenever it can, while a million cannot run out in one step and is set
    // afresh before each.
    auto run = [](bool idle) {
        t2d::utils::presentationRandom().setSeed(11);
        TurretScene s;
        Run result;
        for (int step = 0; step < 240; ++step) {
            s.system.setIdleCountdown(TurretScene::kHull, idle ? 1 : 1000000);
            // The system manager is updated here, not the draw system alone, so that a trace left
            // in the state would be taken up by the rules and could grow over the 240 steps.
            s.sim.systemManager.update(false, DrawScene::kStep);
            // More than 0.1 radians, nearly six degrees, between the drawn and the saved facing
            // counts as looking around, well above any rounding. The result is kept once true,
            // since the turret may be back by the end.
            if (const Vec2* drawn = s.system.getDrawnTurretFacing(TurretScene::kHull))
                result.lookedAround = result.lookedAround || angleBetween(*drawn, s.turretLink().f) > 0.1f;
        }
        result.hash = s.headless.stateHash();
        result.text = s.headless.writeText();
        return result;
    };
    const Run idling = run(true);
    const Run still = run(false);
    EXPECT_TRUE(idling.lookedAround) << "the drawn turret idled";
    EXPECT_FALSE(still.lookedAround);
    EXPECT_EQ(idling.hash, still.hash);
    EXPECT_EQ(idling.text, still.text);
}

// ---------------------------------------------------------------- the tables' ends

TEST(DrawSystemTables, ARemovedEntityLeavesNothingForTheNextOfItsId)
{
    DrawScene s;
    const art::ModelResources* hullModel = s.model(R"({"basetexturename": "tank", "recoil-distance": 0.5})");
    const art::ModelResources* turret = s.sample("medium-tank-turret");
    s.add(200, hullModel, s.hexCentre(kHex), Vec2(0, 1));
    s.add(201, turret, s.hexCentre(kHex), Vec2(0, 1));
    s.link(200, 201);
    s.sim.entityManager.addComponent(std::make_unique<components::RangedWeaponComponent>(), 201);
    // Stops at the first target the idling picks. A countdown of 1 gives an attempt in each
    // update, and the fifty attempts are a bound for the case that none succeeds.
    for (int attempt = 0; attempt < 50 && !s.system.getTurretIdleTarget(200); ++attempt) {
        s.system.setIdleCountdown(200, 1);
        s.system.update(false, DrawScene::kStep);
    }
    ASSERT_NE(s.system.getTurretIdleTarget(200), nullptr);
    s.sim.eventManager.raise(scripting::EventArgsUUUS(scripting::EventId::Fire, 200, 1, 0, "tank-gun"));
    ASSERT_NE(s.system.getRecoil(200), nullptr);
    s.system.setActionState(200, { kShootDrawSystem, 0, 1 });
    ASSERT_NE(s.sprite(200), nullptr);
    const size_t pooled = s.system.getPoolSize();
    s.sim.entityManager.destroyEntity(200, state::RemovalReason::ScriptRemoved);
    EXPECT_EQ(s.sprite(200), nullptr);
    EXPECT_EQ(s.system.getActionState(200), nullptr);
    EXPECT_EQ(s.system.getIdleCountdown(200), nullptr);
    EXPECT_EQ(s.system.getRecoil(200), nullptr) << "a new unit of this id would recoil without firing";
    EXPECT_EQ(s.system.getTurretIdleTarget(200), nullptr) << "or turn to the old target";
    EXPECT_EQ(s.system.getDrawnTurretFacing(200), nullptr) << "or draw the old turret's angle";
    // One entity was destroyed but two sprites come back, because the turret goes with the hull it
    // was linked to.
    EXPECT_EQ(s.system.getPoolSize(), pooled + 2) << "hull and turret sprites are pooled";

    // The next unit of the id is drawn with a pooled sprite and does not move.
    const size_t made = s.system.getSpriteCount();
    s.add(200, hullModel, s.hexCentre(kHex), Vec2(0, 1));
    s.step();
    EXPECT_EQ(s.system.getSpriteCount(), made);
    const Vec2 first = s.sprite(200)->getPosition();
    // A recoil left over from the old unit would shift the sprite by a different amount in
    // successive updates, so an unchanged position after the second step shows there is none.
    s.step();
    EXPECT_EQ(s.sprite(200)->getPosition(), first);
}

// Clearing the whole store is a different way out than destroying single entities, and it has to
// return shadows as well as models. The airborne truck with a shadow guarantees at least two
// sprites.
TEST(DrawSystemTables, ClearingTheStorePoolsEverySprite)
{
    DrawScene s;
    s.add(200, s.sample("truck"), s.hexCentre(kHex), Vec2(0, 1), 2.0f);
    auto mobility = std::make_unique<components::MobilityComponent>();
    mobility->setMovementAbility(&s.sim.airMovement, s.sim.airMovement.getKind());
    s.sim.entityManager.addComponent(std::move(mobility), 200);
    s.system.ensureShadow(200);
    s.step();
    const size_t made = s.system.getSpriteCount();
    ASSERT_GE(made, 2u);
    s.sim.entityManager.clear();
    EXPECT_EQ(s.system.getPoolSize(), made);
    // Pooled sprites stay attached to the layer for reuse, so they have to be made invisible or
    // the last picture of the cleared game would remain on screen.
    for (const auto& child : s.layer->getChildren())
        EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(s.system.getActionState(200), nullptr);
}

// The durations serve the rules, which need to know how long a shot takes and at what moment it
// counts. The test covers a hull that has to borrow from its turret, a tank with a shot of its
// own, and an entity without any model.
TEST(DrawSystemTables, AnimationDurationsAreTheLongestOfTheModelAndItsChildren)
{
    DrawScene s;
    const art::ModelResources* tank = s.sample("medium-tank");
    const art::ModelResources* turret = s.sample("medium-tank-turret");
    const art::ModelResources* noShoot = s.model(R"({"basetexturename": "tank", "actions": {}})");
    s.add(200, noShoot, s.hexCentre(kHex), Vec2(0, 1));
    s.add(201, turret, s.hexCentre(kHex), Vec2(0, 1));
    s.link(200, 201);
    s.add(202, tank, s.hexCentre(kHex), Vec2(0, 1));
    const float turretShoot = s.action(turret, ModelAction::Shoot)->getDuration();
    const float turretReload = s.action(turret, ModelAction::Reload)->getDuration();
    ASSERT_GT(turretShoot, 0.0f);
    EXPECT_FLOAT_EQ(s.system.getAnimationDuration(200, kShootDrawSystem), turretShoot);
    EXPECT_FLOAT_EQ(s.system.getAnimationDuration(200, kReload), turretReload);
    // An action that neither the model nor its children have takes no time, and neither does one
    // of an unknown entity. The caller gets zero in both cases and need not check beforehand.
    EXPECT_EQ(s.system.getAnimationDuration(200, kDoorOpen), 0.0f);
    EXPECT_EQ(s.system.getAnimationDuration(999, kShootDrawSystem), 0.0f);

    // What the attack actions read: with a model of its own, the firing moment of that
    // model; without, the children's.
    float eventTime = -1;
    const art::ModelActionAnimation* tankShoot = s.action(tank, ModelAction::Shoot);
    EXPECT_FLOAT_EQ(s.system.getAnimationDuration(202, kShootDrawSystem, eventTime), tankShoot->getDuration());
    // The firing moment is the attack frame's share of the duration, counted over one frame more
    // than there are. With an attack time of 2 in four frames lasting 1.0 it would be 2 / 5 = 0.4.
    // The melee moment below divides by the frame count itself, so the two formulas must not be
    // merged.
    EXPECT_FLOAT_EQ(eventTime,
        tankShoot->getDuration() * static_cast<float>(tank->getModelSpec().getShootAttackTime())
            / static_cast<float>(tankShoot->getFrameCount() + 1));
    // The draw component and the blueprint are both taken away, so that neither can supply a model
    // for the hull. The question then falls to the turret, whose own attack time and frame count
    // decide the moment.
    s.sim.entityManager.removeComponent(200, components::ComponentType::ModelDraw);
    s.sim.entityManager.setBlueprint(200, nullptr);
    const art::ModelActionAnimation* turretAnimation = s.action(turret, ModelAction::Shoot);
    EXPECT_FLOAT_EQ(s.system.getAnimationDuration(200, kShootDrawSystem, eventTime), turretShoot);
    EXPECT_FLOAT_EQ(eventTime,
        turretShoot * static_cast<float>(turret->getModelSpec().getShootAttackTime())
            / static_cast<float>(turretAnimation->getFrameCount() + 1));
    // The rules read the same through the entity queries: the simulation hands them its
    // own timings, so nothing of the drawing has to be handed over.
    float ruleTime = -1;
    EXPECT_FLOAT_EQ(s.sim.entityInfo.getAnimationDuration(202, kShootDrawSystem, ruleTime), tankShoot->getDuration());
    EXPECT_FLOAT_EQ(ruleTime,
        tankShoot->getDuration() * static_cast<float>(tank->getModelSpec().getShootAttackTime())
            / static_cast<float>(tankShoot->getFrameCount() + 1));
}

// Models that strike with the art of other actions: the infantry's shot, the blow landing
// at its second frame or at its end; the tank's longer reload, at its end.
struct MeleeModels {
    // The members are initialised in the order in which they are declared, so the models must stay
    // declared before the animations that are looked up from them.
    explicit MeleeModels(DrawScene& s)
        : early(s.model(
            R"({"basetexturename": "infantry", "actions": {"Melee": "Shoot"}, "melee-attack-time": 2})"))
        , whole(s.model(R"({"basetexturename": "infantry", "actions": {"Melee": "Shoot"}})"))
        , heavy(s.model(R"({"basetexturename": "tank", "actions": {"Melee": "Reload"}})"))
        , earlyAnimation(s.action(early, ModelAction::Melee))
        , heavyAnimation(s.action(heavy, ModelAction::Melee))
    {
    }
    // The moment of the blow is the attack frame's share of the whole animation: frame 2 of four
    // in an animation of 0.8 would land at 0.4. A model without an attack time has its blow at the
    // full duration instead.
    float earlyBlow() const
    {
        return 2.0f / static_cast<float>(earlyAnimation->getFrameCount()) * earlyAnimation->getDuration();
    }
    // The pointers come from the scene handed to the constructor and are not released here, so
    // this object has to be created after its scene and used only while the scene exists.
    const art::ModelResources* early;
    const art::ModelResources* whole;
    const art::ModelResources* heavy;
    art::ModelActionAnimation* earlyAnimation;
    art::ModelActionAnimation* heavyAnimation;
};

// A unit strikes once although several models may play, so the blow has to wait for the slowest of
// them. Duration and blow are two separate maxima and may come from different models.
TEST(DrawSystemTables, AMeleeBlowLandsWhenTheSlowestModelOfTheUnitStrikes)
{
    DrawScene s;
    const MeleeModels m(s);
    ASSERT_NE(m.earlyAnimation, nullptr);
    ASSERT_NE(m.heavyAnimation, nullptr);
    // With two frames or fewer, a blow at the second frame would coincide with the end of the
    // animation, and the first two cases could not be told apart. The assertion on the two
    // durations further down guards the maximum in the same way.
    ASSERT_GT(m.earlyAnimation->getFrameCount(), 2);
    const float infantry = m.earlyAnimation->getDuration();
    const float tank = m.heavyAnimation->getDuration();
    ASSERT_NE(infantry, tank);
    struct Child {
        const art::ModelResources* model;
        bool attached;
    };
    struct Case {
        const char* name;
        const art::ModelResources* own; // null: no model of its own
        std::vector<Child> children;
        float duration;
        float blow;
    };
    // In the fourth case both children share one duration, but the early blow and the blow at the
    // end differ. The expected value is the later one, which comes from the child that is not
    // attached, so loose children must be counted too.
    const Case cases[] = {
        { "at the attack frame", m.early, {}, infantry, m.earlyBlow() },
        { "without an attack frame, at the end", m.whole, {}, infantry, infantry },
        { "the own model and a child", m.early, { { m.heavy, true } }, std::max(infantry, tank),
            std::max(m.earlyBlow(), tank) },
        { "children only, one not attached", nullptr, { { m.early, true }, { m.whole, false } }, infantry,
            infantry },
        { "no melee anywhere", s.sample("rifle-squad"), { { s.sample("medium-tank"), true } }, 0.0f, 0.0f },
    };
    // Units and figures draw their ids from one counter, so a unit with two children uses three
    // ids and the next case starts behind them.
    uint32_t id = 300;
    for (const Case& c : cases) {
        const uint32_t unit = id++;
        if (c.own)
            s.add(unit, c.own, s.hexCentre(kHex), Vec2(0, 1));
        else
            EXPECT_TRUE(s.sim.entityManager.createEntity(unit, state::SpawnType::ScriptSpawn));
        for (const Child& child : c.children) {
            const uint32_t figure = id++;
            s.add(figure, child.model, s.hexCentre(kHex), Vec2(0, 1));
            s.link(unit, figure, child.attached);
        }
        // Preset to a value no animation can give, so that in the case without a melee the zero
        // must have been written by the call.
        float blow = -1;
        EXPECT_FLOAT_EQ(s.system.getAnimationDuration(unit, kMeleeDrawSystem, blow), c.duration) << c.name;
        EXPECT_FLOAT_EQ(blow, c.blow) << c.name;
    }
}

// The drawing and the rules answer every action of every kind of unit alike: a model of
// its own, children only (attached or not), and both.
TEST(DrawSystemTables, TheDrawSystemAnswersAsTheSimulationsTimings)
{
    DrawScene s;
    const art::ModelResources* tank = s.sample("medium-tank");
    const art::ModelResources* turret = s.sample("medium-tank-turret");
    const art::ModelResources* rifles = s.sample("rifle-squad");
    const MeleeModels m(s);
    s.add(200, tank, s.hexCentre(kHex), Vec2(0, 1));
    s.add(201, turret, s.hexCentre(kHex), Vec2(0, 1));
    s.link(200, 201);
    EXPECT_TRUE(s.sim.entityManager.createEntity(202, state::SpawnType::ScriptSpawn));
    s.add(203, m.early, s.hexCentre(kHex), Vec2(0, 1));
    s.add(204, m.heavy, s.hexCentre(kHex), Vec2(0, 1));
    s.link(202, 203);
    s.link(202, 204, false);
    s.add(205, rifles, s.hexCentre(kHex), Vec2(0, 1));
    s.add(206, m.whole, s.hexCentre(kHex), Vec2(0, 1));
    s.link(205, 206);
    // Counts the answers above zero. Without it the comparison would also pass if all three said
    // zero throughout, for instance because no model had been found.
    int answered = 0;
    for (uint32_t id = 200; id <= 206; ++id)
        for (int action = kIdle; action <= kDoorOpen; ++action) {
            // Three different starting values: if none of the calls wrote its moment, or one of
            // them left it alone, the comparisons below would fail instead of matching by chance.
            float drawn = -1;
            float ruled = -2;
            float timed = -3;
            const float drawnLength = s.system.getAnimationDuration(id, action, drawn);
            EXPECT_EQ(s.sim.entityInfo.getAnimationDuration(id, action, ruled), drawnLength)
                << "entity " << id << " action " << action;
            EXPECT_EQ(s.sim.animationTimings.getAnimationDuration(id, action, timed), drawnLength)
                << "entity " << id << " action " << action;
            EXPECT_EQ(ruled, drawn) << "entity " << id << " action " << action;
            EXPECT_EQ(timed, drawn) << "entity " << id << " action " << action;
            // The form without a moment is a separate overload, so it is compared on its own and
            // not taken to follow from the other.
            EXPECT_EQ(s.system.getAnimationDuration(id, action),
                s.sim.animationTimings.getAnimationDuration(id, action))
                << "entity " << id << " action " << action;
            answered += drawnLength > 0 ? 1 : 0;
        }
    EXPECT_GT(answered, 6) << "the models have animations to time";
}

// A melee blow falls when the strike the simulation times from the models lands, with or
// without a window; only entity queries with no timings at all let it fall at once.
TEST(DrawSystemEvents, TheMeleeBlowWaitsForTheTimedStrike)
{
    // The same fight is run with the timings in place and with them removed, which shows that the
    // delay comes from them and is not built into the action node.
    for (const bool timed : { true, false }) {
        SCOPED_TRACE(timed ? "the simulation's timings" : "no timings");
        DrawScene s;
        const MeleeModels m(s);
        constexpr uint32_t kAttacker = 200;
        constexpr uint32_t kTarget = 201;
        s.add(kAttacker, m.early, s.hexCentre(kHex), Vec2(0, 1));
        // Neighbour 0 lies up the map, the way the attacker faces, and the target faces back down.
        // The two are adjacent and already turned to each other, so no update is spent on moving
        // or turning.
        const staticmodel::Hex* next = s.sim.getWorld()->getHex(kHex)->getNeighbour(0);
        ASSERT_NE(next, nullptr);
        s.add(kTarget, m.whole, next->getPosition(), Vec2(0, -1));
        s.sim.entityManager.addComponent(std::make_unique<components::BehaviourTreeComponent>(), kAttacker);
        auto& tree = *s.sim.entityManager.get<components::BehaviourTreeComponent>(kAttacker);
        tree.order = std::make_shared<orders::MeleeOrder>(kAttacker, kTarget);
        if (!timed)
            s.sim.entityInfo.setAnimationTimings(nullptr);
        behaviours::BehaviourContext& context = s.sim.behaviourTreeSystem.getContext();
        context.closeAttackRequests.clear();
        const behaviours::CloseAttackAction node(1);
        int updates = 0;
        // Counts updates until the node asks for the attack. The limit keeps a node that never
        // strikes from looping for ever, and the node must report Running on each update,
        // including the one that strikes.
        while (context.closeAttackRequests.count() == 0 && updates < 1000) {
            EXPECT_EQ(
                node.update(tree, context, kAttacker, DrawScene::kStep), behaviours::NodeStatus::Running);
            ++updates;
        }
        // Put back before the assertions, since a failed ASSERT leaves the function at once and
        // would skip anything after it.
        s.sim.entityInfo.setAnimationTimings(&s.sim.animationTimings);
        ASSERT_EQ(context.closeAttackRequests.count(), 1u);
        EXPECT_EQ(context.closeAttackRequests.entries()[0].target, kTarget);
        // The first update announces; each later one counts a step down.
        const float waited = static_cast<float>(updates - 1) * DrawScene::kStep;
        if (!timed) {
            // One update to announce and one to strike: with no timings the countdown is over as
            // soon as it is first looked at.
            EXPECT_EQ(updates, 2);
            continue;
        }
        // The animation's moment times ten, because animations advance a tenth of the step in each
        // update. The rules count down in whole steps, so the blow falls at the first step on or
        // after this time and less than one step late: with a step of 0.1 and a countdown of 0.75
        // it would be 0.8.
        const float countdown = 10.0f * m.earlyBlow();
        // The countdown must be longer than one step, or the timed run could not be told from the
        // one without timings.
        ASSERT_GT(countdown, DrawScene::kStep);
        EXPECT_GE(waited, countdown);
        EXPECT_LT(waited, countdown + DrawScene::kStep + 1e-4f);
    }
}

} // namespace

namespace
{

// The crossroads sample as loaded: the blue truck carries a squad out of sight,
// and a unit standing in the sample's concealing cover is hidden.
TEST(DrawSystemVisibility, TheCrossroadsSampleHidesItsCarriedSquadAndWhatStandsInCover)
{
    // The ids the crossroads scenario gives to the blue truck, the squad it carries and the piece
    // of cover. If the sample is renumbered, the checks on links and cover below fail before any
    // drawing is tested.
    constexpr uint32_t kTruck = 16;
    constexpr uint32_t kCarried = 18;
    constexpr uint32_t kCover = 92;
    DrawScene s;
    auto& entities = s.sim.entityManager;
    const auto* links = entities.get<components::ChildLinksComponent>(kTruck);
    ASSERT_NE(links, nullptr);
    EXPECT_TRUE(links->transporter);
    EXPECT_FALSE(links->cv);
    // One seat taken by the squad, one free.
    ASSERT_EQ(links->links.size(), 2u);
    // The first seat names the squad, and the all-ones id in the second marks it as free. Neither
    // link is permanent, which is how a passenger differs from a part built on.
    EXPECT_EQ(links->links[0].entity, kCarried);
    EXPECT_FALSE(links->links[0].permanent);
    EXPECT_EQ(links->links[1].entity, 0xFFFFFFFFu);
    EXPECT_FALSE(links->links[1].permanent);
    ASSERT_NE(entities.get<components::ParentLinkComponent>(kCarried), nullptr);
    EXPECT_EQ(entities.get<components::ParentLinkComponent>(kCarried)->parent, kTruck);
    const auto* cover = entities.get<components::CoverComponent>(kCover);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->ch);

    // The headless load leaves the models to the drawing side.
    for (const auto& [id, name] : { std::pair { kTruck, "truck" }, std::pair { kCarried, "rifle-squad" } }) {
        // A draw component is added only where there is none, so one that the load did provide is
        // kept and just has its model set.
        if (!entities.get<components::ModelDrawComponent>(id))
            entities.addComponent(std::make_unique<components::ModelDrawComponent>(), id);
        s.draw(id).model = s.sample(name);
    }
    // The local side sees the whole map: only the transport and the cover hide.
    entities.get<components::SideComponent>(0)->visibility.assign(
        static_cast<size_t>(s.sim.getWorld()->getHexCount()), true);
    // The cover's hex is taken from the loaded game and not written down here. A negative index
    // would mean it stands on no hex, and the squad could not be placed with it.
    const int32_t coverHex = s.sim.positionInfo.getHexIndex(kCover);
    ASSERT_GE(coverHex, 0);
    s.add(200, s.sample("rifle-squad"), s.hexCentre(coverHex), Vec2(0, 1));
    // The control: the same squad model on an open hex, drawn in the same update. It has to be
    // visible, so the hiding of its twin can only come from the cover.
    s.add(201, s.sample("rifle-squad"), s.hexCentre(kHex), Vec2(0, 1));
    s.step();
    for (const auto& [id, shown] : { std::pair { kTruck, true }, std::pair { kCarried, false },
             std::pair { 200u, false }, std::pair { 201u, true } }) {
        ASSERT_NE(s.sprite(id), nullptr) << id;
        EXPECT_EQ(s.sprite(id)->isVisible(), shown) << id;
    }
}

} // namespace
