// Remnants on the crossroads: which destructions leave one and what it copies, the
// clock's phases, the turn starts that set the timer fading and remove the remnant in
// id order, the opacity table (a destruction time of 0 included), and the same remnant,
// state hash and written state in two runs, however many frames each animates.
#include "drawing/DrawSystemScene.h"

#include "components/AllegianceComponent.h"
#include "components/RemnantComponent.h"
#include "components/SymbolDrawComponent.h"
#include "engine/Math.h"
#include "events/EventManager.h"
#include "support/LogCapture.h"
#include "systems/RemnantSystem.h"
#include "t2d/utils/DeterministicMath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using components::ComponentType;
using components::RemnantComponent;
using drawtest::DrawScene;
using engine::Vec2;
using systems::RemnantSystem;

constexpr int32_t kHexRemnantSystem = 40;
// The tests pass 1/6 to update, yet the clock is expected to move by 1/60 a call, so expected
// values are a number of calls times kUpdate and don't follow from the argument.
constexpr float kUpdate = 1.0f / 60.0f; // animation time of one step

// The ids come in the order getComponents walks them. Tests take back() as the remnant just made,
// which holds only while that walk ascends and a new remnant gets the highest id.
std::vector<uint32_t> remnantsOf(DrawScene& s)
{
    std::vector<uint32_t> ids;
    for (const auto& [id, component] : s.sim.entityManager.getComponents(ComponentType::Remnant))
        ids.push_back(id);
    return ids;
}

// Puts a remnant component on a living truck instead of destroying one, so a test can start the
// timer at a chosen value and under a chosen id. The id must be free in the scene.
uint32_t addRemnant(DrawScene& s, uint32_t id, float timer, bool stays = false)
{
    s.add(id, s.sample("truck"), s.hexCentre(kHexRemnantSystem), Vec2(0, 1));
    auto remnant = std::make_unique<RemnantComponent>();
    remnant->timer = timer;
    remnant->permanent = stays;
    s.sim.entityManager.addComponent(std::move(remnant), id);
    return id;
}

// The reason and the place must both fit: the last case has the right reason but stands off the
// map. Each case builds its own scene, so id 200 is free again and no mark carries over.
TEST(RemnantSystem, OnlyAUnitDestroyedInPlayOnTheMapLeavesARemnant)
{
    struct Case {
        const char* name;
        state::RemovalReason reason;
        bool onMap;
        bool leaves;
    };
    const Case cases[] = {
        { "destroyed", state::RemovalReason::Destroyed, true, true },
        { "removed by a script", state::RemovalReason::ScriptRemoved, true, false },
        { "left the game", state::RemovalReason::RuleRemoved, true, false },
        { "absorbed", state::RemovalReason::Absorbed, true, false },
        { "destroyed off the map", state::RemovalReason::Destroyed, false, false },
    };
    for (const Case& c : cases) {
        DrawScene s;
        // The scene may hold remnants of its own, so the test compares the count before and after
        // rather than expecting exactly one.
        const std::vector<uint32_t> before = remnantsOf(s);
        s.add(200, s.sample("truck"), c.onMap ? s.hexCentre(kHexRemnantSystem) : Vec2(-40, -40), Vec2(0, 1));
        s.sim.entityManager.destroyEntity(200, c.reason);
        EXPECT_EQ(remnantsOf(s).size(), before.size() + (c.leaves ? 1 : 0)) << c.name;
    }
}

