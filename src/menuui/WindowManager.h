// Opens and closes the game's windows for the session and the window flows. Until
// the window layouts and their controllers exist it only keeps which windows are
// open and every call it was given, so the flows can be followed and tested.
#pragma once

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

    std::vector<std::string> open_;
    std::vector<std::string> calls_;
    std::vector<std::string>* log_ = nullptr;
};

} // namespace menuui
