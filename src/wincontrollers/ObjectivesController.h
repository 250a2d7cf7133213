// The controller of the window "objectives": the scenario's objectives with a way back to
// the map. This first version keeps the root and shows the close button when the HUD
// binds the window for a new game; the button's own script closes the window.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "wincontrollers/WindowController.h"

namespace wincontrollers
{

class ObjectivesController : public WindowController
{
public:
    explicit ObjectivesController(engine::ui::Widget* root);

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    // Shows "closeButton"; false when the layout has none.
    bool bindButtons();

private:
    engine::RefPtr<engine::ui::Widget> root_;
};

} // namespace wincontrollers