// The values set on the unit before its destruction are looked up again on the remnant, a separate
// entity with its own id. Its timer starts at the model's destruction time, so the clock counts
// down from there to zero.
TEST(RemnantSystem, AModelRemnantCopiesTheUnitAndPlaysItsDestruction)
{
    DrawScene s;
    const art::ModelResources* tank = s.sample("medium-tank");
    const Vec2 at = s.hexCentre(kHexRemnantSystem);
    // The facing has length one (0.36 + 0.64 = 1) and differs from the (0, 1) used elsewhere, so a
    // remnant given a fixed facing instead of a copy would fail.
    s.add(200, tank, at, Vec2(0.6f, 0.8f));
    s.draw(200).visibleInFog = true;
    const std::vector<uint32_t> before = remnantsOf(s);
    s.sim.entityManager.destroyEntity(200, state::RemovalReason::Destroyed);
    const std::vector<uint32_t> after = remnantsOf(s);
    ASSERT_EQ(after.size(), before.size() + 1);
    const uint32_t remnant = after.back();
    EXPECT_GE(remnant, 200u) << "a transient id";
    const auto* position = s.sim.entityManager.get<components::PositionComponent>(remnant);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(Vec2(position->x, position->y), at);
    const auto* facing = s.sim.entityManager.get<components::FacingComponent>(remnant);
    ASSERT_NE(facing, nullptr);
    EXPECT_EQ(Vec2(facing->x, facing->y), Vec2(0.6f, 0.8f)) << "a unit of its own keeps its facing";
    const auto* draw = s.sim.entityManager.get<components::ModelDrawComponent>(remnant);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->model, tank);
    EXPECT_TRUE(draw->visibleInFog);
    EXPECT_TRUE(draw->modelChanged);
    const auto* timer = s.sim.entityManager.get<RemnantComponent>(remnant);
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->timer, tank->getModelSpec().getDestructionTime());
    EXPECT_FALSE(timer->permanent);
}

// Without a model there is no destruction time to count down, so the timer starts at kWaiting at
// once. The remnant is still made, and the log names the unit that lacked its model.
TEST(RemnantSystem, AModelRemnantWithoutAModelWaitsForTheTurn)
{
    DrawScene s;
    s.add(200, nullptr, s.hexCentre(kHexRemnantSystem), Vec2(0, 1));
    // The capture must exist before the destruction, since the message is logged while the remnant
    // is being made.
    testsupport::LogCapture log;
    s.sim.entityManager.destroyEntity(200, state::RemovalReason::Destroyed);
    const std::vector<uint32_t> after = remnantsOf(s);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(s.sim.entityManager.get<RemnantComponent>(after.back())->timer, RemnantSystem::kWaiting);
    EXPECT_TRUE(log.contains("No modelResource when creating remnant for 200"));
}

// The unit is put together by hand because it needs a symbol and no model. Both cases destroy the
// same entity 200; the parent link alone decides whether a mark is left.
TEST(RemnantSystem, SymbolRemnantsComeFromTheUnitNotItsFigures)
{
    struct Case {
        const char* name;
        bool linkedToParent;
        bool leaves;
    };
    const Case cases[] = { { "a unit of its own", false, true }, { "a figure of a unit", true, false } };
    for (const Case& c : cases) {
        DrawScene s;
        EXPECT_TRUE(s.sim.entityManager.createEntity(200, state::SpawnType::ScriptSpawn));
        const Vec2 at = s.hexCentre(kHexRemnantSystem);
        s.sim.entityManager.addComponent(
            std::make_unique<components::PositionComponent>(at.x, at.y, 0.0f), 200);
        auto symbol = std::make_unique<components::SymbolDrawComponent>();
        symbol->symbol = "infantry";
        // Cleared here so that the true value found on the remnant must have been set while it was
        // made, not copied from the unit.
        symbol->changed = false;
        s.sim.entityManager.addComponent(std::move(symbol), 200);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = 1;
        s.sim.entityManager.addComponent(std::move(allegiance), 200);
        // The parent and the link are added before the remnants are counted, so the destruction of
        // the figure is the one thing between the two counts.
        if (c.linkedToParent) {
            s.add(300, s.sample("truck"), at, Vec2(0, 1));
            s.link(300, 200);
        }
        const std::vector<uint32_t> before = remnantsOf(s);
        s.sim.entityManager.destroyEntity(200, state::RemovalReason::Destroyed);
        const std::vector<uint32_t> after = remnantsOf(s);
        ASSERT_EQ(after.size(), before.size() + (c.leaves ? 1 : 0)) << c.name;
        if (!c.leaves)
            continue;
        const uint32_t remnant = after.back();
        const auto* copy = s.sim.entityManager.get<components::SymbolDrawComponent>(remnant);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->symbol, "infantry");
        EXPECT_TRUE(copy->changed);
        // The side is the symbol's colour only: no rule counts the mark among side 1's units.
        EXPECT_EQ(s.sim.entityManager.get<components::AllegianceComponent>(remnant), nullptr);
        EXPECT_EQ(s.sim.entityManager.get<RemnantComponent>(remnant)->side, 1);
        EXPECT_EQ(s.sim.entityManager.get<components::FacingComponent>(remnant), nullptr);
        // A symbol has no model to give a destruction time, so its timer starts at a fixed 1.0.
        EXPECT_FLOAT_EQ(s.sim.entityManager.get<RemnantComponent>(remnant)->timer, 1.0f);
    }
}

