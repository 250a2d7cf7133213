#include "wincontrollers/MessageController.h"

#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "scripting/Timer.h"
#include "t2d/engineutils/WidgetUtils.h"

namespace wincontrollers
{

namespace
{

// Set once by the composition root; cleared as the manager goes, since a late server
// reply at exit may still ask for a message.
menuui::WindowManager* messageWindowManager = nullptr;

MessageController* openMessage(const std::string& text)
{
    if (!messageWindowManager)
        return nullptr;
    messageWindowManager->showWindow("message");
    MessageController* message = messageWindowManager->getWindowController<MessageController>("message");
    if (message)
        message->setTitle(text);
    return message;
}

} // namespace

MessageController::MessageController(engine::ui::Widget* root, scripting::Timer& timer)
    : root_(root)
    , timer_(timer)
{
}

void MessageController::onClose()
{
    // Straight on the timer, not kept with the controller's own timers: those are
    // removed when the controller goes, before these are due.
    for (const std::string& script : followUpScripts_)
        timer_.addFrameScript(1, script);
    followUpScripts_.clear();
}

void MessageController::setTitle(const std::string& text)
{
    if (auto* title = t2d::utils::findOptionalControl<engine::ui::Text>(root_.get(), "titleLabel"))
        title->setString(text);
}

void MessageController::addFollowUpScript(const std::string& script)
{
    if (!script.empty())
        followUpScripts_.push_back(script);
}

void MessageController::setWindowManager(menuui::WindowManager& windows)
{
    messageWindowManager = &windows;
    windows.addGoneCallback([&windows] { forgetWindowManager(windows); });
}

void MessageController::forgetWindowManager(const menuui::WindowManager& windows)
{
    if (messageWindowManager == &windows)
        messageWindowManager = nullptr;
}

void MessageController::showMessage(const std::string& text)
{
    openMessage(text);
}

void MessageController::showMessageAndRun(const std::string& text, const std::string& script)
{
    if (MessageController* message = openMessage(text))
        message->addFollowUpScript(script);
}

} // namespace wincontrollers
