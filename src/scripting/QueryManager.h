// The named queries through which scripts and expressions read the game state.
// Until the script language is built it holds only the collaborators its
// queries will read; scripts are built with it.
#pragma once

namespace core
{
class Config;
}
namespace gamerules
{
class Die;
}
namespace logic
{
class CombatInfo;
class PositionInfo;
} // namespace logic
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}

namespace scripting
{

class QueryManager
{
public:
    QueryManager(state::EntityManager& entities, core::Config& settings, logic::PositionInfo& positions,
        gamerules::Die& die, logic::CombatInfo& combat, const staticmodel::Mod& mod);
    QueryManager(const QueryManager&) = delete;
    QueryManager& operator=(const QueryManager&) = delete;

private:
    // What the queries will read.
    [[maybe_unused]] state::EntityManager& entities_;
    [[maybe_unused]] core::Config& settings_;
    [[maybe_unused]] logic::PositionInfo& positions_;
    [[maybe_unused]] gamerules::Die& die_;
    [[maybe_unused]] logic::CombatInfo& combat_;
    [[maybe_unused]] const staticmodel::Mod& mod_;
};

} // namespace scripting
