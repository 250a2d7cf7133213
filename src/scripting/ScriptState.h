// The two per-scenario components the script runner and its commands read: the turn counter, whose
// stage says whether the game is over, and the script's own component with its trigger variables and
// window state. Each is looked up afresh, since a command may remove or replace either.
#pragma once

#include <cstdint>

namespace components
{
class ScriptComponent;
class TurnCounterComponent;
} // namespace components
namespace state
{
class EntityManager;
}

namespace scripting
{

// The first of its type in id order, or null.
components::TurnCounterComponent* findTurnCounter(const state::EntityManager& entities);
components::ScriptComponent* findScriptComponent(const state::EntityManager& entities);
// The id of the entity holding the type's first component, or none (all ones).
uint32_t findTurnCounterEntity(const state::EntityManager& entities);
uint32_t findScriptEntity(const state::EntityManager& entities);
// True when a turn counter exists and its stage is over.
bool isGameOver(const state::EntityManager& entities);

} // namespace scripting
