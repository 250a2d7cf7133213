// Small pieces shared by the files that write the game log's records: the "no entity" mark
// and the game's turn counter.
#pragma once

#include "components/ComponentType.h"
#include "components/TurnCounterComponent.h"
#include "state/EntityManager.h"

#include <cstdint>

namespace replay::gamelogparts
{

inline constexpr uint32_t kGameLogNoEntity = 0xFFFFFFFFu;

inline const components::TurnCounterComponent* gameLogTurnCounter(const state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(components::ComponentType::TurnCounter);
    if (counters.begin() == counters.end())
        return nullptr;
    return &static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
}

} // namespace replay::gamelogparts
