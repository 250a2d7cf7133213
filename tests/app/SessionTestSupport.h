// The sample mod's object graph with its session wired to the fixture windows, recording HUD
// and load screen, a scheduler the test steps frame by frame, and the helpers the
// session tests share: starting a scenario, the state hash, saved-game files.
#pragma once

#include "app/Session.h"
#include "app/SimulationObjects.h"
#include "components/TurnCounterComponent.h"
#include "core/SavedGamePaths.h"
#include "drawing/ScriptUISystem.h"
#include "engine/Clock.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "gameui/InGameUI.h"
#include "menuui/LoadScreen.h"
#include "menuui/WindowManager.h"
#include "state/StateHash.h"
#include "support/InGameUIRig.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "support/WindowRig.h"
#include "systems/System.h"

#include <cstdint>
#include <filesystem>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace sessiontest
{

inline const std::string kCrossroads = "data/scenarios/crossroads/state.json";
inline const std::string kHill = "data/scenarios/hill-112/state.json";
inline const std::string kBreakoutDay1 = "data/campaigns/breakout/day1/state.json";

// A system that writes what it hears into the shared call log, and what the other
// holders of the world knew at that moment.
class RecordingSystem : public systems::System
{
public:
    RecordingSystem(std::vector<std::string>& log, app::SimulationObjects& sim)
        : log_(log)
        , sim_(sim)
    {
    }
    void entitiesCleared() override { }
    void entityRemoved(uint32_t) override { }
    void scenarioLoaded(const staticmodel::World& world) override
    {
        log_.push_back(std::string("System::scenarioLoaded")
            + (sim_.entityManager.getWorld() == &world ? " store-has-world" : "")
            + (sim_.playerManager.getWorld() == &world ? " players-have-world" : ""));
    }
    void stateOnlyLoaded() override { log_.push_back("System::stateOnlyLoaded"); }
    void unloaded() override { log_.push_back("System::unloaded"); }

private:
    std::vector<std::string>& log_;
    app::SimulationObjects& sim_;
};

// A folder that holds the sample's data and art through links, with the sample's
// mod.json top-level keys replaced by those of a fixture (such as its campaigns).
class PatchedSampleRoot
{
public:
    explicit PatchedSampleRoot(const std::string& patchFixture)
    {
        namespace fs = std::filesystem;
        const fs::path data = folder_.path() / "data";
        fs::create_directories(data);
        for (const auto& entry : fs::directory_iterator(testsupport::binaryDir() / "data"))
            if (entry.path().filename() != "mod.json")
                fs::create_symlink(entry.path(), data / entry.path().filename());
        fs::create_directory_symlink(testsupport::binaryDir() / "art", folder_.path() / "art");
        rapidjson::Document mod;
        mod.Parse(testsupport::readFile(testsupport::binaryDir() / "data" / "mod.json").c_str());
        rapidjson::Document patch(&mod.GetAllocator());
        patch.Parse(testsupport::readFile(testsupport::fixturePath(patchFixture)).c_str());
        if (mod.HasParseError() || patch.HasParseError() || !patch.IsObject())
            throw std::runtime_error("the sample's mod.json or " + patchFixture + " does not parse");
        // Counted, not compared with the end: rapidjson's iterator comparison is ambiguous in C++20.
        auto member = patch.MemberBegin();
        for (rapidjson::SizeType i = 0; i < patch.MemberCount(); ++i, ++member) {
            mod.RemoveMember(member->name);
            mod.AddMember(member->name, member->value, mod.GetAllocator());
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        mod.Accept(writer);
        testsupport::writeFile(data / "mod.json", buffer.GetString());
    }
    // With a closing slash.
    std::string root() const { return folder_.str() + "/"; }

private:
    testsupport::TempDir folder_;
};

class SessionHarness
{
public:
    // layoutFolders: looked up before the fixture windows (a test's own "map-overlay").
    explicit SessionHarness(const std::string& root = testsupport::binaryDir().string() + "/",
        const std::vector<std::string>& layoutFolders = {})
        : sample(root)
        , rig(sim, sample.config, layoutFolders)
    {
        std::filesystem::remove_all(core::getSavedGamesDirectory());
        ui.setCallLog(&calls);
        loadScreen.setCallLog(&calls);
        sim.armySession.setCallLog(&calls);
        sim.systemManager.addSystem(system);
        // The scripts' window texts are part of the saved game, as in the program.
        sim.systemManager.addSystem(scriptUI, systems::SystemSlot::ScriptUI);
        session.setPresentation({ &windows, &loadScreen, &ui, nullptr, nullptr, [this] { ++ends; } });
    }
    ~SessionHarness()
    {
        session.unload();
        session.setPresentation({});
        sim.systemManager.removeSystem(scriptUI);
        sim.systemManager.removeSystem(system);
    }

    // Frames until the load screen is done and its callback has run.
    void runFrames(int most = 100)
    {
        for (int i = 0; i < most && (loadScreen.isLoading() || session.getLoadMode() != app::LoadMode::None);
             ++i) {
            scheduler.update(1.0f / 60.0f);
            clock.advanceMilliseconds(16);
        }
    }
    // A frame's end: the game-flow commands scripts asked for, then a load they started.
    void endFrame()
    {
        session.runDeferredCommands();
        runFrames();
    }

    bool start(const std::string& path)
    {
        int result = -1;
        session.startGame(path, "", state::NewGameSetup {}, [&result](bool ok) { result = ok ? 1 : 0; });
        runFrames();
        return result == 1;
    }

    uint64_t hash() const
    {
        const staticmodel::World* world = sim.getWorld();
        return world ? state::computeStateHash(sim.entityManager, world->getGrid(), sim.die) : 0;
    }

    components::TurnCounterComponent& turnCounter() const
    {
        const auto& counters = sim.entityManager.getComponents(components::ComponentType::TurnCounter);
        return static_cast<components::TurnCounterComponent&>(*counters.begin()->second);
    }

    // The running game as a saved game's text.
    std::string stateText() const
    {
        return sim.stateWriter.writeText(session.getScenarioPath(), "world.json", "main.script");
    }

    testsupport::SampleModFactories sample;
    app::SimulationObjects& sim = sample.graph;
    app::Session& session = sim.session;
    std::vector<std::string> calls;
    testsupport::WindowRig rig;
    menuui::WindowManager& windows = rig.windows;
    testsupport::InGameUIRig hud { sim, rig, sample.config };
    gameui::InGameUI& ui = hud.ui;
    engine::Scheduler scheduler;
    engine::ManualClock clock;
    engine::RefPtr<engine::Node> loadScene = engine::Node::create();
    menuui::LoadScreen loadScreen { scheduler, clock, *loadScene, sim.mod, nullptr, [] { return 1280.0f; } };
    RecordingSystem system { calls, sim };
    drawing::ScriptUISystem scriptUI { sim.entityManager, windows, sim.commandManager };
    int ends = 0;
};

inline std::string savedGamePath(const std::string& name)
{
    return core::getSavedGamePath(name);
}

inline void writeSavedGame(const std::string& name, const std::string& bytes)
{
    testsupport::writeFile(savedGamePath(name), bytes);
}

// The ".bin" container with any stored length over the compressed text.
inline std::string container(uint32_t storedLength, const std::string& text)
{
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
        static_cast<uLong>(text.size()), Z_BEST_SPEED);
    packed.resize(size);
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = static_cast<char>((storedLength >> (8 * i)) & 0xFF);
    return out + packed;
}

// The text with one top-level member set to a JSON value.
inline std::string withMember(const std::string& text, const char* key, const std::string& jsonValue)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    rapidjson::Document value(&document.GetAllocator());
    value.Parse(jsonValue.c_str());
    document.RemoveMember(key);
    document.AddMember(rapidjson::Value(key, document.GetAllocator()),
        rapidjson::Value(value, document.GetAllocator()), document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

} // namespace sessiontest
