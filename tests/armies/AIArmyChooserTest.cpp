// The computer's armies: within the limit unless the default selection already is
// above it, and the same army for the same seed (the run's --seed reaches the
// chooser of the simulation's graph).
#include "armies/AIArmyChooser.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "net/PlayerContent.h"
#include "support/ArmyCatalogue.h"

#include <gtest/gtest.h>
#include <set>

namespace
{

std::vector<int32_t> chosenValues(const armies::ArmySpecChoice& choice)
{
    std::vector<int32_t> values;
    for (int32_t i = 0; i < choice.getStateCount(); ++i)
        values.push_back(choice.getState(i));
    return values;
}

} // namespace

// In a namespace of its own: the suite takes the class's name.
namespace aiarmytest
{

class AIArmyChooser : public testing::Test
{
protected:
    testsupport::ArmyCatalogue catalogue;
    const armies::ArmySpec* options = catalogue.fixtureSpec("spec-six-options.json", "test/options");
    const armies::ArmySpec* reserve
        = catalogue.fixtureSpec("spec-reserve-and-last-or-next.json", "test/reserve");
};

TEST_F(AIArmyChooser, StaysWithinTheLimit)
{
    ASSERT_TRUE(options);
    ASSERT_TRUE(reserve);
    armies::AIArmyChooser& chooser = catalogue.sample.graph.aiArmyChooser;
    struct Case {
        const armies::ArmySpec* spec;
        int32_t limit;
        // The least total a full pass leaves: no untaken group fits any more.
        int32_t least;
    };
    for (const Case& c : { Case { options, 10, 10 }, Case { options, 15, 13 }, Case { options, 22, 19 },
             Case { options, 100, 43 }, Case { reserve, 12, 12 }, Case { reserve, 100, 21 } }) {
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            chooser.setSeed(seed);
            auto choice = chooser.makeChoice(*c.spec, c.limit, catalogue.playerContent.get());
            ASSERT_TRUE(choice);
            EXPECT_EQ(choice->getName(), "Temporary AI choice");
            EXPECT_EQ(choice->getMaxPointsSize(), c.limit);
            EXPECT_LE(choice->getTotalPoints(), c.limit)
                << c.spec->getCode() << " " << c.limit << " " << seed;
            EXPECT_GE(choice->getTotalPoints(), c.least)
                << c.spec->getCode() << " " << c.limit << " " << seed;
            EXPECT_TRUE(choice->obeysSelectionRules(c.limit)) << c.spec->getCode() << " " << c.limit;
        }
    }
    // The default selection is above the limit already: nothing is added to it.
    chooser.setSeed(3);
    auto above = chooser.makeChoice(*reserve, 2, nullptr);
    EXPECT_EQ(chosenValues(*above), (std::vector<int32_t> { 2, 0, 0 }));
}

TEST_F(AIArmyChooser, OneSeedOneArmy)
{
    ASSERT_TRUE(options);
    armies::AIArmyChooser first;
    armies::AIArmyChooser second;
    std::set<std::vector<int32_t>> armiesSeen;
    for (uint64_t seed : { 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u }) {
        first.setSeed(seed);
        second.setSeed(seed);
        // Two armies in a row from each, as a game with two computer sides draws them.
        for (int draw = 0; draw < 2; ++draw) {
            auto a = first.makeChoice(*options, 22, nullptr);
            auto b = second.makeChoice(*options, 22, nullptr);
            EXPECT_EQ(chosenValues(*a), chosenValues(*b)) << seed << " " << draw;
            armiesSeen.insert(chosenValues(*a));
        }
    }
    // Different seeds field different armies.
    EXPECT_GE(armiesSeen.size(), 3u);
}

} // namespace aiarmytest
