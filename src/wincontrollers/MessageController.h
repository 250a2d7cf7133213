// The "message" window: one short text for the player, and command scripts that run one
// frame after the player closed it, whatever closed it. Code that must not know the
// window manager (server replies, uploads, the end of a replay) reports through the two
// process-wide operations.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

#include <string>
#include <vector>

namespace menuui
{
class WindowManager;
}
namespace scripting
{
class Timer;
}

namespace wincontrollers
{

class MessageController : public menuui::WindowController
{
public:
    MessageController(engine::ui::Widget* root, scripting::Timer& timer);

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    // Queues the follow-up scripts, oldest first, for the next frame.
    void onClose() override;

    // Shows the text unchanged in the layout's "titleLabel"; nothing without one.
    void setTitle(const std::string& text);
    // An empty script adds nothing.
    void addFollowUpScript(const std::string& script);
    const std::vector<std::string>& getFollowUpScripts() const { return followUpScripts_; }

    // Called by the composition root once the window manager exists; it is forgotten again
    // as the manager goes.
    static void setWindowManager(menuui::WindowManager& windows);
    // Called as the window manager goes: later messages then do nothing.
    static void forgetWindowManager(const menuui::WindowManager& windows);
    // Opens "message" (or keeps it where it is) with the text. A message shown over an
    // unclosed one replaces its text but keeps the scripts already waiting, so that
    // every caller's next step still runs.
    static void showMessage(const std::string& text);
    static void showMessageAndRun(const std::string& text, const std::string& script);

private:
    // Held, so that a window closed from its own button stays whole until the
    // controller goes at the next frame.
    engine::RefPtr<engine::ui::Widget> root_;
    scripting::Timer& timer_;
    std::vector<std::string> followUpScripts_;
};

} // namespace wincontrollers
