// Every object that loading, saving and hashing a state needs, built over a
// mod folder without a window or a scene: what the state checker, the tests
// and the benchmarks load states with. The game builds the same objects in
// buildGame; this keeps the headless set in one place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace state
{
class EntityManager;
class StateBuilder;
class StateWriter;
} // namespace state
namespace staticmodel
{
class World;
}
namespace gamerules
{
class Die;
}

namespace app
{

class StateObjects
{
public:
    // root holds "data/" and ends with "/".
    explicit StateObjects(const std::string& root);
    StateObjects(const StateObjects&) = delete;
    StateObjects& operator=(const StateObjects&) = delete;
    ~StateObjects();

    // Whether the mod itself loaded; nothing else works without it.
    bool isModLoaded() const;
    // Loads a state document as a saved game or, with newScenario, as the start
    // of a scenario. originalState is the file's path from "data/" on (the
    // document's own "originalstate" overrides it); folder is where "world" and
    // "script" lie until then. On success the world and the side lists are taken over.
    bool loadText(const std::string& text, const std::string& sourceName, const std::string& originalState,
        const std::string& folder, bool newScenario);
    // Reads the file (".bin" containers unpacked) and loads it.
    bool loadFile(const std::string& path, const std::string& originalState, bool newScenario);
    // The document as the state writer writes it, under the names the load ended with.
    std::string writeText() const;
    uint64_t stateHash() const;
    // Throws away the loaded state.
    void unload();

    state::EntityManager& entities();
    gamerules::Die& die();
    state::StateBuilder& builder();
    state::StateWriter& writer();
    const staticmodel::World* world() const { return world_.get(); }
    const std::string& originalState() const { return originalState_; }

private:
    struct Objects;
    std::unique_ptr<Objects> objects_;
    std::unique_ptr<staticmodel::World> world_;
    std::string originalState_;
    std::string worldFile_;
    std::string scriptFile_;
};

} // namespace app
