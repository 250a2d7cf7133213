/*
 * Decides whether the force-march button is shown for the selected unit, and which of its two
 * pictures it carries. A refresh first returns the button to hidden and plain, then asks offered()
 * and shows it again only on a yes. The game state is read, not changed, and a layout without the
 * button is allowed, so uses of the pointer are guarded.
 */
#include "gameui/ForceMarchButton.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/ui/Button.h"
#include "state/EntityManager.h"
#include "t2d/engineutils/WidgetUtils.h"

namespace gameui
{

ForceMarchButton::ForceMarchButton(
    const staticmodel::Mod&, state::EntityManager& entities, engine::Node* hudRoot)
    : entities_(entities)
    , button_(t2d::utils::findOptionalControl<engine::ui::Button>(hudRoot, "forceMarchButton"))
{
    if (button_)
        button_->setVisible(false);
}

bool ForceMarchButton::offered(uint32_t entity) const
{
    using components::ComponentType;
    // This test also makes the unguarded reads of allegiance and defence below valid, since both
    // components are in the mask.
    if (!entities_.hasComponents(entity,
            components::componentMask(ComponentType::Allegiance, ComponentType::BehaviourTree,
                ComponentType::NapoleonicDefence, ComponentType::MoralePoints)))
        return false;
    uint32_t side = entities_.peek<components::AllegianceComponent>(entity)->side;
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    // Without a turn counter the phase tests are skipped and the unit's own side pays.
    if (!counters.empty()) {
        const auto* counter
            = static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
        if (side != counter->phasingSide)
            return false;
        // Not during the pre-game deployment.
        if (counter->deploymentStep == 1 && counter->stage == components::TurnCounterStage::Pregame)
            return false;
        side = counter->phasingSide;
    }
    const components::ActionPointsComponent* points = entities_.getSideActionPoints(side);
    if (!points || points->points <= 0)
        return false;
    const auto* defence = entities_.peek<components::NapoleonicDefenceComponent>(entity);
    if (defence->troopType != staticmodel::NapoleonicTroopType::Infantry)
        return false;
    // A unit with no mobility component counts as not having moved.
    const auto* mobility = entities_.peek<components::MobilityComponent>(entity);
    return !mobility || mobility->movedThisTurn == components::MovedThisTurn::No;
}

void ForceMarchButton::refresh(int32_t entity)
{
    if (button_) {
        button_->setVisible(false);
        // The plain picture is restored only if the pressed one was set, which saves an image
        // change on most refreshes.
        if (pressedShown_) {
            t2d::utils::setButtonImage(button_, kImage);
            pressedShown_ = false;
        }
    }
    if (entity == kNone || !offered(static_cast<uint32_t>(entity)))
        return;
    if (button_)
        button_->setVisible(true);
    const auto* mobility = entities_.peek<components::MobilityComponent>(static_cast<uint32_t>(entity));
    // Reached only for a unit that is still offered, so a force-marched unit shows the pressed
    // picture only while movedThisTurn is No.
    if (mobility && mobility->forceMarched && button_) {
        t2d::utils::setButtonImage(button_, kPressedImage);
        pressedShown_ = true;
    }
}

} // namespace gameui
