/*
 * Presents one scenario with its title, briefing text and map preview, and starts it on request.
 * showScenario must come first: it sets the path, details, campaign and difficulty from which
 * playScenario later builds the game's setup. An empty path_ marks a refused scenario, for which
 * neither a preview is shown nor a game started. Fixed armies are only held here: playScenario
 * passes them on to the army session, while closing the window without playing offers them back to
 * the difficulty window.
 */
#include "wincontrollers/ScenarioBriefingController.h"

#include "art/Frames.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "menuui/WindowManager.h"
#include "net/ArmySession.h"
#include "net/LauncherHandler.h"
#include "net/ScenarioStarter.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/ScenarioPackList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/PreviewPicture.h"

#include <algorithm>
#include <fmt/format.h>

namespace wincontrollers
{

ScenarioBriefingController::ScenarioBriefingController(engine::ui::Widget* root, const Collaborators& with)
    : menuui::StandardWindowController(root)
    , with_(with)
{
    with_.commands.addCommand(
        "playScenario", [this] { playScenario(); }, {}, this);
    with_.commands.addCommand(
        "backFromScenarioBriefing", [this] { backFromScenarioBriefing(); }, {}, this);
}

ScenarioBriefingController::~ScenarioBriefingController() = default;

void ScenarioBriefingController::showScenario(const std::string& path, const staticmodel::Campaign* campaign,
    uint32_t difficulty, bool disableLossSmoothing)
{
    campaign_ = campaign;
    difficulty_ = difficulty;
    disableLossSmoothing_ = disableLossSmoothing;
    // Reset first, so a refused path leaves nothing of the scenario shown before: no title, sides
    // or description.
    details_ = staticmodel::ScenarioDetails();
    // Paths come from layouts' scripts and the mod's lists: one that could leave "data/" is
    // refused, and nothing can be started from it.
    if (engine::FileUtils::isPlainRelativePath(path)) {
        path_ = path;
        details_ = staticmodel::ScenarioDetails(with_.files, "data/" + path, with_.campaigns);
    } else {
        logger_log(
            3, "ScenarioBriefing: refused scenario path '%s': not a plain relative path", path.c_str());
        path_.clear();
    }

    engine::ui::Widget* root = getRootNode();
    const std::string title = t2d::utils::translate(details_.getTitle().c_str());
    // The title may be either class of text, depending on the layout; the look-up that asks for
    // the other class finds nothing.
    if (auto* label = t2d::utils::findOptionalControl<engine::ui::TextBMFont>(root, "titleLabel"))
        label->setString(title);
    if (auto* label = t2d::utils::findOptionalControl<engine::ui::Text>(root, "titleLabel"))
        label->setString(title);

    const staticmodel::CampaignScenario* entry = campaign ? campaign->findScenarioByPath(path_) : nullptr;
    briefingSide_ = 0;
    // A campaign names the human side itself; without an entry for this path the side stays 0.
    // Otherwise it is the lowest-numbered side the computer doesn't play: with sides 1, 2 and 3
    // and the computer on 1, the briefing is that of side 2. If the computer plays them all, it
    // stays 0 too.
    if (campaign) {
        if (entry)
            briefingSide_ = static_cast<uint32_t>(entry->humanSide);
    } else {
        for (const auto& [side, code] : details_.getSideCodes())
            if (!details_.getAISides().count(side)) {
                briefingSide_ = side;
                break;
            }
    }
    showDescription(t2d::utils::translate(details_.getDescriptionForSide(briefingSide_).c_str()));
    showPreview();
}

void ScenarioBriefingController::showDescription(const std::string& text)
{
    engine::ui::Widget* root = getRootNode();
    auto* label = t2d::utils::findControl<engine::ui::Text>(root, "descriptionLabel", "ScenarioBriefing");
    if (!label)
        return;
    // Kept in a member because onMouseScroll scrolls the same view later.
    descriptionScroll_ = t2d::utils::findOptionalControl<engine::ui::ScrollView>(root, "scroll");
    mainSlider_ = t2d::utils::findOptionalControl<engine::ui::Slider>(root, "mainSlider");
    if (!descriptionScroll_) {
        label->setString(text);
        return;
    }
    const engine::Size view = descriptionScroll_->getContentSize();
    // Measured first: wrapped at the view's width, as tall as the text needs.
    label->ignoreContentAdaptWithSize(true);
    label->setTextAreaSize(engine::Size(view.width, 0));
    label->setString(text);
    // Never less than the view: in a view 200 high, a text of 80 gives 200 and a text of 500 gives
    // 500.
    const float height = std::max(label->getContentSize().height, view.height);
    label->ignoreContentAdaptWithSize(false);
    label->setTextAreaSize(engine::Size(view.width, height));
    descriptionScroll_->setInnerContainerSize(engine::Size(view.width, height));
    // The anchor is the label's top left corner and y grows upwards, so y = height puts the first
    // line at the top of the inner container.
    label->setAnchorPoint(engine::Vec2(0, 1));
    label->setPosition(engine::Vec2(0, height));
    descriptionScroll_->jumpToTop();
    descriptionScroll_->jumpToPercentHorizontal(0);
    if (mainSlider_)
        mainSlider_->setVisible(false);
    // A text that fits is centred in the view.
    if (view.height >= descriptionScroll_->getInnerContainerSize().height) {
        // The centring isn't undone for a later, longer text, and needn't be: that text's area is
        // as tall as the text itself, so there is no room to shift it.
        label->setTextAreaSize(view);
        label->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    }
}

void ScenarioBriefingController::showPreview()
{
    auto* sprite = t2d::utils::findOptionalControl<engine::Sprite>(getRootNode(), "spriteMapPreview");
    if (!sprite)
        return;
    // The preview's frame goes with its picture: a scenario without one shows no empty box.
    auto* border = t2d::utils::findOptionalControl<engine::ui::ImageView>(getRootNode(), "imgBorder");
    const auto showBorder = [border](bool shown) {
        if (border)
            border->setVisible(shown);
    };
    // Hidden before anything is looked up, so each early return below leaves no border; only a
    // preview that really shows brings it back.
    showBorder(false);
    std::string name;
    const std::string fullPath = "data/" + path_;
    // The two lists use different keys: a campaign's scenarios are found by the path without
    // "data/", a pack's by the full path. Within a campaign the packs aren't consulted, even when
    // the campaign has no preview.
    if (campaign_) {
        if (const staticmodel::CampaignScenario* entry = campaign_->findScenarioByPath(path_);
            entry && entry->preview)
            name = t2d::utils::internedCString(entry->preview);
    } else if (const staticmodel::ScenarioPack* pack = with_.packs.findPackOfScenario(fullPath)) {
        if (const staticmodel::ScenarioPackScenario* entry = pack->findScenarioByPath(fullPath);
            entry && entry->preview)
            name = t2d::utils::internedCString(entry->preview);
    }
    if (name.empty() || path_.empty())
        return;
    // The name leads to a sheet file: it must stay below the art folders.
    if (!engine::FileUtils::isPlainRelativePath(name)) {
        logger_log(3, "ScenarioBriefing: refused preview name '%s': not a plain relative path", name.c_str());
        sprite->setVisible(false);
        return;
    }
    name += ".png";
    showBorder(showPreviewPicture(with_.frames, *sprite, name, getRootNode(), "ScenarioBriefing"));
}

// Takes over both rosters; either may be null. They stay here until playScenario or onClose moves
// them out.
void ScenarioBriefingController::setFixedArmies(std::unique_ptr<armies::UnitRoster> core,
    std::unique_ptr<armies::UnitRoster> support, const std::string& saveName)
{
    coreUnits_ = std::move(core);
    supportUnits_ = std::move(support);
    saveName_ = saveName;
}

void ScenarioBriefingController::playScenario()
{
    logger_log(2, "Play scenario %s", path_.c_str());
    if (path_.empty())
        return;
    state::NewGameSetup setup;
    const std::map<uint32_t, std::string>& sides = details_.getSideCodes();
    if (campaign_) {
        // Without an entry for the scenario the state file's own computer sides apply.
        if (const staticmodel::CampaignScenario* entry = campaign_->findScenarioByPath(path_))
            for (const auto& [side, code] : sides)
                if (side != static_cast<uint32_t>(entry->humanSide)) {
                    setup.aiSides.insert(side);
                    setup.difficulties[side] = difficulty_;
                }
    } else {
        // Here the scenario's own computer sides are kept and only given the chosen difficulty.
        // One that has no side code is left out of the setup.
        for (const auto& [side, code] : sides)
            if (details_.getAISides().count(side)) {
                setup.aiSides.insert(side);
                setup.difficulties[side] = difficulty_;
            }
    }
    setup.disableLossSmoothing = disableLossSmoothing_;
    setup.challenge = challenge_;
    // Taken before the windows close, so that closing does not hand them back.
    std::unique_ptr<armies::UnitRoster> core = std::move(coreUnits_);
    std::unique_ptr<armies::UnitRoster> support = std::move(supportUnits_);
    const std::string uid = campaign_ ? campaign_->getUid() : std::string();
    const std::string path = "data/" + path_;
    // Kept apart: closing the windows ends this controller's part.
    menuui::WindowManager& windows = with_.windows;
    net::ScenarioStarter& session = with_.session;
    armies::ArmySession& armySession = with_.armySession;
    const std::string saveName = saveName_;
    windows.closeAllWindows();
    // No list and no challenge: the armies of an earlier force-builder game stay out of this one.
    armySession.setNextArmySpecChoice({});
    // Both choices for the next game must be in place before startGame. The rosters are passed on
    // even when null, as for a scenario chosen without fixed armies.
    armySession.setNextFixedArmies(std::move(core), std::move(support), saveName);
    // The start may answer after this controller has gone, so the callback captures the window
    // manager and not this.
    session.startGame(
        path, uid, setup, [&windows](bool success) { windows.showWindowIfFailed("start-menu", success); });
}

void ScenarioBriefingController::backFromScenarioBriefing()
{
    // When the program was launched from outside for this scenario, there is no window to go back
    // to, so back means leaving the program.
    if (with_.launcher.isExternalLaunch())
        with_.commands.run("exit();");
    else
        with_.windows.closeCurrentWindow();
}

void ScenarioBriefingController::onClose()
{
    // Both are null when no armies were set or when playScenario has already taken them; then
    // there is nothing to return.
    if (!coreUnits_ && !supportUnits_)
        return;
    // Handed back at once, so a second choice in the difficulty window still carries them.
    if (auto* difficulty = with_.windows.getWindowController<ChooseDifficultyController>(
            "choose-difficulty-level-army-builder"))
        difficulty->setFixedArmies(std::move(coreUnits_), std::move(supportUnits_), saveName_);
}

bool ScenarioBriefingController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    // Null until showDescription has found a scroll view; false tells the caller that the wheel
    // wasn't used here.
    if (!descriptionScroll_)
        return false;
    return t2d::utils::scrollListByWheel(descriptionScroll_, position, delta.y);
}

} // namespace wincontrollers
