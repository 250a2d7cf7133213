#include "wincontrollers/ObjectivesController.h"

#include "engine/ui/Button.h"
#include "t2d/engineutils/WidgetUtils.h"

namespace wincontrollers
{

ObjectivesController::ObjectivesController(engine::ui::Widget* root)
    : root_(root)
{
}

bool ObjectivesController::bindButtons()
{
    auto* close
        = t2d::utils::findControl<engine::ui::Button>(root_.get(), "closeButton", "ObjectivesController");
    if (!close)
        return false;
    close->setVisible(true);
    close->setEnabled(true);
    return true;
}

} // namespace wincontrollers
