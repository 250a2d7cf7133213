/*
 * Drives the window in which a campaign is picked: it pages through the campaigns, shows the
 * chosen one's texts and sides, and resumes or starts it. Campaigns are addressed by numeric uid,
 * worked out from a button's number and page_, and selectCampaign turns that into
 * selectedCampaign_, which playCampaign reads later. Paging changes page_ first, then retitles the
 * buttons and selects the first campaign of the new page. Controls the layout lacks are skipped.
 */
#include "wincontrollers/SingleWindowChooseCampaignController.h"

#include "armies/ArmyHistory.h"
#include "core/SavedGamePaths.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "net/ArmySession.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/SideSpec.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/CampaignMenuController.h"
#include "wincontrollers/ChooseForceController.h"

#include <fmt/format.h>

namespace wincontrollers
{

namespace
{

// The number a button script's text starts with; -1 without one. Capped, so a long run
// of digits cannot overflow.
int chooseCampaignButtonNumber(const std::string& text)
{
    // Minus one means no digit has been read yet, which keeps "0" apart from a text without a
    // number. "12a" goes from -1 to 1 to 12 and stops at the letter.
    int number = -1;
    for (size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9' && i < 6; ++i)
        number = (number < 0 ? 0 : number * 10) + (text[i] - '0');
    return number;
}

} // namespace

SingleWindowChooseCampaignController::SingleWindowChooseCampaignController(engine::ui::Widget* root,
    scripting::CommandManager& commands, menuui::WindowManager& windows,
    const staticmodel::CampaignList& campaigns, armies::ArmySession& armySession,
    components::BlueprintManager& blueprints, const core::Config& settings)
    : menuui::StandardWindowController(root)
    , commands_(commands)
    , windows_(windows)
    , campaigns_(campaigns)
    , armySession_(armySession)
    , blueprints_(blueprints)
    , settings_(settings)
{
    using t2d::utils::findOptionalControl;
    commands_.addCommand(
        "selectCampaign", [this](const std::string& text) { selectCampaign(text); }, {}, this);
    commands_.addCommand(
        "playCampaign", [this] { playCampaign(); }, {}, this);
    // Filled before the paging decision and the first selection, which both depend on it.
    campaigns_.appendAll(allCampaigns_);

    textTitle_ = findOptionalControl<engine::ui::Text>(root, "textCampaignTitle");
    textDesc_ = findOptionalControl<engine::ui::Text>(root, "textCampaignDesc");
    textFactionFriendly_ = findOptionalControl<engine::ui::Text>(root, "textFactionFriendly");
    textFactionEnemy_ = findOptionalControl<engine::ui::Text>(root, "textFactionEnemy");
    panelPlayerSide_ = findOptionalControl<engine::ui::ImageView>(root, "panelPlayerSide");
    panelEnemySide_ = findOptionalControl<engine::ui::ImageView>(root, "panelEnemySide");
    listPrevious_ = findOptionalControl<engine::ui::Button>(root, "btnListPrev");
    listNext_ = findOptionalControl<engine::ui::Button>(root, "btnListNext");
    for (int n = 1; n <= kButtonsPerPage; ++n)
        if (auto* button = findOptionalControl<engine::ui::Button>(root, fmt::format("btnCampaign{}", n))) {
            campaignButtons_.push_back(button);
            // The layout cannot know the mod's campaigns: the first page is titled from them,
            // as the other pages are.
            if (const staticmodel::Campaign* campaign = campaignAt(n))
                button->setTitleText(campaign->getTitle());
        }

    // Paging whenever the buttons cannot show every campaign: a mod of seven campaigns
    // would otherwise leave its seventh out of reach.
    paging_ = allCampaigns_.size() > campaignButtons_.size();
    // With six campaigns and six buttons nothing is left over, so the page commands are not
    // registered and the arrows are hidden.
    if (paging_) {
        commands_.addCommand(
            "nextCampaignList", [this] { nextCampaignList(); }, {}, this);
        commands_.addCommand(
            "previousCampaignList", [this] { previousCampaignList(); }, {}, this);
    } else {
        if (listPrevious_)
            listPrevious_->setVisible(false);
        if (listNext_)
            listNext_->setVisible(false);
    }

    // Walks the campaigns in list order to the first whose uid names an existing button. page_ is
    // still 0, so that uid is also the button number selectCampaign expects. This comes last
    // because selectCampaign writes to the controls found above. If no campaign has a button,
    // nothing is selected and playCampaign does nothing.
    for (const staticmodel::Campaign* campaign = allCampaigns_.empty() ? nullptr : allCampaigns_.front();
         campaign; campaign = campaigns_.getNext(campaign))
        if (findOptionalControl<engine::ui::Button>(root, "btnCampaign" + campaign->getUid())) {
            selectCampaign(campaign->getUid());
            break;
        }
}

const staticmodel::Campaign* SingleWindowChooseCampaignController::campaignAt(int uidNumber) const
{
    // Uids count from 1, so zero and negative numbers are turned away before the lookup.
    return uidNumber < 1 ? nullptr : campaigns_.findByUid(std::to_string(uidNumber));
}

void SingleWindowChooseCampaignController::selectCampaign(const std::string& text)
{
    const int number = chooseCampaignButtonNumber(text);
    if (number < 0)
        return;
    // page_ counts from 0: button 2 on the second page gives 2 + 6 * 1 = 8.
    const std::string uid = std::to_string(number + kButtonsPerPage * page_);
    // An unknown uid leaves the selection null, so playCampaign does nothing until another
    // campaign is chosen.
    selectedCampaign_ = campaigns_.findByUid(uid);
    if (!selectedCampaign_) {
        logger_log(3, "No campaign with unique identifier '%s'", uid.c_str());
        return;
    }
    if (textTitle_)
        textTitle_->setString(selectedCampaign_->getTitle());
    if (textDesc_)
        textDesc_->setString(selectedCampaign_->getDesc());
    showSide(selectedCampaign_->getPrimaryHumanSide(), textFactionFriendly_, panelPlayerSide_,
        "core-start-4444/panel-player-{}.png");
    showSide(selectedCampaign_->getPrimaryAISide(), textFactionEnemy_, panelEnemySide_,
        "core-start-4444/panel-enemy-{}.png");

    // The button chosen before is not remembered, so all of them are cleared first.
    for (engine::ui::Button* button : campaignButtons_)
        button->setHighlighted(false);
    // Uses the number on the page and not the uid: for uid 8 on the second page the button is
    // "btnCampaign2".
    if (auto* chosen
        = t2d::utils::findOptionalControl<engine::ui::Button>(getRootNode(), "btnCampaign" + text))
        chosen->setHighlighted(true);
}

void SingleWindowChooseCampaignController::showSide(const staticmodel::SideSpec* side,
    engine::ui::Text* label, engine::ui::ImageView* panel, const char* panelFormat)
{
    if (!label || !side)
        return;
    label->setString(side->getDisplayName());
    // The format arrives as a parameter, so it cannot be checked while compiling and needs
    // fmt::runtime. A side code "abc" turns "panel-player-{}.png" into "panel-player-abc.png".
    if (panel)
        t2d::utils::setImageViewImage(panel, fmt::format(fmt::runtime(panelFormat), side->getCode()));
}

// Recognises a save by the first scenario in its history: the list says which campaign holds that
// scenario, and the two are compared by address, which works because the selected campaign comes
// from the same list. A missing save, path or first scenario counts as no match, and these tests
// run before the history is read where they can.
bool SingleWindowChooseCampaignController::isSavedCampaign(
    const std::string& saveName, const staticmodel::Campaign& campaign) const
{
    if (saveName.empty() || !core::campaignSaveExists(saveName))
        return false;
    const std::string path = armies::ArmyHistory::getPath(saveName);
    if (path.empty())
        return false;
    const armies::ArmyHistory history(path, blueprints_);
    const std::string first = history.getFirstScenario();
    if (first.empty())
        return false;
    // The lookup needs somewhere to put the scenario's position, which is not used here.
    size_t index = 0;
    return campaigns_.findCampaignOfScenario(first, index) == &campaign;
}

void SingleWindowChooseCampaignController::playCampaign()
{
    // Copied: opening the force choice closes this window.
    const staticmodel::Campaign* campaign = selectedCampaign_;
    if (!campaign)
        return;
    // Taken out of the member for the same reason: after showWindowClosingOthers this controller
    // may be gone, so the code that follows it uses only locals.
    menuui::WindowManager& windows = windows_;
    const std::string saveName = armySession_.getRecentSaveName(campaign, settings_);
    if (isSavedCampaign(saveName, *campaign)) {
        // Set before the window opens, so that the session already names the save while the
        // campaign menu is being built.
        armySession_.setHistorySaveName(saveName);
        windows.showWindow(campaign->getWindow());
        if (auto* menu = windows.getWindowController<CampaignMenuController>(campaign->getWindow()))
            menu->setArmySaveName(saveName);
        return;
    }
    windows.showWindowClosingOthers("choose-campaign-force");
    // Scenario 0 begins the campaign. Without a force controller the start menu is shown, since
    // the other windows have been closed by then.
    if (auto* force = windows.getWindowController<ChooseForceController>("choose-campaign-force"))
        force->setCampaign(campaign, campaign->getScenario(0), std::string());
    else
        windows.showWindow("start-menu");
}

void SingleWindowChooseCampaignController::nextCampaignList()
{
    // This is uid 6 on the first page and 12 on the second. A page that is not full has no such
    // campaign, so there is nothing to turn to, just as when the last one has no successor.
    const staticmodel::Campaign* last = campaignAt(kButtonsPerPage * page_ + kButtonsPerPage);
    if (!last || !campaigns_.getNext(last))
        return;
    ++page_;
    const staticmodel::Campaign* shown = last;
    for (engine::ui::Button* button : campaignButtons_) {
        // Once the campaigns run out, shown stays null and the remaining buttons are hidden. With
        // eight campaigns the second page shows 7 and 8 and hides the other four.
        shown = shown ? campaigns_.getNext(shown) : nullptr;
        button->setVisible(shown != nullptr);
        if (shown)
            button->setTitleText(shown->getTitle());
    }
    // selectCampaign adds the page itself, so page_ must already be the new one: on the second
    // page "1" means uid 7.
    selectCampaign("1");
}

void SingleWindowChooseCampaignController::previousCampaignList()
{
    if (page_ <= 0 || !campaignAt(kButtonsPerPage * page_ + 1))
        return;
    --page_;
    // k is unsigned and stops at 1, so k - 1 never wraps below zero, and with no buttons the loop
    // does not run. Back on the first page, k = 6 stands for uid 6 and the sixth button.
    for (size_t k = campaignButtons_.size(); k >= 1; --k) {
        const staticmodel::Campaign* campaign = campaignAt(kButtonsPerPage * page_ + static_cast<int>(k));
        engine::ui::Button* button = campaignButtons_[k - 1];
        button->setVisible(campaign != nullptr);
        if (campaign)
            button->setTitleText(campaign->getTitle());
    }
    selectCampaign("1");
}

} // namespace wincontrollers
