// Opens and closes the game's windows for the session and the window flows. Until
// the window layouts exist it keeps which windows are open, the controller of each
// open window that has one, and every call it was given, so the flows can be
// followed and tested.
#pragma once

#include "wincontrollers/WindowController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace menuui
{

class WindowManager
{
public:
    WindowManager() = default;
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Opens the window above the open ones; one already open moves to the top.
    void showWindow(const std::string& name);
    // Closes every other window, then opens this one.
    void showWindowClosingOthers(const std::string& name);
    void closeAllWindows();

    bool isWindowOpen(const std::string& name) const;

    // The controller of the topmost open window whose controller is a T, or none.
    template <typename T> T* getController() const
    {
        for (auto it = open_.rbegin(); it != open_.rend(); ++it)
            if (T* controller = getWindowController<T>(*it))
                return controller;
        return nullptr;
    }
    // The controller of the open window of that name when it is a T, or none.
    template <typename T> T* getWindowController(const std::string& name) const
    {
        const auto found = controllers_.find(name);
        return found == controllers_.end() ? nullptr : dynamic_cast<T*>(found->second.get());
    }

    // A control of an open window; a closed window is passed over without a word. Recorded as
    // "setControlText window control text" and "setControlVisibility window control 1".
    void setControlText(const std::string& window, const std::string& control, const std::string& text);
    // Logs "No such window in setControlVisibility" for a window that is not open.
    void setControlVisibility(const std::string& window, const std::string& control, bool visible);
    // Bottom to top.
    const std::vector<std::string>& getOpenWindows() const { return open_; }
    // Every call, oldest first, as "showWindow start-menu", "closeAllWindows", ...
    const std::vector<std::string>& getCalls() const { return calls_; }
    // A log shared with other collaborators, for the order of calls across them.
    void setCallLog(std::vector<std::string>* log) { log_ = log; }

private:
    void record(std::string call);
    void open(const std::string& name);
    void closeAll();

    std::vector<std::string> open_;
    // One per open window that has a controller; made when the window opens, dropped when it closes.
    std::map<std::string, std::unique_ptr<wincontrollers::WindowController>> controllers_;
    std::vector<std::string> calls_;
    std::vector<std::string>* log_ = nullptr;
};

} // namespace menuui
