// The ring of border hexes: empty for a map whose edge is all Blocked, corner cells
// kept once, elevations taken from the map and the edge masks they give.
#include "staticmodel/BorderHexes.h"

#include "staticmodel/HexGeometry.h"
#include "support/WorldTestMod.h"

#include <gtest/gtest.h>
#include <vector>

using namespace staticmodel;
using testsupport::WorldTestMod;

namespace
{

std::vector<const BorderHex*> allEntries(const World& world)
{
    const BorderHexes& border = world.getBorderHexes();
    std::vector<const BorderHex*> entries;
    for (int32_t column = -1; column <= world.getColumns(); ++column) {
        entries.push_back(border.top(column));
        entries.push_back(border.bottom(column));
    }
    for (int32_t row = -1; row <= world.getRows(); ++row) {
        entries.push_back(border.left(row));
        entries.push_back(border.right(row));
    }
    return entries;
}

} // namespace

TEST(BorderHexes, EmptyWhenTheEdgeIsAllBlocked)
{
    WorldTestMod test("WW2");
    auto world = test.build(testsupport::worldJson(5, 4, [](int column, int row) {
        bool edge = column == 0 || row == 0 || column == 4 || row == 3;
        return std::string(edge ? "\"t\": 4" : "\"e\": 3");
    }));
    ASSERT_TRUE(world);
    for (const BorderHex* entry : allEntries(*world))
        EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(world->getBorderHexes().at({ -1.1547005f, 1.0f }), nullptr);
    EXPECT_EQ(world->getBorderHexes().top(-2), nullptr);
    EXPECT_EQ(world->getBorderHexes().left(5), nullptr);
}

TEST(BorderHexes, RingAroundAnOpenMap)
{
    WorldTestMod test("WW2");
    // Hex (0, 0) stands two levels above the rest.
    auto world = test.build(testsupport::worldJson(
        4, 3, [](int column, int row) { return std::string(column == 0 && row == 0 ? "\"e\": 2" : ""); }));
    ASSERT_TRUE(world);
    const BorderHexes& border = world->getBorderHexes();

    // Every stored border hex lies off the map, is found again at its own spot, and
    // no spot is stored twice: the cells beyond the corners stay in the columns only.
    std::vector<const BorderHex*> stored;
    for (const BorderHex* entry : allEntries(*world)) {
        if (!entry)
            continue;
        EXPECT_EQ(world->getHexAt(entry->position), nullptr);
        EXPECT_EQ(border.at(entry->position), entry) << entry->position.x << "," << entry->position.y;
        for (const BorderHex* other : stored)
            EXPECT_GT(entry->position.distance(other->position), 0.1f);
        stored.push_back(entry);
    }
    for (int32_t column = 0; column < 4; ++column) {
        EXPECT_TRUE(border.top(column)) << column;
        EXPECT_TRUE(border.bottom(column)) << column;
    }
    for (int32_t row = 0; row < 3; ++row) {
        EXPECT_TRUE(border.left(row)) << row;
        EXPECT_TRUE(border.right(row)) << row;
    }
    ASSERT_TRUE(border.right(3));
    EXPECT_EQ(border.top(4), nullptr) << "the corner cell is the right column's";
    EXPECT_FLOAT_EQ(border.right(3)->position.x, HexGrid::getHexCentre(3, 1).x + HEX_WIDTH);
    EXPECT_EQ(border.at(world->getHex(5)->getPosition()), nullptr);

    // left(0) sits beside the high hex (0, 0) and the low hex (0, 1): it takes the
    // higher level; its mask has the high hex and the empty or equal cells beyond the
    // map, but not the low hex nor the low border hex above it.
    const BorderHex* beside = border.left(0);
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->elevation, 2);
    EXPECT_EQ(border.left(1)->elevation, 0);
    EXPECT_EQ(beside->edgeMask,
        directionMaskBit(1) | directionMaskBit(2) | directionMaskBit(3) | directionMaskBit(4));
    // On a flat stretch every direction is joined.
    EXPECT_EQ(border.top(2)->edgeMask, 63u);
}
