/*
 * Rebuilds, on each load, the tables of who plays which side, and answers from them.
 * scenarioLoaded makes the possible orders first, then takes the user names, then makes the
 * computer players, and starts these last, when the tables are filled. The local side is not
 * stored unless fixed: getLocalPlayerId works it out again on each call. Test-mode players sit in
 * a map of their own, so they change neither what isAIPlayer says nor which side is local.
 */
#include "net/SidePlayers.h"

#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "net/Client.h"
#include "scripting/CommandManager.h"
#include "state/EntityManager.h"
#include "t2d/utils/logger.h"

#include <vector>

namespace core
{

using components::ComponentType;

namespace
{

constexpr uint32_t kCasual = static_cast<uint32_t>(components::AIDifficulty::Casual);
constexpr uint32_t kHard = static_cast<uint32_t>(components::AIDifficulty::Hard);

} // namespace

SidePlayers::SidePlayers(state::EntityManager& entities, scripting::CommandManager& commands,
    net::Client& client, const orders::PossibleOrders::Collaborators& orderCollaborators)
    : entities_(entities)
    , commands_(commands)
    , client_(client)
    , orderCollaborators_(orderCollaborators)
{
    // Both lambdas hold this object's pointer, and the last argument marks it as their owner, so
    // that the destructor can remove them by the same pointer.
    commands_.addCommand(
        "toggleAITest", [this] { toggleAITest(kHard); }, "", this);
    commands_.addCommand(
        "toggleAITestCasual", [this] { toggleAITest(kCasual); }, "", this);
}

SidePlayers::~SidePlayers()
{
    commands_.removeCommands(this);
}

void SidePlayers::scenarioLoaded(const staticmodel::World* world, const std::map<uint32_t, uint32_t>& aiSides,
    const std::map<uint32_t, std::string>& netSides, std::string netInstanceID)
{
    // What a previous game left goes first: a load never mixes two games' players.
    aiPlayers_.clear();
    testAIPlayers_.clear();
    players_.clear();
    netUserNames_.clear();

    world_ = world;
    netInstanceID_ = std::move(netInstanceID);
    for (const auto& [side, component] : entities_.getComponents(ComponentType::Side))
        players_[side] = std::make_unique<orders::PossibleOrders>(side, orderCollaborators_, world);
    netUserNames_ = netSides;
    for (const auto& [side, difficulty] : aiSides) {
        if (!players_.count(side)) {
            logger_log(3, "Have AI difficulty for player %u, but no such player", side);
            continue;
        }
        // Without a factory the side gets a null entry, which still makes isAIPlayer true and
        // keeps the side from being picked as the local one.
        aiPlayers_[side] = aiPlayerFactory_ ? aiPlayerFactory_(side) : nullptr;
        const auto saved = savedAIStates_.find(side);
        if (aiPlayers_[side] && saved != savedAIStates_.end())
            aiPlayers_[side]->readState(saved->second);
    }
    savedAIStates_.clear();
    // In ascending side order, so that the computer players subscribe to
    // events in the same order on every machine.
    for (auto& [side, player] : aiPlayers_)
        if (player)
            player->scenarioLoaded();
    // The mode outlives a game, since clear leaves its flag alone, so each load makes the test
    // players afresh.
    if (aiTestMode_)
        createTestAIPlayers();
}

std::map<uint32_t, std::string> SidePlayers::getAIStates() const
{
    std::map<uint32_t, std::string> states;
    for (const auto& [side, player] : aiPlayers_) {
        std::string text = player ? player->writeState() : std::string();
        if (!text.empty())
            states.emplace(side, std::move(text));
    }
    return states;
}

void SidePlayers::setPlayers(const std::map<uint32_t, uint32_t>& aiSides,
    const std::map<uint32_t, std::string>& netSides, std::string netInstanceID)
{
    scenarioLoaded(entities_.getWorld(), aiSides, netSides, std::move(netInstanceID));
}

void SidePlayers::clear()
{
    world_ = nullptr;
    aiPlayers_.clear();
    testAIPlayers_.clear();
    players_.clear();
    netUserNames_.clear();
    fixedLocalPlayer_ = kNoLocalPlayer;
}

uint32_t SidePlayers::getLocalPlayerId() const
{
    if (fixedLocalPlayer_ != kNoLocalPlayer)
        return fixedLocalPlayer_;
    // A computer side decides this before the network names are looked at. With players 1, 2 and 3
    // and a computer at 2, the loop ends on 3.
    if (!aiPlayers_.empty()) {
        uint32_t local = kNoLocalPlayer;
        for (const auto& [side, player] : players_)
            if (!aiPlayers_.count(side))
                local = side;
        return local;
    }
    if (isNetworkGame()) {
        const std::string& userName = client_.getUserName();
        uint32_t local = kNoLocalPlayer;
        for (const auto& [side, name] : netUserNames_)
            if (name == userName && players_.count(side))
                local = side;
        return local;
    }
    // With neither computer sides nor network names the answer follows the phasing side of the
    // first turn counter, so it changes as the game goes on.
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    if (counters.begin() == counters.end())
        return kNoLocalPlayer;
    const uint32_t phasing
        = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).phasingSide;
    return players_.count(phasing) ? phasing : kNoLocalPlayer;
}

orders::PossibleOrders* SidePlayers::getPlayer(uint32_t side) const
{
    auto found = players_.find(side);
    return found == players_.end() ? nullptr : found->second.get();
}

std::string SidePlayers::getPlayerUserName(uint32_t side) const
{
    auto found = netUserNames_.find(side);
    return found == netUserNames_.end() ? std::string() : found->second;
}

bool SidePlayers::isRemotePlayer(uint32_t side) const
{
    if (isAIPlayer(side))
        return false;
    auto found = netUserNames_.find(side);
    // A side without a name, or with an empty one, is not remote, even in a network game.
    if (found == netUserNames_.end() || found->second.empty())
        return false;
    return found->second != client_.getUserName();
}

void SidePlayers::toggleAITest(uint32_t difficulty)
{
    // Both commands flip one flag: toggleAITestCasual turns off a mode that toggleAITest turned
    // on, rather than changing its difficulty.
    aiTestMode_ = !aiTestMode_;
    aiTestDifficulty_ = difficulty;
    if (!world_)
        return;
    if (aiTestMode_)
        createTestAIPlayers();
    else
        testAIPlayers_.clear();
}

void SidePlayers::createTestAIPlayers()
{
    // The ids are copied first, so that the factory and the writes below do not run while the
    // entity store is being walked.
    std::vector<uint32_t> sides;
    for (const auto& [side, component] : entities_.getComponents(ComponentType::Side))
        sides.push_back(side);
    const uint32_t localPlayer = getLocalPlayerId();
    for (uint32_t side : sides) {
        if (isRemotePlayer(side))
            continue;
        // Set before the test below, so in a network game a side that already has a computer
        // player takes the difficulty as well.
        if (isNetworkGame() || side == localPlayer)
            entities_.get<components::SideComponent>(side)->aiDifficulty
                = static_cast<components::AIDifficulty>(aiTestDifficulty_);
        if (!players_.count(side) || aiPlayers_.count(side) || testAIPlayers_.count(side))
            continue;
        testAIPlayers_[side] = aiPlayerFactory_ ? aiPlayerFactory_(side) : nullptr;
    }
    for (auto& [side, player] : testAIPlayers_)
        if (player)
            player->scenarioLoaded();
}

} // namespace core
