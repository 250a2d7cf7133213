// The end-turn button's way from the player's input to the order, in the game built as the
// program builds it on the headless backend at 1280 x 800 over crossroads: Enter, and a
// click on the button, each up to the EndTurn order reaching the order dispatcher (the
// question before the end of a turn switched off); and the HUD's frame with the three
// highlights that blink (end turn, objectives, off-map support) shown.
// Goals: input to order under 0.5 ms; the HUD frame within 5 % of the frame without the
// buttons' pulses.
#include "components/BehaviourTreeComponent.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "engine/PlatformInput.h"
#include "engine/ui/Button.h"
#include "gameui/EndTurnButton.h"
#include "gameui/InGameUI.h"
#include "gameui/ObjectivesButton.h"
#include "gameui/SelectOffMapButton.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"

#include "HudGameBenchRig.h"

#include <benchmark/benchmark.h>

namespace
{

// Crossroads with its HUD, the question before an end of turn switched off and the ends of
// turn that reach the dispatcher counted.
struct HudButtonsGame {
    HudButtonsGame()
    {
        if (!bench.ok())
            return;
        game = bench.game;
        game->settings.setBool(core::SETTING_CONFIRM_END_TURN_ENABLED, false);
        game->simulation->orderDispatcher.addListener(
            this, [this](const orders::Order& order, uint32_t, int) {
                if (order.type() == orders::OrderType::EndTurn)
                    ++endTurns;
            });
        ok = game->inGameUI->getEndTurnButton() != nullptr;
    }
    ~HudButtonsGame()
    {
        if (game)
            game->simulation->orderDispatcher.removeListener(this);
    }
    HudButtonsGame(const HudButtonsGame&) = delete;
    HudButtonsGame& operator=(const HudButtonsGame&) = delete;

    // Takes the handed-on end of turn back, untimed, so the next press finds a fresh offer.
    void takeBack()
    {
        state::EntityManager& entities = game->simulation->entityManager;
        for (const auto& [id, component] : entities.getComponents(components::ComponentType::BehaviourTree)) {
            auto* tree = static_cast<components::BehaviourTreeComponent*>(component.get());
            if (tree->order && tree->order->type() == orders::OrderType::EndTurn)
                tree->order = nullptr;
            (void)id;
        }
        game->inGameUI->getViewingPlayer()->update();
    }

    benchsupport::HudBenchGame bench { benchsupport::HudBenchGame::Map::Crossroads, false };
    engine::Application& application = bench.application;
    app::GameObjects* game = nullptr;
    int endTurns = 0;
    bool ok = false;
};

HudButtonsGame& hudButtonsGame()
{
    static HudButtonsGame game;
    return game;
}

// Arg 0: Enter; arg 1: a click on the end-turn button.
void BM_EndTurnInputToOrder(benchmark::State& state)
{
    HudButtonsGame& bench = hudButtonsGame();
    if (!bench.ok) {
        state.SkipWithError("crossroads did not start with its HUD");
        return;
    }
    engine::PlatformInput& input = bench.application.getInput();
    engine::ui::Button& button = bench.game->inGameUI->getEndTurnButton()->getButton();
    const engine::Size size = button.getContentSize();
    const engine::Vec2 centre = button.convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    const engine::Vec2 pixel(centre.x, 800.0f - centre.y);
    for (auto _ : state) {
        state.PauseTiming();
        bench.takeBack();
        const int before = bench.endTurns;
        state.ResumeTiming();
        if (state.range(0) == 0) {
            input.handleKeyDown(engine::KeyCode::KEY_ENTER);
            input.handleKeyUp(engine::KeyCode::KEY_ENTER);
        } else {
            input.handleMouseMove(pixel);
            input.handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
            input.handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
        }
        if (bench.endTurns != before + 1) {
            state.SkipWithError("the input did not bring one end of turn to the dispatcher");
            break;
        }
    }
    bench.takeBack();
}
// A fixed count: the untimed take-back after each end of turn costs far more than the
// input, and a count chosen by the timed part alone ran for a minute and a half.
BENCHMARK(BM_EndTurnInputToOrder)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The hub's frame update; arg 1: the three blinking highlights shown, arg 0: all hidden.
void BM_HudFrameWithThreePulses(benchmark::State& state)
{
    HudButtonsGame& bench = hudButtonsGame();
    if (!bench.ok) {
        state.SkipWithError("crossroads did not start with its HUD");
        return;
    }
    gameui::InGameUI& ui = *bench.game->inGameUI;
    const bool shown = state.range(0) == 1;
    ui.getEndTurnButton()->setHighlighted(shown);
    if (ui.getObjectivesButton())
        ui.getObjectivesButton()->getHighlight().setVisible(shown);
    ui.getOffMapButton().setHighlighted(shown);
    for (auto _ : state)
        ui.update(1.0f / 60.0f);
    ui.getEndTurnButton()->setHighlighted(false);
    ui.getOffMapButton().setHighlighted(false);
}
BENCHMARK(BM_HudFrameWithThreePulses)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
