// What a loaded scenario places where the rules cannot use it but the game still
// goes on with: anything of a side the scenario does not have (a unit, an objective,
// a held control point), and a unit off the map that is no off-map kind. The session logs them once per load
// and modcheck reports them as faults of the state file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace state
{
class EntityManager;
}

namespace logic
{

class CombatInfo;
class PositionInfo;

class PlacementAudit
{
public:
    struct Finding {
        uint32_t entity = 0;
        // "rifle-squad 25 of side 1 ...", naming the blueprint and side beside the id.
        std::string text;
    };

    PlacementAudit(const state::EntityManager& entities, const PositionInfo& positions, const CombatInfo& combat);
    PlacementAudit(const PlacementAudit&) = delete;
    PlacementAudit& operator=(const PlacementAudit&) = delete;

    // In ascending entity id order; empty without a world.
    std::vector<Finding> find() const;

    // How a unit is named in messages: its blueprint (or "entity") and id, and its side when it has one.
    static std::string describeUnit(const state::EntityManager& entities, uint32_t entity);

private:
    bool mayStandOffMap(uint32_t entity) const;

    const state::EntityManager& entities_;
    const PositionInfo& positions_;
    const CombatInfo& combat_;
};

} // namespace logic
