/*
 * Lists the saved armies in rows built from one template row, and lets the player create, edit,
 * delete, upload or play with them. refreshList is the centre: it reads the names into armyNames_,
 * filters them by restrictions_ and fills the widget rows in cache_, whose buttons call back with
 * a row number. It runs again after deletions, on sync notices and when the restrictions change.
 * In a launcher game of two humans the window is used twice, with firstPlayerChoice_ telling the
 * two rounds apart. onClose must undo the registrations made by the constructor.
 */
#include "wincontrollers/ArmiesListController.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/ArmySpecList.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "net/Client.h"
#include "net/LauncherHandler.h"
#include "net/NetSession.h"
#include "net/PlayerContent.h"
#include "net/ResultCode.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/SideSpecList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ArmiesPlayController.h"
#include "wincontrollers/EditArmyController.h"
#include "wincontrollers/MessageController.h"
#include "wincontrollers/NewArmyController.h"

#include <algorithm>

namespace wincontrollers
{

namespace
{

constexpr const char* kArmiesListOwner = "ArmiesList";
// The order is a contract: the model array, the sets in cache_ and the casts in getRows and
// refreshList all use these positions, 0 for the flag up to 6 for the use button.
constexpr const char* kArmiesListRowNames[7] = { "imgArmyNation", "armyEraText", "armyPointsText", "armyNameText",
    "editArmyButton", "deleteArmyButton", "useArmyButton" };

} // namespace

// Tries the side's own code first, then its fallback code if it has one. When neither frame exists
// a warning is logged and the image keeps what it showed.
void showSideFlag(engine::ui::ImageView* image, const staticmodel::SideSpec& side, const staticmodel::Mod& mod,
    const engine::SpriteFrameCache& frames)
{
    if (!image)
        return;
    std::string name = mod.getSideFlagsTexture() + "/flag-" + side.getCode() + ".png";
    if (!frames.getSpriteFrameByName(name) && !side.getFallbackCode().empty())
        name = mod.getSideFlagsTexture() + "/flag-" + side.getFallbackCode() + ".png";
    if (!frames.getSpriteFrameByName(name)) {
        logger_log(3, "Missing frame '%s'", name.c_str());
        return;
    }
    image->loadTexture(name, engine::ui::TextureResType::PLIST);
}

ArmiesListController::ArmiesListController(
    engine::ui::Widget* root, const Collaborators& with, const armies::ForceBuilderRestrictions& restrictions)
    : root_(root)
    , with_(with)
    , restrictions_(restrictions)
{
    using t2d::utils::findControl;
    mainScrollView_ = findControl<engine::ui::ScrollView>(root, "mainScrollView", kArmiesListOwner);
    confirmDeletePanel_ = findControl<engine::ui::Layout>(root, "confirmDeletePanel", kArmiesListOwner);
    confirmDeleteText_ = findControl<engine::ui::Text>(root, "confirmDeleteText", kArmiesListOwner);
    if (confirmDeletePanel_) {
        // Moved to the origin and kept hidden until deleteArmy asks its question.
        confirmDeletePanel_->setPosition(engine::Vec2(0, 0));
        confirmDeletePanel_->setVisible(false);
    }
    pointsTargetText_ = t2d::utils::findOptionalControl<engine::ui::Text>(root, "pointsTargetText");
    totalLabel_ = t2d::utils::findOptionalControl<engine::ui::Text>(root, "totalLabel");
    if (pointsTargetText_)
        pointsTargetText_->setVisible(false);
    else
        logger_log(4, "Could not find pointsTargetText within %s.", kArmiesListOwner);
    if (totalLabel_)
        totalLabel_->setVisible(false);
    else
        logger_log(4, "Could not find totalLabel within %s.", kArmiesListOwner);

    // The list is filled before any listener is set, so it shows the local armies without waiting
    // for the server.
    setRestrictedArmyChoices();
    refreshList();

    // The last argument marks this controller as the owner, by which onClose removes all its
    // commands at once.
    with_.commands.addCommand(
        "newArmy", [this] { newArmy(); }, {}, this);
    with_.commands.addCommand(
        "confirmDelete", [this] { confirmDelete(); }, {}, this);
    with_.commands.addCommand(
        "cancelDelete", [this] { cancelDelete(); }, {}, this);
    with_.commands.addCommand(
        "backFromArmiesList", [this] { backFromArmiesList(); }, {}, this);

    // Set before the listing is requested, so that no notice from it can be missed.
    with_.playerContent.setSyncListener([this] { refreshList(); });
    if (with_.client.isLoggedIn())
        with_.playerContent.listSyncedFiles();
    net::PlayerContent& content = with_.playerContent;
    // Covers a login that happens while the window is open. The callback holds only the player
    // content, not this controller.
    with_.netSession.addAuthenticationListener(
        [&content](bool success, const std::string&, int32_t) {
            if (success)
                content.listSyncedFiles();
        },
        this);
    updateTitle();
}

ArmiesListController::~ArmiesListController() = default;

// The command and sync callbacks capture this controller, so leaving them registered would let
// them call into it after its deletion.
void ArmiesListController::onClose()
{
    with_.playerContent.setSyncListener({});
    with_.netSession.removeAuthenticationListeners(this);
    with_.commands.removeCommands(this);
}

bool ArmiesListController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    return t2d::utils::scrollListByWheel(mainScrollView_, position, delta.y);
}

