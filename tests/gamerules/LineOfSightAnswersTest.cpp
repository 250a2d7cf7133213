// Every (viewer, target) pair on the "los" fixture and on a generated hilly,
// wooded map, under both rules, against answers recorded from the plain walk
// before the walk was made faster. Any change to a single answer (seen or not,
// and whether the line touched smoke) shows up as a changed row of viewers.
// TESSEL_RECORD_LOS_ANSWERS=<file> writes the table anew (only after a
// deliberate change of the rules). The walk's own geometry is checked against
// the grid's bit for bit.
#include "gamerules/LineOfSight.h"

#include "engine/Math.h"
#include "gamerules/LineOfSightGeometry.h"
#include "gamerules/LosScenarioFixture.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexGrid.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include "support/GeneratedWorlds.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using testsupport::LosScenario;

namespace
{

#include "gamerules/LineOfSightAnswers.inc"

constexpr int kMapSide = 20;

std::string generateWorld()
{
    return testsupport::hillyWorldJson(kMapSide, 4242, 3, 4);
}

// The answers of the viewers in one map row against every hex, folded into 64 bits (FNV-1a).
std::string rowAnswers(
    const staticmodel::World& world, gamerules::LineOfSightRule& rule, int32_t row, uint32_t levelBonus)
{
    uint64_t hash = 14695981039346656037ull;
    const int32_t columns = world.getColumns();
    for (int32_t viewer = row * columns; viewer < (row + 1) * columns; ++viewer) {
        const uint32_t viewerLevel = static_cast<uint32_t>(world.getHex(viewer)->getElevation()) + levelBonus;
        for (int32_t target = 0; target < world.getHexCount(); ++target) {
            const uint32_t targetLevel = static_cast<uint32_t>(world.getHex(target)->getElevation());
            const bool seen = gamerules::hasLineOfSight(viewer, viewerLevel, target, targetLevel, rule);
            hash ^= static_cast<uint64_t>((seen ? 1 : 0) | (rule.touchesRemnantHex() ? 2 : 0));
            hash *= 1099511628211ull;
        }
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

struct Answers {
    std::vector<std::string> rows;
    std::vector<std::string> labels;
};

void collect(Answers& out, const std::string& label, const staticmodel::Mod& mod,
    const staticmodel::World& world, state::EntityManager& entities, logic::PositionInfo& positions)
{
    for (bool allBlockers : { false, true })
        for (uint32_t levelBonus : { 0u, 2u }) {
            gamerules::ScopedLineOfSightRule rule(mod, world, entities, positions, allBlockers, true);
            for (int32_t row = 0; row < world.getRows(); ++row) {
                out.rows.push_back(rowAnswers(world, *rule, row, levelBonus));
                out.labels.push_back(label + (allBlockers ? ", all blockers" : "") + ", viewer level +"
                    + std::to_string(levelBonus) + ", viewers of row " + std::to_string(row));
            }
        }
}

} // namespace

TEST(LineOfSightAnswers, EveryPairMatchesTheRecordedWalk)
{
    Answers answers;
    {
        LosScenario standard;
        LosScenario threeD("mod-3d.json");
        ASSERT_TRUE(threeD.mod().use3DLineOfSight());
        collect(
            answers, "fixture", standard.mod(), standard.world(), standard.entities(), standard.positions());
        collect(answers, "fixture 3D", threeD.mod(), threeD.world(), threeD.entities(), threeD.positions());

        testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
        sample.graph.loadWorld(sample.graph.worldBuilder.build(generateWorld().c_str(), "generated.json"));
        const staticmodel::World* world = sample.graph.getWorld();
        ASSERT_NE(world, nullptr);
        collect(answers, "generated", sample.mod, *world, sample.entities, sample.positions);
        collect(answers, "generated 3D", threeD.mod(), *world, sample.entities, sample.positions);
        gamerules::emptyLineOfSightRulePool();
    }

    if (const char* path = std::getenv("TESSEL_RECORD_LOS_ANSWERS")) {
        std::ofstream out(path);
        out << "// Recorded by LineOfSightAnswersTest (TESSEL_RECORD_LOS_ANSWERS).\n"
               "const char* const kRecordedAnswers[] = {\n";
        for (const std::string& row : answers.rows)
            out << "    \"" << row << "\",\n";
        out << "};\n";
    }

    ASSERT_EQ(answers.rows.size(), std::size(kRecordedAnswers));
    int mismatches = 0;
    for (size_t i = 0; i < answers.rows.size() && mismatches < 20; ++i)
        if (answers.rows[i] != kRecordedAnswers[i]) {
            ++mismatches;
            ADD_FAILURE() << answers.labels[i] << " answers differently";
        }
}

// The walk's centre table and side test give the grid's own bits, also when
// grids of other widths take turns on the same thread and for hexes off the map.
TEST(LineOfSightAnswers, TheWalksGeometryMatchesTheGrids)
{
    const auto same = [](const engine::Vec2& a, const engine::Vec2& b) {
        return std::memcmp(&a.x, &b.x, sizeof(float)) == 0 && std::memcmp(&a.y, &b.y, sizeof(float)) == 0;
    };
    for (const auto& [columns, rows] : { std::pair { 13, 10 }, std::pair { 100, 100 }, std::pair { 13, 12 },
             std::pair { 7, 3 }, std::pair { 100, 100 } }) {
        const staticmodel::HexGrid grid(columns, rows);
        const gamerules::LineOfSightCentres centres(grid, columns * rows);
        for (int32_t index = -columns - 3; index < columns * rows + columns + 3; ++index)
            EXPECT_TRUE(same(centres(index), grid.getHexCentreByIndex(index)))
                << columns << " x " << rows << " hex " << index;
    }

    const engine::Vec2 points[] = { { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 2.0f, 0.5f }, { -3.0f, 7.25f },
        { 0.8660254f, 0.5f }, { 1e-4f, 1e-4f }, { 5.196152f, 3.0f }, { 5.196152f, 3.0000002f },
        { 86.60254f, 50.0f }, { 0.28867513f, -0.5f } };
    for (const engine::Vec2& p : points)
        for (const engine::Vec2& q : points)
            for (const engine::Vec2& r : points)
                EXPECT_EQ(gamerules::sideOfLine(p, q, r), staticmodel::orientation(p, q, r))
                    << p.x << "," << p.y << " " << q.x << "," << q.y << " " << r.x << "," << r.y;
}
