/*
 * Presents the forces for a campaign scenario and prepares the armies the player takes into it.
 * setCampaign fills the panels of the core force and of each optional support force, then selects
 * the first support; selectSupport changes that pick. confirmForcesChoice builds both rosters and
 * gives them, with the scenario, to the difficulty window. The support force is built fresh from
 * its fixed army, whereas the core force after the first scenario comes from the saved survivors
 * if there are any.
 */
#include "wincontrollers/ChooseForceController.h"

#include "armies/ArmyHistory.h"
#include "armies/FixedArmies.h"
#include "armies/FixedArmy.h"
#include "armies/UnitRoster.h"
#include "components/Blueprint.h"
#include "components/SelectableComponent.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/SideSpec.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/HelpUnitImages.h"

#include <fmt/format.h>

namespace wincontrollers
{

namespace
{

// The width every unit picture of the force panels is shown at.
constexpr float kForceUnitPictureWidth = 140.0f;

} // namespace

// Registers the commands before any campaign is known; their handlers check for a campaign and
// scenario themselves.
ChooseForceController::ChooseForceController(engine::ui::Widget* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, armies::FixedArmies& fixedArmies,
    components::BlueprintManager& blueprints, core::Config&, scripting::Timer&,
    HelpUnitImages& helpUnitImages)
    : menuui::StandardWindowController(root)
    , root_(root)
    , commands_(commands)
    , windows_(windows)
    , fixedArmies_(fixedArmies)
    , blueprints_(blueprints)
    , helpUnitImages_(helpUnitImages)
{
    commands_.addCommand(
        "selectSupport", [this](unsigned index) { selectSupport(index); }, {}, this);
    commands_.addCommand(
        "confirmForcesChoice", [this] { confirmForcesChoice(); }, {}, this);
}

// A null campaign is stored and nothing is drawn. A null scenario still gets the titles and the
// core panels, but no support forces. The pointers are kept for selectSupport and
// confirmForcesChoice, so both objects must outlive their use there.
void ChooseForceController::setCampaign(const staticmodel::Campaign* campaign,
    const staticmodel::CampaignScenario* scenario, const std::string& saveName)
{
    using t2d::utils::findOptionalControl;
    campaign_ = campaign;
    scenario_ = scenario;
    saveName_ = saveName;
    if (!campaign_)
        return;
    if (auto* title = findOptionalControl<engine::ui::Text>(root_, "textCampaignTitle"))
        title->setString(campaign_->getTitle());
    if (const staticmodel::SideSpec* side = campaign_->getPrimaryHumanSide()) {
        if (auto* faction = findOptionalControl<engine::ui::Text>(root_, "textFactionTitle"))
            faction->setString(side->getDisplayName());
        const std::string image = fmt::format("core-start-4444/panel-player-{}.png", side->getCode());
        for (const char* name : { "imgCampaignFaction", "imgFactionFaction" })
            if (auto* view = findOptionalControl<engine::ui::ImageView>(root_, name))
                t2d::utils::setImageViewImage(view, image);
    }
    // The core panels show the campaign's fixed core force, even where confirmForcesChoice will
    // later use survivors in its place.
    if (const armies::FixedArmy* core = fixedArmies_.get(campaign_->getCoreForceName()))
        fillForcePanel(*core, "Core");
    if (!scenario_)
        return;
    // The position in optionalForces ties everything together: force 1 fills the panels named
    // "Support1", belongs to the button "btnSupport1" and is chosen by selectSupport(1). A name
    // with no fixed army is passed over without shifting the others.
    for (size_t i = 0; i < scenario_->optionalForces.size(); ++i)
        if (const armies::FixedArmy* support
            = fixedArmies_.get(std::string(t2d::utils::internedCString(scenario_->optionalForces[i]))))
            fillForcePanel(*support, fmt::format("Support{}", i));
    // With no optional forces this call is refused, and confirmForcesChoice then returns early as
    // well.
    selectSupport(0);
}

// Controls are found by names made of the prefix and the kind's number: kind 2 of "Support1" uses
// "panelSupport1Unit2", "imgSupport1Unit2", "textSupport1Unit2Qty" and "textSupport1Unit2Name".
// Each is optional, so a layout may leave some out.
void ChooseForceController::fillForcePanel(const armies::FixedArmy& army, const std::string& prefix)
{
    using t2d::utils::findOptionalControl;
    const int32_t kinds = army.getKindCount();
    for (int32_t n = 0; n < kinds; ++n) {
        int32_t count = 0;
        // getKind also fills in count. The blueprint may be null: the quantity is still written,
        // the picture is hidden and the name keeps its old text.
        const components::Blueprint* blueprint = army.getKind(n, count);
        if (auto* panel
            = findOptionalControl<engine::ui::ImageView>(root_, fmt::format("panel{}Unit{}", prefix, n)))
            panel->setVisible(true);
        if (auto* picture
            = findOptionalControl<engine::Sprite>(root_, fmt::format("img{}Unit{}", prefix, n))) {
            engine::SpriteFrame* frame = blueprint ? helpUnitImages_.getImage(*blueprint) : nullptr;
            if (frame) {
                picture->setVisible(true);
                picture->setSpriteFrame(frame);
                // Pictures of every size fill the same width, keeping their shape.
                const engine::Size size = picture->getContentSize();
                // The size is read after the new frame is set, so it belongs to this picture. One
                // 280 wide is scaled by 0.5 and one 70 wide by 2; the test avoids dividing by
                // zero.
                if (size.width > 0)
                    picture->setScale(kForceUnitPictureWidth / size.width);
            } else {
                picture->setVisible(false);
            }
        }
        if (auto* quantity
            = findOptionalControl<engine::ui::Text>(root_, fmt::format("text{}Unit{}Qty", prefix, n)))
            quantity->setString(fmt::format("x{}", count));
        if (auto* name
            = findOptionalControl<engine::ui::Text>(root_, fmt::format("text{}Unit{}Name", prefix, n)))
            if (const auto* selectable = blueprint ? static_cast<const components::SelectableComponent*>(
                                             blueprint->getComponent(components::ComponentType::Selectable))
                                                   : nullptr)
                name->setString(selectable->name);
    }
    // Hides panels left over from the layout or a larger army. With 3 kinds and panels 0 to 5, it
    // hides 3, 4 and 5 and stops at 6, the first name not found, so the panels must be numbered
    // without gaps.
    for (int32_t n = kinds;; ++n) {
        auto* panel
            = findOptionalControl<engine::ui::ImageView>(root_, fmt::format("panel{}Unit{}", prefix, n));
        if (!panel)
            break;
        panel->setVisible(false);
    }
}

// An index out of range leaves the earlier pick and its highlight alone. A missing button is
// skipped, and the force can still be selected.
void ChooseForceController::selectSupport(unsigned index)
{
    if (!campaign_ || !scenario_ || index >= scenario_->optionalForces.size())
        return;
    for (size_t i = 0; i < scenario_->optionalForces.size(); ++i) {
        auto* button
            = t2d::utils::findOptionalControl<engine::ui::Button>(root_, fmt::format("btnSupport{}", i));
        if (!button)
            continue;
        const bool chosen = i == index;
        button->setTitleColor(chosen ? engine::Color3B(255, 255, 255) : engine::Color3B(142, 142, 142));
        button->setHighlighted(chosen);
    }
    selectedSupport_ = static_cast<int32_t>(index);
}

// Never returns null: an unknown name gives an empty roster.
std::unique_ptr<armies::UnitRoster> ChooseForceController::fixedArmyRoster(const std::string& name) const
{
    auto roster = std::make_unique<armies::UnitRoster>();
    if (const armies::FixedArmy* army = fixedArmies_.get(name))
        armies::appendFixedArmyRoster(*roster, *army);
    return roster;
}

// index must be at least 1, since the survivors are those of the scenario before it and index - 1
// would wrap around at 0. The campaign must be set too. Null means there is no usable save name or
// no record for that scenario; a recorded but empty roster is returned as it is.
std::unique_ptr<armies::UnitRoster> ChooseForceController::readSurvivors(size_t index) const
{
    // The save name comes from the settings and saved games: getPath takes plain names only.
    const std::string path = saveName_.empty() ? std::string() : armies::ArmyHistory::getPath(saveName_);
    if (path.empty())
        return nullptr;
    const armies::ArmyHistory history(path, blueprints_);
    const armies::UnitRoster* survivors = history.find(campaign_->getScenarioPathAt(index - 1));
    // The roster found belongs to the local history, which ends with this method, so the caller
    // gets a copy.
    return survivors ? std::make_unique<armies::UnitRoster>(*survivors) : nullptr;
}

// Does nothing, and opens no window, unless the selected support force exists in the present
// scenario.
void ChooseForceController::confirmForcesChoice()
{
    if (!campaign_ || !scenario_ || selectedSupport_ < 0
        || static_cast<size_t>(selectedSupport_) >= scenario_->optionalForces.size())
        return;
    windows_.showWindow("choose-difficulty-level-army-builder");
    auto* difficulty
        = windows_.getWindowController<ChooseDifficultyController>("choose-difficulty-level-army-builder");
    if (!difficulty)
        return;
    std::string path = campaign_->getScenarioPath(*scenario_);
    // setScenario expects the path without this prefix and adds it again for its score lookup:
    // "data/a/b" is passed as "a/b". A path of just "data/" is left whole.
    if (path.size() > 5 && path.compare(0, 5, "data/") == 0)
        path.erase(0, 5);
    size_t index = 0;
    // Finds the scenario's place in the campaign by comparing pointers, so scenario_ has to be the
    // campaign's own object and not a copy.
    while (index < campaign_->getScenarioCount() && campaign_->getScenario(index) != scenario_)
        ++index;

    std::unique_ptr<armies::UnitRoster> core;
    // The first scenario, index 0, has no predecessor and goes straight to the fixed core force
    // without a log entry. The third, index 2, asks for the survivors of the scenario at index 1.
    if (index > 0)
        core = readSurvivors(index);
    if (!core) {
        // Without the survivors the scenario would start without the player's army: the
        // campaign's own core force takes their place.
        if (index > 0)
            logger_log(3, "ChooseForceController: the army history '%s' holds no units of '%s'; using '%s'",
                saveName_.c_str(), campaign_->getScenarioPathAt(index - 1).c_str(),
                campaign_->getCoreForceName().c_str());
        core = fixedArmyRoster(campaign_->getCoreForceName());
    }
    std::unique_ptr<armies::UnitRoster> support = fixedArmyRoster(std::string(
        t2d::utils::internedCString(scenario_->optionalForces[static_cast<size_t>(selectedSupport_)])));
    // Both rosters are non-null here, so the difficulty window always has forces to pass on. The
    // save name travels with them.
    difficulty->setFixedArmies(std::move(core), std::move(support), saveName_);
    difficulty->setScenario(path, campaign_);
}

} // namespace wincontrollers
