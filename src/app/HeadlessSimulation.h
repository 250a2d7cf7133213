// The simulation's object graph over a mod folder with headless collaborators
// (its own file look-up and engine caches, default settings, no window, no scene): what the state
// checker, the tests, the fuzz targets and the benchmarks build, and the state
// file chores they share: load a state or saved game, write it, hash it.
#pragma once

#include "app/SimulationObjects.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/FileUtils.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "platform/ScriptedTransport.h"
#include "platform/WHttpClient.h"

#include <cstdint>
#include <memory>
#include <string>

namespace scripting
{
class Script;
}

namespace app
{

class HeadlessSimulation
{
public:
    // root holds "data/" and ends with "/". The art is looked up in artFolder (holding
    // "sd/"; empty: root + "art/"), so that a mod kept apart from the game reads the game's art.
    explicit HeadlessSimulation(const std::string& root, const std::string& artFolder = "");
    HeadlessSimulation(const HeadlessSimulation&) = delete;
    HeadlessSimulation& operator=(const HeadlessSimulation&) = delete;
    ~HeadlessSimulation();

    // Whether the mod itself loaded; without it there is no graph.
    bool isModLoaded() const { return objects_ != nullptr; }
    // The graph; only when the mod loaded.
    SimulationObjects& objects() { return *objects_; }
    const SimulationObjects& objects() const { return *objects_; }
    engine::FileUtils& files() { return files_; }
    engine::TextureCache& textures() { return textures_; }
    engine::SpriteFrameCache& spriteFrames() { return spriteFrames_; }
    core::Config& settings() { return settings_; }
    // The server calls answer from the scripted transport, delivered by the scheduler's update.
    wrappers::ScriptedTransport& httpTransport() { return *httpTransport_; }
    engine::Scheduler& scheduler() { return scheduler_; }

    // Loads a state document as a saved game or, with newScenario, as the start
    // of a scenario. originalState is the file's path from "data/" on (the
    // document's own "originalstate" overrides it); folder is where "world" and
    // "script" lie until then. On success the world goes to the graph and the
    // side lists to the players.
    bool loadText(const std::string& text, const std::string& sourceName, const std::string& originalState,
        const std::string& folder, bool newScenario);
    // Reads the file (".bin" containers unpacked) and loads it.
    bool loadFile(const std::string& path, const std::string& originalState, bool newScenario);
    // The document as the state writer writes it, under the names the load ended with.
    std::string writeText() const;
    uint64_t stateHash() const;
    // Throws away the loaded state and its world.
    void unload();

    state::EntityManager& entities() { return objects_->entityManager; }
    gamerules::Die& die() { return objects_->die; }
    state::StateBuilder& builder() { return objects_->stateBuilder; }
    state::StateWriter& writer() { return objects_->stateWriter; }
    const staticmodel::World* world() const { return objects_ ? objects_->getWorld() : nullptr; }
    const std::string& originalState() const { return originalState_; }

private:
    static std::unique_ptr<wrappers::HttpTransport> makeScriptedTransport(wrappers::ScriptedTransport*& kept)
    {
        auto transport = std::make_unique<wrappers::ScriptedTransport>();
        kept = transport.get();
        return transport;
    }

    // The mod reads its terrain sheets through this search path while it loads.
    struct SearchPaths {
        SearchPaths(engine::FileUtils& files, const std::string& artFolder)
        {
            files.setSearchPaths({ artFolder.empty() ? std::string("art/sd/") : artFolder + "sd/" });
        }
    };

    engine::FileUtils files_;
    SearchPaths searchPaths_;
    core::LaunchOptions options_;
    core::Config settings_ { options_ };
    engine::TextureCache textures_ { files_ };
    engine::SpriteFrameCache spriteFrames_ { files_, textures_ };
    // No connection and no thread: the replies come from memory.
    engine::Scheduler scheduler_;
    wrappers::ScriptedTransport* httpTransport_ = nullptr;
    wrappers::WHttpClient httpClient_ { scheduler_, makeScriptedTransport(httpTransport_) };
    std::unique_ptr<SimulationObjects> objects_;
    std::unique_ptr<scripting::Script> script_;
    std::string originalState_;
    std::string worldFile_;
    std::string scriptFile_;
};

} // namespace app
