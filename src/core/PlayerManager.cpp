/*
 * Keeps which sides the computer and network players hold, replaced as a whole by each setPlayers
 * call.
 */
#include "core/PlayerManager.h"

namespace core
{

void PlayerManager::setPlayers(
    std::map<uint32_t, uint32_t> aiSides, std::map<uint32_t, std::string> netSides, std::string netInstanceID)
{
    aiSides_ = std::move(aiSides);
    netSides_ = std::move(netSides);
    netInstanceID_ = std::move(netInstanceID);
}

void PlayerManager::clear()
{
    setPlayers({}, {}, {});
    localPlayerId_ = kNoLocalPlayer;
}

std::string PlayerManager::getPlayerUserName(uint32_t side) const
{
    // find, unlike operator[], adds no entry for an unknown side.
    auto found = netSides_.find(side);
    return found == netSides_.end() ? std::string() : found->second;
}

} // namespace core
