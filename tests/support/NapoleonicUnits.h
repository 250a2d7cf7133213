// Units of the Napoleonic kind made from any scenario's units component by component: leaders,
// infantry and artillery, their joins, and a stack gathered in one hex. For the leader and join
// buttons over crossroads, headless and in a window.
#pragma once

#include "components/ChildLinksComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/SelectableComponent.h"
#include "state/EntityManager.h"

#include <memory>
#include <vector>

namespace testsupport
{

class NapoleonicUnits
{
public:
    explicit NapoleonicUnits(state::EntityManager& entities)
        : entities_(entities)
    {
    }

    // Crossroads' squads are not selectable on their own; a unit of a stack is.
    components::NapoleonicDefenceComponent& defence(uint32_t unit)
    {
        if (!entities_.get<components::SelectableComponent>(unit))
            entities_.addComponent(std::make_unique<components::SelectableComponent>(), unit);
        if (!entities_.get<components::NapoleonicDefenceComponent>(unit))
            entities_.addComponent(std::make_unique<components::NapoleonicDefenceComponent>(), unit);
        return *entities_.get<components::NapoleonicDefenceComponent>(unit);
    }
    components::ChildLinksComponent& links(uint32_t unit)
    {
        if (!entities_.get<components::ChildLinksComponent>(unit))
            entities_.addComponent(std::make_unique<components::ChildLinksComponent>(), unit);
        return *entities_.get<components::ChildLinksComponent>(unit);
    }
    // A leader of the Napoleonic kind, not joined to any unit.
    void leader(uint32_t unit)
    {
        entities_.get<components::QualityComponent>(unit)->leader = true;
        defence(unit);
    }
    void infantry(uint32_t unit)
    {
        defence(unit).troopType = staticmodel::NapoleonicTroopType::Infantry;
        links(unit);
    }
    void artillery(uint32_t unit)
    {
        defence(unit).troopType = staticmodel::NapoleonicTroopType::Artillery;
        defence(unit).formation = components::NapoleonicFormation::Artillery;
        links(unit);
    }
    void setParent(uint32_t child, uint32_t parent)
    {
        if (!entities_.get<components::ParentLinkComponent>(child))
            entities_.addComponent(std::make_unique<components::ParentLinkComponent>(), child);
        entities_.get<components::ParentLinkComponent>(child)->parent = parent;
    }
    // The units join the first one's hex.
    void gather(const std::vector<uint32_t>& units)
    {
        const auto* first = entities_.get<components::PositionComponent>(units.front());
        const float x = first->x, y = first->y;
        for (uint32_t unit : units) {
            auto* position = entities_.get<components::PositionComponent>(unit);
            position->x = x;
            position->y = y;
        }
    }

private:
    state::EntityManager& entities_;
};

} // namespace testsupport
