// The players of a loaded game over the sample's crossroads and small states:
// the local player of computer, hot-seat and network games (the last side met,
// the highest, when several qualify), remote sides, the AI-test mode with a probe factory,
// a computer side that names no side, and each side's own possible orders.
#include "net/SidePlayers.h"

#include "app/HeadlessSimulation.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "net/Client.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"
#include "simtypes/OrderType.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using components::AIDifficulty;
// The tests name the implementation by the interface it serves.
using PlayerManager = core::SidePlayers;

constexpr uint32_t kNone = PlayerManager::kNoLocalPlayer;

std::string root()
{
    return testsupport::binaryDir().string() + "/";
}

// Writes into a shared trace when it is made, started and destroyed.
class ProbeAI : public PlayerManager::AIPlayer
{
public:
    ProbeAI(uint32_t side, std::vector<std::string>& trace)
        : side_(side)
        , trace_(trace)
    {
        trace_.push_back("made " + std::to_string(side_));
    }
    ~ProbeAI() override { trace_.push_back("gone " + std::to_string(side_)); }
    void scenarioLoaded() override { trace_.push_back("start " + std::to_string(side_)); }

private:
    uint32_t side_;
    std::vector<std::string>& trace_;
};

struct Game {
    Game()
    {
        players.setAIPlayerFactory([this](uint32_t side) -> std::unique_ptr<PlayerManager::AIPlayer> {
            return std::make_unique<ProbeAI>(side, trace);
        });
    }

    // A state of tests/fixtures/states/ over the crossroads' world.
    bool loadFixture(const std::string& name)
    {
        const std::string text = testsupport::readFile(testsupport::fixturePath("states/" + name));
        return headless.loadText(
            text, name, "data/scenarios/crossroads/state.json", root() + "data/scenarios/crossroads/", false);
    }
    bool loadCrossroads()
    {
        return headless.loadFile(
            root() + "data/scenarios/crossroads/state.json", "data/scenarios/crossroads/state.json", true);
    }
    components::TurnCounterComponent& turnCounter()
    {
        const auto& counters = sim.entityManager.getComponents(components::ComponentType::TurnCounter);
        return *sim.entityManager.get<components::TurnCounterComponent>(counters.begin()->first);
    }
    AIDifficulty difficulty(uint32_t side)
    {
        return sim.entityManager.get<components::SideComponent>(side)->aiDifficulty;
    }

    std::vector<std::string> trace;
    app::HeadlessSimulation headless { root() };
    app::SimulationObjects& sim = headless.objects();
    PlayerManager& players = sim.playerManager;
};

TEST(PlayerManager, TheComputerSideOfTheCrossroadsLeavesTheOtherSideLocal)
{
    Game g;
    ASSERT_TRUE(g.loadCrossroads());
    EXPECT_EQ(g.trace, (std::vector<std::string> { "made 1", "start 1" }));
    EXPECT_EQ(g.players.getLocalPlayerId(), 0u);
    EXPECT_FALSE(g.players.isAIPlayer(0));
    EXPECT_TRUE(g.players.isAIPlayer(1));
    EXPECT_FALSE(g.players.isNetworkGame());
    EXPECT_FALSE(g.players.isRemotePlayer(0));
    EXPECT_FALSE(g.players.isRemotePlayer(1));
    EXPECT_TRUE(g.players.hasPlayer(0) && g.players.hasPlayer(1));
    EXPECT_FALSE(g.players.hasPlayer(10));
    EXPECT_EQ(g.players.getWorld(), g.sim.getWorld());
    // Whoever's turn it is, the human side stays local.
    g.turnCounter().phasingSide = 1;
    EXPECT_EQ(g.players.getLocalPlayerId(), 0u);

    // Closing the game ends its computer players and forgets every side.
    g.trace.clear();
    g.headless.unload();
    EXPECT_EQ(g.trace, (std::vector<std::string> { "gone 1" }));
    EXPECT_FALSE(g.players.isAIPlayer(1));
    EXPECT_FALSE(g.players.hasPlayer(0));
    EXPECT_EQ(g.players.getLocalPlayerId(), kNone);
    EXPECT_EQ(g.players.getWorld(), nullptr);
}

TEST(PlayerManager, WithoutAComputerOrNetworkSideTheLocalPlayerFollowsThePhasingSide)
{
    Game g;
    ASSERT_TRUE(g.loadFixture("two-human-sides.json"));
    EXPECT_TRUE(g.trace.empty());
    for (uint32_t phasing : { 0u, 1u, 0u }) {
        g.turnCounter().phasingSide = phasing;
        EXPECT_EQ(g.players.getLocalPlayerId(), phasing);
    }
    // A phasing side that is no side has no local player.
    g.turnCounter().phasingSide = 7;
    EXPECT_EQ(g.players.getLocalPlayerId(), kNone);
}

