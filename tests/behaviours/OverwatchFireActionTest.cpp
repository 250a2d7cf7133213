// Reaction fire on the modern test mod: when a watcher schedules a shot at a
// mover, how it turns or aims and fires, the volley that goes on after Hit and
// Miss, the game log's overwatch mark, and the eras that have none of it.
#include "behaviours/OverwatchFireAction.h"

#include "behaviours/BehaviourContext.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "gamerules/ModernCombat.h"
#include "replay/GameLog.h"
#include "support/ModernMod.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

using behaviours::NodeStatus;
using behaviours::OverwatchFireAction;
using behaviours::OverwatchFireActionData;
using scripting::EventId;

constexpr uint32_t kWatcher = 10;
constexpr uint32_t kTurret = 11;
constexpr uint32_t kMover = 20;
constexpr uint32_t kCounter = 90;

// Drives one node by hand: events go straight to onEvent(), update() is called directly, and the
// turn and fire requests are read back from the context. The bench runs no system to carry them
// out, so a test must make a requested turn itself.
struct OverwatchBench {
    explicit OverwatchBench(const std::string& era = "")
        : f(14, 14, {}, era)
    {
        context.world = &f.world();
        EXPECT_TRUE(f.entities.createEntity(kCounter, state::SpawnType::ScenarioStart));
        // The mover's side is the phasing one, as reaction fire needs: with the watcher's side
        // phasing, the volley test expects no shot.
        f.add<components::TurnCounterComponent>(kCounter).phasingSide = 1;
    }
    // A watcher of side 0 at (3, 6) facing +x and a mover of side 1.
    void units(const char* weapon, int32_t watcherStrength, int32_t moverColumn, int32_t moverSave)
    {
        f.infantry(kWatcher, 0, f.hex(3, 6), watcherStrength, weapon);
        f.add<components::BehaviourTreeComponent>(kWatcher);
        f.infantry(kMover, 1, f.hex(moverColumn, 6), 4, nullptr, moverSave);
    }
    // Dereferences without a check, so units() must have been called first to give the watcher its
    // tree.
    components::BehaviourTreeComponent& tree()
    {
        return *f.entities.get<components::BehaviourTreeComponent>(kWatcher);
    }
    void raise(const scripting::EventData& event) { node.onEvent(event, tree(), context, kWatcher); }
    // The mover comes first in the event and the watcher second.
    void moverArrives() { raise(scripting::EventArgsUU(EventId::CheckOverwatch, kMover, kWatcher)); }
    // Gives null while the node has made no record in the watcher's tree. The cast relies on this
    // node type's key holding this type of record.
    const OverwatchFireActionData* data()
    {
        const auto found
            = tree().nodeTypeData.find(static_cast<uint32_t>(behaviours::NodeType::OverwatchFire));
        return found == tree().nodeTypeData.end()
            ? nullptr
            : static_cast<const OverwatchFireActionData*>(found->second.get());
    }
    bool scheduled()
    {
        // No record and a record with another target both count as not scheduled. The stored
        // target is signed, hence the cast of the id.
        const OverwatchFireActionData* d = data();
        return d && d->target == static_cast<int32_t>(kMover);
    }
    NodeStatus update() { return node.update(tree(), context, kWatcher, 1.0f); }
    // 1 - the chance that the watcher's group causes no loss to the mover.
    float lossChance()
    {
        const gamerules::ModernRules rules = f.rules();
        // Works out the odds apart from the node, so the test can check its own table before it
        // judges the node by it.
        const gamerules::ModernCombat combat(
            kWatcher, kWatcher, kMover, 0, rules, gamerules::AmmoMode::CheckInventory);
        // A factor of 0.8 gives a chance of 0.2, which is under the 0.25 threshold; 0.7 gives 0.3,
        // which is over it.
        return 1.0f - combat.getFollowUpFactor(rules);
    }

    // The order of these three members matters: the context and the node are built from the
    // battlefield's parts, so it must be constructed before them and destroyed after them.
    testsupport::ModernBattlefield f;
    behaviours::BehaviourContext context { f.entities, f.graph.positionInfo, f.graph.entityInfo,
        f.graph.combatInfo, f.graph.moveInfo, f.graph.eventManager, nullptr, f.graph.replaySystem };
    OverwatchFireAction node { 1, f.graph.mod, f.graph.replaySystem, f.graph.gameLog };
};

