// What the world works out from its hexes when it is built, held against the
// general, point-based answers on every map of the sample mod and the fixtures and
// on small maps of every shape: neighbour links by the grid's rule, each hex's
// height as the height function gives it at the centre, and the border ring's
// elevations and edge masks as found by stepping from point to point.
#include "engine/Math.h"
#include "staticmodel/BorderHexes.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/HexGeometry.h"
#include "support/TestSupport.h"
#include "support/WorldTestMod.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace staticmodel;
using testsupport::WorldTestMod;

namespace
{

struct NamedWorld {
    std::string name;
    std::unique_ptr<World> world;
};

// Every world file of the sample mod and the fixtures that builds, and small maps
// of one to six columns and rows (odd and even, single rows and columns) with
// mixed elevations, negative ones too, and some Blocked hexes.
std::vector<NamedWorld> worldsToCheck(WorldTestMod& test)
{
    std::vector<NamedWorld> worlds;
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::path& root :
        { testsupport::sourceDir() / "data", testsupport::fixturePath("") })
        for (const auto& item : std::filesystem::recursive_directory_iterator(root))
            if (item.is_regular_file() && item.path().extension() == ".json"
                && testsupport::readFile(item.path()).find("\"hexes\"") != std::string::npos)
                files.push_back(item.path());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files)
        if (auto world = test.build(testsupport::readFile(file), file.filename().string()))
            worlds.push_back({ file.string(), std::move(world) });
    for (int columns = 1; columns <= 6; ++columns)
        for (int rows = 1; rows <= 6; ++rows) {
            auto world = test.build(testsupport::worldJson(columns, rows, [](int column, int row) {
                const int mix = (column * 7 + row * 13) % 11;
                std::string members = "\"e\": " + std::to_string(mix % 4 - 1);
                if (mix % 5 == 0)
                    members += ", \"t\": 4";
                return members;
            }));
            if (world)
                worlds.push_back({ std::to_string(columns) + "x" + std::to_string(rows), std::move(world) });
        }
    return worlds;
}

} // namespace

TEST(World, DerivedDataMatchesThePointBasedAnswers)
{
    WorldTestMod test;
    const std::vector<NamedWorld> worlds = worldsToCheck(test);
    ASSERT_GE(worlds.size(), 36u + 6u) << "the sample worlds, the fixtures and the generated maps";
    for (const auto& [name, world] : worlds) {
        SCOPED_TRACE(name);
        const HexGrid& grid = world->getGrid();
        int32_t maxElevation = INT32_MIN;
        for (int32_t index = 0; index < world->getHexCount(); ++index) {
            const Hex& hex = *world->getHex(index);
            maxElevation = std::max(maxElevation, hex.getElevation());
            for (int d = 0; d < DIRECTION_COUNT; ++d) {
                int32_t column, row;
                const Hex* expected = grid.getNeighbourCell(hex.getColumn(), hex.getRow(), d, column, row)
                    ? world->getHex(row * world->getColumns() + column)
                    : nullptr;
                EXPECT_EQ(hex.getNeighbour(d), expected) << "hex " << index << " direction " << d;
                if (expected) {
                    EXPECT_EQ(expected->getNeighbour(oppositeDirection(d)), &hex) << "hex " << index;
                }
            }
            // The same bits, not merely close ones: heights are saved and hashed.
            const engine::Vec2 centre = hex.getPosition();
            EXPECT_EQ(centre.x, grid.getHexCentreByIndex(index).x) << "hex " << index;
            EXPECT_EQ(centre.y, grid.getHexCentreByIndex(index).y) << "hex " << index;
            EXPECT_EQ(hex.getHeight(), getTerrainHeight(world->getHeightHelper(), true, centre.x, centre.y))
                << "hex " << index;
        }
        EXPECT_EQ(world->getMaxElevation(), maxElevation);

        const BorderHexes& border = world->getBorderHexes();
        std::vector<const BorderHex*> entries;
        for (int32_t column = -1; column <= world->getColumns(); ++column)
            entries.insert(entries.end(), { border.top(column), border.bottom(column) });
        for (int32_t row = -1; row <= world->getRows(); ++row)
            entries.insert(entries.end(), { border.left(row), border.right(row) });
        for (const BorderHex* entry : entries) {
            if (!entry)
                continue;
            int32_t elevation = INT32_MIN;
            bool open = false;
            uint32_t mask = 0;
            for (int d = 0; d < DIRECTION_COUNT; ++d) {
                engine::Vec2 stepped = entry->position;
                HexGrid::stepPoint(stepped, d);
                if (const Hex* hex = world->getHexAt(stepped)) {
                    elevation = std::max(elevation, hex->getElevation());
                    open = open || hex->getTerrainIndex() != static_cast<int32_t>(HexTerrainType::Blocked);
                }
            }
            for (int d = 0; d < DIRECTION_COUNT; ++d) {
                engine::Vec2 stepped = entry->position;
                HexGrid::stepPoint(stepped, d);
                const Hex* hex = world->getHexAt(stepped);
                const BorderHex* beyond = hex ? nullptr : border.at(stepped);
                if (hex ? hex->getElevation() >= elevation : !beyond || beyond->elevation >= elevation)
                    mask |= directionMaskBit(d);
            }
            const std::string where
                = std::to_string(entry->position.x) + "," + std::to_string(entry->position.y);
            EXPECT_TRUE(open) << where << ": a border hex beside Blocked hexes only";
            EXPECT_EQ(entry->elevation, elevation) << where;
            EXPECT_EQ(entry->edgeMask, mask) << where;
            // On a map of one row the row beyond it starts a column out of step with the
            // cells (its first spot is taken from the row before row 0), so there the
            // entries are not found again at their own spots; kept as it is drawn.
            if (world->getRows() > 1) {
                EXPECT_EQ(border.at(entry->position), entry) << where;
            }
        }
    }
}

// The walk of the hexes within reach must visit what a walk of the whole map finds, in
// the same order, near every edge and corner and with bounds that select nothing.
TEST(World, HexesWithinReachAreTheOnesAWholeMapWalkFinds)
{
    WorldTestMod test;
    const std::vector<NamedWorld> worlds = worldsToCheck(test);
    const std::vector<std::pair<int32_t, int32_t>> bounds
        = { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 2, 3 }, { 0, 5 }, { 4, 4 }, { 3, 2 }, { -2, -1 }, { -1, 2 }, { 0, 40 } };
    for (const auto& [name, world] : worlds) {
        SCOPED_TRACE(name);
        // Every hex of the small maps; a spread of hexes of the large ones.
        const int32_t step = std::max(1, world->getHexCount() / 97);
        for (int32_t index = 0; index < world->getHexCount(); index += step) {
            const Hex& centre = *world->getHex(index);
            for (const auto& [low, high] : bounds) {
                std::vector<int32_t> expected;
                for (int32_t h = 0; h < world->getHexCount(); ++h) {
                    const int32_t distance = centre.distanceTo(world->getHex(h));
                    if (distance >= low && distance <= high)
                        expected.push_back(h);
                }
                std::vector<int32_t> visited;
                world->forEachHexWithin(centre, low, high, [&](const Hex& hex) { visited.push_back(hex.getIndex()); });
                EXPECT_EQ(visited, expected) << "centre " << index << " within " << low << ".." << high;
            }
        }
    }
}