TEST(PlayerManager, InANetworkGameTheLoggedInUsersSideIsLocalAndTheOtherRemote)
{
    Game g;
    ASSERT_TRUE(g.loadFixture("network-game.json"));
    EXPECT_TRUE(g.players.isNetworkGame());
    EXPECT_EQ(g.players.getNetInstanceID(), "challenge-7");
    EXPECT_EQ(g.players.getPlayerUserName(1), "bob");
    struct Case {
        const char* user;
        uint32_t local;
        bool remote0;
        bool remote1;
    };
    for (const Case& c : { Case { "bob", 1, true, false }, Case { "alice", 0, false, true },
             Case { "carol", kNone, true, true } }) {
        g.sim.client.setUserName(c.user);
        EXPECT_EQ(g.players.getLocalPlayerId(), c.local) << c.user;
        EXPECT_EQ(g.players.isRemotePlayer(0), c.remote0) << c.user;
        EXPECT_EQ(g.players.isRemotePlayer(1), c.remote1) << c.user;
    }
    // The instance id outlives the close, until the next load.
    g.headless.unload();
    EXPECT_FALSE(g.players.isNetworkGame());
    EXPECT_EQ(g.players.getNetInstanceID(), "challenge-7");
    ASSERT_TRUE(g.loadFixture("two-human-sides.json"));
    EXPECT_EQ(g.players.getNetInstanceID(), "");
}

TEST(PlayerManager, AUserWhoPlaysSeveralSidesOfANetworkGameIsLocalOnTheLastMet)
{
    Game g;
    ASSERT_TRUE(g.loadFixture("network-game.json"));
    g.players.scenarioLoaded(g.sim.getWorld(), {}, { { 0, "alice" }, { 1, "alice" } }, "challenge-7");
    g.sim.client.setUserName("alice");
    EXPECT_EQ(g.players.getLocalPlayerId(), 1u);
    EXPECT_FALSE(g.players.isRemotePlayer(0));
    EXPECT_FALSE(g.players.isRemotePlayer(1));
    g.sim.client.setUserName("bob");
    EXPECT_EQ(g.players.getLocalPlayerId(), kNone);
}

TEST(PlayerManager, AComputerSideNamingNoSideIsLoggedAndSkipped)
{
    Game g;
    testsupport::LogCapture log;
    ASSERT_TRUE(g.loadFixture("computer-side-naming-no-side.json"));
    EXPECT_TRUE(log.contains("Have AI difficulty for player 5, but no such player"));
    EXPECT_EQ(g.trace, (std::vector<std::string> { "made 1", "start 1" }));
    EXPECT_TRUE(g.players.isAIPlayer(1));
    EXPECT_FALSE(g.players.isAIPlayer(5));
    EXPECT_EQ(g.players.getLocalPlayerId(), 0u);
}

TEST(PlayerManager, AmongSeveralHumanSidesBesideAComputerOneTheLastMetIsLocal)
{
    Game g;
    ASSERT_TRUE(g.loadFixture("three-sides-deploying.json"));
    struct Case {
        std::map<uint32_t, uint32_t> computers;
        uint32_t local;
    };
    // Sides 0, 1 and 2: of the human sides the last in ascending order is local.
    for (const Case& c : { Case { { { 1, 1 } }, 2 }, Case { { { 0, 1 } }, 2 }, Case { { { 2, 1 } }, 1 },
             Case { { { 0, 1 }, { 2, 1 } }, 1 }, Case { { { 0, 1 }, { 1, 1 }, { 2, 1 } }, kNone } }) {
        g.trace.clear();
        g.players.scenarioLoaded(g.sim.getWorld(), c.computers, {}, "");
        EXPECT_EQ(g.players.getLocalPlayerId(), c.local);
        // Computer players start by ascending side.
        std::vector<std::string> started;
        for (const std::string& line : g.trace)
            if (line.rfind("start", 0) == 0)
                started.push_back(line);
        std::vector<std::string> expected;
        for (const auto& [side, difficulty] : c.computers)
            expected.push_back("start " + std::to_string(side));
        EXPECT_EQ(started, expected);
    }
}

