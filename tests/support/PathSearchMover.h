// The mover of the path search tests over a loaded simulation: sides 1 and 2 that see
// the whole map (where the state has none), and side 1's infantry as the search's mover.
#pragma once

#include "app/SimulationObjects.h"
#include "components/SideComponent.h"
#include "gamerules/MovementAbility.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"

#include <memory>

namespace testsupport
{

// The mover's interpenetration type is null when the mod has no "infantry".
inline gamerules::MoverRecord seeingInfantryMover(app::SimulationObjects& graph)
{
    const int32_t hexCount = graph.getWorld()->getHexCount();
    for (uint32_t side : { 1u, 2u }) {
        if (graph.entityManager.get<components::SideComponent>(side))
            continue;
        graph.entityManager.createEntity(side, state::SpawnType::ScenarioStart);
        auto record = std::make_unique<components::SideComponent>();
        record->visibility.assign(static_cast<size_t>(hexCount), true);
        graph.entityManager.addComponent(std::move(record), side);
    }
    gamerules::MoverRecord mover;
    mover.side = 1;
    mover.sideRecord = graph.entityManager.get<components::SideComponent>(1);
    mover.interpenetrationType = graph.mod.getInterpenetrationTypeList().get("infantry");
    mover.closeAssaultMode = 2;
    mover.onlyKnown = true;
    return mover;
}

} // namespace testsupport
