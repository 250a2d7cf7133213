// The facing a path step hands to the movement rules is taken from the step's
// direction, not worked out from the hex centres: on every hex of a large map,
// odd and even rows, edges and far corners, both give the same facing.
#include "gamerules/HexPathStepFacing.h"

#include "support/WorldTestMod.h"

#include <gtest/gtest.h>

namespace
{

TEST(HexPathStepFacingTest, EveryStepOfALargeMapHasTheFacingItsCentresGive)
{
    testsupport::WorldTestMod test("WW2");
    const int columns = 173;
    const int rows = 151;
    auto world = test.build(testsupport::worldJson(columns, rows, [](int, int) { return std::string(); }));
    ASSERT_TRUE(world);
    ASSERT_EQ(world->getHexCount(), columns * rows);
    int steps = 0;
    for (int32_t index = 0; index < world->getHexCount(); ++index) {
        const staticmodel::Hex& hex = *world->getHex(index);
        for (int direction = 0; direction < 6; ++direction) {
            const staticmodel::Hex* next = hex.getNeighbour(direction);
            if (!next)
                continue;
            ASSERT_EQ(gamerules::hexPathStepFacing(hex, *next), hex.getFacingTowards(next))
                << "hex " << index << ", direction " << direction;
            ++steps;
            // Two steps in one direction: no neighbour, so the facing comes from the centres.
            if (const staticmodel::Hex* beyond = next->getNeighbour(direction)) {
                ASSERT_EQ(gamerules::hexPathStepFacing(hex, *beyond), hex.getFacingTowards(beyond))
                    << "hex " << index << ", direction " << direction << ", two steps";
            }
        }
        ASSERT_EQ(gamerules::hexPathStepFacing(hex, hex), hex.getFacingTowards(&hex)) << "hex " << index;
    }
    // Inner hexes have all six neighbours.
    EXPECT_GT(steps, 5 * columns * rows);
}

} // namespace
