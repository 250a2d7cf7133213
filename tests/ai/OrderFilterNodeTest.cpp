// The choice rule of the plan steps: which candidates a step's scores send on
// to which child, ties, the morph rule and the empty list.
#include "ai/OrderFilterNode.h"

#include "logic/RulesFixture.h"
#include "orders/FakeOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{

using orders::OrderType;

// Scores candidates by their order's tag from a table (0 when absent) and notes what it was asked.
class ScriptedStep : public ai::OrderFilterNode
{
public:
    // Without a table every candidate keeps its score of 0, which makes a neutral step.
    explicit ScriptedStep(std::map<int, float> byTag = {})
        : byTag_(std::move(byTag))
    {
    }

    // The scores run parallel to the candidates and arrive filled with 0. A tag missing from the
    // table leaves its entry alone, so the test relies on the caller for that start value.
    void score(const ai::Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World&) override
    {
        std::vector<int> seen;
        for (size_t i = 0; i < candidates.size(); ++i) {
            EXPECT_EQ(scores[i], 0.0f) << "scores start at 0";
            const int tag = tagOf(candidates[i]);
            seen.push_back(tag);
            const auto found = byTag_.find(tag);
            if (found != byTag_.end())
                scores[i] = found->second;
        }
        // Noted even when the list is empty: an empty entry means the step was asked about
        // nothing, while no entry means it was not asked.
        calls.push_back(seen);
        lastEntity = entity;
        lastPlayer = player;
    }
    std::string name() const override { return "scripted"; }

    // The cast is unchecked and holds only because each candidate in these tests is made with a
    // FakeOrder.
    static int tagOf(const std::shared_ptr<orders::PossibleOrder>& candidate)
    {
        return static_cast<const testorders::FakeOrder&>(*candidate->order).tag();
    }

    std::vector<std::vector<int>> calls;
    uint32_t lastEntity = 0;
    uint32_t lastPlayer = 0;

private:
    std::map<int, float> byTag_;
};

// Candidates tagged 0, 1, 2 ...; the listed ones are morphs, the rest moves.
ai::Candidates candidates(size_t count, const std::vector<int>& morphs = {})
{
    // The tag equals the position in the list, so a chosen order can be traced back to its score
    // by number.
    ai::Candidates list;
    for (size_t i = 0; i < count; ++i) {
        const int tag = static_cast<int>(i);
        const bool morph = std::find(morphs.begin(), morphs.end(), tag) != morphs.end();
        list.push_back(std::make_shared<orders::PossibleOrder>(
            testorders::FakeOrder::make(morph ? OrderType::Morph : OrderType::Move, 7, 0, tag)));
    }
    return list;
}

// Turns a list by position into a table by tag. This fits only lists from candidates(), where the
// two are the same.
std::map<int, float> scoresByTag(const std::vector<float>& scores)
{
    std::map<int, float> byTag;
    for (size_t i = 0; i < scores.size(); ++i)
        byTag[static_cast<int>(i)] = scores[i];
    return byTag;
}

// Each ordered comparison with NaN is false, so such a score is neither below zero nor above a
// best one.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct SingleStepCase {
    const char* what;
    std::vector<float> scores;
    std::vector<int> morphs;
    int chosen; // tag, -1 for none
};

class OrderFilterNodeTest : public ::testing::Test
{
protected:
    testsupport::RulesFixture rules { 4, 4 };
};

// Scores below zero mark wanted candidates, which come before all others: in { 5, -1, 9 } the -1
// wins. Otherwise the highest score wins, the later one in a tie, with morphs passed over as long
// as a tied candidate is no morph.
TEST_F(OrderFilterNodeTest, ALoneStepPicksTheLastBestThatIsNoMorph)
{
    // These two values fix how near a tie must be. Next to 1 a difference of 2^-24 still ties, so
    // { 1, justBelow } gives the later one, while 2^-23 does not, so { justAbove, 1 } gives the
    // first. In { 1, justAbove } the second starts a new list of best ones and is taken although
    // it is a morph, being alone there.
    const float justAbove = std::nextafter(1.0f, 2.0f); // 1 + 2^-23
    const float justBelow = 1.0f - std::ldexp(1.0f, -24);
    const SingleStepCase cases[] = {
        { "0 5 5 3: the later 5", { 0, 5, 5, 3 }, {}, 2 },
        { "0 5 5 3, the later 5 a morph: the earlier", { 0, 5, 5, 3 }, { 2 }, 1 },
        { "all neutral: the last", { 0, 0, 0 }, {}, 2 },
        { "all neutral, the last a morph: the one before", { 0, 0, 0 }, { 2 }, 1 },
        { "tied morphs only: the first", { 4, 4, 1 }, { 0, 1 }, 0 },
        { "one morph alone best", { 1, 6, 2 }, { 1 }, 1 },
        { "a score above the best, however little, restarts it", { 1, justAbove }, { 1 }, 1 },
        { "one ulp below the best ties", { 1, justBelow, 0.5f }, {}, 1 },
        { "2^-23 apart is no tie", { justAbove, 1 }, {}, 0 },
        { "NaN is not best", { 3, kNaN }, {}, 0 },
        { "NaN next to neutral ones", { 0, 0, kNaN }, {}, 1 },
        { "NaN alone: nothing", { kNaN }, {}, -1 },
        { "a single wanted one", { 5, -1, 9 }, {}, 1 },
        { "wanted ones without a left child: the first wanted", { 9, -3, -0.5f, -1 }, {}, 1 },
        { "empty list", {}, {}, -1 },
    };
    for (const SingleStepCase& c : cases) {
        // A new step for each case, since the calls pile up and exactly one is expected below.
        ScriptedStep step(scoresByTag(c.scores));
        const auto chosen = step.chooseBest(candidates(c.scores.size(), c.morphs), 7, 2, rules.world());
        if (c.chosen < 0) {
            EXPECT_EQ(chosen, nullptr) << c.what;
        } else {
            ASSERT_NE(chosen, nullptr) << c.what;
            EXPECT_EQ(ScriptedStep::tagOf(chosen), c.chosen) << c.what;
        }
        ASSERT_EQ(step.calls.size(), 1u) << c.what;
        EXPECT_EQ(step.lastEntity, 7u);
        EXPECT_EQ(step.lastPlayer, 2u);
    }
}