// Builds one line for each restriction in force and shows them in the labels the constructor hid.
// An unknown era is logged but still listed, while an unknown nation is logged and left out.
void ArmiesListController::setRestrictedArmyChoices()
{
    if (restrictions_.maxPoints < 1 && restrictions_.era.empty() && restrictions_.nation.empty())
        return;
    std::string text;
    int lines = 0;
    if (restrictions_.maxPoints != 0) {
        text = "Force Size: " + std::to_string(restrictions_.maxPoints);
        ++lines;
    }
    if (!restrictions_.era.empty()) {
        std::vector<std::string> eras;
        with_.specs.getEras(eras);
        if (std::find(eras.begin(), eras.end(), restrictions_.era) == eras.end())
            logger_log(3, "Era is restricted to '%s', but that era code is not recognised.",
                restrictions_.era.c_str());
        if (lines > 0)
            text += "\nEra: " + with_.specs.getEraTitle(restrictions_.era);
        else
            text = "Era: " + restrictions_.era;
        ++lines;
    }
    if (!restrictions_.nation.empty()) {
        const staticmodel::SideSpec* side = with_.mod.getSideSpecList().get(restrictions_.nation);
        if (!side) {
            logger_log(3, "setRestrictedArmyChoices: unrecognised nation code '%s'", restrictions_.nation.c_str());
        } else {
            text += (lines > 0 ? "\nNation: " : "Nation: ") + side->getDisplayName();
            ++lines;
        }
    }
    // Reached with no text when the nation is the only restriction and is not recognised; the
    // labels then stay hidden.
    if (text.empty())
        return;
    if (pointsTargetText_) {
        pointsTargetText_->setString(text);
        pointsTargetText_->setVisible(true);
        // Each line after the first moves the label down by 33, so three lines put it at -66 and a
        // single one at 0.
        pointsTargetText_->setPositionY(-33.0f * static_cast<float>(lines - 1));
    }
    if (totalLabel_) {
        totalLabel_->setString("Restrictions:");
        totalLabel_->setVisible(true);
    }
}

// Returns only the rows in use: cache_ may be longer, as rows left over from a longer list are
// kept hidden.
std::vector<ArmiesListController::RowWidgets> ArmiesListController::getRows() const
{
    std::vector<RowWidgets> rows;
    for (size_t j = 0; j < rowsShown_ && j < cache_.size(); ++j) {
        const auto& set = cache_[j];
        rows.push_back({ dynamic_cast<engine::ui::ImageView*>(set[0].get()),
            dynamic_cast<engine::ui::Text*>(set[1].get()), dynamic_cast<engine::ui::Text*>(set[2].get()),
            dynamic_cast<engine::ui::Text*>(set[3].get()), dynamic_cast<engine::ui::Button*>(set[4].get()),
            dynamic_cast<engine::ui::Button*>(set[5].get()), dynamic_cast<engine::ui::Button*>(set[6].get()) });
    }
    return rows;
}

