// Draws the entities that carry a StaticDraw component (minefields, deployment markers,
// flags) with up to three fixed frames: the base on map layer 2, the middle on layer 6,
// the top on layer 7. Enemy minefields are hidden from the local player and redrawn at
// every turn's start. It also advances the animated static items of the drawn map.
// Nodes are made on demand and reused through free lists, never destroyed.
#pragma once

#include "engine/Node.h"
#include "state/RemovalReason.h"
#include "systems/System.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace art
{
class ArtInfo;
class Frames;
class Substitutions;
} // namespace art
namespace core
{
class PlayerManager;
}
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel
namespace staticview
{
class WorldRepresentation;
}

namespace drawing
{

class StaticDrawSystem : public systems::System
{
public:
    enum Level { Base, Mid, Top, LEVEL_COUNT };

    StaticDrawSystem(state::EntityManager& entities, const staticmodel::Mod& mod, engine::Node& baseLayer,
        engine::Node& midLayer, engine::Node& topLayer, art::ArtInfo& artInfo, art::Frames& frames,
        core::PlayerManager& players, scripting::EventManager& events);
    StaticDrawSystem(const StaticDrawSystem&) = delete;
    StaticDrawSystem& operator=(const StaticDrawSystem&) = delete;
    ~StaticDrawSystem();

    // Draws new and changed StaticDraw entities, then advances the map's animated statics.
    void update(bool moreStepsFollow, float dt) override;
    void entitiesCleared() override;
    void entityWillBeRemoved(uint32_t id, state::RemovalReason reason) override;
    void entityRemoved(uint32_t) override { }
    void scenarioLoaded(const staticmodel::World& world) override;
    void stateOnlyLoaded() override { }
    void unloaded() override;
    void collectSpriteSheets(std::set<std::string>&) override { }
    // The map drawn for the loaded world; not owned, forgotten by unloaded.
    void setWorldRepresentation(staticview::WorldRepresentation* representation)
    {
        representation_ = representation;
    }
    staticview::WorldRepresentation* getWorldRepresentation() const { return representation_; }

    // Minefields are redrawn for the player whose turn starts.
    void onStartTurn();

    // The node drawing the entity's level, or null.
    engine::Node* getNode(uint32_t id, Level level) const;
    size_t getFreeNodeCount(Level level) const { return free_[level].size(); }

private:
    void release(uint32_t id);

    state::EntityManager& entities_;
    const staticmodel::Mod& mod_;
    std::array<engine::Node*, LEVEL_COUNT> layers_;
    std::array<std::map<uint32_t, engine::RefPtr<engine::Node>>, LEVEL_COUNT> nodes_;
    std::array<std::vector<engine::RefPtr<engine::Node>>, LEVEL_COUNT> free_;
    const staticmodel::World* world_ = nullptr;
    art::ArtInfo& artInfo_;
    art::Frames& frames_;
    const art::Substitutions* substitutions_ = nullptr;
    staticview::WorldRepresentation* representation_ = nullptr;
    core::PlayerManager& players_;
    scripting::EventManager& events_;
};

} // namespace drawing