// In secondSees no value and an empty list differ: the first means that the child must not be
// asked, the second that it must be asked with no candidates.
struct ChainCase {
    const char* what;
    std::vector<float> first;
    std::map<int, float> second; // by tag
    bool secondIsLeft;
    bool secondIsRight;
    std::optional<std::vector<int>> secondSees; // none: not asked
    int chosen;
};

TEST_F(OrderFilterNodeTest, WantedCandidatesGoLeftAndTheBestRight)
{
    // In the first case 0, 2 and 3 are wanted, so the 8 of candidate 1 no longer counts and the
    // child picks 2 by its score of 3. Lists of a single candidate end the search without asking a
    // child. The last case has no best candidate at all, yet the right child is still asked.
    const ChainCase cases[] = {
        { "several wanted: the left child decides among them only", { -1, 8, -2, -5 }, { { 2, 3 } }, true,
            true, std::vector<int> { 0, 2, 3 }, 2 },
        { "one wanted wins at once", { 3, -1, 3 }, { { 1, -1 } }, true, true, std::nullopt, 1 },
        { "several wanted and no left child: the first", { 0, -1, -1 }, {}, false, true, std::nullopt, 1 },
        { "best ones go right", { 1, 4, 4, 2 }, { { 1, 9 } }, true, true, std::vector<int> { 1, 2 }, 1 },
        { "the right child picks by its own scores", { 0, 0, 0 }, { { 0, 2 } }, false, true,
            std::vector<int> { 0, 1, 2 }, 0 },
        { "a single best one wins at once", { 1, 4, 2 }, {}, true, true, std::nullopt, 1 },
        { "best ones without a right child stay here", { 1, 4, 4 }, {}, true, false, std::nullopt, 2 },
        { "nothing best still asks the right child", { kNaN, kNaN }, {}, false, true, std::vector<int> {},
            -1 },
    };
    for (const ChainCase& c : cases) {
        // One object serves as left and right child. Which way was taken shows in the list it
        // receives, the wanted candidates or the best ones.
        ScriptedStep first(scoresByTag(c.first));
        ScriptedStep second(c.second);
        first.setChildren(c.secondIsLeft ? &second : nullptr, c.secondIsRight ? &second : nullptr);
        EXPECT_EQ(first.getLeft(), c.secondIsLeft ? &second : nullptr);
        const auto chosen = first.chooseBest(candidates(c.first.size()), 7, 2, rules.world());
        if (c.chosen < 0) {
            EXPECT_EQ(chosen, nullptr) << c.what;
        } else {
            ASSERT_NE(chosen, nullptr) << c.what;
            EXPECT_EQ(ScriptedStep::tagOf(chosen), c.chosen) << c.what;
        }
        if (c.secondSees) {
            ASSERT_EQ(second.calls.size(), 1u) << c.what;
            EXPECT_EQ(second.calls[0], *c.secondSees) << c.what;
        } else {
            EXPECT_TRUE(second.calls.empty()) << c.what;
        }
    }
}

// Both sides of a step lead to the same next step, yet each step must be asked exactly once. If an
// empty list went down both sides, the four steps would be asked 1, 2, 4 and 8 times.
TEST_F(OrderFilterNodeTest, AnEmptyListIsScoredByEveryStepDownTheChain)
{
    ScriptedStep steps[4];
    for (int i = 0; i < 3; ++i)
        steps[i].setChildren(&steps[i + 1], &steps[i + 1]);
    EXPECT_EQ(steps[0].chooseBest({}, 7, 2, rules.world()), nullptr);
    for (const ScriptedStep& step : steps)
        EXPECT_EQ(step.calls, std::vector<std::vector<int>> { std::vector<int> {} });
}

} // namespace