// A figure of three that is not locked to its parent gets a facing worked out from its id. With
// two siblings, or with the lock, the remnant keeps the figure's own (0, 1). Entity 302 is the
// second figure in each case, so the same angle applies throughout.
TEST(RemnantSystem, FiguresOfALargeUnitFallInAFixedDirectionOfTheirId)
{
    struct Case {
        const char* name;
        int siblings;
        const char* model;
        bool turned;
    };
    const Case cases[] = {
        { "one of three", 3, R"({"basetexturename": "infantry"})", true },
        { "one of two", 2, R"({"basetexturename": "infantry"})", false },
        { "locked to its parent", 3, R"({"basetexturename": "infantry", "locked-to-parent": true})", false },
    };
    for (const Case& c : cases) {
        DrawScene s;
        const art::ModelResources* figure = s.model(c.model);
        const Vec2 at = s.hexCentre(kHexRemnantSystem);
        // The parent is a bare entity without a model or a position; it serves to hold the links
        // that make the figures siblings.
        EXPECT_TRUE(s.sim.entityManager.createEntity(300, state::SpawnType::ScriptSpawn));
        for (int i = 0; i < c.siblings; ++i) {
            s.add(301 + static_cast<uint32_t>(i), figure, at, Vec2(0, 1));
            s.link(300, 301 + static_cast<uint32_t>(i));
        }
        s.sim.entityManager.destroyEntity(302, state::RemovalReason::Destroyed);
        const std::vector<uint32_t> after = remnantsOf(s);
        ASSERT_FALSE(after.empty());
        const auto* facing = s.sim.entityManager.get<components::FacingComponent>(after.back());
        ASSERT_NE(facing, nullptr);
        // The angle depends on the id alone and takes no random number, which is why the test can
        // work out the expected facing separately. Using the same detCos and detSin lets the
        // floats be compared exactly.
        const float angle = RemnantSystem::remnantAngle(302);
        const Vec2 expected
            = c.turned ? Vec2(t2d::utils::detCos(angle), t2d::utils::detSin(angle)) : Vec2(0, 1);
        EXPECT_EQ(Vec2(facing->x, facing->y), expected) << c.name;
    }
    // The direction is spread over the circle by the id.
    EXPECT_NE(RemnantSystem::remnantAngle(302), RemnantSystem::remnantAngle(303));
    // The ids include zero and one close to the top of the 32-bit range, where a conversion to
    // float could leave the circle. The upper bound is 2 pi as a float and is itself allowed.
    for (uint32_t id : { 0u, 1u, 302u, 0xFFFFFFFEu }) {
        EXPECT_GE(RemnantSystem::remnantAngle(id), 0.0f);
        EXPECT_LE(RemnantSystem::remnantAngle(id), 6.2831855f);
    }
}

