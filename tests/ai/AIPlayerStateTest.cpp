// The line a saved game keeps for a computer player: every field comes back as it
// was written, a source restored from it draws on as the original, and a line this
// version did not write (older, cut short or damaged) reads as nothing.
#include "ai/AIPlayerState.h"
#include "ai/AIRandom.h"

#include <bit>
#include <gtest/gtest.h>
#include <string>

namespace
{

// The values strain the number parsing: the three 64-bit ones lie above the signed range, the
// elapsed time is negative and the queue holds the largest 32-bit number. The last test looks for
// "phasing 1", "resume 3", "fruitless 2", "wait 2" and "queue 7 3" in the text, so those values
// cannot change here alone: find() would miss and replace() would throw.
ai::AIPlayerState fullState()
{
    ai::AIPlayerState s;
    s.seed = 0xFEDCBA9876543210u;
    s.randomSeed = 18446744073709551615u;
    s.randomState = 12345678901234567890u;
    s.phasing = true;
    s.turnElapsed = -4833;
    s.resumePosition = 3;
    s.fruitless = 2;
    s.wait = ai::AIPlayerState::Wait::Completion;
    s.waitSteps = 31;
    s.queueTurn = 7;
    s.queue = { 12, 4, 4294967295u };
    // Luck is kept as the bits of the float, which makes the round trip exact even for 0.99999994,
    // the largest float below 1.
    s.luck = { { 4, std::bit_cast<uint32_t>(0.25f) }, { 12, std::bit_cast<uint32_t>(0.99999994f) } };
    s.circled = { 40, 41 };
    s.morphEntity = 12;
    s.morphCount = 2;
    return s;
}

TEST(AIPlayerState, TheLineGivesBackEveryField)
{
    // The default state adds the case of a line whose lists are empty.
    for (const ai::AIPlayerState& written : { fullState(), ai::AIPlayerState {} }) {
        const std::string text = written.toText();
        const std::optional<ai::AIPlayerState> read = ai::AIPlayerState::fromText(text);
        // Has to be fatal, since the checks below dereference the result.
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(read->seed, written.seed);
        EXPECT_EQ(read->randomSeed, written.randomSeed);
        EXPECT_EQ(read->randomState, written.randomState);
        EXPECT_EQ(read->phasing, written.phasing);
        EXPECT_EQ(read->turnElapsed, written.turnElapsed);
        EXPECT_EQ(read->resumePosition, written.resumePosition);
        EXPECT_EQ(read->fruitless, written.fruitless);
        EXPECT_EQ(read->wait, written.wait);
        EXPECT_EQ(read->waitSteps, written.waitSteps);
        EXPECT_EQ(read->queueTurn, written.queueTurn);
        EXPECT_EQ(read->queue, written.queue);
        EXPECT_EQ(read->luck, written.luck);
        EXPECT_EQ(read->circled, written.circled);
        EXPECT_EQ(read->morphEntity, written.morphEntity);
        EXPECT_EQ(read->morphCount, written.morphCount);
        // Written again, the same bytes.
        EXPECT_EQ(read->toText(), text);
    }
}

TEST(AIPlayerState, ARestoredSourceDrawsOnAsTheOriginal)
{
    ai::AIRandom original(99);
    // Drawing first moves the state away from its start, so a restore that used the seed and
    // ignored the state would be caught.
    for (int i = 0; i < 5; ++i)
        original.draw();
    ai::AIRandom restored(original.getSeed(), original.getState());
    // Each round draws once from both sources, which keeps them in step.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(restored.draw(), original.draw()) << i;
    EXPECT_EQ(restored.getSeed(), 99u);
}

TEST(AIPlayerState, ALineThisVersionDidNotWriteReadsAsNothing)
{
    // Each case spoils one thing in this valid line, so a rejection can be traced to that change.
    const std::string good = fullState().toText();
    struct Case {
        std::string text;
        const char* why;
    };
    for (const Case& c :
        {
            Case { "", "empty" },
            Case { good.substr(0, good.size() / 2), "cut short" },
            Case { "ai0" + good.substr(3), "another version" },
            Case { good + " 5", "more than was written" },
            Case { std::string(good).replace(good.find("phasing 1"), 9, "phasing 7"), "a flag out of range" },
            Case { std::string(good).replace(good.find("wait 2"), 6, "wait 9"), "an unknown wait" },
            Case { std::string(good).replace(good.find("resume 3"), 8, "resume -3"), "a negative position" },
            Case { std::string(good).replace(good.find("queue 7 3"), 9, "queue 7 999999999"),
                "a list longer than the line" },
            Case { std::string(good).replace(good.find("fruitless 2"), 11, "fruitless 2x"),
                "a number with a tail" },
        })
        EXPECT_FALSE(ai::AIPlayerState::fromText(c.text).has_value()) << c.why << ": " << c.text;
}

} // namespace
