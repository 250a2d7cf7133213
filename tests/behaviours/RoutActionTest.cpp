// The rout action on the Napoleonic test mod (and the Ancient one for the zone
// of control): who a close combat breaks, the rout path handed to the path
// move, the unit destroyed when it has nowhere to go, and the unit that steps
// out of a mover's way.
#include "behaviours/RoutAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/PathMoveAction.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "orders/CloseAttackFixture.h"
#include "support/AncientMod.h"
#include "support/LogCapture.h"
#include "systems/BehaviourTreeSystem.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace
{

using components::NapoleonicFormation;
using components::RoutedOrEvaded;
using scripting::EventId;

// Entity ids picked by the tests. The ring of enemies further down counts up from 100, so it never
// collides with these.
constexpr uint32_t kCounterRoutAction = 3;
constexpr uint32_t kAttackerRoutAction = 10;
constexpr uint32_t kDefenderRoutAction = 20;

// A battle already in play with blue as the phasing side. The tests place their units afterwards,
// hand an event straight to a rout node and then read what it wrote into the unit's components and
// path move data.
struct RoutField : testorders::CloseAttackFixture {
    RoutField()
    {
        // The counter entity and its stage are set up before scenarioLoaded is called, so the
        // systems see a game in progress when they take up the world.
        unit(kCounterRoutAction);
        auto& counter = add<components::TurnCounterComponent>(kCounterRoutAction);
        counter.phasingSide = testorders::kBlue;
        counter.stage = components::TurnCounterStage::Playing;
        graph.systemManager.scenarioLoaded(world(), nullptr);
    }
    // The tree system's own context rather than a separate one: what a node leaves for the end of
    // the step is then carried out by that system's update.
    behaviours::BehaviourContext& context() { return graph.behaviourTreeSystem.getContext(); }
    components::BehaviourTreeComponent& tree(uint32_t id)
    {
        // Dereferenced unchecked, so the unit must exist and have a behaviour tree.
        return *entities.get<components::BehaviourTreeComponent>(id);
    }
    // The rout path handed to the unit's path move, if any.
    std::optional<std::vector<int32_t>> routPath(uint32_t id)
    {
        return behaviours::pathMoveData(tree(id)).hexes;
    }
    // Calls the node directly instead of raising the event, so no other listener reacts. The hits
    // are those each side suffered, the attacker's first: 2 and 5 means that the defender lost
    // three more than its opponent.
    void closeCombat(const behaviours::RoutAction& node, int attackerHits, int defenderHits)
    {
        // The hex is looked up from the defender's position, so both units must be placed before
        // this is called.
        const scripting::EventArgsIUUIII event(EventId::CloseCombat,
            graph.positionInfo.getHexIndex(kDefenderRoutAction), kAttackerRoutAction, kDefenderRoutAction, attackerHits, defenderHits, 0);
        node.onEvent(event, tree(kDefenderRoutAction), context(), kDefenderRoutAction);
    }
};

struct BreakCase {
    const char* name;
    // Quality "q"; none: no Quality component.
    std::optional<components::TroopQuality> quality;
    int attackerHits;
    int defenderHits;
    // Hit points the defender has left after the fight. The event carries hits only, so the test
    // writes this value itself.
    int strength;
    bool routs;
};

// The defender breaks when its hits minus the attacker's reach a threshold set by its quality,
// provided that it has strength left. Each row sits on one side of such a threshold.
TEST(RoutAction, TheLossDifferenceAgainstTheQualityBreaksTheDefender)
{
    using Q = components::TroopQuality;
    // Veterans hold at 4 - 2 = 2 and break at 5 - 2 = 3; without a quality 3 - 1 = 2 is enough and
    // 2 - 1 = 1 is not. The last row has a difference of 6 but no strength, so no rout begins.
    const BreakCase cases[] = {
        { "veteran, 5 against 2", Q::Veteran, 2, 5, 6, true },
        { "veteran, 4 against 2", Q::Veteran, 2, 4, 6, false },
        { "no quality, a difference of 2", std::nullopt, 1, 3, 6, true },
        { "no quality, a difference of 1", std::nullopt, 1, 2, 6, false },
        // The threshold of levies is 0: a fight in which nobody was hit breaks them.
        { "levy, nobody hit", Q::Levy, 0, 0, 6, true },
        { "average, nobody hit", Q::Average, 0, 0, 6, false },
        { "no strength left", std::nullopt, 0, 6, 0, false },
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new field for each row, because a rout leaves its state in the unit's mobility and
        // tree.
        RoutField f;
        f.foot(kAttackerRoutAction, testorders::kBlue, f.hex(5, 5));
        f.foot(kDefenderRoutAction, testorders::kRed, f.hex(6, 5));
        // Must be set before the event, since the node decides at the moment it receives it.
        f.entities.get<components::HitPointsComponent>(kDefenderRoutAction)->current = c.strength;
        if (c.quality)
            f.entities.get<components::QualityComponent>(kDefenderRoutAction)->quality = *c.quality;
        else
            f.entities.removeComponent(kDefenderRoutAction, components::ComponentType::Quality);
        const behaviours::RoutAction node(0, staticmodel::Era::Napoleonic);
        // Capturing has to start before the event, as the refusal is logged while it is handled.
        testsupport::LogCapture log;
        f.closeCombat(node, c.attackerHits, c.defenderHits);
        // The message is checked only for a unit with strength left; for the row at 0 the missing
        // path and the unchanged mobility are the evidence.
        if (c.strength > 0) {
            EXPECT_EQ(log.contains("D. will not rout."), !c.routs);
        }
        const auto path = f.routPath(kDefenderRoutAction);
        // Fatal on a mismatch, because the checks below dereference the path.
        ASSERT_EQ(path.has_value(), c.routs);
        const auto& mobility = *f.entities.get<components::MobilityComponent>(kDefenderRoutAction);
        // The state changes with the event itself, before any update has run.
        EXPECT_EQ(mobility.routedOrEvaded, c.routs ? RoutedOrEvaded::InProgress : RoutedOrEvaded::No);
        if (!c.routs)
            continue;
        // Away from the attacker, starting where the unit stands.
        EXPECT_EQ(path->front(), f.hex(6, 5));
        // The path has to end out of contact: a distance of 1 would still be adjacent to the
        // attacker.
        EXPECT_GT(f.hexAt(path->back())->distanceTo(f.hexAt(f.hex(5, 5))), 1);
        EXPECT_EQ(behaviours::pathMoveData(f.tree(kDefenderRoutAction)).threat, kAttackerRoutAction);
        // Three running updates, then success, then nothing pending.
        std::vector<behaviours::NodeStatus> statuses;
        // Only the rout node is updated, not the whole tree, so the statuses show its own
        // countdown. The fifth call proves that the success is reported once.
        for (int i = 0; i < 5; ++i)
            statuses.push_back(node.update(f.tree(kDefenderRoutAction), f.context(), kDefenderRoutAction, 0.1f));
        using S = behaviours::NodeStatus;
        EXPECT_EQ(statuses, (std::vector<S> { S::Running, S::Running, S::Running, S::Succeeded, S::Failed }));
    }
}

// A unit held in an enemy's zone of control stands its ground under the ancient rules only.
TEST(RoutAction, AnEnemyZoneOfControlHoldsOnlyAncientUnits)
{
    {
        // The inner scope tears the Napoleonic game down before the Ancient one is built.
        RoutField f;
        f.foot(kAttackerRoutAction, testorders::kBlue, f.hex(5, 5));
        f.foot(kDefenderRoutAction, testorders::kRed, f.hex(6, 5));
        f.entities.get<components::HitPointsComponent>(kAttackerRoutAction)->zoc = true;
        // Called after the units stand and the zoc flag is set, so that the zone is known to the
        // queries that follow.
        f.graph.moveInfo.setWorld(f.world());
        // Guards the premise: without a zone over the defender's hex, the rout below would say
        // nothing about ignoring it.
        ASSERT_TRUE(f.graph.moveInfo.isHexInEnemyZoneOfControl(testorders::kRed, f.hex(6, 5)));
        f.closeCombat(behaviours::RoutAction(0, staticmodel::Era::Napoleonic), 0, 4);
        EXPECT_TRUE(f.routPath(kDefenderRoutAction).has_value()) << "Napoleonic";
    }
    testsupport::AncientRules f;
    // As in RoutField, the scenario is loaded first and the units are added afterwards.
    f.graph.systemManager.scenarioLoaded(f.world(), nullptr);
    testsupport::AncientUnit attacker;
    attacker.hex = f.hex(5, 5);
    f.unit(kAttackerRoutAction, attacker);
    f.entities.get<components::HitPointsComponent>(kAttackerRoutAction)->zoc = true;
    // Copied from the attacker, so that only side and hex differ between the two.
    testsupport::AncientUnit defender = attacker;
    defender.side = 2;
    defender.hex = f.hex(6, 5);
    f.unit(kDefenderRoutAction, defender);
    f.graph.moveInfo.setWorld(f.world());
    ASSERT_TRUE(f.graph.moveInfo.isHexInEnemyZoneOfControl(2, f.hex(6, 5)));
    auto& tree = *f.entities.get<components::BehaviourTreeComponent>(kDefenderRoutAction);
    // The same fight as in the Napoleonic half, 0 hits against 4, so the era and its rules make
    // the difference. It is built by hand because closeCombat belongs to RoutField.
    const scripting::EventArgsIUUIII event(EventId::CloseCombat, f.hex(6, 5), kAttackerRoutAction, kDefenderRoutAction, 0, 4, 0);
    behaviours::RoutAction(0, staticmodel::Era::Ancient)
        .onEvent(event, tree, f.graph.behaviourTreeSystem.getContext(), kDefenderRoutAction);
    EXPECT_FALSE(behaviours::pathMoveData(tree).hexes.has_value()) << "Ancient";
    EXPECT_EQ(f.entities.get<components::MobilityComponent>(kDefenderRoutAction)->routedOrEvaded, RoutedOrEvaded::No);
}

// Without a rout path a unit breaking now is destroyed at the end of the step,
// with AutoRout raised; one already routing is spared.
TEST(RoutAction, AFreshRoutWithoutAPathDestroysTheUnit)
{
    // Both passes use the same trapped position; only the state before the fight differs.
    for (const bool alreadyRouting : { false, true }) {
        SCOPED_TRACE(alreadyRouting ? "already routing" : "fresh");
        RoutField f;
        f.foot(kAttackerRoutAction, testorders::kBlue, f.hex(5, 5));
        f.foot(kDefenderRoutAction, testorders::kRed, f.hex(6, 5));
        // One step to flee, and every hex it reaches lies next to an enemy.
        f.entities.get<components::MobilityComponent>(kDefenderRoutAction)->allowance = 1.0f;
        uint32_t ring = 100;
        // Enemies fill the hexes at distance 2. Any hex next to the defender then touches at least
        // one of them, so a single step cannot bring it out of contact.
        for (int32_t index = 0; index < f.world().getHexCount(); ++index)
            if (f.hexAt(index)->distanceTo(f.hexAt(f.hex(6, 5))) == 2)
                f.foot(ring++, testorders::kBlue, index);
        if (alreadyRouting)
            f.entities.get<components::MobilityComponent>(kDefenderRoutAction)->routedOrEvaded
                = RoutedOrEvaded::InProgress;
        std::vector<std::vector<uint32_t>> autoRouts;
        // The address of autoRouts serves as the key under which the listener is removed again.
        f.graph.eventManager.addListener(
            [&](const scripting::EventData& event) {
                // The type must be tested before the cast, which is valid only for the argument
                // layout of this event.
                if (event.type == EventId::AutoRout) {
                    const auto& args = static_cast<const scripting::EventArgsUUI&>(event);
                    autoRouts.push_back({ args.arg0, args.arg1, static_cast<uint32_t>(args.arg2) });
                }
            },
            &autoRouts);
        // A difference of 4 with no way out: the node can only mark the unit for destruction, or
        // spare it.
        f.closeCombat(behaviours::RoutAction(0, staticmodel::Era::Napoleonic), 0, 4);
        EXPECT_FALSE(f.routPath(kDefenderRoutAction).has_value());
        EXPECT_TRUE(f.entities.exists(kDefenderRoutAction)) << "not before the end of the step";
        EXPECT_TRUE(autoRouts.empty());
        // The end of the step, where the pending destruction is carried out and AutoRout is
        // raised.
        f.graph.behaviourTreeSystem.update(false, 0.1f);
        // The listener writes into a local that is destroyed before the field, so it must be gone
        // by the end of this pass.
        f.graph.eventManager.removeListener(&autoRouts);
        EXPECT_EQ(f.entities.exists(kDefenderRoutAction), alreadyRouting);
        if (alreadyRouting) {
            EXPECT_TRUE(autoRouts.empty());
        } else {
            // Raised exactly once, with the attacker, the destroyed unit and the hex where it
            // stood.
            EXPECT_EQ(autoRouts,
                (std::vector<std::vector<uint32_t>> {
                    { kAttackerRoutAction, kDefenderRoutAction, static_cast<uint32_t>(f.hex(6, 5)) } }));
        }
    }
}

// A mover on a path next to the unit: open order gives way to formed troops
// (a non-zero reaction), a line stands, and a unit on the move keeps going.
struct AsideCase {
    const char* name;
    NapoleonicFormation formation;
    // When set, the unit gets a path of its own before the warning arrives.
    bool itselfMoving;
    bool stepsAside;
};

// The warning is handed to the node by hand and nobody actually moves, so the outcome rests on the
// two formations and the path data alone.
TEST(RoutAction, AUnitInAMoversWayStepsAsideOnlyWhenItGivesWay)
{
    const AsideCase cases[] = {
        { "open order", NapoleonicFormation::OpenOrder, false, true },
        { "line", NapoleonicFormation::Line, false, false },
        { "open order, itself moving", NapoleonicFormation::OpenOrder, true, false },
    };
    for (const AsideCase& c : cases) {
        SCOPED_TRACE(c.name);
        RoutField f;
        f.foot(kAttackerRoutAction, testorders::kBlue, f.hex(2, 5), NapoleonicFormation::Column);
        // Row 4, directly beside the mover's path along row 5 but not on it.
        f.foot(kDefenderRoutAction, testorders::kRed, f.hex(6, 4), c.formation);
        std::vector<int32_t> moverPath;
        // Eight hexes, from column 2 where the mover stands to column 9.
        for (int column = 2; column <= 9; ++column)
            moverPath.push_back(f.hex(column, 5));
        behaviours::pathMoveData(f.tree(kAttackerRoutAction)).hexes = moverPath;
        if (c.itselfMoving)
            behaviours::pathMoveData(f.tree(kDefenderRoutAction)).hexes
                = std::vector<int32_t> { f.hex(6, 4), f.hex(6, 3) };
        const behaviours::RoutAction node(0, staticmodel::Era::Napoleonic);
        // The mover comes first and the unit in its way second.
        node.onEvent(scripting::EventArgsUU(EventId::CollisionWarning, kAttackerRoutAction, kDefenderRoutAction),
            f.tree(kDefenderRoutAction), f.context(), kDefenderRoutAction);
        const auto path = f.routPath(kDefenderRoutAction);
        if (!c.stepsAside) {
            EXPECT_EQ(
                f.entities.get<components::MobilityComponent>(kDefenderRoutAction)->routedOrEvaded, RoutedOrEvaded::No);
            // A unit already moving must keep its own two-hex path; one that stands must not have
            // been given any.
            if (c.itselfMoving) {
                EXPECT_EQ(path->size(), 2u);
            } else {
                EXPECT_FALSE(path.has_value());
            }
            continue;
        }
        ASSERT_TRUE(path.has_value());
        // The mover is recorded as the threat to get away from, just like the attacker after a
        // fight.
        EXPECT_EQ(behaviours::pathMoveData(f.tree(kDefenderRoutAction)).threat, kAttackerRoutAction);
        for (const int32_t hex : *path)
            EXPECT_EQ(std::count(moverPath.begin(), moverPath.end(), hex), 0) << "off the mover's path";
        // Staying off the path is not enough: the unit must not end up adjacent to the hex where
        // the mover will stop.
        EXPECT_GT(f.hexAt(path->back())->distanceTo(f.hexAt(moverPath.back())), 1);
    }
}

} // namespace