// Two values are followed: timer, which is saved and must not move here, and shownTimer, which the
// frames advance. All rows run side by side in one scene, and each is compared at the update it
// names.
TEST(RemnantSystem, TheClockPlaysWaitsAndFadesAndTheSavedTimerStays)
{
    struct Case {
        float start;
        bool stays;
        int updates;
        float expected;
    };
    // In the second row 0.04 less three steps of 1/60 gives -0.01, so the clock has passed zero
    // and rests at kWaiting. The -1.5 row shows that values between waiting and the start of the
    // fade stand still. The kFadeEnd row starts half a step before the end and must stop there
    // instead of running past it.
    const Case cases[] = {
        { 0.04f, false, 1, 0.04f - kUpdate },
        { 0.04f, false, 3, RemnantSystem::kWaiting }, // played out: waits for the turn
        { 0.0f, false, 1, RemnantSystem::kWaiting },
        { -1.0f, false, 10, -1.0f },
        { -1.5f, false, 10, -1.5f },
        { -2.0f, false, 1, -2.0f - kUpdate },
        { -10.0f, false, 6, -10.0f - 6 * kUpdate },
        // Faded out: unseen, but kept until a turn start removes it.
        { RemnantSystem::kFadeEnd + kUpdate / 2, false, 3, RemnantSystem::kFadeEnd },
        { 0.05f, true, 5, 0.05f }, // "s" freezes it
        { -5.0f, true, 5, -5.0f },
    };
    DrawScene s;
    // Ids follow the table from 200 on, so the row at index i is entity 200 + i. The loop below
    // counts the same way, and 206 further down is the -10.0 row.
    uint32_t id = 200;
    for (const Case& c : cases)
        addRemnant(s, id++, c.start, c.stays);
    int done = 0;
    for (int update = 1; update <= 10; ++update) {
        s.sim.remnantSystem.update(false, 1.0f / 6.0f);
        id = 200;
        for (const Case& c : cases) {
            const auto* remnant = s.sim.entityManager.get<RemnantComponent>(id);
            ASSERT_NE(remnant, nullptr) << "start " << c.start << " after " << update;
            // What is saved changes with the turns alone, never with the frames.
            EXPECT_EQ(remnant->timer, c.start) << "start " << c.start << " after " << update;
            // A row is compared at one update only, but all ten updates still run for it, so its
            // saved timer is checked well after that point.
            if (c.updates == update) {
                EXPECT_NEAR(remnant->shownTimer(), c.expected, 1e-5f)
                    << "start " << c.start << (c.stays ? " (stays)" : "") << " after " << update;
            }
            done += c.updates == update;
            ++id;
        }
    }
    // Guards the table itself: a row whose update number lay outside 1 to 10 would never be
    // compared, and the test would pass without having looked at it.
    EXPECT_EQ(done, static_cast<int>(std::size(cases)));
    // A timer changed by a rule or a load starts the clock over from it.
    auto* remnant = s.sim.entityManager.get<RemnantComponent>(206);
    remnant->timer = -3.0f;
    // Read before another update: shownTimer must notice by itself that timer no longer holds the
    // value its clock started from, and drop the progress made since -10.0.
    EXPECT_EQ(remnant->shownTimer(), -3.0f);
    s.sim.remnantSystem.update(false, 1.0f / 6.0f);
    EXPECT_NEAR(remnant->shownTimer(), -3.0f - kUpdate, 1e-5f);
}

