/*
 * Hides the button at each refresh and shows it again if the entity's quality component marks a
 * leader; without a button in the layout the calls do nothing.
 */
#include "gameui/RallyButton.h"

#include "components/QualityComponent.h"
#include "engine/ui/Button.h"
#include "state/EntityManager.h"
#include "t2d/engineutils/WidgetUtils.h"

namespace gameui
{

RallyButton::RallyButton(const staticmodel::Mod&, state::EntityManager& entities, engine::Node* hudRoot)
    : entities_(entities)
    , button_(t2d::utils::findOptionalControl<engine::ui::Button>(hudRoot, "rallyButton"))
{
    if (button_)
        button_->setVisible(false);
}

void RallyButton::refresh(int32_t entity)
{
    if (!button_)
        return;
    button_->setVisible(false);
    // Tested before the cast below, which would turn -1 into the id 4294967295.
    if (entity == kNone)
        return;
    const auto* quality = entities_.peek<components::QualityComponent>(static_cast<uint32_t>(entity));
    if (quality && quality->leader) {
        button_->setVisible(true);
        // Also clears a pressed picture left from the previous selection.
        t2d::utils::setButtonImage(button_, kImage);
    }
}

void RallyButton::setPressed(bool pressed)
{
    if (button_)
        t2d::utils::setButtonImage(button_, pressed ? kPressedImage : kImage);
}

} // namespace gameui
