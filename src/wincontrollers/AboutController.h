// The about window: the platform and version of the program, and a hidden diagnostic
// view. Reversing the direction of the wheel or of a pinch five times in a row logs the
// system information and replaces the window's picture by a scrolling text of the log
// history; a tap on that text closes the window (and brings the start menu back when
// nothing else is open).
#pragma once

#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

#include <cstdint>
#include <string>

namespace engine::ui
{
class ScrollView;
}
namespace menuui
{
class WindowManager;
}
namespace scripting
{
class CommandManager;
class Timer;
} // namespace scripting
namespace staticmodel
{
class Mod;
}

namespace wincontrollers
{

class AboutController : public menuui::WindowController
{
public:
    // Reversals that open the diagnostic view.
    static constexpr int32_t REVERSALS_TO_SHOW = 5;
    // The diagnostic view's distance from the picture's left and bottom edges, and how
    // much smaller than the picture it is in each direction.
    static constexpr float INFO_MARGIN_X = 120.0f;
    static constexpr float INFO_MARGIN_Y = 60.0f;
    static constexpr float INFO_SHRINK = 120.0f;

    AboutController(engine::ui::Widget* root, const staticmodel::Mod& mod,
        scripting::CommandManager& commands, menuui::WindowManager& windows, scripting::Timer& timer);
    ~AboutController() override;

    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;
    void onPinch(const engine::Vec2& focus, float scale) override;
    void onClose() override { closed_ = true; }
    engine::ui::Widget* getRootNode() override { return root_; }

    // The label's text for a version text: the platform, then " v" and the version
    // when there is one.
    static std::string versionText(const std::string& version);
    // The last `maxLines` lines of a text (all of it when it has no more).
    static std::string newestLines(const std::string& text, size_t maxLines);

    // Logs the system information and shows the log history in place of the picture.
    void showSystemInfo();
    engine::ui::ScrollView* getInfoView() const { return infoView_; }
    int32_t getDirectionChanges() const { return directionChanges_; }

private:
    void countReversal(float amount);
    void touchCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void closeAfterTap();

    engine::ui::Widget* root_;
    const staticmodel::Mod& mod_;
    scripting::CommandManager& commands_;
    menuui::WindowManager& windows_;
    scripting::Timer& timer_;
    float lastDelta_ = 0.0f;
    // -1 once the view was shown: it opens once per window.
    int32_t directionChanges_ = 0;
    engine::ui::ScrollView* infoView_ = nullptr;
    bool tapMoved_ = false;
    // A closed window's controller lives on until the next frame's update, which may
    // come after the timers of that frame: a close queued by a tap must not run then.
    bool closed_ = false;
};

} // namespace wincontrollers