// The first turn start sets the saved timer of each remnant that may fade to -2.0, wherever it
// stood; the second removes those at -2.0. Permanent ones are passed over both times, at -1.0 as
// well as at -2.0.
TEST(RemnantSystem, TheTurnStartSetsFreshRemnantsFadingAndRemovesFadedOnes)
{
    DrawScene s;
    addRemnant(s, 200, -1.0f);
    // The sum rounds to the float next to -1.0, so it is not equal to the waiting value. Such a
    // remnant must still start to fade.
    addRemnant(s, 201, -1.0f + 5e-8f);
    addRemnant(s, 202, -1.0f, true);
    addRemnant(s, 203, -0.5f);
    addRemnant(s, 204, 0.5f);
    addRemnant(s, 205, -2.0f, true);
    // One frame before the turn start moves the shown clock of 204 away from its saved timer, so
    // the two can be told apart below.
    s.sim.remnantSystem.update(false, 1.0f / 6.0f);
    s.sim.eventManager.raise(scripting::EventData(scripting::EventId::StartTurn));
    // Whether a destruction has played out by the turn start depends on the frames: the
    // timer does not ask, so every device sets the same remnants fading.
    const float fading[] = { -2.0f, -2.0f, -1.0f, -2.0f, -2.0f, -2.0f };
    for (uint32_t id = 200; id <= 205; ++id)
        EXPECT_EQ(s.sim.entityManager.get<RemnantComponent>(id)->timer, fading[id - 200]) << id;
    // The waiting clock fades at once; a destruction still playing plays out first.
    EXPECT_EQ(s.sim.entityManager.get<RemnantComponent>(200)->shownTimer(), RemnantSystem::kFadeStart);
    auto* playing = s.sim.entityManager.get<RemnantComponent>(204);
    // The saved timer already says -2.0, while the shown clock still stands at 0.5 - 1/60, about
    // 0.483. The turn start must not cut the destruction short.
    EXPECT_NEAR(playing->shownTimer(), 0.5f - kUpdate, 1e-5f);
    // About 29 of the 40 updates finish the destruction. The rest belong to the fade, because the
    // clock goes on from zero to kFadeStart without waiting for another turn. The two bounds allow
    // for rounding in the update that crosses zero.
    for (int update = 0; update < 40; ++update)
        s.sim.remnantSystem.update(false, 1.0f / 6.0f);
    EXPECT_LT(playing->shownTimer(), RemnantSystem::kFadeStart);
    EXPECT_GT(playing->shownTimer(), RemnantSystem::kFadeStart - 40 * kUpdate);

    s.sim.eventManager.raise(scripting::EventData(scripting::EventId::StartTurn));
    // Entity 204 goes with the others although its fade has been shown for only some ten frames:
    // removal follows the saved timer, not the shown clock.
    for (uint32_t id = 200; id <= 205; ++id)
        EXPECT_EQ(s.sim.entityManager.get<RemnantComponent>(id) != nullptr, id == 202 || id == 205)
            << id << ": a fade lasts one turn; smoke stays";
}

// The handler looks at the entities while the removals are under way. That shows the order of the
// ids, and that each event is raised after its own removal and before the next one.
TEST(RemnantSystem, FadedRemnantsGoAtTheTurnStartInIdOrderEachWithItsEvent)
{
    DrawScene s;
    // The higher id is added first, so an order of removal that followed the order of creation
    // would fail. Entity 255 lies between the two but only waits, so this turn start sets it
    // fading and leaves it in place.
    addRemnant(s, 260, RemnantSystem::kFadeEnd + 0.01f);
    addRemnant(s, 250, RemnantSystem::kFadeStart);
    addRemnant(s, 255, RemnantSystem::kWaiting);
    // The values are taken inside the event handler, because by the time raise returns both
    // remnants are gone and the order can no longer be seen.
    struct Seen {
        uint32_t id;
        bool gone;
        bool laterStillThere;
    };
    std::vector<Seen> seen;
    s.sim.eventManager.subscribe(scripting::EventId::EntityRemoved, &seen, [&](unsigned id) {
        // Other entities may raise the same event, so the handler keeps just the two ids the test
        // placed.
        if (id == 250 || id == 260)
            seen.push_back({ id, s.sim.entityManager.get<RemnantComponent>(id) == nullptr,
                s.sim.entityManager.get<RemnantComponent>(260) != nullptr });
    });
    // However long the fade has run, only a turn start removes a remnant.
    for (int update = 0; update < 20; ++update)
        s.sim.remnantSystem.update(false, 1.0f / 6.0f);
    // Entity 260 had 0.01 of its fade left and 20 updates cover about 0.33, so its fade is long
    // over and it must still be there.
    EXPECT_TRUE(seen.empty());
    s.sim.eventManager.raise(scripting::EventData(scripting::EventId::StartTurn));
    // The address of seen is the key of the subscription. The handler refers to seen, which is
    // destroyed before the scene, so it must be removed before the scene is taken down.
    s.sim.eventManager.unsubscribe(scripting::EventId::EntityRemoved, &seen);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, 250u);
    EXPECT_TRUE(seen[0].gone);
    EXPECT_TRUE(seen[0].laterStillThere) << "each removal is followed by its own event";
    EXPECT_EQ(seen[1].id, 260u);
    EXPECT_TRUE(seen[1].gone);
    EXPECT_NE(s.sim.entityManager.get<RemnantComponent>(255), nullptr);
}

