#include "scripting/QueryManager.h"

#include <algorithm>

namespace scripting
{

QueryManager::QueryManager(state::EntityManager& entities, core::Config& settings,
    logic::PositionInfo& positions, gamerules::Die& die, logic::CombatInfo& combat,
    const staticmodel::Mod& mod)
    : mod_(mod)
    , entities_(entities)
    , settings_(settings)
    , die_(die)
    , positions_(positions)
    , combat_(combat)
{
    addGameQueries();
}

const Query* QueryManager::getQuery(const std::string& name) const
{
    auto found = queries_.find(name);
    return found == queries_.end() ? nullptr : found->second.get();
}

std::vector<std::string> QueryManager::getQueryNames() const
{
    std::vector<std::string> names;
    names.reserve(queries_.size());
    for (const auto& entry : queries_)
        names.push_back(entry.first);
    // The map's own order differs between standard libraries.
    std::sort(names.begin(), names.end());
    return names;
}

void QueryManager::setPlayerManagerAndEntityInfo(core::PlayerManager* players, logic::EntityInfo* entityInfo)
{
    players_ = players;
    entityInfo_ = entityInfo;
}

} // namespace scripting
