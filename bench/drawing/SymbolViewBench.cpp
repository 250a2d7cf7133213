// The symbol view's two updates over the crossroads with 300 more units (infantry and
// armour of both sides, three to a hex, a tenth of them moving, every fifth with two
// buffs): the symbol update, which runs on every step (goal: under 0.5 ms), and the
// stats overlay's, once a frame (goal: under 1 ms). The sample mod keeps models, so the
// benchmark reads a copy of it with the symbol view offered. Every added unit must end
// with a shown symbol and a stats view.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/BuffComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MoveComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/SymbolDrawComponent.h"
#include "core/SettingsKeys.h"
#include "drawing/StackManager.h"
#include "drawing/StatsDrawSystem.h"
#include "drawing/SymbolDrawSystem.h"
#include "engine/Camera.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "state/SpawnType.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sstream>
#include <unistd.h>

namespace
{

// Each benchmark builds its own scene: a temporary mod folder, a headless simulation opened on it,
// the added units, and the symbol and stats systems. The stats system is given the symbol system,
// so symbols are built and updated first. Both systems run twice before timing, after which one
// benchmark repeats only the symbol update and the other only the stats update. Both finish with
// the same check, which looks at symbols and stats views together.
constexpr uint32_t kUnitsSymbolView = 300;
constexpr uint32_t kFirstSymbolView = 1000;
constexpr float kStepSymbolView = 1.0f / 6.0f;

// A folder beside the sample's data and art whose mod.json offers the symbol view;
// removed again with the benchmark.
struct SymbolMod {
    // The folder calls report to an error code instead of throwing. What counts is ready, which is
    // set only once the new mod.json has been written.
    SymbolMod()
    {
        namespace fs = std::filesystem;
        const fs::path sample = t2d::utils::getExecutableDirectory();
        std::error_code error;
        fs::create_directories(folder / "data", error);
        // The entries are linked one by one so that mod.json can be left out. Were it linked too,
        // the write below would go through the link and change the sample's own file.
        for (const auto& entry : fs::directory_iterator(sample / "data", error))
            if (entry.path().filename() != "mod.json")
                fs::create_symlink(entry.path(), folder / "data" / entry.path().filename(), error);
        fs::create_directory_symlink(sample / "art", folder / "art", error);
        fs::create_directory_symlink(sample / "fonts", folder / "fonts", error);
        // A missing file gives an empty text, which fails to parse, so that case also ends with
        // ready false.
        std::ifstream in(sample / "data" / "mod.json");
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document mod;
        mod.Parse(text.str().c_str());
        if (mod.HasParseError() || !mod.IsObject())
            return;
        // AddMember does not look for an existing name, so without the removal the object could
        // hold the key twice. Removing a name that is not there does no harm.
        mod.RemoveMember("supportsSymbolView");
        mod.AddMember("supportsSymbolView", true, mod.GetAllocator());
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        mod.Accept(writer);
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the simulation reads it.
        std::ofstream(folder / "data" / "mod.json") << buffer.GetString();
        ready = true;
    }
    ~SymbolMod()
    {
        std::error_code error;
        // remove_all deletes symbolic links without following them, so the sample's data and art
        // stay as they are.
        std::filesystem::remove_all(folder, error);
    }
    // The process id keeps runs at the same time apart. As a member initialiser this is set before
    // the constructor body uses it.
    std::filesystem::path folder = std::filesystem::temp_directory_path()
        / ("tessel-symbol-bench-" + std::to_string(static_cast<long>(getpid())));
    bool ready = false;
};

struct SceneSymbolView {
    SceneSymbolView()
    {
        // Tested from left to right: the scenario is loaded only when the folder was written and
        // the mod opened from it.
        if (!mod.ready || !sim.isModLoaded()
            || !sim.loadFile(mod.folder.string() + "/data/scenarios/crossroads/state.json",
                "data/scenarios/crossroads/state.json", true))
            return;
        // All four sheets are needed; the first that does not load ends the setup with ready
        // false.
        for (const char* sheet :
            { "symbol-units/symbol-units.plist", "symbol-units-0-5/symbol-units-0-5.plist",
                "symbol-units-0-25/symbol-units-0-25.plist", "core-ingame-4444/core-ingame-4444.plist" })
            if (!sim.spriteFrames().addSpriteFramesWithFile(sheet))
                return;
        app::SimulationObjects& g = sim.objects();
        // Switched on before the two drawing systems are built, which are handed these same
        // settings.
        sim.settings().setBool(core::SETTING_SYMBOL_VIEW, true);
        g.playerManager.setLocalPlayerId(0);
        g.limitedInformation.refresh();
        const staticmodel::World& world = *g.getWorld();
        // Both sides see the whole map: every symbol and overlay is drawn.
        for (uint32_t side : { 0u, 1u })
            if (auto* seen = g.entityManager.get<components::SideComponent>(side))
                seen->visibility.assign(static_cast<size_t>(world.getHexCount()), true);
        // A fixed start value gives the same layout on each run.
        uint32_t seed = 11;
        // Declared outside the loop because the choice must last for three units.
        int32_t hex = 0;
        for (uint32_t i = 0; i < kUnitsSymbolView; ++i) {
            const uint32_t id = kFirstSymbolView + i;
            g.entityManager.createEntity(id, state::SpawnType::ScriptSpawn);
            // A new hex is drawn for units 0, 3, 6 and so on, 100 draws in all. The same hex can
            // be drawn again, and then holds six units or more.
            if (i % 3 == 0)
                hex = static_cast<int32_t>(
                    benchsupport::nextSeed(seed) % static_cast<uint32_t>(world.getHexCount()));
            const engine::Vec2 at = world.getHex(hex)->getPosition();
            g.entityManager.addComponent(
                std::make_unique<components::PositionComponent>(at.x, at.y, 0.0f), id);
            auto facing = std::make_unique<components::FacingComponent>();
            facing->y = 1.0f;
            g.entityManager.addComponent(std::move(facing), id);
            auto allegiance = std::make_unique<components::AllegianceComponent>();
            // Side and symbol both follow the parity of i: even is side 0 with infantry, odd is
            // side 1 with armour. Units 0, 1 and 2 thus make a stack of sides 0, 1 and 0.
            allegiance->side = i % 2;
            g.entityManager.addComponent(std::move(allegiance), id);
            auto draw = std::make_unique<components::SymbolDrawComponent>();
            draw->symbol = i % 2 ? "armour" : "infantry";
            g.entityManager.addComponent(std::move(draw), id);
            auto hitPoints = std::make_unique<components::HitPointsComponent>();
            hitPoints->full = 4;
            // Runs through 1, 2, 3 and 4, so a quarter of the units are at full strength and none
            // is at 0.
            hitPoints->current = 1 + static_cast<int32_t>(i % 4);
            g.entityManager.addComponent(std::move(hitPoints), id);
            // Last digits 0 and 5 get the buffs, 60 units, while the 30 movers end in 7, so no
            // unit has both.
            if (i % 5 == 0) {
                auto buffs = std::make_unique<components::BuffComponent>();
                buffs->addBuff(static_cast<int32_t>(components::BuffType::Immobilised), 1);
                buffs->addBuff(static_cast<int32_t>(components::BuffType::Alert), 1);
                g.entityManager.addComponent(std::move(buffs), id);
            }
            if (i % 10 == 7) {
                auto move = std::make_unique<components::MoveComponent>(1.0f);
                move->velocity = engine::Vec3(0.5f, 0.2f, 0.0f);
                g.entityManager.addComponent(std::move(move), id);
            }
        }
        symbols = std::make_unique<drawing::SymbolDrawSystem>(g.entityManager, g.mod, *onMap, *offMap,
            g.playerManager, g.eventManager, sim.settings(), frames, fonts, g.combatInfo, g.positionInfo,
            g.blueprintHelp, stacks, *camera);
        // Takes a reference to the symbol system, which therefore has to be built first. It is
        // also declared after it, and so destroyed before it.
        stats = std::make_unique<drawing::StatsDrawSystem>(g.entityManager, g.mod, *statsLayer,
            g.playerManager, g.blueprintManager, g.eventManager, sim.settings(), frames, fonts, g.entityInfo,
            g.combatInfo, g.positionInfo, *camera, g.limitedInformation, *symbols);
        symbols->scenarioLoaded(world);
        stats->scenarioLoaded(world);
        // The first updates make the symbols and views, the second draws them.
        for (int i = 0; i < 2; ++i) {
            // Symbols come before stats in both rounds, so the overlay finds the symbols already
            // made.
            symbols->update(false, kStepSymbolView);
            stats->update(false, kStepSymbolView);
        }
        ready = true;
    }