// The table pins the opacity for each kind, with a model and without one, along the phases of the
// timer. The component belongs to no entity: remnantOpacity works from the pointers it is given.
TEST(RemnantSystem, OpacityOfEachKindAndPhase)
{
    DrawScene s;
    // The destruction time is written in milliseconds: 2000 means 2 seconds, so a timer of 1.5
    // leaves 1.5 / 2 = 0.75 of it.
    const art::ModelResources* truck = s.model(R"({"basetexturename": "truck", "destruction-time": 2000})");
    s.add(200, truck, s.hexCentre(kHexRemnantSystem), Vec2(0, 1));
    const components::ModelDrawComponent* model = &s.draw(200);
    RemnantComponent remnant;
    struct Case {
        float t;
        bool withModel;
        int kind;
        float opacity;
    };
    // The fade falls in a straight line from 1 at -2.0 to 0 at -18.66667. At -10.0 it is -8 /
    // 16.66667 + 1 = 0.52.
    const float fade = (-10.0f + 2.0f) / 16.66667f + 1.0f;
    // With a model, kinds 1 and 2 share the opacity while the destruction plays: 0.75 and 0.25 add
    // up to 1. Once it has played out, kind 1 is at 0 and kind 2 takes over in full. Without a
    // model the waiting mark stays at a third, and the fade is scaled by that third: 0.52 / 3 is
    // about 0.173.
    const Case cases[] = {
        { 1.5f, true, 0, 1.0f },
        { 1.5f, true, 1, 0.75f },
        { 1.5f, true, 2, 0.25f },
        { 1.5f, false, 1, 1.5f / 4.4f },
        { 1.5f, false, 2, 1.5f * 0.666667f + 0.333333f },
        { 1.5f, true, 7, 0.5f },
        { -1.0f, true, 0, 1.0f },
        { -1.0f, false, 0, 0.333333f },
        { -1.0f, true, 1, 0.0f },
        { -1.0f, true, 2, 1.0f },
        { -1.0f, false, 2, 0.333333f },
        { -1.0f, false, 7, 0.333333f },
        { -2.0f, true, 0, 1.0f },
        { -10.0f, true, 0, fade },
        { -10.0f, false, 0, fade * 0.333333f },
        { -10.0f, true, 1, 0.0f },
        { -10.0f, true, 2, fade },
        { -18.66667f, true, 0, 0.0f },
    };
    for (const Case& c : cases) {
        remnant.timer = c.t;
        EXPECT_NEAR(
            RemnantSystem::remnantOpacity(&remnant, c.withModel ? model : nullptr, c.kind), c.opacity, 1e-5f)
            << "t " << c.t << (c.withModel ? " with" : " without") << " model, kind " << c.kind;
    }
    // Without a remnant component the answer is 0.5 whatever the kind, so a null first argument is
    // a valid call.
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(RemnantSystem::remnantOpacity(nullptr, model, kind), 0.5f);
}

