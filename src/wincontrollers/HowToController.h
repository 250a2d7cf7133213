// The help pages window ("how-to-overlay"): the layout's page view "Portal" holds the
// pages, and two commands its buttons or keys use turn them. The commands go when the
// window closes.
#pragma once

#include "menuui/WindowController.h"

namespace engine::ui
{
class Widget;
}
namespace scripting
{
class CommandManager;
}

namespace wincontrollers
{

class HowToController : public menuui::WindowController
{
public:
    HowToController(engine::ui::Widget* root, scripting::CommandManager& commands);
    // The window manager removes the commands on closing; a controller dropped some
    // other way takes them along too.
    ~HowToController() override;

    engine::ui::Widget* getRootNode() override { return root_; }

    void showPreviousPage();
    void showNextPage();
    // The page "next" turns to: with no page in view (-1) the second one.
    static long nextPageIndex(long current) { return current == -1 ? 1 : current + 1; }

private:
    engine::ui::Widget* root_;
    scripting::CommandManager& commands_;
};

} // namespace wincontrollers
