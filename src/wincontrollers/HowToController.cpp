/*
 * Turns the pages of a help window through two commands registered for the controller's lifetime.
 * Each command looks the page view up again and does nothing if the layout lacks it.
 */
#include "wincontrollers/HowToController.h"

#include "engine/ui/PageView.h"
#include "scripting/CommandManager.h"
#include "t2d/engineutils/WidgetUtils.h"

namespace wincontrollers
{

HowToController::HowToController(engine::ui::Widget* root, scripting::CommandManager& commands)
    : root_(root)
    , commands_(commands)
{
    // The last argument marks this controller as the owner, the key by which the destructor
    // removes both commands; their lambdas capture this and must not outlive it.
    commands.addCommand(
        "howToPrevious", [this] { showPreviousPage(); }, {}, this);
    commands.addCommand(
        "howToNext", [this] { showNextPage(); }, {}, this);
}

HowToController::~HowToController()
{
    commands_.removeCommands(this);
}

void HowToController::showPreviousPage()
{
    auto* pages = t2d::utils::findOptionalControl<engine::ui::PageView>(root_, "Portal");
    // Stays put on the first page (0) and with no page in view (-1).
    if (pages && pages->getCurrentPageIndex() > 0)
        pages->setCurrentPageIndex(pages->getCurrentPageIndex() - 1);
}

void HowToController::showNextPage()
{
    auto* pages = t2d::utils::findOptionalControl<engine::ui::PageView>(root_, "Portal");
    if (!pages)
        return;
    pages->setCurrentPageIndex(
        static_cast<ssize_t>(nextPageIndex(static_cast<long>(pages->getCurrentPageIndex()))));
}

} // namespace wincontrollers
