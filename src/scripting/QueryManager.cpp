#include "scripting/QueryManager.h"

#include "state/EntityManager.h"

#include <algorithm>
#include <utility>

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
    // The queries about one entity: asked about an id that names none, each answers "none" or 0, which
    // a script cannot tell from a real answer; the first such call of each place in a script says so.
    // entityExists and originalEntityExists are the way to ask, so they stay quiet.
    const std::pair<const char*, int> kEntityArguments[] = { { "control", 0 }, { "allegiance", 0 },
        { "quality", 0 }, { "hitPoints", 0 }, { "isContained", 0 }, { "movedThisPlayerTurn", 0 },
        { "countOfUnitsWithin", 0 }, { "stackedEntities", 0 }, { "stackedEntity", 0 },
        { "closeCombatAttackedThisPlayerTurn", 0 }, { "rangedAttackedThisPlayerTurn", 0 },
        { "canSeeEnemy", 0 }, { "countsInStats", 0 }, { "entityHasComponent", 0 }, { "entityInArea", 1 } };
    for (const auto& [name, index] : kEntityArguments)
        queries_.at(name)->setEntityArgument(
            index, [this](uint32_t entity) { return entities_.exists(entity); });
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