    // Every added unit shows its symbol and has its stats view.
    bool allDrawn() const
    {
        // Stops at the first unit that fails. A unit without a symbol gives a null sprite, so one
        // test covers a missing symbol, a hidden sprite, a sprite without a frame and a missing
        // stats view.
        for (uint32_t i = 0; i < kUnitsSymbolView; ++i) {
            const drawing::UnitSymbol* symbol = symbols->getSymbol(kFirstSymbolView + i);
            const engine::Sprite* size = symbol ? symbol->sprite(drawing::UnitSymbol::Size0) : nullptr;
            if (!size || !size->isVisible() || !size->getSpriteFrame() || !stats->getView(kFirstSymbolView + i))
                return false;
        }
        return true;
    }

    benchsupport::QuietLogger quiet;
    // Declared before sim, so the folder exists when the simulation opens it and is removed only
    // after the simulation has gone.
    SymbolMod mod;
    // The slash is added because folder has none at its end and the root is passed as plain text.
    app::HeadlessSimulation sim { mod.folder.string() + "/" };
    engine::FontCache fonts { sim.files() };
    engine::RefPtr<engine::Node> onMap = engine::Node::create();
    engine::RefPtr<engine::Node> offMap = engine::Node::create();
    engine::RefPtr<engine::Node> statsLayer = engine::Node::create();
    engine::RefPtr<engine::Camera> camera = engine::Camera::createOrthographic(960, 640, -1024, 1024);
    art::Frames frames { sim.spriteFrames(), 1.0f, 1.0f };
    drawing::StackManager stacks { sim.objects().entityManager, sim.objects().positionInfo };
    std::unique_ptr<drawing::SymbolDrawSystem> symbols;
    std::unique_ptr<drawing::StatsDrawSystem> stats;
    bool ready = false;
};

void BM_SymbolUpdateWith300Units(benchmark::State& run)
{
    SceneSymbolView scene;
    if (!scene.ready) {
        run.SkipWithError("sample mod or its symbol sheets not found beside the executable");
        return;
    }
    app::SimulationObjects& g = scene.sim.objects();
    for (auto _ : run) {
        // Marking the changes is kept off the clock; only the update that deals with them is
        // measured.
        run.PauseTiming();
        // What a step of moves leaves: the movers and one hex's stack to redraw.
        for (uint32_t i = 7; i < kUnitsSymbolView; i += 10)
            g.entityManager.get<components::SymbolDrawComponent>(kFirstSymbolView + i)->changed = true;
        // The same hex on each pass, the one where the first added unit stands with at least two
        // others.
        scene.stacks.checkHex(g.positionInfo.getHex(kFirstSymbolView));
        run.ResumeTiming();
        scene.symbols->update(true, kStepSymbolView);
    }
    // Checked after the loop, so the look through 300 units costs no measured time.
    if (!scene.allDrawn())
        run.SkipWithError("a unit was left without its symbol");
}
BENCHMARK(BM_SymbolUpdateWith300Units)->Unit(benchmark::kMicrosecond);

void BM_StatsUpdateWith300Units(benchmark::State& run)
{
    SceneSymbolView scene;
    if (!scene.ready) {
        run.SkipWithError("sample mod or its icon sheet not found beside the executable");
        return;
    }
    // Nothing is changed between passes and the symbols are not updated, so this is the cost of a
    // frame in which no unit has altered. The symbols are those left by the two updates in the
    // scene's constructor.
    for (auto _ : run)
        scene.stats->update(false, kStepSymbolView);
    if (!scene.allDrawn())
        run.SkipWithError("a unit was left without its stats");
}
BENCHMARK(BM_StatsUpdateWith300Units)->Unit(benchmark::kMicrosecond);

} // namespace
