// Close combat on the map in the game built as the program builds it on the headless
// backend at 1280 x 800: the probability overlay shown for 50 targets with its sprites
// already made (goal: under 0.2 ms), and a tap on a charge target in the Napoleonic test
// mod up to both close panels and the arrow shown (goal: under 2 ms).
#include "app/SimulationObjects.h"
#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/CombatProbabilityOverlay.h"
#include "gameui/InGameUI.h"
#include "gameui/PathArrowLayer.h"
#include "logic/PositionInfo.h"
#include "orders/PossibleOrder.h"
#include "orders/RangedAttackOrder.h"
#include "simtypes/Order.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"

#include "HudGameBenchRig.h"

#include <benchmark/benchmark.h>

namespace
{

// Crossroads' off-map guns carry their weapons themselves.
constexpr uint32_t kOverlayGuns = 17;

// Crossroads with its HUD: 50 shots of our guns at the other side's units, two of them
// sure to do nothing (the cannot-damage icon), the rest with meters.
struct OverlayGame {
    OverlayGame()
    {
        if (!bench.ok())
            return;
        app::GameObjects* game = bench.game;
        state::EntityManager& entities = game->simulation->entityManager;
        const auto* weapons = entities.get<components::RangedWeaponComponent>(kOverlayGuns);
        if (!weapons || weapons->links.empty() || !game->inGameUI->getWorld())
            return;
        std::vector<uint32_t> enemies;
        for (const auto& [id, component] : entities.getComponents(components::ComponentType::Allegiance)) {
            (void)component;
            const auto* allegiance = entities.peek<components::AllegianceComponent>(id);
            if (allegiance && allegiance->side == 1 && entities.get<components::PositionComponent>(id))
                enemies.push_back(id);
        }
        if (enemies.empty())
            return;
        for (int i = 0; i < 50; ++i) {
            const uint32_t target = enemies[static_cast<size_t>(i) % enemies.size()];
            table.emplace(game->simulation->positionInfo.getHexIndex(target),
                std::make_shared<orders::PossibleRangedAttack>(
                    std::make_shared<orders::RangedAttackOrder>(
                        kOverlayGuns, kOverlayGuns, target, 0, weapons->links[0].weaponSpec),
                    i % 25 == 0 ? 0.0f : static_cast<float>(i % 10), 0.5f, false));
        }
        ok = true;
    }

    benchsupport::HudBenchGame bench { benchsupport::HudBenchGame::Map::Crossroads, false };
    gameui::CombatProbabilityOverlay::OrdersByHex table;
    bool ok = false;
};

void BM_ProbabilityOverlayShow50Targets(benchmark::State& state)
{
    static OverlayGame game;
    if (!game.ok) {
        state.SkipWithError("crossroads did not start with its guns and targets");
        return;
    }
    gameui::CombatProbabilityOverlay* overlay = game.bench.game->inGameUI->getProbabilityOverlay();
    if (!overlay) {
        state.SkipWithError("no probability overlay");
        return;
    }
    const gameui::CombatProbabilityOverlay::OrdersByHex none;
    // Warm: every meter and icon made once.
    overlay->show(game.table, none);
    for (auto _ : state) {
        overlay->show(game.table, none);
        benchmark::DoNotOptimize(overlay->getShownMeters());
    }
    overlay->hideAll();
}
BENCHMARK(BM_ProbabilityOverlayShow50Targets)->Unit(benchmark::kMicrosecond);

// The Napoleonic test mod with its HUD: blue hussars two hexes from a red line, selected.
struct ChargeGame {
    ChargeGame()
    {
        if (!bench.ok())
            return;
        game = bench.game;
        gameui::InGameUI& ui = *game->inGameUI;
        if (!ui.getCombatAnalysis() || !ui.getWorld())
            return;
        game->simulation->settings().setBool(core::SETTING_COMBAT_ANALYSIS_ENABLED, true);
        const staticmodel::World& world = *ui.getWorld();
        const staticmodel::Hex* from = world.getHexAt({ 4.0f, 5.0f });
        const staticmodel::Hex* at
            = from && from->getNeighbour(1) ? from->getNeighbour(1)->getNeighbour(1) : nullptr;
        if (!at)
            return;
        for (const auto& [id, hex] : { std::pair { kHussars, from }, std::pair { kEnemyLine, at } }) {
            auto* position = game->simulation->entityManager.get<components::PositionComponent>(id);
            if (!position)
                return;
            position->x = hex->getPosition().x;
            position->y = hex->getPosition().y;
            game->simulation->entityManager.notifyEntityChanged(id);
        }
        game->simulation->positionInfo.invalidate();
        const engine::Vec2 spacing = game->simulation->mod.getHexSpacing();
        target = engine::Vec2(at->getPosition().x * spacing.x, at->getPosition().y * spacing.y);
        ui.selectEntity(static_cast<int32_t>(kHussars), false, false);
        ok = true;
    }

    static constexpr uint32_t kHussars = 14;
    static constexpr uint32_t kEnemyLine = 20;
    benchsupport::HudBenchGame bench { benchsupport::HudBenchGame::Map::TwoVillages, false };
    app::GameObjects* game = nullptr;
    engine::Vec2 target;
    bool ok = false;
};

void BM_ChargeClickToPanelsAndArrow(benchmark::State& state)
{
    static ChargeGame bench;
    if (!bench.ok) {
        state.SkipWithError("the Napoleonic test mod did not start with its hussars and the analysis");
        return;
    }
    gameui::InGameUI& ui = *bench.game->inGameUI;
    for (auto _ : state) {
        ui.handleTap(bench.target, false, false, 0.1f);
        if (!ui.getCombatAnalysis()->getOrder() || ui.getPathArrows()->getPieces().empty()) {
            state.SkipWithError("the tap did not show the charge's analysis and arrow");
            break;
        }
        state.PauseTiming();
        ui.combatCancel();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChargeClickToPanelsAndArrow)->Unit(benchmark::kMicrosecond);

} // namespace
