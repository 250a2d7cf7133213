/*
 * Stores records in a map keyed by user name. Adding uses operator[], which creates a missing
 * entry or reuses the present one, while lookups go through find(), which never inserts.
 */
#include "net/PlayerList.h"

namespace net
{

void PlayerList::addPlayer(const std::string& userName, const std::string& displayName)
{
    PlayerRecord& record = players_[userName];
    record.userName = userName;
    record.displayName = displayName;
}

std::string PlayerList::getDisplayName(const std::string& userName) const
{
    const PlayerRecord* record = find(userName);
    return record ? record->displayName : userName;
}

const PlayerRecord* PlayerList::find(const std::string& userName) const
{
    auto found = players_.find(userName);
    return found == players_.end() ? nullptr : &found->second;
}

} // namespace net
