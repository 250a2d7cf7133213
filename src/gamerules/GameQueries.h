// The game's queries that script expressions call (gameTurn(), hitPoints(unit), canSeeEnemy(unit)),
// registered in the scripts' query registry. They read the entities, the rule queries, line of
// sight and the die, so they stand with the rules; the registry below knows none of them. Built
// once by the composition root.
#pragma once

#include "scripting/QueryManager.h"

#include <cstdint>
#include <string>

namespace core
{
class Config;
class PlayerManager;
} // namespace core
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

namespace gamerules
{

class Die;

class GameQueries : public scripting::QueryManager
{
public:
    GameQueries(state::EntityManager& entities, core::Config& settings, logic::PositionInfo& positions,
        Die& die, logic::CombatInfo& combat, const staticmodel::Mod& mod);

    // Late links, set once both exist; until then the queries that need them answer 0.
    void setPlayerManagerAndEntityInfo(core::PlayerManager* players, logic::EntityInfo* entityInfo);
    // The loaded world, for the area and map queries; they answer 0 while there is none.
    void setWorld(const staticmodel::World* world) { world_ = world; }
    void clearWorld() { world_ = nullptr; }
    const staticmodel::World* getWorld() const { return world_; }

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
    core::Config& settings_;
    Die& die_;
    const staticmodel::World* world_ = nullptr;
    logic::PositionInfo& positions_;
    logic::CombatInfo& combat_;
    logic::EntityInfo* entityInfo_ = nullptr;
};

} // namespace gamerules
