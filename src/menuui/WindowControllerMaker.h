// Makes the controller of a window the window manager has just loaded, with the scripts
// and tooltip collection of its root. The composition root hands the manager the window
// controller factory of the windows above it; without one every window is standard.
#pragma once

#include "menuui/WindowController.h"

#include <memory>
#include <string>

namespace engine::ui
{
class Widget;
}

namespace menuui
{

class WindowControllerMaker
{
public:
    // Never null. The two flags say which variant of the layout was loaded.
    virtual std::unique_ptr<WindowController> createController(const std::string& windowName,
        engine::ui::Widget* root, bool isSmallVariant, bool isMobileVariant) const = 0;

protected:
    ~WindowControllerMaker() = default;
};

} // namespace menuui
