/*
 * Drives the window in which one scenario of a pack is picked: it labels the numbered buttons,
 * shows the chosen scenario's texts and sides, and passes it to the difficulty window.
 * currentPack_ and selectedEntry_ are the shared state, and a change of pack goes through
 * showPack, which replaces both before it relabels the buttons and makes a first choice. A choice
 * by number is turned into a path and joins the choices by path in selectScenario, which checks
 * the path and the file before it changes anything. Only an entry the pack lists can be played.
 */
#include "wincontrollers/SingleWindowChooseScenarioController.h"

#include "engine/Component.h"
#include "engine/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SideSpecList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ChooseDifficultyController.h"

#include <fmt/format.h>

namespace wincontrollers
{

namespace
{

// The number a pack path starts with (1 for "001/state.json"); -1 without one. Capped, so a
// long run of digits cannot overflow.
int leadingScenarioNumber(const std::string& path)
{
    // Leading zeros do no harm: "012/state.json" goes through 0 and 1 to 12.
    int number = -1;
    for (size_t i = 0; i < path.size() && path[i] >= '0' && path[i] <= '9' && i < 6; ++i)
        number = (number < 0 ? 0 : number * 10) + (path[i] - '0');
    return number;
}

} // namespace

SingleWindowChooseScenarioController::SingleWindowChooseScenarioController(engine::ui::Widget* root,
    scripting::CommandManager& commands, menuui::WindowManager& windows, const staticmodel::Mod& mod,
    components::BlueprintManager&, staticmodel::SideSpecList& sideSpecs, const engine::FileUtils& files)
    : menuui::StandardWindowController(root)
    , commands_(commands)
    , windows_(windows)
    , mod_(mod)
    , sideSpecs_(sideSpecs)
    , files_(files)
    , packs_(mod.getScenarioPackList())
{
    using t2d::utils::findOptionalControl;
    textTitle_ = findOptionalControl<engine::ui::Text>(root, "textTitle");
    textScenarioTitle_ = findOptionalControl<engine::ui::Text>(root, "textScenarioTitle");
    textScenarioDesc_ = findOptionalControl<engine::ui::Text>(root, "textScenarioDesc");
    textFactionFriendly_ = findOptionalControl<engine::ui::Text>(root, "textFactionFriendly");
    textFactionEnemy_ = findOptionalControl<engine::ui::Text>(root, "textFactionEnemy");
    panelPlayerSide_ = findOptionalControl<engine::ui::ImageView>(root, "panelPlayerSide");
    panelEnemySide_ = findOptionalControl<engine::ui::ImageView>(root, "panelEnemySide");
    // Both arrays are indexed by the number in the control's name, so the loops over them start at
    // 1.
    for (int n = 1; n <= kScenarioButtons; ++n) {
        buttons_[n] = findOptionalControl<engine::ui::Button>(root, fmt::format("btnScenario{}", n));
        buttonTexts_[n] = findOptionalControl<engine::ui::Text>(root, fmt::format("textBtn{}", n));
    }

    // Registered before selectFirstScenario below, which runs a button's script through this same
    // command manager; the script can reach selectScenario only if the command is already there.
    commands_.addCommand(
        "selectScenario", [this](const std::string& path) { selectScenario(path); }, {}, this);
    commands_.addCommand(
        "selectScenarioAt", [this](unsigned number) { selectScenarioAt(number); }, {}, this);
    commands_.addCommand(
        "playSelectedScenario", [this] { playSelectedScenario(); }, {}, this);
    commands_.addCommand(
        "previousScenarioPack", [this] { previousScenarioPack(); }, {}, this);
    commands_.addCommand(
        "nextScenarioPack", [this] { nextScenarioPack(); }, {}, this);

    // The first pack is shown even when it is marked "so"; paging never comes back to it then.
    currentPack_ = packs_.getPack(0);
    if (textTitle_ && currentPack_)
        textTitle_->setString(currentPack_->getTitle());
    labelButtons();
    selectFirstScenario();
}

std::string SingleWindowChooseScenarioController::packFile(const std::string& path) const
{
    // Joined without a separator, so the pack's directory must end in a slash: "packs/a/" and
    // "001/state.json" give "data/packs/a/001/state.json". currentPack_ must not be null, which
    // selectScenario makes sure of first.
    return "data/" + currentPack_->getDir() + path;
}

bool SingleWindowChooseScenarioController::packFileExists(const std::string& path) const
{
    // Numbered folders not made yet are the normal case: their folder is looked at first,
    // so the file lookup does not warn about them.
    const size_t slash = path.rfind('/');
    // For "001/state.json" the folder looked at is "001"; a path without a slash goes straight to
    // the file lookup.
    if (slash != std::string::npos && !files_.isDirectoryExist(packFile(path.substr(0, slash))))
        return false;
    return files_.isFileExist(packFile(path));
}

void SingleWindowChooseScenarioController::selectFirstScenario()
{
    // Starts at 0 and asks the layout itself, so a "btnScenario0" counts although buttons_ is
    // filled from 1. Buttons without script data are passed over, and only the first script found
    // is run, so the layout decides what is chosen first.
    for (int n = 0; n < kSearchedButtons; ++n) {
        auto* button = t2d::utils::findOptionalControl<engine::ui::Button>(
            getRootNode(), fmt::format("btnScenario{}", n));
        if (!button)
            continue;
        const auto* script
            = dynamic_cast<const engine::ExtensionData*>(button->getComponent(engine::ExtensionData::NAME));
        if (!script)
            continue;
        // Copied: the script may change the layout it lies in.
        const std::string text = script->getCustomProperty();
        commands_.run(text);
        return;
    }
}

void SingleWindowChooseScenarioController::selectScenario(const std::string& path)
{
    if (!currentPack_)
        return;
    // The path comes from a layout's script: it must stay inside the pack's folder.
    if (!engine::FileUtils::isPlainRelativePath(path)) {
        logger_log(3, "SingleWindowChooseScenario: refused scenario path '%s': not a plain relative path",
            path.c_str());
        return;
    }
    // A missing file leaves the selection and the texts as they were; just after showPack that
    // means no scenario is selected.
    if (!packFileExists(path))
        return;
    const std::string file = packFile(path);
    // Null when the pack does not list the file. The texts are still shown, but
    // playSelectedScenario then does nothing.
    selectedEntry_ = currentPack_->findScenarioByPath(file);

    const staticmodel::ScenarioDetails details(files_, file, mod_.getCampaignList());
    if (textScenarioTitle_)
        textScenarioTitle_->setString(details.getTitle());
    if (textScenarioDesc_)
        textScenarioDesc_->setString(details.getDescription());

    // showSide writes to its label without a test, so both labels must exist before either side is
    // shown.
    if (textFactionFriendly_ && textFactionEnemy_) {
        std::string friendly;
        std::string enemy;
        // With sides 0 and 1, of which the AI plays 1, the code of 0 becomes friendly and that of
        // 1 enemy. If several sides fall to one part, the last one visited is shown; if none does,
        // the code stays empty and showSide clears the label.
        for (const auto& [side, code] : details.getSideCodes())
            (details.getAISides().count(side) ? enemy : friendly) = code;
        showSide(friendly, textFactionFriendly_, panelPlayerSide_, "core-start-4444/panel-player-{}.png");
        showSide(enemy, textFactionEnemy_, panelEnemySide_, "core-start-4444/panel-enemy-{}.png");
    }

    // The button of the entry when the pack lists it, else the one the folder's number names.
    int chosen = leadingScenarioNumber(path);
    // The entry's position beats the folder's number: an entry at index 4 lights button 5 whatever
    // its folder is called, while an unlisted "003/state.json" keeps 3.
    for (size_t i = 0; selectedEntry_ && i < currentPack_->getScenarioCount(); ++i)
        if (currentPack_->getScenario(i) == selectedEntry_)
            chosen = static_cast<int>(i) + 1;
    // When chosen is -1 or beyond the last button, this simply clears every highlight.
    for (int n = 1; n <= kScenarioButtons; ++n)
        if (buttons_[n])
            buttons_[n]->setHighlighted(n == chosen);
}

void SingleWindowChooseScenarioController::selectScenarioAt(unsigned number)
{
    // The number is unsigned, so 0 has to be ruled out before the subtraction, which would wrap to
    // a huge index.
    const staticmodel::ScenarioPackScenario* entry
        = currentPack_ && number >= 1 ? currentPack_->getScenario(number - 1) : nullptr;
    if (!entry)
        return;
    const std::string folder = "data/" + currentPack_->getDir();
    const std::string file = currentPack_->getScenarioPath(*entry);
    // selectScenario puts the pack's folder in front again, so it is cut off here. rfind with
    // position 0 tests only the start of the string, and an entry stored outside the folder is
    // ignored.
    if (file.rfind(folder, 0) == 0)
        selectScenario(file.substr(folder.size()));
}

void SingleWindowChooseScenarioController::labelButtons()
{
    // Button n shows the pack's nth scenario; a button with none looks and acts disabled.
    for (int n = 1; n <= kScenarioButtons; ++n) {
        const staticmodel::ScenarioPackScenario* entry
            = currentPack_ ? currentPack_->getScenario(static_cast<size_t>(n - 1)) : nullptr;
        if (buttons_[n]) {
            buttons_[n]->setEnabled(entry != nullptr);
            buttons_[n]->setCascadeOpacityEnabled(true);
            buttons_[n]->setOpacity(entry ? 255 : kPlaceholderOpacity);
        }
        if (!buttonTexts_[n])
            continue;
        // The title comes from a ScenarioDetails built for this one call, so each relabelling goes
        // through the files of all the listed scenarios that have a text.
        buttonTexts_[n]->setString(entry ? staticmodel::ScenarioDetails(
                                       files_, currentPack_->getScenarioPath(*entry), mod_.getCampaignList())
                                               .getTitle()
                                         : std::string(t2d::utils::translate("COMING SOON...")));
    }
}

void SingleWindowChooseScenarioController::showSide(
    const std::string& code, engine::ui::Text* label, engine::ui::ImageView* panel, const char* panelFormat)
{
    const staticmodel::SideSpec* spec = code.empty() ? nullptr : sideSpecs_.get(code);
    if (!spec) {
        // The label is reused from one scenario to the next, so without this the previous side's
        // name would stay.
        label->setString("");
        return;
    }
    label->setString(spec->getDisplayName());
    if (panel)
        t2d::utils::setImageViewImage(panel, fmt::format(fmt::runtime(panelFormat), code));
}

void SingleWindowChooseScenarioController::playSelectedScenario()
{
    // selectedEntry_ is null after a change of pack until a listed scenario is chosen, and for a
    // scenario the pack does not list.
    if (!currentPack_ || !selectedEntry_)
        return;
    windows_.showWindow("choose-difficulty-level");
    auto* difficulty = windows_.getWindowController<ChooseDifficultyController>("choose-difficulty-level");
    if (!difficulty)
        return;
    std::string path = currentPack_->getScenarioPath(*selectedEntry_);
    // The path is handed over without its leading "data/", which is 5 characters:
    // "data/packs/a/001/state.json" becomes "packs/a/001/state.json".
    if (path.rfind("data/", 0) == 0)
        path.erase(0, 5);
    difficulty->setScenario(path, nullptr);
}

void SingleWindowChooseScenarioController::previousScenarioPack()
{
    const int32_t index = packs_.indexOf(currentPack_);
    // The counter is signed so that it can fall below 0 and end the loop. A negative index from
    // indexOf needs no test of its own, because the loop then never starts. Packs marked "so" are
    // stepped over, and if no other is left the present pack stays.
    for (int32_t i = index - 1; i >= 0; --i)
        if (const staticmodel::ScenarioPack* pack = packs_.getPack(static_cast<size_t>(i));
            pack && !pack->getSo()) {
            showPack(pack);
            return;
        }
}

void SingleWindowChooseScenarioController::nextScenarioPack()
{
    const int32_t index = packs_.indexOf(currentPack_);
    // Needed here, unlike in previousScenarioPack: -1 cast to size_t and raised by 1 wraps to 0,
    // and the search would begin at the first pack.
    if (index < 0)
        return;
    for (size_t i = static_cast<size_t>(index) + 1; i < packs_.getCount(); ++i)
        if (const staticmodel::ScenarioPack* pack = packs_.getPack(i); pack && !pack->getSo()) {
            showPack(pack);
            return;
        }
}

// Does not look at getSo, so a pack that paging steps over can still be shown this way.
void SingleWindowChooseScenarioController::selectPack(const staticmodel::ScenarioPack* pack)
{
    if (pack)
        showPack(pack);
}

void SingleWindowChooseScenarioController::showPack(const staticmodel::ScenarioPack* pack)
{
    // Must change before the calls below, which read it: labelButtons takes its entries from it
    // and selectScenario builds its file paths from it. pack must not be null; the callers here
    // test it first.
    currentPack_ = pack;
    // An entry of the pack shown before would be played from the new pack's folder.
    selectedEntry_ = nullptr;
    if (textTitle_)
        textTitle_->setString(pack->getTitle());
    labelButtons();
    selectFirstScenario();
}

} // namespace wincontrollers
