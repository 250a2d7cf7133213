/*
 * Fills the labels of a victory window with the current player's total score and the campaign's
 * name, and moves on to the next window when the continue command runs. setCampaign stores the
 * campaign that the command later reads, so it has to run first; without a campaign the command
 * goes to the start menu.
 */
#include "wincontrollers/CampaignVictoryController.h"

#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "menuui/WindowManager.h"
#include "scores/CampaignProgress.h"
#include "scores/LocalPlayerCollection.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Campaign.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <string>

namespace wincontrollers
{

CampaignVictoryController::CampaignVictoryController(engine::ui::Widget* root,
    scripting::CommandManager& commands, menuui::WindowManager& windows,
    scores::LocalPlayerCollection& localPlayers)
    : menuui::StandardWindowController(root)
    , root_(root)
    , commands_(commands)
    , windows_(windows)
    , localPlayers_(localPlayers)
{
    commands_.addCommand(
        "campaignVictoryContinue", [this] { campaignVictoryContinue(); }, {}, this);
}

void CampaignVictoryController::setCampaign(const staticmodel::Campaign* campaign)
{
    using t2d::utils::findOptionalControl;
    // Null is stored as well, which sends the continue command to the start menu; the labels then
    // keep their text.
    campaign_ = campaign;
    if (!campaign_)
        return;
    // Without a current player the total stays 0, and the label still gets a score line.
    float total = 0.0f;
    if (const scores::LocalPlayer* player = localPlayers_.getCurrent())
        total = scores::CampaignProgress(*campaign_, *player).getTotalScore();
    const std::string scoreText = formatScore(total);
    // The label may be one of two widget types, so both are tried and only the lack of both is
    // logged.
    if (auto* text = findOptionalControl<engine::ui::Text>(root_, "scoreLabel"))
        text->setString(scoreText);
    else if (auto* bitmapText = findOptionalControl<engine::ui::TextBMFont>(root_, "scoreLabel"))
        bitmapText->setString(scoreText);
    else
        logger_log(3, "Missing label '%s'", "scoreLabel");
    if (auto* name = findOptionalControl<engine::ui::Text>(root_, "campaignNameLabel"))
        name->setString(
            t2d::utils::formatPrintf(t2d::utils::translateFormat("%s completed!"), campaign_->getTitle().c_str()));
}

// nearbyint follows the current rounding mode: 2.5 gives 2 points, 3.5 gives 4 and 3.6 gives 4.
std::string CampaignVictoryController::formatScore(float totalScore)
{
    // Halves go to the even neighbour: the default rounding mode.
    const int score = static_cast<int>(std::nearbyint(totalScore));
    return t2d::utils::formatPrintf(t2d::utils::translateFormat("Campaign score of %i points!"), score);
}

void CampaignVictoryController::campaignVictoryContinue()
{
    // Taken before the windows close: this controller is one of them.
    const staticmodel::Campaign* campaign = campaign_;
    menuui::WindowManager& windows = windows_;
    // From here on only the locals are read, as closing may destroy this object and its members
    // with it.
    windows.closeAllWindows();
    if (!campaign) {
        logger_log(3, "CampaignVictoryController: missing campaign");
        windows.showWindow("start-menu");
        return;
    }
    // A next window that is empty or unknown to the window manager falls back to the start menu,
    // as all windows are closed by now.
    const std::string next = campaign->getNextWindow();
    if (!next.empty() && windows.windowExists(next))
        windows.showWindowClosingOthers(next);
    else
        windows.showWindow("start-menu");
}

} // namespace wincontrollers
