/*
 * Shows the player's standing in each campaign and leads from the portal to a campaign's own
 * window. The constructor registers the three commands and fills the labels once, from the player
 * current at that moment. After that the commands do the work: two turn the pages of the portal
 * and one opens a window, provided a campaign owns it.
 */
#include "wincontrollers/ChooseCampaignController.h"

#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "scores/CampaignProgress.h"
#include "scores/LocalPlayer.h"
#include "scores/LocalPlayerCollection.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <fmt/format.h>
#include <vector>

namespace wincontrollers
{

ChooseCampaignController::ChooseCampaignController(engine::ui::Widget* root,
    scripting::CommandManager& commands, menuui::WindowManager& windows, core::Config&,
    const staticmodel::CampaignList& campaigns, scores::LocalPlayerCollection& localPlayers)
    : menuui::StandardWindowController(root)
    , commands_(commands)
    , windows_(windows)
    , campaigns_(campaigns)
    , portal_(t2d::utils::findOptionalControl<engine::ui::PageView>(root, "Portal"))
{
    commands_.addCommand(
        "chooseCampaign", [this](const std::string& window) { chooseCampaign(window); }, {}, this);
    commands_.addCommand(
        "campaignNext", [this] { campaignNext(); }, {}, this);
    commands_.addCommand(
        "campaignPrevious", [this] { campaignPrevious(); }, {}, this);
    fillLabels(localPlayers);
}

// Labels are found by campaign uid, so a portal may show just some of the campaigns; one with
// neither label is skipped before its progress is worked out.
void ChooseCampaignController::fillLabels(scores::LocalPlayerCollection& localPlayers)
{
    const scores::LocalPlayer* player = localPlayers.getCurrent();
    std::vector<const staticmodel::Campaign*> campaigns;
    campaigns_.appendAll(campaigns);
    for (const staticmodel::Campaign* campaign : campaigns) {
        auto* score = t2d::utils::findOptionalControl<engine::ui::Text>(
            getRootNode(), "lblScore-" + campaign->getUid());
        auto* progress = t2d::utils::findOptionalControl<engine::ui::Text>(
            getRootNode(), "lblProgress-" + campaign->getUid());
        if (!score && !progress)
            continue;
        // Without a player nothing is scored or completed yet.
        int completed = 0;
        double total = 0.0;
        if (player) {
            const scores::CampaignProgress state(*campaign, *player);
            completed = state.getCompletedCount();
            total = state.getTotalScore();
        }
        if (score) {
            // Cutting the fraction off first keeps the test and the text in agreement. A total of
            // 0.6 becomes 0 and hides the label, where rounding would show 1; 1234.9 shows as
            // 1234.
            const double whole = std::trunc(total);
            score->setVisible(whole > 0.0);
            if (whole > 0.0)
                score->setString(fmt::format("Score: {:.0f}", whole));
        }
        // Unlike the score, this is written even when nothing is done yet, as in "0 / 12".
        if (progress)
            progress->setString(fmt::format("{} / {}", completed, campaign->getScenarioCount()));
    }
}

// The name arrives as a command argument, so it is checked against the campaigns first; an unknown
// one is logged and the present window stays open.
void ChooseCampaignController::chooseCampaign(const std::string& window)
{
    if (!campaigns_.findByWindow(window)) {
        logger_log(3, "ChooseCampaignController: No such campaign: %s", window.c_str());
        return;
    }
    windows_.showWindowClosingOthers(window);
}

// Uses portal_ unchecked: both callers test it before they come here. The two midpoints bring the
// centre of the page to the centre of the view.
void ChooseCampaignController::showPage(long index)
{
    portal_->jumpToItem(index, engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f));
}

void ChooseCampaignController::campaignNext()
{
    if (!portal_)
        return;
    const long current = static_cast<long>(portal_->getCurrentPageIndex());
    // An index of -1 means no page is current yet. It is treated like the first page, so the step
    // leads to page 1 and not to page 0.
    showPage(current == -1 ? 1 : current + 1);
}

void ChooseCampaignController::campaignPrevious()
{
    if (!portal_)
        return;
    const long current = static_cast<long>(portal_->getCurrentPageIndex());
    // Does nothing on the first page, nor while the index is -1.
    if (current > 0)
        showPage(current - 1);
}

} // namespace wincontrollers
