#include "menuui/WindowManager.h"

#include "t2d/utils/logger.h"

#include <algorithm>

namespace menuui
{

void WindowManager::record(std::string call)
{
    if (log_)
        log_->push_back(call);
    calls_.push_back(std::move(call));
}

void WindowManager::open(const std::string& name)
{
    open_.erase(std::remove(open_.begin(), open_.end(), name), open_.end());
    open_.push_back(name);
}

void WindowManager::showWindow(const std::string& name)
{
    record("showWindow " + name);
    open(name);
}

void WindowManager::showWindowClosingOthers(const std::string& name)
{
    record("showWindowClosingOthers " + name);
    open_.clear();
    open(name);
}

void WindowManager::closeAllWindows()
{
    record("closeAllWindows");
    open_.clear();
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