// Rebuilds the list in four steps: find the template once, collect and filter the names, size the
// scroll area, then place and fill one row for each name. Rows are reused between calls and only
// added when the list outgrows them.
void ArmiesListController::refreshList()
{
    engine::Node* root = root_.get();
    if (!templateFound_) {
        // Set even if a widget is missing, so a failed search is not repeated and logged at each
        // refresh.
        templateFound_ = true;
        using t2d::utils::findControl;
        template_.flag = findControl<engine::ui::ImageView>(root, kArmiesListRowNames[0], kArmiesListOwner);
        template_.era = findControl<engine::ui::Text>(root, kArmiesListRowNames[1], kArmiesListOwner);
        template_.points = findControl<engine::ui::Text>(root, kArmiesListRowNames[2], kArmiesListOwner);
        template_.name = findControl<engine::ui::Text>(root, kArmiesListRowNames[3], kArmiesListOwner);
        template_.edit = findControl<engine::ui::Button>(root, kArmiesListRowNames[4], kArmiesListOwner);
        template_.remove = findControl<engine::ui::Button>(root, kArmiesListRowNames[5], kArmiesListOwner);
        template_.use = findControl<engine::ui::Button>(root, kArmiesListRowNames[6], kArmiesListOwner);
        // Hidden here so that an empty list doesn't show the layout's sample row.
        for (engine::ui::Widget* widget : std::initializer_list<engine::ui::Widget*> { template_.flag, template_.era,
                 template_.points, template_.name, template_.edit, template_.remove, template_.use })
            if (widget)
                widget->setVisible(false);
    }
    armyNames_.clear();
    with_.specs.listSavedArmies(armyNames_);
    const bool restricted = restrictions_.maxPoints != 0 || !restrictions_.era.empty() || !restrictions_.nation.empty();
    // The summaries are read for filtering only when there is something to filter by.
    if (restricted)
        std::erase_if(armyNames_, [this](const std::string& name) {
            int32_t points = 0;
            int32_t maxPointsSize = 0;
            const armies::ArmySpec* spec
                = armies::ArmySpecChoice::readSummary(name, points, maxPointsSize, with_.specs, with_.playerContent);
            // An army whose summary can't be read stays in the list, where it can still be
            // deleted.
            if (!spec)
                return false;
            // Compares the army's size limit, not the points it has used: with a restriction of
            // 500, an army made for 600 is dropped and one made for 400 stays.
            if (restrictions_.maxPoints != 0 && restrictions_.maxPoints < maxPointsSize)
                return true;
            if (!restrictions_.era.empty() && restrictions_.era != spec->getEra())
                return true;
            // An army without a side can't be compared and is kept.
            return !restrictions_.nation.empty() && spec->getSide()
                && spec->getSide()->getCode() != restrictions_.nation;
        });

    const std::array<engine::ui::Widget*, 7> model { template_.flag, template_.era, template_.points, template_.name,
        template_.edit, template_.remove, template_.use };
    // Without every widget of the template row no row can be built.
    if (std::find(model.begin(), model.end(), nullptr) != model.end())
        return;
    // The template itself becomes row 0 and is moved below, so its original heights are saved
    // before the first row is placed. Reading them later would shift the list further at each
    // refresh.
    if (cache_.empty()) {
        templateNameY_ = template_.name->getPosition().y;
        templateFlagY_ = template_.flag->getPosition().y;
    }

    const size_t n = armyNames_.size();
    const float h = template_.name->getContentSize().height;
    const float H = mainScrollView_ ? mainScrollView_->getContentSize().height : 0;
    // The distance from the first row down to the template's place, at least enough to fill the
    // view. With h 40 and H 400, three armies give max(80, 320) = 320 and an inner height of 400,
    // exactly the view. Twenty armies give 760 and an inner height of 840, and the last row lands
    // at nameY.
    const float body = std::max(h * (static_cast<float>(n) - 1), H - 2 * h);
    if (mainScrollView_)
        mainScrollView_->setInnerContainerSize(engine::Size(mainScrollView_->getContentSize().width, 2 * h + body));
    const float nameY = templateNameY_;
    // The flag keeps its distance from the name's height, while the other six widgets take that
    // height itself.
    const float flagOffset = templateFlagY_ - nameY;
    const float y0 = nameY + body;
    for (size_t j = 0; j < n; ++j) {
        // At most one set is missing here, since j grows by one and earlier turns have filled the
        // places before it.
        if (j >= cache_.size()) {
            std::array<engine::RefPtr<engine::ui::Widget>, 7> set;
            for (size_t k = 0; k < 7; ++k) {
                if (j == 0) {
                    // Row 0 uses the template's own widgets; the later rows are clones added to
                    // the same parent at the same depth.
                    set[k] = engine::RefPtr<engine::ui::Widget>(model[k]);
                    continue;
                }
                set[k] = model[k]->clone();
                if (model[k]->getParent())
                    model[k]->getParent()->addChild(set[k].get(), model[k]->getLocalZOrder());
            }
            cache_.push_back(set);
        }
        auto& set = cache_[j];
        const float y = y0 - static_cast<float>(j) * h;
        for (size_t k = 0; k < 7; ++k) {
            // Needed for reused rows as well: a shorter list may have hidden them, and a change in
            // the number of armies moves every row.
            set[k]->setVisible(true);
            set[k]->setPosition(engine::Vec2(model[k]->getPosition().x, k == 0 ? y + flagOffset : y));
        }
        const std::string& name = armyNames_[j];
        int32_t points = 0;
        int32_t maxPointsSize = 0;
        const armies::ArmySpec* spec
            = armies::ArmySpecChoice::readSummary(name, points, maxPointsSize, with_.specs, with_.playerContent);
        if (spec && spec->getSide()) {
            showSideFlag(dynamic_cast<engine::ui::ImageView*>(set[0].get()), *spec->getSide(), with_.mod,
                with_.spriteFrames);
            dynamic_cast<engine::ui::Text*>(set[1].get())->setString(with_.specs.getEraTitle(spec->getEra()));
            dynamic_cast<engine::ui::Text*>(set[2].get())
                ->setString(std::to_string(points) + "/" + std::to_string(maxPointsSize));
        }
        dynamic_cast<engine::ui::Text*>(set[3].get())->setString(name);
        // The handlers keep the row number and look the name up in armyNames_ when touched, so
        // they fit the list as last refreshed. The methods they call check the range.
        const int row = static_cast<int>(j);
        callOnTouchEnd(set[4].get(), [this, row] { editArmy(row); });
        callOnTouchEnd(set[5].get(), [this, row] { deleteArmy(row); });
        callOnTouchEnd(set[6].get(), [this, row] { useArmy(row); });
    }
    // Surplus rows are hidden, not removed, ready for a longer list.
    for (size_t j = n; j < cache_.size(); ++j)
        for (auto& widget : cache_[j])
            widget->setVisible(false);
    rowsShown_ = n;
    if (mainScrollView_)
        mainScrollView_->jumpToTop();
}