// A timer of 0 over a destruction time of 0 is 0 / 0, which in floats is not a number. The test
// follows this case from the opacity function to the drawn sprites and the clock.
TEST(RemnantSystem, ADestructionTimeOfZeroIsInstant)
{
    DrawScene s;
    const art::ModelResources* instant = s.model(
        R"({"basetexturename": "truck", "actions": {}, "destruction-time": 0, "remnanttile": "wreck01.png"})");
    s.add(200, instant, s.hexCentre(kHexRemnantSystem), Vec2(0, 1));
    RemnantComponent remnant;
    remnant.timer = 0.0f;
    for (int kind = 0; kind < 4; ++kind) {
        const float opacity = RemnantSystem::remnantOpacity(&remnant, &s.draw(200), kind);
        // A NaN must be caught by name here, before the results go on to become the whole-number
        // opacities of sprites.
        EXPECT_TRUE(std::isfinite(opacity)) << kind;
        EXPECT_GE(opacity, 0.0f) << kind;
        EXPECT_LE(opacity, 1.0f) << kind;
    }
    // Played out at once: the model is gone, its tile shows in full.
    EXPECT_EQ(RemnantSystem::remnantOpacity(&remnant, &s.draw(200), 1), 0.0f);
    EXPECT_EQ(RemnantSystem::remnantOpacity(&remnant, &s.draw(200), 2), 1.0f);
    // Drawn: the opacities reach the sprites as whole numbers (the sanitizer checks the conversion).
    s.sim.entityManager.destroyEntity(200, state::RemovalReason::Destroyed);
    const uint32_t wreck = remnantsOf(s).back();
    // The timer starts at the destruction time even when that is 0, so the remnant begins at the
    // very end of its playing phase.
    EXPECT_EQ(s.sim.entityManager.get<RemnantComponent>(wreck)->timer, 0.0f);
    s.step();
    ASSERT_NE(s.sprite(wreck), nullptr);
    // The sprite scale runs from 0 to 255: the model's opacity of 0 stays 0, and the tile's 1
    // becomes 255.
    EXPECT_EQ(s.sprite(wreck)->getOpacity(), 0);
    ASSERT_NE(s.system.getRemnantSprite(wreck), nullptr);
    EXPECT_EQ(s.system.getRemnantSprite(wreck)->getOpacity(), 255);
    s.sim.remnantSystem.update(false, 1.0f / 6.0f);
    EXPECT_EQ(s.sim.entityManager.get<RemnantComponent>(wreck)->shownTimer(), RemnantSystem::kWaiting);
    EXPECT_EQ(s.sim.entityManager.get<RemnantComponent>(wreck)->timer, 0.0f);
}

// Two whole runs differ only in the seed of the presentation's random numbers. Equal ids, hashes
// and texts show that none of those numbers reaches the game state.
TEST(RemnantSystem, TheSameDestructionLeavesTheSameRemnantInEveryRun)
{
    struct Run {
        uint64_t hash = 0;
        std::string state;
        std::vector<uint32_t> remnants;
    };
    auto play = [](uint64_t presentationSeed) {
        // The seed is set before the scene is built, so whatever the scene draws from that
        // generator while being set up differs between the runs too.
        t2d::utils::presentationRandom().setSeed(presentationSeed);
        DrawScene s;
        // A tank with its turret, and three figures of one unit.
        const art::ModelResources* figure = s.sample("rifle-squad");
        const Vec2 at = s.hexCentre(kHexRemnantSystem);
        EXPECT_TRUE(s.sim.entityManager.createEntity(300, state::SpawnType::ScriptSpawn));
        for (uint32_t child : { 301u, 302u, 303u }) {
            s.add(child, figure, at, Vec2(0, 1));
            s.link(300, child);
        }
        s.sim.entityManager.destroyEntity(14, state::RemovalReason::Destroyed);
        s.sim.entityManager.destroyEntity(302, state::RemovalReason::Destroyed);
        for (int i = 0; i < 5; ++i) {
            s.sim.remnantSystem.update(false, 1.0f / 6.0f);
            s.step();
        }
        Run run;
        run.hash = s.headless.stateHash();
        run.state = s.headless.writeText();
        run.remnants = remnantsOf(s);
        return run;
    };
    const Run first = play(1);
    const Run second = play(987654321);
    // At least three rather than exactly three, because the scene may hold remnants of its own.
    // Without this check two runs that left nothing would also agree.
    ASSERT_GE(first.remnants.size(), 3u) << "the tank, its turret and the figure";
    EXPECT_EQ(first.remnants, second.remnants);
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.state, second.state);
}

