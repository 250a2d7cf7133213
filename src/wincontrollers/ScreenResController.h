// The controller of the window "screen-res": the window sizes that fit the display as a
// list, the full-screen box and a caption naming what the size means. "screenResOK" stores
// the choice in "screen-res" ("<width>x<height>") and "full-screen" and has the backend
// apply it at once; "screenResCancel" closes the window.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

#include <optional>
#include <utility>
#include <vector>

namespace core
{
class Config;
}
namespace engine
{
class Backend;
}
namespace engine::ui
{
class CheckBox;
class ListView;
class Layout;
class Slider;
class Text;
} // namespace engine::ui
namespace menuui
{
class WindowManager;
}
namespace scripting
{
class CommandManager;
}
namespace staticmodel
{
class Mod;
}

namespace wincontrollers
{

class ScreenResController : public menuui::WindowController
{
public:
    struct ScreenSize {
        int width = 0;
        int height = 0;
        bool operator==(const ScreenSize&) const = default;
    };

    // The sizes offered, smallest first, before those larger than the display are left out.
    static const std::vector<ScreenSize>& candidateSizes();

    // backend: where a confirmed choice is applied; none stores it for the next start only.
    ScreenResController(engine::ui::Widget* root, scripting::CommandManager& commands,
        menuui::WindowManager& windows, const staticmodel::Mod& mod, core::Config& config,
        engine::Backend* backend);
    ~ScreenResController() override;

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    // Scrolls the size list while the pointer is over it; false without a list.
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;

    void confirm();
    void cancel();
    // Names the size "Screen Resolution" with the box ticked and "Window Size" without.
    void showCaption();
    // Picks an offered size; an index off the list is ignored.
    void chooseRow(int row);

    const std::vector<ScreenSize>& getOfferedSizes() const { return offeredSizes_; }
    int getChosenRow() const { return chosenRow_; }

private:
    void buildRows();
    void onRowTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::RefPtr<engine::ui::Widget> root_;
    scripting::CommandManager& commands_;
    menuui::WindowManager& windows_;
    const staticmodel::Mod& mod_;
    core::Config& config_;
    engine::Backend* backend_;
    engine::ui::ListView* sizeList_ = nullptr;
    engine::ui::CheckBox* fullScreenBox_ = nullptr;
    engine::ui::Text* caption_ = nullptr;
    engine::ui::Slider* slider_ = nullptr;
    ScreenSize currentSize_ { 1280, 800 };
    ScreenSize chosenSize_ { 1280, 800 };
    std::vector<ScreenSize> offeredSizes_;
    std::vector<engine::ui::Layout*> rows_;
    bool currentFullScreen_ = true;
    int chosenRow_ = -1;
};

} // namespace wincontrollers
