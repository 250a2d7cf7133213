// The computer players the game's factory makes: one per side with a player once
// a world is loaded, each with a random source of its own derived from the run's
// seed and the side.
#include "app/AIPlayerFactory.h"
#include "app/SessionTestSupport.h"

#include <gtest/gtest.h>
#include <set>

namespace
{

TEST(AIPlayerFactory, EverySideAndSeedGetsASeedOfItsOwn)
{
    std::set<uint64_t> seen;
    int made = 0;
    for (uint64_t run : { 0ull, 1ull, 7ull, 8ull, 18446744073709551615ull })
        for (uint32_t side = 0; side < 6; ++side) {
            const uint64_t seed = app::aiSideSeed(run, side);
            // The same run and side always give the same seed.
            EXPECT_EQ(app::aiSideSeed(run, side), seed) << run << " " << side;
            EXPECT_NE(seed, run) << run << " " << side;
            seen.insert(seed);
            ++made;
        }
    EXPECT_EQ(seen.size(), static_cast<size_t>(made));
}

TEST(AIPlayerFactory, MakesAPlayerForASideWithPossibleOrdersOnly)
{
    sessiontest::SessionHarness h;
    const core::PlayerManager::AIPlayerFactory factory
        = app::makeAIPlayerFactory(h.sim, { app::stepClock(h.sim), {} }, 7);
    // Nothing to play before a world is loaded.
    EXPECT_EQ(factory(0), nullptr);
    ASSERT_TRUE(h.start(sessiontest::kCrossroads));
    struct Case {
        uint32_t side;
        bool made;
    };
    for (const Case& c : { Case { 0, true }, Case { 1, true }, Case { 2, false }, Case { 10, false } })
        EXPECT_EQ(factory(c.side) != nullptr, c.made) << c.side;
}

TEST(AIPlayerFactory, TheGameLoadsTheComputerSidesThroughIt)
{
    sessiontest::SessionHarness h;
    int made = 0;
    const core::PlayerManager::AIPlayerFactory factory
        = app::makeAIPlayerFactory(h.sim, { app::stepClock(h.sim), {} }, std::nullopt);
    h.sim.playerManager.setAIPlayerFactory([&made, &factory](uint32_t side) {
        ++made;
        return factory(side);
    });
    state::NewGameSetup setup;
    setup.difficulties = { { 0, 2 }, { 1, 2 } };
    setup.aiSides = { 1 };
    bool started = false;
    h.session.startGame(sessiontest::kCrossroads, "", setup, [&started](bool ok) { started = ok; });
    h.runFrames();
    ASSERT_TRUE(started);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(h.sim.playerManager.isAIPlayer(0));
    EXPECT_TRUE(h.sim.playerManager.isAIPlayer(1));
    h.session.unload();
    h.sim.playerManager.setAIPlayerFactory(nullptr);
}

} // namespace