TEST(RemnantSystem, WhetherADestroyedUnitLeavesAMarkMovesNoHash)
{
    // Only a drawn unit leaves a fading mark, and the mark keeps the unit's facing;
    // neither is the game's, so the hash is the same through the destruction and the
    // turn starts that fade and remove the mark.
    struct Case {
        const char* name;
        bool drawn;
        Vec2 facing;
    };
    struct Run {
        size_t remnantsLeft = 0;
        std::vector<uint64_t> hashes;
    };
    auto play = [](const Case& c) {
        DrawScene s;
        const size_t before = remnantsOf(s).size();
        s.add(200, s.sample("truck"), s.hexCentre(kHexRemnantSystem), c.facing);
        // Taking the draw component away is all that separates this run from the drawn one with
        // the same facing; the rest of the unit stays as it was added.
        if (!c.drawn)
            s.sim.entityManager.removeComponent(200, ComponentType::ModelDraw);
        s.sim.entityManager.destroyEntity(200, state::RemovalReason::Destroyed);
        Run run;
        run.remnantsLeft = remnantsOf(s).size() - before;
        run.hashes.push_back(s.headless.stateHash());
        // Three hashes are taken: after the destruction, after the turn start that sets the mark
        // fading, and after the one that removes it.
        for (int turn = 0; turn < 2; ++turn) {
            s.sim.eventManager.raise(scripting::EventData(scripting::EventId::StartTurn));
            run.hashes.push_back(s.headless.stateHash());
        }
        return run;
    };
    const Run undrawn = play({ "not drawn", false, Vec2(0, 1) });
    EXPECT_EQ(undrawn.remnantsLeft, 0u);
    // Both drawn runs are held against the undrawn one, so a hash that took in the mark or its
    // facing would differ in one of the three places.
    for (const Case& c :
        { Case { "drawn", true, Vec2(0, 1) }, Case { "drawn facing away", true, Vec2(1, 0) } }) {
        const Run drawn = play(c);
        EXPECT_EQ(drawn.remnantsLeft, 1u) << c.name;
        EXPECT_EQ(drawn.hashes, undrawn.hashes) << c.name;
    }
}

TEST(RemnantSystem, DevicesThatAnimateAtTheirOwnPaceWriteTheSameStateAtEachTurnStart)
{
    // The frames between two steps are each device's own: one watches every frame of a
    // destruction, another loads the state or plays the step at a higher speed. What each
    // writes at the step, and its hash, must be the same bytes.
    struct Device {
        int framesAfterDestruction;
        int framesInTheTurn;
    };
    // The fade takes 16.67 seconds, or 1000 updates. The 1200 frames in the turn run past its end,
    // 600 stop within it, and the first device shows no frame at all and serves as the reference.
    const Device devices[] = { { 0, 0 }, { 1, 2 }, { 30, 600 }, { 400, 1200 }, { 1300, 10 } };
    struct Written {
        std::string state;
        uint64_t hash;
        size_t remnants;
    };
    auto play = [](const Device& device) {
        DrawScene s;
        std::vector<Written> written;
        auto write = [&] {
            written.push_back({ s.headless.writeText(), s.headless.stateHash(), remnantsOf(s).size() });
        };
        // The remnants' animation, drawn now and then.
        auto frames = [&](int count) {
            // A draw follows the first frame and then every 25th, so 30 frames draw twice. This
            // lets the drawing touch the remnants without drawing every frame.
            for (int i = 0; i < count; ++i) {
                s.sim.remnantSystem.update(false, 1.0f / 6.0f);
                if (i % 25 == 0)
                    s.step();
            }
        };
        const size_t before = remnantsOf(s).size();
        s.sim.entityManager.destroyEntity(14, state::RemovalReason::Destroyed);
        EXPECT_GT(remnantsOf(s).size(), before);
        frames(device.framesAfterDestruction);
        write();
        s.sim.eventManager.raise(scripting::EventData(scripting::EventId::StartTurn));
        write();
        frames(device.framesInTheTurn);
        write();
        s.sim.eventManager.raise(scripting::EventData(scripting::EventId::StartTurn));
        write();
        EXPECT_EQ(remnantsOf(s).size(), before) << "gone at the second turn start";
        return written;
    };
    const std::vector<Written> first = play(devices[0]);
    ASSERT_EQ(first.size(), 4u);
    // The loop includes the first device again, so the reference is also compared with a second
    // run of itself.
    for (const Device& device : devices) {
        const std::vector<Written> other = play(device);
        ASSERT_EQ(other.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frames " << device.framesAfterDestruction << " and "
                                            << device.framesInTheTurn << ", state " << i);
            EXPECT_EQ(other[i].remnants, first[i].remnants);
            EXPECT_EQ(other[i].hash, first[i].hash);
            EXPECT_EQ(other[i].state, first[i].state);
        }
    }
}

} // namespace
