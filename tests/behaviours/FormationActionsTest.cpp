// Formations forced by the ground on the way, falling out of formation after a
// lost fight, disruption, and reforming a few steps after the ground forced a
// change.
#include "behaviours/FormationActions.h"
#include "behaviours/FormationFixture.h"
#include "behaviours/PathMoveAction.h"
#include "components/HitPointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "staticmodel/TerrainTypes.h"
#include "engine/Math.h"

#include <gtest/gtest.h>

namespace
{

using behaviours::NodeStatus;
using components::MorphTo;
using components::NapoleonicFormation;
using scripting::EventId;
using staticmodel::HexSideTerrainType;
using testbehaviours::FormationBench;

// Asked for as the unit's id in every test here; spawnUnit hands the same id back, so it also
// picks the unit out of the events.
constexpr uint32_t kUnitFormationActions = 10;
constexpr uint32_t kEnemy = 40;
// Time step passed to every node update in this file. The reform test counts updates, not the time
// they add up to.
constexpr float kStepFormationActions = 1.0f / 6.0f;

// Looks the component up afresh, so a call after a morph reads the present formation. The result
// is dereferenced unchecked: the unit must still exist and have a NapoleonicDefenceComponent.
NapoleonicFormation formationOf(FormationBench& bench, uint32_t id)
{
    return bench.entities.get<components::NapoleonicDefenceComponent>(id)->formation;
}

// One step of a path move that has just carried the unit from the first hex into the second.
NodeStatus stepInto(FormationBench& bench, uint32_t unit, int32_t from, int32_t to)
{
    const behaviours::PathMoveAction node(9, bench.graph.mod, bench.graph.blueprintManager,
        bench.graph.replaySystem, bench.graph.spawner, false);
    auto& data = behaviours::pathMoveData(bench.tree(unit));
    // The path data is written straight into the unit's tree, so no move order or earlier step is
    // needed. lastHex still names the first hex while the position below is already in the second,
    // which is how the update comes to see a hex being entered.
    data.hexes = std::vector<int32_t> { from, to };
    data.lastHex = static_cast<uint32_t>(from);
    const engine::Vec2 a = bench.hexAt(from)->getPosition();
    const engine::Vec2 b = bench.hexAt(to)->getPosition();
    auto* position = bench.entities.get<components::PositionComponent>(unit);
    // Three quarters of the way to the second centre: with centres at x = 0 and x = 4 the unit
    // stands at 3, well past the shared side and short of the path's end.
    position->x = (a.x + b.x * 3.0f) / 4.0f;
    position->y = (a.y + b.y * 3.0f) / 4.0f;
    return node.update(bench.tree(unit), bench.context(), unit, kStepFormationActions);
}

TEST(FormationActions, TheGroundForcesAFormationOnTheWay)
{
    struct Case {
        const char* what;
        HexSideTerrainType terrain;
        // On the hex the unit leaves (side towards the next) or on the one it enters.
        bool onOldHex;
        NapoleonicFormation expected;
        // First argument expected in the FormationChanged event. The reform test below feeds the
        // same argument back: 1 starts its count and 0 does not.
        int formationChange;
    };
    // Each row names its type because a bare braced list gives the loop no element type to deduce.
    for (const Case& c : {
             // A stream hex is no place for close order: open order, and no reform afterwards.
             Case { "stream", HexSideTerrainType::Stream, false, NapoleonicFormation::OpenOrder, 0 },
             // Climbing a farm wall breaks the line for a while.
             Case { "farm wall", HexSideTerrainType::FarmWall, true, NapoleonicFormation::Unformed, 1 },
         }) {
        // The terrain has to be given to the constructor, but the hex indices and the side between
        // them are known once a map exists. This first bench supplies them; they hold for the
        // second one because both maps are 12 by 12.
        FormationBench probe;
        const int32_t from = probe.hex(4, 4);
        const int32_t to = probe.hexAt(from)->getNeighbour(0)->getIndex();
        const int side = probe.hexAt(from)->getDirectionOf(probe.hexAt(to));
        testsupport::HexExtras extras;
        // The wall goes on the side of the old hex that faces the next one. The stream goes on
        // side 3 of the entered hex.
        extras.sides.emplace(c.onOldHex ? side : 3, static_cast<int>(c.terrain));
        FormationBench bench({ { c.onOldHex ? from : to, extras } });
        const uint32_t unit = bench.spawnUnit("infantry-line", kUnitFormationActions, 0, from);
        // Two entries are stored per event, so comparing the whole vector with one pair also
        // proves that the formation changed exactly once.
        std::vector<int> changes;
        // The address of changes doubles as the key under which the listener is removed. The
        // lambda writes to that local vector, which is destroyed before the bench, so the removal
        // must come before the end of the row.
        bench.graph.eventManager.addListener(
            [&changes, unit](const scripting::EventData& event) {
                if (event.type != EventId::FormationChanged)
                    return;
                // The cast is valid because the type was checked just above; other events may
                // carry a different argument struct.
                const auto& changed = static_cast<const scripting::EventArgsUII&>(event);
                if (changed.arg0 == unit) {
                    changes.push_back(changed.arg1);
                    changes.push_back(changed.arg2);
                }
            },
            &changes);
        // The returned status is left aside: the rows differ in the formation and in the event,
        // and those are what is compared.
        stepInto(bench, unit, from, to);
        bench.graph.eventManager.removeListener(&changes);
        EXPECT_EQ(formationOf(bench, unit), c.expected) << c.what;
        // The second number is the formation the unit left, not the one it took: the stream row
        // expects 0 and Line although the unit ends in open order.
        EXPECT_EQ(
            changes, (std::vector<int> { c.formationChange, static_cast<int>(NapoleonicFormation::Line) }))
            << c.what;
    }
}

// A forced change starts a count of updates. When it runs out the node restores the formation
// carried by the event, unless that is a square, and it ends in Succeeded either way.
TEST(FormationActions, AUnitForcedOutOfFormationReformsOnTheFifthUpdate)
{
    struct Case {
        const char* forcedFrom;
        // Sent as the last argument of the FormationChanged event, the formation that was left.
        // The node knows from there what to return to.
        NapoleonicFormation remembered;
        // Already back in the remembered formation when the count runs out.
        bool backAlready;
        NapoleonicFormation expected;
    };
    for (const Case& c : {
             Case { "line", NapoleonicFormation::Line, false, NapoleonicFormation::Line },
             Case { "column", NapoleonicFormation::Column, false, NapoleonicFormation::Column },
             Case { "line, back in line", NapoleonicFormation::Line, true, NapoleonicFormation::Line },
             // Squares are formed by order, never by this node.
             Case { "square", NapoleonicFormation::Square, false, NapoleonicFormation::Unformed },
         }) {
        FormationBench bench;
        // A row that is back already starts in line, so the node finds nothing to change when the
        // count ends. The other rows start unformed, as a forced change would leave them.
        const uint32_t unit = bench.spawnUnit(
            c.backAlready ? "infantry-line" : "infantry-unformed", kUnitFormationActions, 0, bench.hex(3, 3));
        const behaviours::AutoReformAction node(
            5, bench.graph.blueprintManager, bench.graph.replaySystem, bench.graph.spawner, bench.graph.mod);
        // Not a forced change: nothing to count.
        node.onEvent(
            scripting::EventArgsUII(EventId::FormationChanged, unit, 0, static_cast<int>(c.remembered)),
            bench.tree(unit), bench.context(), unit);
        // Failed means that no count is running, so the event with 0 as its middle argument must
        // have started none. Without this check a count begun too early would shift the updates
        // below.
        EXPECT_EQ(node.update(bench.tree(unit), bench.context(), unit, kStepFormationActions), NodeStatus::Failed)
            << c.forcedFrom;
        // The same event with 1 in the middle is a forced change and starts the count.
        node.onEvent(
            scripting::EventArgsUII(EventId::FormationChanged, unit, 1, static_cast<int>(c.remembered)),
            bench.tree(unit), bench.context(), unit);
        // Stops one update short of kSteps, so the count runs out on the call after the loop: with
        // five steps, updates 1 to 4 are Running and the fifth is Succeeded.
        for (int update = 1; update < behaviours::AutoReformAction::kSteps; ++update)
            EXPECT_EQ(node.update(bench.tree(unit), bench.context(), unit, kStepFormationActions), NodeStatus::Running)
                << c.forcedFrom << " " << update;
        // Succeeded tells that the count ended, not that the formation changed: the square row
        // gets it too and stays unformed.
        EXPECT_EQ(node.update(bench.tree(unit), bench.context(), unit, kStepFormationActions), NodeStatus::Succeeded)
            << c.forcedFrom;
        EXPECT_EQ(formationOf(bench, unit), c.expected) << c.forcedFrom;
        // The count is spent.
        EXPECT_EQ(node.update(bench.tree(unit), bench.context(), unit, kStepFormationActions), NodeStatus::Failed)
            << c.forcedFrom;
    }
}

TEST(FormationActions, AUnitThatLosesACloseCombatFallsOutOfFormationAfterTheWait)
{
    struct Case {
        const char* what;
        const char* blueprint;
        // Passed to the node's constructor. It decides the two hussar rows, which are otherwise
        // alike: true gives Succeeded, false gives Failed.
        bool acceptDisrupted;
        // The event: a close combat lost as defender, or a failed leadership test of some cause.
        bool closeCombat;
        // Last argument of the LeadershipTest event, unused in the close combat rows. Cause 0
        // makes the line fall out, while cause 1, the test taken when charged, does not.
        int cause;
        uint32_t morale;
        NodeStatus expected;
    };
    for (const Case& c : {
             Case { "square, lost combat", "infantry-square", false, true, 0, 0, NodeStatus::Succeeded },
             Case { "open order, lost combat", "infantry-open-order", false, true, 0, 0, NodeStatus::Failed },
             Case { "line, failed test", "infantry-line", false, false, 0, 0, NodeStatus::Succeeded },
             Case {
                 "line, failed test when charged", "infantry-line", false, false, 1, 0, NodeStatus::Failed },
             // No unformed form, but it can still be disrupted.
             Case { "hussars, accepting disruption", "hussars", true, true, 0, 1, NodeStatus::Succeeded },
             Case { "hussars, not accepting", "hussars", false, true, 0, 1, NodeStatus::Failed },
         }) {
        FormationBench bench;
        const uint32_t unit = bench.spawnUnit(c.blueprint, kUnitFormationActions, 0, bench.hex(3, 3));
        // Zero leaves the unit's morale as the blueprint made it. The hussar rows get 1 of 1, so
        // there is a point left to lose.
        if (c.morale)
            bench.morale(unit, c.morale, 1);
        const behaviours::GoUnformedAction node(6, c.acceptDisrupted);
        // The defender is the third argument and the result follows as 1 against 2, a defeat for
        // the defender. The enemy appears in the event by id; no unit is spawned for it.
        if (c.closeCombat)
            node.onEvent(
                scripting::EventArgsIUUIII(EventId::CloseCombat, bench.hex(4, 3), kEnemy, unit, 1, 2, 0),
                bench.tree(unit), bench.context(), unit);
        else
            node.onEvent(scripting::EventArgsUII(EventId::LeadershipTest, unit, 1, c.cause), bench.tree(unit),
                bench.context(), unit);
        // The event by itself changes no status; the decision comes out of the first update after
        // it.
        EXPECT_EQ(node.update(bench.tree(unit), bench.context(), unit, kStepFormationActions), c.expected) << c.what;
        // Decided once: the next update has nothing to wait for.
        EXPECT_EQ(node.update(bench.tree(unit), bench.context(), unit, kStepFormationActions), NodeStatus::Failed) << c.what;
    }
}

TEST(FormationActions, AWinningDefenderOrAnotherUnitStaysFormed)
{
    FormationBench bench;
    const uint32_t unit = bench.spawnUnit("infantry-square", kUnitFormationActions, 0, bench.hex(3, 3));
    const behaviours::GoUnformedAction node(6, false);
    // Each event differs from a lost combat in one respect. In the first the unit defends but the
    // result is 2 to 1; in the second the result is 1 to 2 but the defender has another id. Both
    // go through the same node and tree, so neither may leave anything pending.
    for (const auto& event : { scripting::EventArgsIUUIII(EventId::CloseCombat, 0, kEnemy, unit, 2, 1, 0),
             scripting::EventArgsIUUIII(EventId::CloseCombat, 0, kEnemy, kUnitFormationActions + 1, 1, 2, 0) }) {
        node.onEvent(event, bench.tree(unit), bench.context(), unit);
        EXPECT_EQ(node.update(bench.tree(unit), bench.context(), unit, kStepFormationActions), NodeStatus::Failed);
    }
}

TEST(FormationActions, GoDisruptedDisruptsAtOnce)
{
    struct Case {
        const char* what;
        const char* patch;
        // -1: no morale points.
        int current;
        bool disrupted;
        bool heard;
    };
    for (const Case& c : {
             Case { "steady", "", 1, true, true },
             Case { "already disrupted", "", 0, true, false },
             Case {
                 "no morale, mod with disruption", "mods/napoleonic/mod-action-points.json", -1, true, true },
             Case { "no morale, mod without", "", -1, false, false },
         }) {
        FormationBench bench({}, c.patch);
        const uint32_t unit = bench.spawnUnit("infantry-line", kUnitFormationActions, 0, bench.hex(3, 3));
        if (c.current >= 0)
            bench.morale(unit, static_cast<uint32_t>(c.current), 1);
        // Listening starts after the spawn and the morale setup, so heard holds nothing but what
        // the node raises.
        bench.listen({ EventId::ChangeMorale });
        const behaviours::GoDisruptedAction node(7, bench.graph.mod);
        // Succeeded in all four rows, even where nothing changes, so the effect has to be read
        // from the component and the event.
        EXPECT_EQ(node.update(bench.tree(unit), bench.context(), unit, kStepFormationActions), NodeStatus::Succeeded)
            << c.what;
        // Looked up after the update because the node may have added the component: in the third
        // row the unit starts without points and must end with 0 of 1.
        const auto* morale = bench.entities.get<components::MoralePointsComponent>(unit);
        // A missing component makes the left side false, which is what the last row expects, and
        // the null pointer is never read.
        EXPECT_EQ(morale && morale->current == 0 && morale->full == 1, c.disrupted) << c.what;
        // A unit already at 0 raises no ChangeMorale: the event tells of a change, not of the
        // state.
        EXPECT_EQ(!bench.heard.empty(), c.heard) << c.what;
    }
}

} // namespace