TEST(OverwatchFireAction, FiresOnlyWhenALossIsLikelyEnough)
{
    struct Case {
        const char* name;
        const char* weapon;
        int32_t strength;
        // The watcher stands in column 3 of the same row, so the range is this column less 3: 5
        // gives range 2, 8 gives 5 and 12 gives 9.
        int32_t moverColumn;
        int32_t save;
        bool fires;
    };
    const Case cases[] = {
        { "four rifles at range 2", "rifle", 4, 5, 2, true },
        { "one rifle at range 9 against save 5", "rifle", 1, 12, 5, false },
        { "two rifles at range 5 against save 4", "rifle", 2, 8, 4, false },
        { "a machine gun at range 2", "mg", 2, 5, 3, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverwatchBench bench;
        bench.units(c.weapon, c.strength, c.moverColumn, c.save);
        // The table's cases lie clearly on either side of the 25 % threshold.
        EXPECT_EQ(bench.lossChance() >= 0.25f, c.fires) << bench.lossChance();
        bench.moverArrives();
        // The decision falls when the event arrives, before any update. The update then shows its
        // effect: a node with a shot scheduled runs, one without fails at once.
        EXPECT_EQ(bench.scheduled(), c.fires);
        EXPECT_EQ(bench.update(), c.fires ? NodeStatus::Running : NodeStatus::Failed);
    }
}

TEST(OverwatchFireAction, TurnsThenFiresAndMarksTheGameLog)
{
    OverwatchBench bench;
    bench.units("rifle", 4, 5, 2);
    // Facing away from the mover: the first update turns.
    bench.f.entities.get<components::FacingComponent>(kWatcher)->x = -1.0f;
    // The shot is scheduled although the watcher faces the wrong way; facing matters only once the
    // node is updated.
    bench.moverArrives();
    ASSERT_TRUE(bench.scheduled());
    EXPECT_EQ(bench.update(), NodeStatus::Running);
    ASSERT_EQ(bench.context.turnRequests.count(), 1u);
    // Both units stand in row 6 with the mover at the higher column, so the direction asked for is
    // +x, the reverse of the present facing.
    EXPECT_NEAR(bench.context.turnRequests.entries()[0].x, 1.0f, 1e-5f);
    EXPECT_EQ(bench.context.turnRequests.entries()[0].rate, OverwatchFireAction::kTurnRate);
    // While the watcher still has to turn, there must be neither a fire request nor an overwatch
    // mark in the log.
    EXPECT_EQ(bench.context.rangedFireRequests.count(), 0u);
    EXPECT_FALSE(bench.f.graph.gameLog.isOverwatch());

    // Stands in for the turn that was requested, since nothing in the bench carries it out.
    bench.f.entities.get<components::FacingComponent>(kWatcher)->x = 1.0f;
    EXPECT_EQ(bench.update(), NodeStatus::Running);
    // Stops the test if there is no request, because the next line reads the first one.
    ASSERT_EQ(bench.context.rangedFireRequests.count(), 1u);
    const behaviours::RangedFireRequest& request = bench.context.rangedFireRequests.entries()[0];
    EXPECT_EQ(request.entity, kWatcher);
    EXPECT_EQ(request.firer, kWatcher);
    EXPECT_EQ(request.target, kMover);
    // The shot is aimed at a unit, so no hex is named.
    EXPECT_EQ(request.targetHex, -1);
    EXPECT_EQ(request.overwatch, 1);
    EXPECT_EQ(request.smoke, 0);
    EXPECT_TRUE(bench.f.graph.gameLog.isOverwatch());
    // The target is let go with the shot itself, although the node goes on running for one more
    // update.
    EXPECT_FALSE(bench.scheduled());
    // The node succeeds on the second update after its shot.
    EXPECT_EQ(bench.update(), NodeStatus::Running);
    EXPECT_EQ(bench.update(), NodeStatus::Succeeded);
    // Once it has succeeded the node is idle again, and with no new target it fails as it does for
    // a unit that never had one.
    EXPECT_EQ(bench.update(), NodeStatus::Failed);
}

// Raises Hit or Miss on a watcher with nothing scheduled, so a shot found afterwards comes from
// that event alone.
TEST(OverwatchFireAction, VolleyGoesOnAfterHitAndMiss)
{
    struct Case {
        const char* name;
        bool hit;
        uint32_t shooter;
        // Only the Hit event carries this value; the Miss rows leave it unused.
        uint32_t primary;
        int32_t moverStrength;
        uint32_t phasingSide;
        bool continues;
    };
    // Each row that must not continue differs from the plain hit or the plain miss in one value,
    // which is then the one that stops the volley: the shooter, the primary mark, the mover's
    // strength or the phasing side.
    const Case cases[] = {
        { "hit", true, kWatcher, 1, 3, 1, true },
        { "miss", false, kWatcher, 1, 4, 1, true },
        { "another unit's hit", true, 77, 1, 3, 1, false },
        { "a hit that is not primary", true, kWatcher, 0, 3, 1, false },
        { "the target is down", true, kWatcher, 1, 0, 1, false },
        { "the watcher's side is phasing", false, kWatcher, 1, 4, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverwatchBench bench;
        bench.units("rifle", 4, 5, 2);
        bench.f.entities.get<components::TurnCounterComponent>(kCounter)->phasingSide = c.phasingSide;
        // Set before the event is raised, so that the node sees the strength left after the shot:
        // 3 of 4 after a hit, and 0 for a target that is down.
        bench.f.entities.get<components::HitPointsComponent>(kMover)->current = c.moverStrength;
        if (c.hit)
            bench.raise(scripting::EventArgsHit(
                EventId::Hit, c.shooter, kMover, "rifle", 0, 0, 0, 0, 0, 0, c.primary, -1));
        else
            bench.raise(scripting::EventArgsUUUS(EventId::Miss, c.shooter, kMover, 0, "rifle"));
        EXPECT_EQ(bench.scheduled(), c.continues);
    }
}

TEST(OverwatchFireAction, VolleyKeepsToTheLastWeaponGroup)
{
    OverwatchBench bench;
    bench.units("rifle", 4, 5, 2);
    auto& weapons = *bench.f.entities.get<components::RangedWeaponComponent>(kWatcher);
    // A second weapon on the watcher itself, in group 1, beside the rifle it got from units().
    components::RangedWeaponLink second;
    second.weaponSpec = bench.f.weapon("mg");
    second.group = 1;
    weapons.links.push_back(second);
    // Tells the node which group fired last. This has to be set before the Miss is raised, as the
    // event itself names no group.
    bench.f.graph.replaySystem.setLastRangedWeaponGroup(1);
    const scripting::EventArgsUUUS miss(EventId::Miss, kWatcher, kMover, 0, "mg");
    bench.raise(miss);
    ASSERT_TRUE(bench.scheduled());
    // The weapon hangs on the watcher and not on a child unit, so the watcher is the carrier.
    EXPECT_EQ(bench.data()->carrier, kWatcher);

    // Once the group has fired there is nothing to continue with.
    OverwatchBench spent;
    spent.units("rifle", 4, 5, 2);
    auto& spentWeapons = *spent.f.entities.get<components::RangedWeaponComponent>(kWatcher);
    // The link is used again and keeps group 1, but its weapon is fetched anew, because this bench
    // has a mod of its own.
    second.weaponSpec = spent.f.weapon("mg");
    second.fired = true;
    spentWeapons.links.push_back(second);
    spent.f.graph.replaySystem.setLastRangedWeaponGroup(1);
    spent.raise(miss);
    // The rifle's link is still there, yet the volley does not fall back on it.
    EXPECT_FALSE(spent.scheduled());
}

// Puts the weapon on a child unit and leaves out its position or its facing in turn; without
// either one no shot may be scheduled.
TEST(OverwatchFireAction, TurretsNeedAPlaceAndAFacing)
{
    struct Case {
        const char* name;
        bool position;
        bool facing;
        bool schedules;
    };
    const Case cases[] = {
        { "turret placed and facing", true, true, true },
        { "turret without a position", false, true, false },
        { "turret without a facing", true, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverwatchBench bench;
        // The watcher gets no weapon name here, so the cannon linked to the turret below is the
        // weapon to be chosen.
        bench.units(nullptr, 4, 5, 2);
        ASSERT_TRUE(bench.f.entities.createEntity(kTurret, state::SpawnType::ScenarioStart));
        if (c.position)
            bench.f.place(kTurret, bench.f.hex(3, 6));
        if (c.facing)
            bench.f.add<components::FacingComponent>(kTurret).x = 1.0f;
        auto& weapons = bench.f.add<components::RangedWeaponComponent>(kTurret);
        components::RangedWeaponLink link;
        link.weaponSpec = bench.f.weapon("cannon");
        weapons.links.push_back(link);
        components::ChildLink child;
        child.entity = kTurret;
        // The link from the watcher to the turret is how the node can find a weapon that the
        // watcher does not carry itself.
        bench.f.add<components::ChildLinksComponent>(kWatcher).links.push_back(child);
        // Calls the scheduling step directly instead of raising CheckOverwatch, so its return
        // value can be compared with the record it leaves.
        const bool scheduled = OverwatchFireAction::scheduleFire(
            bench.tree(), bench.context, kWatcher, kMover, *bench.f.hexAt(bench.f.hex(5, 6)), 0);
        EXPECT_EQ(scheduled, c.schedules);
        EXPECT_EQ(bench.scheduled(), c.schedules);
        if (c.schedules) {
            EXPECT_EQ(bench.data()->carrier, kTurret);
            // Aligned along +x: the turret fires at once.
            EXPECT_EQ(bench.update(), NodeStatus::Running);
            ASSERT_EQ(bench.context.rangedFireRequests.count(), 1u);
            // The tree and the update belong to the watcher, but the request must name the turret
            // as the one that fires.
            EXPECT_EQ(bench.context.rangedFireRequests.entries()[0].firer, kTurret);
        }
    }
}

// Raises both kinds of trigger, a mover's arrival and a miss of the watcher's own, with units that
// do get a shot in the modern era.
TEST(OverwatchFireAction, OtherErasHaveNoOverwatch)
{
    for (const char* era : { "WW2", "Space" }) {
        SCOPED_TRACE(era);
        OverwatchBench bench(era);
        bench.units("rifle", 4, 5, 2);
        bench.moverArrives();
        bench.raise(scripting::EventArgsUUUS(EventId::Miss, kWatcher, kMover, 0, "rifle"));
        // Stricter than checking that nothing is scheduled: in these eras the node must not even
        // make its record in the tree.
        EXPECT_EQ(bench.data(), nullptr);
        EXPECT_EQ(bench.update(), NodeStatus::Failed);
    }
}

} // namespace