// Shows the local state at once and, when logged in, asks the server for its files; the sync
// listener then refreshes the list again.
void ArmiesListController::refreshAndSync()
{
    refreshList();
    if (with_.client.isLoggedIn())
        with_.playerContent.listSyncedFiles();
}

// True when an outside launcher started the game and neither side 0 nor side 1 is played by the
// computer, so two people choose in turn at one machine.
bool ArmiesListController::isLauncherHotSeat() const
{
    return with_.launcher.isExternalLaunch() && !with_.launcher.isAISide(0) && !with_.launcher.isAISide(1);
}

void ArmiesListController::updateTitle()
{
    if (!isLauncherHotSeat())
        return;
    if (auto* title = t2d::utils::findOptionalControl<engine::ui::Text>(root_.get(), "titleLabel"))
        title->setString(firstPlayerChoice_.empty() ? "Choose First Player's Force" : "Choose Second Player's Force");
}

// The window has to be shown before its controller can be looked up and given the restrictions.
void ArmiesListController::newArmy()
{
    const armies::ForceBuilderRestrictions restrictions = restrictions_;
    with_.windows.showWindow("new-army");
    if (auto* window = with_.windows.getWindowController<NewArmyController>("new-army"))
        window->setup(restrictions);
}

void ArmiesListController::editArmy(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= armyNames_.size())
        return;
    // A copy, because a refresh during the calls below would rebuild armyNames_ and leave a
    // reference dangling.
    const std::string name = armyNames_[static_cast<size_t>(row)];
    with_.windows.showWindow("edit-army");
    auto* edit = with_.windows.getWindowController<EditArmyController>("edit-army");
    // An army that can't be opened for editing closes the window just shown.
    if (edit && !edit->editArmy(name))
        with_.windows.closeWindow("edit-army");
}

// Only asks the question; the deletion waits for confirmDelete. The name is stored instead of the
// row, as a sync may refresh the list meanwhile and put another army in that row.
void ArmiesListController::deleteArmy(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= armyNames_.size())
        return;
    pendingDeleteName_ = armyNames_[static_cast<size_t>(row)];
    if (confirmDeleteText_)
        confirmDeleteText_->setString("Delete '" + pendingDeleteName_ + "'?");
    if (confirmDeletePanel_)
        confirmDeletePanel_->setVisible(true);
}

