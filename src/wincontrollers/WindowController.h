// What every window's controller is to the window manager: the manager owns one per
// open window that has one and answers it, by class, to the flows that fill it.
#pragma once

namespace wincontrollers
{

class WindowController
{
public:
    WindowController() = default;
    WindowController(const WindowController&) = delete;
    WindowController& operator=(const WindowController&) = delete;
    virtual ~WindowController();
};

} // namespace wincontrollers
