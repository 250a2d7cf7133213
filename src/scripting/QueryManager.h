// The registry of the named queries that script expressions call like functions (gameTurn(),
// hitPoints(unit)). The expression parser looks a name up once; evaluation then calls the stored
// query directly. Built once by the composition root; the queries it hands out live as long as it.
#pragma once

#include "scripting/Query.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace core
{
class Config;
class PlayerManager;
} // namespace core
namespace gamerules
{
class Die;
}
namespace logic
{
class CombatInfo;
class EntityInfo;
class PositionInfo;
} // namespace logic
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
class World;
struct Area;
} // namespace staticmodel

namespace scripting
{

class QueryManager
{
public:
    QueryManager(state::EntityManager& entities, core::Config& settings, logic::PositionInfo& positions,
        gamerules::Die& die, logic::CombatInfo& combat, const staticmodel::Mod& mod);
    QueryManager(const QueryManager&) = delete;
    QueryManager& operator=(const QueryManager&) = delete;
    virtual ~QueryManager() = default;

    // The query registered under exactly this name (case-sensitive), or null.
    const Query* getQuery(const std::string& name) const;
    // Every registered name, in ascending order: for listings and checks.
    std::vector<std::string> getQueryNames() const;

    // Late links, set once both exist; until then the queries that need them answer 0.
    void setPlayerManagerAndEntityInfo(core::PlayerManager* players, logic::EntityInfo* entityInfo);
    // The loaded world, for the area and map queries; they answer 0 while there is none.
    void setWorld(const staticmodel::World* world) { world_ = world; }
    void clearWorld() { world_ = nullptr; }
    const staticmodel::World* getWorld() const { return world_; }

protected:
    // Registers a query under a name; its parameter list gives its code and must be one of (),
    // (unsigned), (float), (string), (string, unsigned), (unsigned, string), (string, string),
    // (unsigned, unsigned). A name registered again keeps its first query. The registry is filled by
    // the constructor and never changes afterwards; a derived registry (tests) may add its own.
    template <class F> void addQuery(const std::string& name, F callable)
    {
        using Function = typename QueryCallable<F>::Function;
        static_assert(
            std::is_constructible_v<Query::Function, Function>, "no query takes this parameter list");
        if (!queries_.contains(name))
            queries_.emplace(
                name, std::make_unique<Query>(name, Query::Function(Function(std::move(callable)))));
    }

private:
    // The game's queries, in their fixed order.
    void addGameQueries();
    // The side has a Side component; otherwise logs "No such side".
    bool checkSide(uint32_t side) const;
    // The area of that name in the loaded world, logging "No such ScriptingArea" when the world has
    // none of that name; null also without a world.
    const staticmodel::Area* findArea(const std::string& name) const;
    bool isInArea(uint32_t entity, const staticmodel::Area& area) const;
    double countUnitsOfSideInArea(const std::string& area, uint32_t side, bool stopAtFirst) const;
    double canSeeEnemy(uint32_t entity) const;

    // What the queries read.
    const staticmodel::Mod& mod_;
    state::EntityManager& entities_;
    core::PlayerManager* players_ = nullptr;
    // Owned one by one so that the pointers handed out never move.
    std::unordered_map<std::string, std::unique_ptr<Query>> queries_;
    core::Config& settings_;
    gamerules::Die& die_;
    const staticmodel::World* world_ = nullptr;
    logic::PositionInfo& positions_;
    logic::CombatInfo& combat_;
    logic::EntityInfo* entityInfo_ = nullptr;
};

} // namespace scripting