void ArmiesListController::confirmDelete()
{
    // An empty name means no question is open, so a repeated confirm does nothing.
    if (pendingDeleteName_.empty())
        return;
    const std::string name = pendingDeleteName_;
    if (confirmDeletePanel_)
        confirmDeletePanel_->setVisible(false);
    pendingDeleteName_.clear();
    if (!armies::ArmySpecChoice::remove(name, with_.playerContent)) {
        // Nothing was deleted here, so the server's copy stays too.
        MessageController::showMessage("Couldn't delete army '" + name + "'.");
        refreshList();
        return;
    }
    // Reached only once the local file is gone. An army called "First" is "armies/First.json" on
    // the server.
    with_.playerContent.deleteSyncedFile("armies/" + name + ".json");
    refreshList();
}

void ArmiesListController::cancelDelete()
{
    if (confirmDeletePanel_)
        confirmDeletePanel_->setVisible(false);
    // Without this a later confirmDelete would still delete the army.
    pendingDeleteName_.clear();
}

void ArmiesListController::showArmiesPlay(const std::vector<armies::PlayerChoice>& choices)
{
    with_.windows.showWindow("armies-play");
    if (auto* play = with_.windows.getWindowController<ArmiesPlayController>("armies-play"))
        play->setPlayerChoices(choices);
}

void ArmiesListController::upload(const std::string& name)
{
    const std::string path = with_.playerContent.getPlayerDirectory() + "armies/" + name + ".json";
    // The callback captures nothing of this controller, so it may run after the window has closed.
    // Each result, good or bad, ends in a message followed by the exit command.
    with_.client.uploadForceBuilder(with_.launcher.getLaunchOptions().challenge(), path, [](int32_t result) {
        logger_log(2, "Uploaded Force Builder choices, result: %d", result);
        std::string text;
        switch (result) {
        case 0:
            text = "Uploaded Force successfully.";
            break;
        case 1:
            text = "Challenge not found.";
            break;
        case 3:
            text = "Challenge already started.";
            break;
        case 14:
            text = "Session not found.";
            break;
        default:
            // Silence would leave a launcher run waiting for a window that never comes.
            text = "Couldn't upload force: " + net::resultCodeToString(result);
            break;
        }
        MessageController::showMessageAndRun(text, "exit();");
    });
}

// Takes one of three ways: upload the army to a challenge, pass it on as the only choice, or, with
// two players at one machine, gather two choices. The upload is checked first and so wins over the
// others.
void ArmiesListController::useArmy(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= armyNames_.size())
        return;
    const std::string name = armyNames_[static_cast<size_t>(row)];
    if (uploadToChallenge_) {
        upload(name);
        return;
    }
    if (!isLauncherHotSeat()) {
        showArmiesPlay({ armies::PlayerChoice { name, "", 100 } });
        return;
    }
    if (firstPlayerChoice_.empty()) {
        firstPlayerChoice_ = name;
        // The first player's army sets the terms for the second: if its limit is 500, the next
        // list leaves out armies of another era or with a larger limit. If it can't be loaded, the
        // restrictions stay as they were.
        if (auto loaded = armies::ArmySpecChoice::load(name, with_.specs, with_.playerContent)) {
            restrictions_.era = loaded->getSpec().getEra();
            restrictions_.maxPoints = loaded->getMaxPointsSize();
        }
        // Both calls need the new state: the list reads restrictions_ and the title reads
        // firstPlayerChoice_.
        refreshList();
        updateTitle();
        return;
    }
    showArmiesPlay(
        { armies::PlayerChoice { firstPlayerChoice_, "", 100 }, armies::PlayerChoice { name, "", 100 } });
}

// Goes back one step. A normal run returns to the start menu; a launcher run first takes back the
// first player's choice and, with none to take back, exits the program.
void ArmiesListController::backFromArmiesList()
{
    if (!with_.launcher.isExternalLaunch()) {
        with_.windows.showWindowClosingOthers("start-menu");
        return;
    }
    if (!firstPlayerChoice_.empty()) {
        firstPlayerChoice_.clear();
        // The era and points limits are lifted with the choice, so the refresh shows armies of
        // other eras and sizes again. The nation restriction is not touched.
        restrictions_.era.clear();
        restrictions_.maxPoints = 0;
        refreshList();
        updateTitle();
        return;
    }
    with_.commands.run("exit();");
}

} // namespace wincontrollers
