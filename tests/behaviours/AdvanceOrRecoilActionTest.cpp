// The advance-or-recoil action on the Napoleonic test mod: after its close
// attack a unit recoils along its charge path while the defender holds, or
// advances into the won hex, and pursues a charged unit destroyed because it
// could not rout.
#include "behaviours/AdvanceOrRecoilAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/PathMoveAction.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "orders/CloseAttackFixture.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/ReplaySystem.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace
{

using behaviours::NodeStatus;
using components::NapoleonicFormation;
using scripting::EventId;

constexpr uint32_t kAttacker = 10;
constexpr uint32_t kDefender = 20;
constexpr uint32_t kOther = 30;

// The common start: the attacker stands at (5,5) after its charge, with the defender on the next
// hex (6,5). Cases change this before the combat is reported.
struct Aftermath : testorders::CloseAttackFixture {
    Aftermath()
    {
        graph.systemManager.scenarioLoaded(world(), nullptr);
        foot(kAttacker, testorders::kBlue, hex(5, 5), NapoleonicFormation::Column);
        foot(kDefender, testorders::kRed, hex(6, 5));
        // In marching order, ending on the hex where the attacker now stands. A recoil reads it
        // from the end: (5,5), then (4,5).
        charged = { hex(2, 5), hex(3, 5), hex(4, 5), hex(5, 5) };
        graph.replaySystem.recordPath(charged, kAttacker);
    }
    behaviours::BehaviourContext& context() { return graph.behaviourTreeSystem.getContext(); }
    components::BehaviourTreeComponent& tree(uint32_t id)
    {
        return *entities.get<components::BehaviourTreeComponent>(id);
    }
    // The close combat heard, then the update that decides.
    NodeStatus fight(const behaviours::AdvanceOrRecoilAction& node, int attackerHits, int defenderHits)
    {
        // The event alone moves nobody; it gives the action the two sides and their hits. The
        // update after it takes the decision and reports Running, and the path is handed over by a
        // further update, which the tests call themselves.
        node.onEvent(scripting::EventArgsIUUIII(EventId::CloseCombat, hex(6, 5), kAttacker, kDefender,
                         attackerHits, defenderHits, 0),
            tree(kAttacker), context(), kAttacker);
        return node.update(tree(kAttacker), context(), kAttacker, 0.1f);
    }
    void routDefender()
    {
        // Only the order to rout is written; the defender itself stays on (6,5). The action has to
        // recognise the rout from this path and its threat, not from an empty hex.
        auto& move = behaviours::pathMoveData(tree(kDefender));
        move.hexes = std::vector<int32_t> { hex(6, 5), hex(7, 5), hex(8, 5) };
        move.threat = kAttacker;
    }
    // Has no value until the action has given the attacker's path move something to walk.
    std::optional<std::vector<int32_t>> handed() { return behaviours::pathMoveData(tree(kAttacker)).hexes; }

    std::vector<int32_t> charged;
};

struct Case {
    const char* name;
    // Passed to the constructor of the action. It also changes the advance: with it on, the
    // routing defender counts among the units that may hold the won hex.
    bool recoil;
    // What else happens before the decision.
    void (*setUp)(Aftermath&);
    int attackerHits;
    int defenderHits;
    // The hexes handed to the path move by the update after the decision; empty: none.
    std::vector<std::pair<int, int>> expected;
};

TEST(AdvanceOrRecoilAction, RecoilWhileTheDefenderHoldsAdvanceWhenItGoes)
{
    // Equal hits of 1 to 1 with a defender that stays lead to a recoil, 0 to 3 or 1 to 3 with a
    // defender that goes lead to an advance. With (4,5) occupied the recoil does not stop there
    // but runs on to (3,5), the next hex back on the charge path.
    const Case cases[] = {
        { "the defender holds: back along the charge path", true, [](Aftermath&) {}, 1, 1,
            { { 5, 5 }, { 4, 5 } } },
        { "recoil switched off", false, [](Aftermath&) {}, 1, 1, {} },
        { "the recoil walks back past occupied hexes", true,
            [](Aftermath& f) { f.foot(kOther, testorders::kBlue, f.hex(4, 5)); }, 1, 1,
            { { 5, 5 }, { 4, 5 }, { 3, 5 } } },
        { "a melee from the hex another unit charged to: no recoil", true,
            [](Aftermath& f) { f.graph.replaySystem.recordPath(f.charged, kOther); }, 1, 1, {} },
        { "the defender routs: into the won hex", false, [](Aftermath& f) { f.routDefender(); }, 0, 3,
            { { 5, 5 }, { 6, 5 } } },
        // With recoil on, the routing defender itself is asked too, and a line does not give way.
        { "the routing defender is asked when the unit may recoil", true,
            [](Aftermath& f) { f.routDefender(); }, 0, 3, {} },
        { "an enemy line standing in the won hex holds the advance", false,
            [](Aftermath& f) {
                f.routDefender();
                // Shares the hex with the routing defender. With recoil off the defender is not
                // asked, so it is this second unit that holds the advance.
                f.foot(kOther, testorders::kRed, f.hex(6, 5));
            },
            0, 3, {} },
        { "skirmishers in the won hex give way", false,
            [](Aftermath& f) {
                f.routDefender();
                // Differs from the case above only in the formation: open order gives way where
                // the line did not.
                f.foot(kOther, testorders::kRed, f.hex(6, 5), NapoleonicFormation::OpenOrder);
            },
            0, 3, { { 5, 5 }, { 6, 5 } } },
        { "the defender is gone and lost more", false,
            [](Aftermath& f) { f.entities.get<components::HitPointsComponent>(kDefender)->current = 0; }, 1,
            3, { { 5, 5 }, { 6, 5 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, since units, recorded paths and handed hexes would
        // otherwise carry over.
        Aftermath f;
        c.setUp(f);
        const behaviours::AdvanceOrRecoilAction node(0, c.recoil);
        // Running in all cases, also in those that end without a move; which way it went shows
        // only at the next update.
        EXPECT_EQ(f.fight(node, c.attackerHits, c.defenderHits), NodeStatus::Running);
        const NodeStatus next = node.update(f.tree(kAttacker), f.context(), kAttacker, 0.1f);
        std::vector<int32_t> expected;
        for (const auto& [column, row] : c.expected)
            expected.push_back(f.hex(column, row));
        // No expected hexes means that the action fails and leaves the path move untouched.
        if (expected.empty()) {
            EXPECT_EQ(next, NodeStatus::Failed);
            EXPECT_FALSE(f.handed().has_value());
            continue;
        }
        EXPECT_EQ(next, NodeStatus::Succeeded);
        ASSERT_TRUE(f.handed().has_value());
        EXPECT_EQ(*f.handed(), expected);
        // A rout names the unit it flees from, as routDefender does. Neither a recoil nor an
        // advance may carry such a threat.
        EXPECT_EQ(behaviours::pathMoveData(f.tree(kAttacker)).threat, behaviours::PathMoveActionData::kNone);
        // Handed over once.
        EXPECT_EQ(node.update(f.tree(kAttacker), f.context(), kAttacker, 0.1f), NodeStatus::Failed);
    }
}

TEST(AdvanceOrRecoilAction, ARecoilWaitsWhileNoEnemyIsNextToTheUnit)
{
    Aftermath f;
    const behaviours::AdvanceOrRecoilAction node(0, true);
    EXPECT_EQ(f.fight(node, 1, 1), NodeStatus::Running);
    // Taken away after the decision to recoil but before the path is handed over.
    f.place(kDefender, f.hex(9, 9));
    // Failed does not mean dropped here: the decision stays stored, and a later update can still
    // carry it out.
    EXPECT_EQ(node.update(f.tree(kAttacker), f.context(), kAttacker, 0.1f), NodeStatus::Failed);
    EXPECT_FALSE(f.handed().has_value());
    // The enemy comes back: the kept recoil goes ahead.
    f.place(kDefender, f.hex(6, 5));
    EXPECT_EQ(node.update(f.tree(kAttacker), f.context(), kAttacker, 0.1f), NodeStatus::Succeeded);
    EXPECT_EQ(*f.handed(), (std::vector<int32_t> { f.hex(5, 5), f.hex(4, 5) }));
}

// A charged unit that could not rout is destroyed; the charger follows into its hex.
struct PursuitCase {
    const char* name;
    bool charged;
    // A unit of the routed side left next to the hex, and its strength.
    std::optional<int> leftBehind;
    bool pursues;
};

TEST(AdvanceOrRecoilAction, TheChargerPursuesIntoTheHexOfAUnitThatCouldNotRout)
{
    const PursuitCase cases[] = {
        { "after a charge", true, std::nullopt, true },
        { "after a melee", false, std::nullopt, false },
        { "a destroyed unit does not block", true, 0, true },
        { "a living unit next to the hex blocks", true, 3, false },
    };
    for (const PursuitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The attacker counts as having charged only if the case marks it below; the charge path
        // recorded by the fixture is not enough for a pursuit.
        Aftermath f;
        if (c.charged)
            f.entities.get<components::MobilityComponent>(kAttacker)->movedThisTurn
                = components::MovedThisTurn::Charge;
        if (c.leftBehind) {
            // On (7,5), the far side of the defender's hex (6,5), and of the defender's side.
            f.foot(kOther, testorders::kRed, f.hex(7, 5));
            f.entities.get<components::HitPointsComponent>(kOther)->current = *c.leftBehind;
        }
        const behaviours::AdvanceOrRecoilAction node(0, false);
        f.fight(node, 0, 4);
        // The order matters: the defender is already gone when the event arrives. The event
        // therefore brings the hex (6,5) along, as the unit can no longer be asked for its place.
        f.entities.destroyEntity(kDefender, state::RemovalReason::Destroyed);
        node.onEvent(scripting::EventArgsUUI(EventId::AutoRout, kAttacker, kDefender, f.hex(6, 5)),
            f.tree(kAttacker), f.context(), kAttacker);
        const NodeStatus status = node.update(f.tree(kAttacker), f.context(), kAttacker, 0.1f);
        // Without a pursuit only the absence of a path is checked; the status is left open.
        if (!c.pursues) {
            EXPECT_FALSE(f.handed().has_value());
            continue;
        }
        EXPECT_EQ(status, NodeStatus::Succeeded);
        ASSERT_TRUE(f.handed().has_value());
        // Like an advance, the path begins with the attacker's own hex and ends in the one it
        // takes.
        EXPECT_EQ(*f.handed(), (std::vector<int32_t> { f.hex(5, 5), f.hex(6, 5) }));
    }
}

} // namespace
