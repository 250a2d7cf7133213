// Rosters made from fixed armies: each unit's hit points come from its blueprint (none
// gives 0, which the deployer passes over), and entries outside the roster are empty.
#include "armies/UnitRoster.h"
#include "armies/FixedArmies.h"

#include "components/Blueprint.h"
#include "components/HitPointsComponent.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Puts a fixed army behind an entry that is already in the roster and compares the result with the
// army, entry by entry. appendFixedArmyRoster keeps blueprint and place and takes the hit points
// from the blueprint's HitPoints component, or 0 where there is none. Lookups outside the roster
// and a move of the whole roster close the test.
TEST(UnitRoster, AFixedArmyBecomesEntriesWithTheBlueprintsHitPoints)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    const armies::FixedArmy* core = sample.graph.fixedArmies.get("task-force-blue");
    ASSERT_NE(core, nullptr);
    armies::UnitRoster roster;
    // Hit points of 9 given by hand mark this entry, which has to stay at index 0; the army's
    // entry i is then found at i + 1.
    roster.append(armies::RosterEntry { core->getEntry(0)->blueprint, 9, {} });
    armies::appendFixedArmyRoster(roster, *core);
    ASSERT_EQ(roster.getEntryCount(), 1 + core->getEntryCount());
    // What was there stays first.
    EXPECT_EQ(roster.getEntry(0).hitPoints, 9);
    int withoutHitPoints = 0;
    for (int32_t i = 0; i < core->getEntryCount(); ++i) {
        const armies::RosterEntry entry = roster.getEntry(i + 1);
        const components::Blueprint* blueprint = core->getEntry(i)->blueprint;
        EXPECT_EQ(entry.blueprint, blueprint) << i;
        EXPECT_EQ(entry.place, core->getEntry(i)->place) << i;
        const auto* hitPoints = static_cast<const components::HitPointsComponent*>(
            blueprint->getComponent(components::ComponentType::HitPoints));
        // getComponent gives null for a blueprint without the component, and the cast keeps it
        // null.
        if (hitPoints) {
            EXPECT_GT(entry.hitPoints, 0) << blueprint->getName();
            EXPECT_EQ(entry.hitPoints, hitPoints->current) << blueprint->getName();
        } else {
            // The truck has no HitPoints.
            EXPECT_EQ(blueprint->getName(), "truck");
            EXPECT_EQ(entry.hitPoints, 0);
            ++withoutHitPoints;
        }
    }
    // Makes sure that the branch without hit points ran, and for one entry only.
    EXPECT_EQ(withoutHitPoints, 1);
    for (int32_t index : { -1, roster.getEntryCount() }) {
        const armies::RosterEntry none = roster.getEntry(index);
        EXPECT_EQ(none.blueprint, nullptr) << index;
        EXPECT_EQ(none.hitPoints, 0) << index;
        EXPECT_TRUE(none.place.isNull()) << index;
    }
    // Handed over by moving.
    armies::UnitRoster taken = std::move(roster);
    EXPECT_EQ(taken.getEntryCount(), 1 + core->getEntryCount());
}
