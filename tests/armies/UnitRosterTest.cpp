// A unit roster keeps its entries in order and answers an index past its end with an
// empty entry, as the deployer and the windows that read it expect.
#include "armies/UnitRoster.h"

#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(UnitRoster, KeepsItsEntriesInOrderAndGivesAnEmptyEntryPastTheEnd)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    const components::Blueprint* squad = sample.graph.blueprintManager.get("rifle-squad", true);
    const components::Blueprint* tank = sample.graph.blueprintManager.get("medium-tank", true);
    ASSERT_NE(squad, nullptr);
    ASSERT_NE(tank, nullptr);
    armies::UnitRoster roster;
    roster.add({ squad, 4, t2d::utils::internString("west") });
    roster.add({ tank, 3, {} });
    ASSERT_EQ(roster.getEntryCount(), 2u);
    EXPECT_EQ(roster.getEntry(0).blueprint, squad);
    EXPECT_EQ(roster.getEntry(0).place, t2d::utils::internString("west"));
    EXPECT_EQ(roster.getEntry(1).blueprint, tank);
    EXPECT_EQ(roster.getEntry(1).hitPoints, 3);
    EXPECT_TRUE(roster.getEntry(1).place.isNull());
    for (size_t past : { size_t(2), size_t(1000) }) {
        const armies::RosterEntry none = roster.getEntry(past);
        EXPECT_EQ(none.blueprint, nullptr) << past;
        EXPECT_EQ(none.hitPoints, 0) << past;
        EXPECT_TRUE(none.place.isNull()) << past;
    }
}
