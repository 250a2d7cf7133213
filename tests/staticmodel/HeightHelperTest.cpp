// The ground height between hills and plains: flat tops, a cone about a lone hill,
// a ridge between two hill hexes, and nothing off the map.
#include "staticmodel/HeightHelper.h"

#include "engine/Math.h"
#include "staticmodel/HexGeometry.h"
#include "support/WorldTestMod.h"

#include <gtest/gtest.h>

using namespace staticmodel;
using engine::Vec2;
using testsupport::WorldTestMod;

namespace
{

// A 5 x 5 map of level 0 with level 1 at the given hexes.
std::unique_ptr<World> hills(WorldTestMod& test, std::set<std::pair<int, int>> cells)
{
    return test.build(testsupport::worldJson(5, 5, [&](int column, int row) {
        return std::string(cells.count({ column, row }) ? "\"e\": 1" : "");
    }));
}

float levelAt(const World& world, Vec2 point)
{
    return getTerrainHeight(world.getHeightHelper(), false, point.x, point.y);
}

Vec2 offset(int d)
{
    return kDirectionOffsets[static_cast<size_t>(d)];
}

} // namespace

TEST(HeightHelper, LoneHillSlopesDownToThePlain)
{
    WorldTestMod test("WW2");
    auto world = hills(test, { { 2, 2 } });
    ASSERT_TRUE(world);
    const Hex& hill = *world->getHex(12);
    const Vec2 top = hill.getPosition();
    const float hillHeight = test.mod().getHillHeight();
    EXPECT_FLOAT_EQ(levelAt(*world, top), 1.0f);
    EXPECT_FLOAT_EQ(getTerrainHeight(world->getHeightHelper(), true, top.x, top.y), hillHeight);
    EXPECT_FLOAT_EQ(hill.getHeight(), hillHeight);
    EXPECT_EQ(world->getMaxElevation(), 1);

    for (int d = 0; d < 6; ++d) {
        // The cone reaches the plain at the middle of each shared edge, half-way at a quarter.
        EXPECT_NEAR(levelAt(*world, top + offset(d) * 0.5f), 0.0f, 1e-5f) << d;
        EXPECT_NEAR(levelAt(*world, top + offset(d) * 0.25f), 0.5f, 1e-5f) << d;
        // Downhill all the way to the neighbour's centre, which is flat plain.
        float previous = 1.0f;
        for (int step = 1; step <= 20; ++step) {
            float level = levelAt(*world, top + offset(d) * (static_cast<float>(step) / 20.0f));
            EXPECT_LE(level, previous + 1e-6f) << d << " step " << step;
            EXPECT_GE(level, 0.0f);
            previous = level;
        }
        const Hex& plain = *hill.getNeighbour(d);
        EXPECT_FLOAT_EQ(plain.getHeight(), 0.0f);
        for (int k = 0; k < 6; ++k)
            EXPECT_FLOAT_EQ(
                levelAt(*world, plain.getPosition() + kCornerOffsets[static_cast<size_t>(k)] * 0.9f), 0.0f)
                << "a plain hex is flat up to its corners";
    }
    EXPECT_FLOAT_EQ(levelAt(*world, { -5.0f, -5.0f }), 0.0f);
    EXPECT_FLOAT_EQ(getTerrainHeight(world->getHeightHelper(), true, 30.0f, 2.0f), 0.0f);
}

TEST(HeightHelper, RidgeBetweenTwoHillHexesAndFlatTops)
{
    WorldTestMod test("WW2");
    auto world = hills(test, { { 2, 2 }, { 3, 2 } });
    ASSERT_TRUE(world);
    const Vec2 west = world->getHex(12)->getPosition();
    // Along the line between the two hill centres the ground stays at the top.
    for (int step = 0; step <= 10; ++step)
        EXPECT_NEAR(levelAt(*world, west + offset(1) * (static_cast<float>(step) / 10.0f)), 1.0f, 1e-5f)
            << step;
    // Away from the ridge, towards the plain, the cone still reaches it at the edge.
    EXPECT_NEAR(levelAt(*world, west + offset(4) * 0.5f), 0.0f, 1e-5f);
    EXPECT_LT(levelAt(*world, west + offset(0) * 0.4f), 1.0f);

    // A hex with no lower neighbour is flat everywhere in its cell.
    auto plateau = test.build(testsupport::worldJson(3, 3, [](int, int) { return std::string("\"e\": 2"); }));
    ASSERT_TRUE(plateau);
    const Vec2 centre = plateau->getHex(4)->getPosition();
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(levelAt(*plateau, centre + kCornerOffsets[static_cast<size_t>(k)] * 0.95f), 2.0f)
            << k;
    EXPECT_FLOAT_EQ(plateau->getHex(0)->getHeight(), 2.0f * test.mod().getHillHeight());
}
