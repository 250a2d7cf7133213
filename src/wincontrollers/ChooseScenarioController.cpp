/*
 * Leads from a scenario button to the briefing window. The constructor registers one command that
 * takes a path and one that takes a number, then listPack matches the window's name to a pack and
 * fills the list with rows that run the number command. That command looks up the path and calls
 * the path command's method, so both ways pass the same check. pack_ and list_ stay null when no
 * pack is listed: numbers then do nothing and the wheel goes to the base class.
 */
#include "wincontrollers/ChooseScenarioController.h"

#include "engine/Component.h"
#include "engine/FileUtils.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/ScenarioPackList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include <fmt/format.h>

namespace wincontrollers
{

ChooseScenarioController::ChooseScenarioController(engine::ui::Widget* root,
    scripting::CommandManager& commands, menuui::WindowManager& windows, const staticmodel::Mod& mod,
    const engine::FileUtils& files, const std::string& windowName)
    : menuui::StandardWindowController(root)
    , commands_(commands)
    , windows_(windows)
{
    commands_.addCommand(
        "chooseStandaloneScenario", [this](const std::string& path) { chooseStandaloneScenario(path); }, {},
        this);
    commands_.addCommand(
        "chooseStandaloneScenarioAt", [this](unsigned number) { chooseStandaloneScenarioAt(number); }, {},
        this);
    listPack(mod, files, windowName);
}

void ChooseScenarioController::listPack(
    const staticmodel::Mod& mod, const engine::FileUtils& files, const std::string& windowName)
{
    auto* list = t2d::utils::findOptionalControl<engine::ui::ListView>(getRootNode(), "scenarioList");
    // rfind from position 0 can match only at the start, so this is a prefix test. An empty list
    // is left alone because it has no item to copy.
    if (!list || list->getItems().empty() || windowName.rfind(kPackMenuPrefix, 0) != 0)
        return;
    // "scenario-menu-border" gives the uid "border".
    const std::string uid = windowName.substr(std::char_traits<char>::length(kPackMenuPrefix));
    const staticmodel::ScenarioPackList& packs = mod.getScenarioPackList();
    // Stops at the first match: of two packs with the same uid, the earlier is listed.
    for (size_t i = 0; i < packs.getCount() && !pack_; ++i)
        if (packs.getPack(i)->getUid() == uid)
            pack_ = packs.getPack(i);
    if (!pack_) {
        logger_log(3, "ChooseScenario: window '%s' lists no scenario pack: mod.json has none with uid '%s'",
            windowName.c_str(), uid.c_str());
        return;
    }
    list_ = list;
    // The layout's first item is the pattern of every row; the layout binds the copies' scripts,
    // which name the scenario by its number, never by a path from the data.
    const engine::RefPtr<engine::ui::Widget> pattern = list->getItem(0)->clone();
    // The pattern is a clone held by its own reference, so it outlives the item removed here.
    list->removeAllItems();
    for (size_t i = 0; i < pack_->getScenarioCount(); ++i) {
        const engine::RefPtr<engine::ui::Widget> row = pattern->clone();
        row->setName(fmt::format("btnScenario{}", i + 1));
        const std::string script = fmt::format("chooseStandaloneScenarioAt({});", i + 1);
        // A clone that already carries a script has it replaced; otherwise the component that
        // holds it is added.
        if (auto* data = dynamic_cast<engine::ExtensionData*>(row->getComponent(engine::ExtensionData::NAME)))
            data->setCustomProperty(script);
        else
            row->addComponent(engine::ExtensionData::create(script));
        const staticmodel::ScenarioDetails details(
            files, pack_->getScenarioPath(*pack_->getScenario(i)), mod.getCampaignList());
        // A row without this text is still added, so the buttons keep their numbers.
        if (auto* text = t2d::utils::findOptionalControl<engine::ui::Text>(row.get(), "txtScenario"))
            text->setString(details.getTitle());
        list->pushBackCustomItem(row.get());
    }
    list->refreshView();
}

void ChooseScenarioController::chooseStandaloneScenario(const std::string& path)
{
    // Checked before the window opens, so a refused path leaves the player where they were.
    if (!engine::FileUtils::isPlainRelativePath(path)) {
        logger_log(3, "ChooseScenario: refused scenario path '%s': not a plain relative path", path.c_str());
        return;
    }
    windows_.showWindow("scenario-briefing");
    if (auto* briefing = windows_.getWindowController<ScenarioBriefingController>("scenario-briefing"))
        briefing->showScenario(path, nullptr, staticmodel::ScenarioDetails::Standard, false);
}

void ChooseScenarioController::chooseStandaloneScenarioAt(unsigned number)
{
    // Zero is ruled out before the subtraction, which would wrap an unsigned 0 to the largest
    // value.
    const staticmodel::ScenarioPackScenario* entry = pack_ && number >= 1 ? pack_->getScenario(number - 1) : nullptr;
    if (!entry)
        return;
    std::string path = pack_->getScenarioPath(*entry);
    // chooseStandaloneScenario expects the path below "data/", so the five characters of that
    // prefix are cut off.
    if (path.rfind("data/", 0) == 0)
        path.erase(0, 5);
    chooseStandaloneScenario(path);
}

bool ChooseScenarioController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    // The base class gets the wheel when there is no list or the list did not use it.
    if (list_ && t2d::utils::scrollListByWheel(list_, position, delta.y))
        return true;
    return menuui::StandardWindowController::onMouseScroll(position, delta);
}

} // namespace wincontrollers
