// How a combat report keeps its lines and the dice shown with them.
#include "gamerules/EventReport.h"

#include <gtest/gtest.h>

using gamerules::DiceRoll;
using gamerules::DiceRollGroup;
using gamerules::EventReport;

TEST(EventReport, DiceGoUnderTheLastLineAndEachLineKeepsOneGroup)
{
    EventReport report;
    // Before any line the dice go under -1.
    report.attachRoll(6, 4, "hit");
    ASSERT_EQ(report.rolls.count(-1), 1u);
    EXPECT_EQ(report.rolls.at(-1).rolls, (std::vector<DiceRoll> { { 4, "hit" } }));

    report.addLine("Hit ability 4+");
    DiceRollGroup first(6);
    first.addRoll(2, "miss");
    first.addRoll(5, "hit");
    report.attachGroup(first);
    EXPECT_EQ(report.rolls.at(0), first);

    // A second group on the same line replaces the first.
    report.attachModifiedRoll(10, -1, 7, "penetrate");
    const DiceRollGroup& kept = report.rolls.at(0);
    EXPECT_EQ(kept.faces, 10);
    EXPECT_EQ(kept.modifier, -1);
    EXPECT_EQ(kept.rolls, (std::vector<DiceRoll> { { 7, "penetrate" } }));

    // A line without dice has no group.
    report.addLine("Target destroyed");
    EXPECT_EQ(report.lines, (std::vector<std::string> { "Hit ability 4+", "Target destroyed" }));
    EXPECT_EQ(report.rolls.count(1), 0u);
    EXPECT_EQ(report.rolls.size(), 2u);
    EXPECT_EQ(report.kind, 0);
}
