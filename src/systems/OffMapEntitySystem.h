// Units that fight without standing on the map, chiefly off-map artillery: at
// the start of a scenario every side gets a home edge (north or south), and at
// every turn's start the side's off-map units are lined up in a row just beyond
// it, so that they can be drawn and selected. Answers whether an entity is off
// the map and whether a side may see it.
#pragma once

#include "logic/OffMapVisibility.h"
#include "systems/System.h"

#include <cstdint>
#include <set>

namespace logic
{
class CombatInfo;
class PositionInfo;
} // namespace logic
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

namespace systems
{

class OffMapEntitySystem : public System, public logic::OffMapVisibility
{
public:
    // Columns of the hex grid lie this far apart, in rows (2 / sqrt(3)).
    static constexpr float kColumnSpacing = 1.1547005f;

    OffMapEntitySystem(state::EntityManager& entities, logic::CombatInfo& combat,
        scripting::EventManager& events, logic::PositionInfo& positions, const staticmodel::Mod& mod);
    ~OffMapEntitySystem();
    OffMapEntitySystem(const OffMapEntitySystem&) = delete;
    OffMapEntitySystem& operator=(const OffMapEntitySystem&) = delete;

    void update(bool, float) override { }
    void entitiesCleared() override { }
    void entityRemoved(uint32_t) override { }
    // Keeps the world and lays out the loaded sides' off-map units.
    void scenarioLoaded(const staticmodel::World& world) override;
    // Forgets the world and the layout: ids repeat between scenarios.
    void unloaded() override;

    // Gives the side whose units stand furthest north the north edge and every
    // other side the south one, lays out, and raises OffMapLayout. Once per
    // scenario start.
    void assignHomeEdges();
    // Lines up each side's off-map units beyond its home edge, by ascending id.
    void rebuild();

    bool isOffMap(uint32_t entity) const { return offMapEntities_.count(entity) != 0; }
    // An off-map unit is visible to its own side, and to others only when its
    // weapons may be targeted while off the map.
    bool isVisibleOffMapEntity(uint32_t entity, uint32_t side) const override;
    const std::set<uint32_t>& getOffMapEntities() const { return offMapEntities_; }

private:
    state::EntityManager& entities_;
    logic::CombatInfo& combat_;
    scripting::EventManager& events_;
    logic::PositionInfo& positions_;
    const bool showOffMapArtillery_;
    std::set<uint32_t> offMapEntities_;
    const staticmodel::World* world_ = nullptr;
};

} // namespace systems
