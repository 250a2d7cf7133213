/*
 * Picks the one sentence the HUD shows about the game's state and writes it into the overlay
 * window. update() counts the request and sets what composeText() returns, leaving the control
 * alone when there is no text. composeText() also switches the button highlights, so calling it is
 * not a pure query. setButtons() and setLocalPlayer() should come first: without a player the line
 * reports an observed game, and without an end-turn button it stays as it is.
 */
#include "gameui/StatusLine.h"

#include "components/ComponentType.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerManager.h"
#include "gameui/EndTurnButton.h"
#include "gameui/SelectOffMapButton.h"
#include "logic/EntityInfo.h"
#include "menuui/WindowController.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "systems/ReplaySystem.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Translations.h"

namespace gameui
{

StatusLine::StatusLine(menuui::WindowManager& windows, state::EntityManager& entities,
    const staticmodel::Mod& mod, logic::EntityInfo& entityInfo, systems::ReplaySystem& replay,
    core::PlayerManager& players)
    : windows_(windows)
    , entities_(entities)
    , mod_(mod)
    , entityInfo_(entityInfo)
    , replay_(replay)
    , players_(players)
{
}

void StatusLine::setButtons(EndTurnButton* endTurn, SelectOffMapButton* offMap)
{
    endTurnButton_ = endTurn;
    offMapButton_ = offMap;
}

std::string StatusLine::toCapitals(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::optional<std::string> StatusLine::composeText()
{
    // Nobody plays at this device: a game between computer sides.
    if (!localPlayer_)
        return "Observing a game";
    const uint32_t side = localPlayer_->getPlayer();
    // The end-turn button is used below without another check, so a missing one has to stop here.
    if (!entities_.peek<components::SideComponent>(side) || !endTurnButton_)
        return std::nullopt;
    const auto& counters = entities_.getComponents(components::ComponentType::TurnCounter);
    if (counters.empty())
        return std::nullopt;
    const auto& counter = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    const bool over = counter.stage == components::TurnCounterStage::Over;
    bool allActed = false;
    // Highlights follow the units during the local side's own turn; in the enemy's turn this block
    // leaves both buttons as they are.
    if (counter.phasingSide == side) {
        bool onlyOffMapLeft = false;
        allActed = localPlayer_->allUnitsHaveActed(onlyOffMapLeft);
        endTurnButton_->setHighlighted(allActed);
        if (offMapButton_)
            offMapButton_->setHighlighted(!over && onlyOffMapLeft);
    }
    const int32_t selected = localPlayer_->getSelected();
    // The no-selection value is ruled out before the cast, so it is never looked up as an entity
    // id.
    const auto* selectable = selected == orders::PossibleOrders::kNoSelection
        ? nullptr
        : entities_.peek<components::SelectableComponent>(static_cast<uint32_t>(selected));
    std::string text;
    // The order of the cases is their priority: a selected unit's name hides even the end of the
    // game, and a replay notice appears only in the player's own turn.
    if (selectable) {
        // The name is remembered because the case for active entities below shows it again once
        // nothing is selected.
        lastName_ = mod_.showSelectionAllegiance()
            ? entityInfo_.getDescriptiveName(static_cast<uint32_t>(selected))
            : selectable->name;
        text = lastName_;
    } else if (over) {
        // The block above may have been skipped in the enemy's turn, so an old highlight is
        // cleared here.
        if (offMapButton_)
            offMapButton_->setHighlighted(false);
        text = t2d::utils::translate("The game is over.");
    } else if (counter.phasingSide != side) {
        text = t2d::utils::translate(
            players_.isNetworkGame() ? "It is your opponent's turn." : "Your enemy is playing...");
    } else if (replay_.getReplayMode() != 0) {
        text = t2d::utils::translate("Replay in progress...");
    } else if (!counter.activeEntities.empty()) {
        text = lastName_;
    } else {
        text
            = t2d::utils::translate(allActed ? "You have moved all your units." : "Click a unit to select it.");
    }
    return mod_.blockCapitalUnitStats() ? toCapitals(std::move(text)) : text;
}

void StatusLine::update()
{
    ++updates_;
    if (const std::optional<std::string> text = composeText())
        windows_.setControlText(kWindow, kControl, *text);
}

void StatusLine::setNameBackgroundVisible(bool visible)
{
    // The window is looked up only once it exists and is open; otherwise the request is dropped,
    // not kept for later.
    if (!windows_.windowExists(kWindow) || !windows_.isWindowOpen(kWindow))
        return;
    auto* window = windows_.getWindowController<menuui::WindowController>(kWindow);
    if (engine::Node* background
        = t2d::utils::findNodeByName(window ? window->getRootNode() : nullptr, kBackground))
        background->setVisible(visible);
}

} // namespace gameui
