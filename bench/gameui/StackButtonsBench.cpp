// The stack buttons in the game built as the program builds it on the headless backend at
// 1280 x 800 over crossroads: a click on the squad's cargo button, with the truck selected, up
// to the squad shown as the new selection; and the leader and join buttons' refresh for a
// leader in a hex of six own units of the Napoleonic kind.
// Goals: click to selection under 1 ms; each refresh under 20 us.
#include "components/ChildLinksComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/SelectableComponent.h"
#include "engine/PlatformInput.h"
#include "engine/ui/Button.h"
#include "gameui/CargoButtons.h"
#include "gameui/EndTurnButton.h"
#include "gameui/InGameUI.h"
#include "gameui/JoinButtons.h"
#include "gameui/LeaderButtons.h"
#include "logic/PositionInfo.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"

#include "HudGameBenchRig.h"

#include <benchmark/benchmark.h>
#include <iterator>
#include <memory>
#include <vector>

namespace
{

using benchsupport::HudBenchGame;

constexpr int32_t kBenchTruck = 16;
constexpr int32_t kBenchSquad = 18;

// Built once: the benchmark library calls each function again for every estimate.
HudBenchGame& stackButtonsGame()
{
    static HudBenchGame game(HudBenchGame::Map::Crossroads, false);
    return game;
}

bool stackButtonsReady(HudBenchGame& bench)
{
    return bench.ok() && bench.ui().getCargoButtons() && bench.ui().getEndTurnButton();
}

void BM_CargoButtonClickToSelection(benchmark::State& state)
{
    HudBenchGame& bench = stackButtonsGame();
    if (!stackButtonsReady(bench)) {
        state.SkipWithError("crossroads did not start with its HUD");
        return;
    }
    gameui::InGameUI& ui = *bench.game->inGameUI;
    ui.selectEntity(kBenchTruck, false, false);
    engine::ui::Button* button = ui.getCargoButtons()->getCargoButtons().empty()
        ? nullptr
        : ui.getCargoButtons()->getCargoButtons()[0];
    if (!button || !button->isVisible()) {
        state.SkipWithError("the truck shows no cargo button");
        return;
    }
    engine::PlatformInput& input = bench.application.getInput();
    const engine::Size size = button->getContentSize();
    const engine::Vec2 centre = button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    const engine::Vec2 pixel(centre.x, 800.0f - centre.y);
    for (auto _ : state) {
        state.PauseTiming();
        ui.selectEntity(kBenchTruck, false, false);
        state.ResumeTiming();
        input.handleMouseMove(pixel);
        input.handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
        input.handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
        if (ui.getViewingPlayer()->getSelected() != kBenchSquad) {
            state.SkipWithError("the click did not select the squad");
            break;
        }
    }
}
BENCHMARK(BM_CargoButtonClickToSelection)->Unit(benchmark::kMicrosecond);

// A leader (10) with five own units of the Napoleonic kind in its hex, one of them artillery,
// and the two buttons each refresh finds.
struct SixStack {
    explicit SixStack(HudBenchGame& bench)
    {
        app::SimulationObjects& sim = *bench.game->simulation;
        state::EntityManager& entities = sim.entityManager;
        engine::ui::WidgetResources& resources
            = bench.game->inGameUI->getEndTurnButton()->getButton().getResources();
        for (const char* name :
            { "leaderMergeButton", "leaderSelectButton", "unitJoinButton0", "unitJoinButton1" }) {
            engine::RefPtr<engine::ui::Button> button = engine::ui::Button::create(resources);
            button->setName(name);
            root->addChild(button.get());
        }
        const auto* first = entities.get<components::PositionComponent>(units[0]);
        const float x = first->x, y = first->y;
        for (uint32_t unit : units) {
            auto* position = entities.get<components::PositionComponent>(unit);
            position->x = x;
            position->y = y;
            // Crossroads' squads are not selectable on their own; a unit of a stack is.
            if (!entities.get<components::SelectableComponent>(unit))
                entities.addComponent(std::make_unique<components::SelectableComponent>(), unit);
            if (!entities.get<components::NapoleonicDefenceComponent>(unit))
                entities.addComponent(std::make_unique<components::NapoleonicDefenceComponent>(), unit);
            if (!entities.get<components::ChildLinksComponent>(unit))
                entities.addComponent(std::make_unique<components::ChildLinksComponent>(), unit);
        }
        // The hexes are looked up again after the units moved.
        sim.positionInfo.invalidate();
        entities.get<components::QualityComponent>(units[0])->leader = true;
        auto* gun = entities.get<components::NapoleonicDefenceComponent>(units[3]);
        gun->troopType = staticmodel::NapoleonicTroopType::Artillery;
        gun->formation = components::NapoleonicFormation::Artillery;
        std::vector<uint32_t> gathered;
        sim.positionInfo.getEntitiesInHexIndex(sim.positionInfo.getHexIndex(units[0]),
            components::componentMask(
                components::ComponentType::Allegiance, components::ComponentType::Selectable),
            gathered);
        found = gathered.size();
        leader = std::make_unique<gameui::LeaderButtons>(
            sim.mod, entities, root.get(), sim.positionInfo, sim.entityInfo);
        join
            = std::make_unique<gameui::JoinButtons>(sim.mod, entities, root.get(), sim.positionInfo, nullptr);
        orders::PossibleOrders* player = bench.game->inGameUI->getViewingPlayer();
        leader->setPossibleOrders(player);
        join->setPossibleOrders(player);
    }

    const uint32_t units[6] = { 10, 11, 12, 13, 14, 16 };
    engine::RefPtr<engine::Node> root = engine::Node::create();
    std::unique_ptr<gameui::LeaderButtons> leader;
    std::unique_ptr<gameui::JoinButtons> join;
    // The units the buttons see in the leader's hex.
    size_t found = 0;
};

// Arg 0: the leader buttons; arg 1: the join buttons.
void BM_StackOfSixRefresh(benchmark::State& state)
{
    HudBenchGame& bench = stackButtonsGame();
    if (!stackButtonsReady(bench)) {
        state.SkipWithError("crossroads did not start with its HUD");
        return;
    }
    static SixStack stack(bench);
    if (stack.found != std::size(stack.units)) {
        state.SkipWithError("the six units are not all in the leader's hex");
        return;
    }
    const bool leader = state.range(0) == 0;
    for (auto _ : state) {
        if (leader)
            stack.leader->refresh(10);
        else
            stack.join->refresh(10);
    }
    if (leader ? !stack.leader->getSelectButton()->isVisible() : !stack.join->getButton(1)->isEnabled())
        state.SkipWithError("the stack was not found");
}
BENCHMARK(BM_StackOfSixRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
