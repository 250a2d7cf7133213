#include "menuui/WindowManager.h"

#include "t2d/utils/logger.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include <algorithm>

namespace menuui
{

namespace
{

// The windows that have a controller, by name.
std::unique_ptr<wincontrollers::WindowController> makeController(const std::string& name)
{
    if (name == "choose-difficulty-level" || name == "choose-difficulty-level-army-builder")
        return std::make_unique<wincontrollers::ChooseDifficultyController>();
    if (name == "choose-campaign-force")
        return std::make_unique<wincontrollers::ChooseForceController>();
    if (name == "scenario-briefing")
        return std::make_unique<wincontrollers::ScenarioBriefingController>();
    return nullptr;
}

} // namespace

void WindowManager::record(std::string call)
{
    if (log_)
        log_->push_back(call);
    calls_.push_back(std::move(call));
}

void WindowManager::open(const std::string& name)
{
    const auto at = std::find(open_.begin(), open_.end(), name);
    if (at != open_.end()) {
        // Moved to the top, with what its controller was handed.
        open_.erase(at);
    } else if (auto controller = makeController(name)) {
        controllers_[name] = std::move(controller);
    }
    open_.push_back(name);
}

void WindowManager::closeAll()
{
    open_.clear();
    controllers_.clear();
}

void WindowManager::showWindow(const std::string& name)
{
    record("showWindow " + name);
    open(name);
}

void WindowManager::showWindowClosingOthers(const std::string& name)
{
    record("showWindowClosingOthers " + name);
    // The window stays with its controller when it was open already.
    const bool wasOpen = isWindowOpen(name);
    std::unique_ptr<wincontrollers::WindowController> kept;
    if (const auto found = controllers_.find(name); found != controllers_.end())
        kept = std::move(found->second);
    closeAll();
    if (wasOpen) {
        if (kept)
            controllers_[name] = std::move(kept);
        open_.push_back(name);
    } else {
        open(name);
    }
}

void WindowManager::closeAllWindows()
{
    record("closeAllWindows");
    closeAll();
}

bool WindowManager::isWindowOpen(const std::string& name) const
{
    return std::find(open_.begin(), open_.end(), name) != open_.end();
}

void WindowManager::setControlText(
    const std::string& window, const std::string& control, const std::string& text)
{
    if (!isWindowOpen(window))
        return;
    record("setControlText " + window + " " + control + " " + text);
}

void WindowManager::setControlVisibility(const std::string& window, const std::string& control, bool visible)
{
    if (!isWindowOpen(window)) {
        logger_log(3, "No such window in setControlVisibility(%s, %s, %d)", window.c_str(), control.c_str(),
            visible ? 1 : 0);
        return;
    }
    record("setControlVisibility " + window + " " + control + (visible ? " 1" : " 0"));
}

} // namespace menuui