TEST(PlayerManager, AITestModeAddsAndRemovesTestPlayersAndLeavesTheComputerSides)
{
    Game g;
    ASSERT_TRUE(g.loadCrossroads());
    EXPECT_EQ(g.difficulty(0), AIDifficulty::Standard);
    g.sim.entityManager.get<components::SideComponent>(1)->aiDifficulty = AIDifficulty::Casual;
    g.trace.clear();
    ASSERT_TRUE(g.sim.commandManager.run("toggleAITest()"));
    EXPECT_TRUE(g.players.isAITestMode());
    EXPECT_EQ(g.trace, (std::vector<std::string> { "made 0", "start 0" }));
    EXPECT_TRUE(g.players.isTestAIPlayer(0));
    EXPECT_FALSE(g.players.isTestAIPlayer(1));
    EXPECT_FALSE(g.players.isAIPlayer(0));
    // The local side plays at the chosen difficulty; the computer side keeps its own.
    EXPECT_EQ(g.difficulty(0), AIDifficulty::Hard);
    EXPECT_EQ(g.difficulty(1), AIDifficulty::Casual);

    g.trace.clear();
    ASSERT_TRUE(g.sim.commandManager.run("toggleAITest()"));
    EXPECT_FALSE(g.players.isAITestMode());
    EXPECT_EQ(g.trace, (std::vector<std::string> { "gone 0" }));
    EXPECT_TRUE(g.players.isAIPlayer(1));

    // The mode outlives a close and applies to the next game, casual this time.
    ASSERT_TRUE(g.sim.commandManager.run("toggleAITestCasual()"));
    g.headless.unload();
    g.trace.clear();
    ASSERT_TRUE(g.loadFixture("two-human-sides.json"));
    EXPECT_EQ(g.trace, (std::vector<std::string> { "made 0", "made 1", "start 0", "start 1" }));
    EXPECT_EQ(g.difficulty(0), AIDifficulty::Casual);
    EXPECT_EQ(g.difficulty(1), AIDifficulty::Standard);
}

TEST(PlayerManager, EverySideGetsItsOwnPossibleOrdersUntilTheGameCloses)
{
    Game g;
    // A computer player is made when its side's possible orders exist already.
    std::vector<std::string> bound;
    g.players.setAIPlayerFactory([&](uint32_t side) -> std::unique_ptr<PlayerManager::AIPlayer> {
        bound.push_back(std::to_string(side) + (g.players.getPlayer(side) ? " bound" : " unbound"));
        return nullptr;
    });
    ASSERT_TRUE(g.loadFixture("three-sides-deploying.json"));
    g.players.scenarioLoaded(g.sim.getWorld(), { { 2, 1 } }, {}, "");
    EXPECT_EQ(bound, (std::vector<std::string> { "2 bound" }));
    std::set<const orders::PossibleOrders*> distinct;
    for (uint32_t side : { 0u, 1u, 2u }) {
        const orders::PossibleOrders* player = g.players.getPlayer(side);
        ASSERT_NE(player, nullptr) << side;
        EXPECT_EQ(player->getPlayer(), side);
        EXPECT_EQ(player->getWorld(), g.sim.getWorld());
        distinct.insert(player);
    }
    EXPECT_EQ(distinct.size(), 3u);
    EXPECT_EQ(g.players.getPlayer(10), nullptr) << "a unit is no side";
    EXPECT_EQ(g.players.getLocalPlayer(), g.players.getPlayer(1)) << "the last human side met";

    // Made over the graph's own collaborators: the first deploying side hands
    // the deployment on with an order for the turn counter's entity.
    orders::PossibleOrders& first = *g.players.getPlayer(0);
    first.update();
    ASSERT_EQ(first.getList().size(), 1u);
    EXPECT_EQ(first.getList()[0]->order->type(), orders::OrderType::EndTurn);
    const auto& counters = g.sim.entityManager.getComponents(components::ComponentType::TurnCounter);
    ASSERT_FALSE(counters.empty());
    EXPECT_EQ(first.getList()[0]->order->entity(), counters.begin()->first);

    // Every side a computer's: no local player, and so no local orders.
    g.players.scenarioLoaded(g.sim.getWorld(), { { 0, 1 }, { 1, 1 }, { 2, 1 } }, {}, "");
    EXPECT_EQ(g.players.getLocalPlayer(), nullptr);
    EXPECT_NE(g.players.getPlayer(1), nullptr);

    g.headless.unload();
    for (uint32_t side : { 0u, 1u, 2u })
        EXPECT_EQ(g.players.getPlayer(side), nullptr) << side;
    EXPECT_EQ(g.players.getLocalPlayer(), nullptr);
}

TEST(PlayerManager, WithoutAFactoryComputerSidesAreStillRecorded)
{
    app::HeadlessSimulation headless(root());
    ASSERT_TRUE(headless.loadFile(
        root() + "data/scenarios/crossroads/state.json", "data/scenarios/crossroads/state.json", true));
    PlayerManager& players = headless.objects().playerManager;
    EXPECT_TRUE(players.isAIPlayer(1));
    EXPECT_EQ(players.getLocalPlayerId(), 0u);
    // The saved game still names the computer side.
    EXPECT_NE(headless.writeText().find("\"aiSides\":[1]"), std::string::npos);
}

} // namespace
