// A headless scene for the symbol view and the stats overlay: the sample's crossroads
// over the sample mod patched to offer symbols (tests/fixtures/mods/symbol-view.json),
// its units given the symbols of their kind, the generated symbol and icon sheets, the
// two symbol layers, a stats layer and a map camera whose y scale is the zoom. Test
// entities are added from id 200 on.
#pragma once

#include "app/HeadlessSimulation.h"
#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/FacingComponent.h"
#include "components/MoveComponent.h"
#include "components/PlanComponent.h"
#include "components/PositionComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/SettingsKeys.h"
#include "drawing/PlanViewSystem.h"
#include "drawing/StackManager.h"
#include "drawing/StatsDrawSystem.h"
#include "drawing/SymbolDrawSystem.h"
#include "engine/Camera.h"
#include "engine/FontCache.h"
#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "gameui/HexHighlightLayer.h"
#include "gameui/PlanOverlayMarks.h"
#include "gameui/PulseValue.h"
#include "gameui/SelectionRing.h"
#include "orders/PossibleOrders.h"
#include "state/SpawnType.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "systems/SampleModVariant.h"
#include "systems/SystemManager.h"
#include "t2d/engineutils/ShaderManager.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace symboltest
{

inline const std::string kCrossroads = "data/scenarios/crossroads/state.json";

// The symbols of the sample's blueprints that do not name their own (tanks and trucks do).
inline const std::map<std::string, std::string>& sampleSymbols()
{
    // The map is a function-local static, built on the first call, so a scene made in any test
    // file finds it filled whatever order the globals are initialised in.
    static const std::map<std::string, std::string> symbols
        = { { "rifle-squad", "infantry" }, { "field-artillery", "artillery" } };
    return symbols;
}

// Member initialisers build the simulation, the layers and the systems before the constructor body
// runs. Tests then move time on with step() or frame() and look at the result through symbol().
struct SymbolScene {
    explicit SymbolScene(const std::string& patch = "mods/symbol-view.json")
        : variant(patch)
    {
        for (const char* sheet :
            { "symbol-units/symbol-units.plist", "symbol-units-0-5/symbol-units-0-5.plist",
                "symbol-units-0-25/symbol-units-0-25.plist", "core-ingame-4444/core-ingame-4444.plist",
                "core-ingame-alpha.plist", "core-ingame-la8.plist" })
            EXPECT_TRUE(headless.spriteFrames().addSpriteFramesWithFile(sheet)) << sheet;
        headless.settings().setBool(core::SETTING_SYMBOL_VIEW, true);
        camera->setScale(1.0f);
        EXPECT_TRUE(
            headless.loadFile(testsupport::binaryDir().string() + "/" + kCrossroads, kCrossroads, true));
        for (uint32_t id = 0; id < 100; ++id) {
            const components::Blueprint* blueprint = sim.entityManager.getBlueprint(id);
            if (!blueprint)
                continue;
            // Two kinds of unit pass: those whose blueprint is in the table and those that already
            // have a draw component. For a unit that has one, the string handed over goes unused,
            // since giveSymbol() keeps the component it finds and only supplies a missing facing.
            // A rifle-squad without a component gets "infantry".
            const auto it = sampleSymbols().find(blueprint->getName());
            if (it != sampleSymbols().end() || sim.entityManager.get<components::SymbolDrawComponent>(id))
                giveSymbol(id, it != sampleSymbols().end() ? it->second : std::string());
        }
        sim.systemManager.addSystem(stats, systems::SystemSlot::StatsDraw);
        sim.systemManager.addSystem(symbols, systems::SystemSlot::SymbolDraw);
        sim.systemManager.addSystem(plans, systems::SystemSlot::PlanView);
        sim.playerManager.setLocalPlayerId(0);
        sim.limitedInformation.refresh();
        // The three systems were added after loadFile, so the scenario is announced to them by
        // hand. By now the units carry their symbols and facings and the local player is set, so
        // the systems meet a complete scene.
        sim.systemManager.scenarioLoaded(*sim.getWorld(), nullptr);
        // The plan view draws through the in-game UI's real highlight layer and ring.
        highlights = std::make_unique<gameui::HexHighlightLayer>(
            *overlays, sim.mod, shaders, pulse, frames, sim.positionInfo);
        highlights->setWorld(sim.getWorld());
        ring = std::make_unique<gameui::SelectionRing>(
            sim.mod, sim.entityManager, *overlays, *overlays, pulse, frames, sim.offMapEntities);
        ring->setGame(sim.playerManager.getPlayer(0), sim.getWorld());
        // The marks are built on *highlights and *ring, so both must exist by now. The plan view
        // gets a bare pointer, and planMarks keeps the ownership.
        planMarks = std::make_unique<gameui::PlanOverlayMarks>(*highlights, *ring);
        plans.setOverlays(planMarks.get());
        // Fog is a case of its own; elsewhere both sides see the whole map.
        for (uint32_t side : { 0u, 1u })
            if (auto* seen = sim.entityManager.get<components::SideComponent>(side))
                seen->visibility.assign(static_cast<size_t>(sim.getWorld()->getHexCount()), true);
    }
    ~SymbolScene()
    {
        // The simulation belongs to variant, the first member and so the last destroyed, and
        // outlives the systems. Without these calls the manager would be left with systems that no
        // longer exist. They leave in the reverse of the order in which they joined.
        sim.systemManager.removeSystem(plans);
        sim.systemManager.removeSystem(symbols);
        sim.systemManager.removeSystem(stats);
    }

    void giveSymbol(uint32_t id, const std::string& symbol)
    {
        // A component already there is left as it is, so a second call with another symbol changes
        // nothing. The facing is checked on its own, as a unit may have one without the other.
        if (!sim.entityManager.get<components::SymbolDrawComponent>(id)) {
            auto draw = std::make_unique<components::SymbolDrawComponent>();
            draw->symbol = symbol;
            sim.entityManager.addComponent(std::move(draw), id);
        }
        if (!sim.entityManager.get<components::FacingComponent>(id)) {
            auto facing = std::make_unique<components::FacingComponent>();
            facing->x = 0.0f;
            facing->y = 1.0f;
            sim.entityManager.addComponent(std::move(facing), id);
        }
    }

    // A bare unit of the side at the point, drawn with the symbol.
    uint32_t add(uint32_t id, uint32_t side, engine::Vec2 at, const std::string& symbol = "infantry")
    {
        // The id must be unused, and the entity comes before its components. A failure is only
        // recorded, so the lines below still run.
        EXPECT_TRUE(sim.entityManager.createEntity(id, state::SpawnType::ScriptSpawn));
        sim.entityManager.addComponent(std::make_unique<components::PositionComponent>(at.x, at.y, 0.0f), id);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = side;
        sim.entityManager.addComponent(std::move(allegiance), id);
        sim.entityManager.addComponent(std::make_unique<components::SelectableComponent>(), id);
        giveSymbol(id, symbol);
        return id;
    }
    void setVelocity(uint32_t id, engine::Vec3 velocity)
    {
        if (!sim.entityManager.get<components::MoveComponent>(id))
            sim.entityManager.addComponent(std::make_unique<components::MoveComponent>(1.0f), id);
        sim.entityManager.get<components::MoveComponent>(id)->velocity = velocity;
    }
    // A hex of the map where nothing stands.
    int32_t emptyHex()
    {
        std::vector<uint32_t> there;
        for (int32_t hex = 0; hex < sim.getWorld()->getHexCount(); ++hex) {
            // The buffer is reused for each hex, and clearing it keeps units found in one hex from
            // making the next look occupied.
            there.clear();
            sim.positionInfo.getEntitiesInHexIndex(hex, 0, there);
            if (there.empty())
                return hex;
        }
        // ADD_FAILURE does not leave the function, so a full map fails the test yet still hands
        // back index 0.
        ADD_FAILURE() << "no empty hex";
        return 0;
    }
    engine::Vec2 hexCentre(int32_t index) const { return sim.getWorld()->getHex(index)->getPosition(); }
    components::TurnCounterComponent& turns()
    {
        // The first counter in the map is taken without a check, so the loaded scenario must have
        // at least one. The cast holds because the list is asked for by that component type.
        const auto& all = sim.entityManager.getComponents(components::ComponentType::TurnCounter);
        return static_cast<components::TurnCounterComponent&>(*all.begin()->second);
    }
    void zoom(float factor)
    {
        // The scale has to change first, as both systems were built on this camera and take up the
        // new zoom in updateZoom().
        camera->setScale(factor);
        symbols.updateZoom();
        stats.updateZoom();
    }
    void step() { symbols.update(false, 1.0f / 6.0f); }
    // The symbols' step, then the overlay's once-a-frame update.
    void frame()
    {
        step();
        stats.update(false, 1.0f / 6.0f);
    }
    drawing::UnitSymbol* symbol(uint32_t id) const { return symbols.getSymbol(id); }
    // A crossroads squad armoured stronger in front than on its flanks, so that its
    // facing matters and its symbol shows an indicator.
    uint32_t turnableUnit()
    {
        constexpr uint32_t kSquad = 10;
        if (!sim.entityManager.get<components::TankDefenceComponent>(kSquad))
            sim.entityManager.addComponent(std::make_unique<components::TankDefenceComponent>(), kSquad);
        // The squad's own defence is soft; armour thicker in front makes its facing matter.
        auto* armour = sim.entityManager.get<components::TankDefenceComponent>(kSquad);
        armour->frontArmour = 4;
        armour->flankArmour = 1;
        return kSquad;
    }

    // Declaration order is construction order. variant comes first because headless and sim are
    // references into it, and the nodes, camera, frames, fonts and stacks come before the systems
    // that are given them.
    testsupport::SampleModVariant variant;
    app::HeadlessSimulation& headless = variant.headless();
    app::SimulationObjects& sim = variant.graph();
    engine::FontCache fonts { headless.files() };
    engine::RefPtr<engine::Node> onMap = engine::Node::create();
    engine::RefPtr<engine::Node> offMap = engine::Node::create();
    engine::RefPtr<engine::Camera> camera = engine::Camera::createOrthographic(960, 640, -1024, 1024);
    art::Frames frames { headless.spriteFrames(), 1.0f, 1.0f };
    drawing::StackManager stacks { sim.entityManager, sim.positionInfo };
    drawing::SymbolDrawSystem symbols { sim.entityManager, sim.mod, *onMap, *offMap, sim.playerManager,
        sim.eventManager, headless.settings(), frames, fonts, sim.combatInfo, sim.positionInfo,
        sim.blueprintHelp, stacks, *camera };
    engine::RefPtr<engine::Node> statsLayer = engine::Node::create();
    drawing::StatsDrawSystem stats { sim.entityManager, sim.mod, *statsLayer, sim.playerManager,
        sim.blueprintManager, sim.eventManager, headless.settings(), frames, fonts, sim.entityInfo,
        sim.combatInfo, sim.positionInfo, *camera, sim.limitedInformation, symbols };
    engine::RefPtr<engine::Node> planLayer = engine::Node::create();
    drawing::PlanViewSystem plans { sim.entityManager, frames, *planLayer, sim.mod, sim.eventManager, fonts };
    engine::RefPtr<engine::Node> overlays = engine::Node::create();
    t2d::utils::ShaderManager shaders;
    gameui::PulseValue pulse;
    // These are pointers filled in the constructor body, once the world and player they are set up
    // with are loaded. They are declared after the overlays, shaders and pulse they are built on,
    // and so are destroyed before them.
    std::unique_ptr<gameui::HexHighlightLayer> highlights;
    std::unique_ptr<gameui::SelectionRing> ring;
    std::unique_ptr<gameui::PlanOverlayMarks> planMarks;
};

inline constexpr uint32_t kArtillery = 17;

// hex is a position in PlanScene::hexes, not a hex index of the map: { 6, 2 } plans turn 6 on the
// map hex stored in hexes[2].
struct Entry {
    int turn;
    int hex;
};

// The crossroads with the artillery planning from game turn 5 and the local side able to plan.
struct PlanScene : SymbolScene {
    PlanScene()
    {
        turns().stage = components::TurnCounterStage::Playing;
        turns().phasingSide = 0;
        turns().gameTurn = 5;
        // A loaded scenario gives every side its possible orders, as the session's load does.
        if (!sim.playerManager.getPlayer(0))
            sim.playerManager.scenarioLoaded(sim.getWorld(), {}, {}, "");
        // The player is asked for again because the call above may have just made it. If it is
        // still null the constructor stops and leaves hexes empty, so a test must check player
        // before it uses setPlan() or centre().
        player = sim.playerManager.getPlayer(0);
        if (!player)
            return;
        player->selectEntity(static_cast<int32_t>(kArtillery));
        player->update();
        plans.setViewingPlayer(player);
        // Three hexes of the map away from the units, none blocked.
        for (int32_t hex = 0; hexes.size() < 3 && hex < sim.getWorld()->getHexCount(); ++hex)
            if (sim.getWorld()->getHex(hex)->getTerrain().getIndex()
                != staticmodel::HexTerrainType::Blocked) {
                // Scanning from index 0 takes the lowest free hexes, so the choice is the same on
                // every run. A map with too few leaves fewer than three.
                std::vector<uint32_t> there;
                sim.positionInfo.getEntitiesInHexIndex(hex, 0, there);
                if (there.empty())
                    hexes.push_back(hex);
            }
    }
    components::PlanComponent& plan(uint32_t id = kArtillery)
    {
        return *sim.entityManager.get<components::PlanComponent>(id);
    }
    void setPlan(const std::vector<Entry>& entries, uint32_t id = kArtillery)
    {
        // The whole plan is replaced, and an empty list clears it. Each entry's hex must be a
        // valid position in hexes, from 0 to 2 when all three were found.
        plan(id).entries.clear();
        for (const Entry& e : entries)
            plan(id).entries.push_back(components::PlanEntry { e.turn, hexes[static_cast<size_t>(e.hex)] });
    }
    engine::Vec2 centre(int hex) const { return hexCentre(hexes[static_cast<size_t>(hex)]); }
    // The shown markers' turns, sorted.
    std::vector<int> shownTurns() const
    {
        // One turn is listed per marker, so two markers of the same turn appear twice. Sorting
        // frees tests from the order in which the system returns its markers.
        std::vector<int> shown;
        for (const drawing::PlanMarker* marker : plans.getShownMarkers())
            shown.push_back(marker->getTurn());
        std::sort(shown.begin(), shown.end());
        return shown;
    }
    engine::Vec2 expectedPlace(int hex, int k) const
    {
        // Each further k shifts the place by a tenth of a hex unit on both axes, before scaling by
        // the spacing and rounding to whole units. With spacing (100, 80), centre (2, 3) and k = 2
        // the step is 0.2, giving (220, 256).
        const engine::Vec2 s = sim.mod.getHexSpacing();
        const engine::Vec2 c = centre(hex);
        const float step = 0.1f * static_cast<float>(k);
        return { std::round(s.x * (c.x + step)), std::round(s.y * (c.y + step)) };
    }

    orders::PossibleOrders* player = nullptr;
    std::vector<int32_t> hexes;
};

} // namespace symboltest
