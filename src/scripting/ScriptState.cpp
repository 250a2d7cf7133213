/*
 * Answers questions about the turn counter and the script's component by taking the first entry of
 * the entity manager's table for the type in question. The component lookups read the value of
 * that entry and the id lookups its key, so both name the same entity as long as the table does
 * not change between the calls.
 */
#include "scripting/ScriptState.h"

#include "components/ScriptComponent.h"
#include "components/TurnCounterComponent.h"
#include "state/EntityManager.h"

namespace scripting
{

namespace
{

template <class T> T* findFirst(const state::EntityManager& entities)
{
    // The cast is unchecked: it relies on the table for T::kType holding nothing but T.
    const auto& table = entities.getComponents(T::kType);
    auto first = table.begin();
    return first == table.end() ? nullptr : static_cast<T*>(first->second.get());
}

uint32_t findFirstEntity(const state::EntityManager& entities, components::ComponentType type)
{
    const auto& table = entities.getComponents(type);
    auto first = table.begin();
    return first == table.end() ? state::kNoEntity : first->first;
}

} // namespace

components::TurnCounterComponent* findTurnCounter(const state::EntityManager& entities)
{
    return findFirst<components::TurnCounterComponent>(entities);
}

components::ScriptComponent* findScriptComponent(const state::EntityManager& entities)
{
    return findFirst<components::ScriptComponent>(entities);
}

uint32_t findTurnCounterEntity(const state::EntityManager& entities)
{
    return findFirstEntity(entities, components::ComponentType::TurnCounter);
}

uint32_t findScriptEntity(const state::EntityManager& entities)
{
    // Agrees with findScriptComponent only while ScriptComponent::kType is this same type.
    return findFirstEntity(entities, components::ComponentType::ScriptUI);
}

bool isGameOver(const state::EntityManager& entities)
{
    const components::TurnCounterComponent* counter = findTurnCounter(entities);
    return counter && counter->stage == components::TurnCounterStage::Over;
}

} // namespace scripting
