// The combat queries of the rules: which ranged weapons a unit fields (its own and
// those of its attached children), its weapon groups and ammunition, whether it has
// fired, its flanks, how it reacts when charged, which leader commands it and
// whether a side observes a hex. It keeps no game state: every answer is read from
// the entity store when asked. Built once by the composition root.
#pragma once

#include "components/DefenceEnums.h"
#include "components/SideComponent.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace components
{
class Blueprint;
class BlueprintManager;
class RangedWeaponComponent;
} // namespace components
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Hex;
class Mod;
class RangedWeaponSpec;
class World;
} // namespace staticmodel

namespace logic
{

class EntityInfo;
class PositionInfo;

// One ranged-weapon component and the entity (or blueprint owner) it belongs to.
struct RangedWeaponComponentRef {
    uint32_t entity = 0xFFFFFFFFu;
    const components::RangedWeaponComponent* component = nullptr;
    friend bool operator==(const RangedWeaponComponentRef&, const RangedWeaponComponentRef&) = default;
};

// One weapon entry of a unit or of one of its attached children.
struct WeaponRef {
    uint32_t entity = 0xFFFFFFFFu;
    components::RangedWeaponComponent* component = nullptr;
    int32_t index = 0;
    // The entity holding the component has WeaponDestroyed.
    bool weaponDestroyed = false;
    friend bool operator==(const WeaponRef&, const WeaponRef&) = default;
};

// The weapons a unit would field in one formation of its morph cycle.
struct MorphStateWeapons {
    // The blueprint's formation; Line (0) without NapoleonicDefence.
    components::NapoleonicFormation formation = components::NapoleonicFormation::Line;
    const components::RangedWeaponComponent* component = nullptr;
    uint32_t entity = 0xFFFFFFFFu;
    // Null for the records taken from the entity itself.
    const components::Blueprint* blueprint = nullptr;
    friend bool operator==(const MorphStateWeapons&, const MorphStateWeapons&) = default;
};

// The close-combat reaction codes.
inline constexpr int32_t kReactionStands = 0;
inline constexpr int32_t kReactionGivesWay = 1;
inline constexpr int32_t kReactionGivesWayWithoutBlocking = 2;

class CombatInfo
{
public:
    CombatInfo(state::EntityManager& entities, components::BlueprintManager& blueprints,
        const staticmodel::Mod& mod, PositionInfo& positions);
    CombatInfo(const CombatInfo&) = delete;
    CombatInfo& operator=(const CombatInfo&) = delete;

    void setWorld(const staticmodel::World& world) { world_ = &world; }
    void clearWorld() { world_ = nullptr; }
    const staticmodel::World* getWorld() const { return world_; }
    // Set once; a second call is ignored.
    void setEntityInfo(EntityInfo& entityInfo);

    // Weapons of a unit: its own first, then its attached children's in link order.
    // A carried (not attached) child contributes nothing.
    components::RangedWeaponComponent* getRangedWeaponComponent(uint32_t entity) const;
    void getRangedWeaponComponents(uint32_t entity, std::vector<RangedWeaponComponentRef>& out) const;
    // The same without the entities whose weapons are destroyed.
    void getOperationalRangedWeaponComponents(
        uint32_t entity, std::vector<RangedWeaponComponentRef>& out) const;
    int32_t getWeaponCount(uint32_t entity) const;
    // 1 + the highest group; 0 without weapons or when every group is -1.
    int32_t getWeaponGroupCount(uint32_t entity) const;
    void getWeaponsInGroup(uint32_t entity, std::vector<WeaponRef>& out, int32_t group) const;
    // childrenOnly: the attached children's entries instead of the entity's own.
    void getWeaponRefs(uint32_t entity, std::vector<WeaponRef>& out, bool childrenOnly) const;
    const staticmodel::RangedWeaponSpec* getWeaponSpec(const WeaponRef& weapon) const;
    bool hasWeaponFired(const WeaponRef& weapon) const;
    bool hasAnyWeaponFired(uint32_t entity) const;
    // Own entries, then the attached children's, then the parent's; 0 when none matches.
    int32_t getWeaponGroupOf(uint32_t entity, const staticmodel::RangedWeaponSpec* weapon) const;
    const staticmodel::RangedWeaponSpec* getFirstWeaponSpec(uint32_t entity) const;
    bool hasEffectiveRangedWeapon(uint32_t entity) const;
    // The first entry of one of the unit's ranged-weapon components drops bombs from the air.
    bool hasAirBombWeapon(uint32_t entity) const;
    bool hasAntiAircraftWeapon(uint32_t entity) const;
    bool isTargetableWhileOffMap(uint32_t entity) const;
    void getRangedWeaponsByMorphState(uint32_t entity, std::vector<MorphStateWeapons>& out) const;
    // The weapons the unit would have as the blueprint: the blueprint's own and, for
    // each attached child position, those of the blueprint named for that position.
    void getBlueprintRangedWeaponComponents(uint32_t entity, const components::Blueprint& blueprint,
        std::vector<RangedWeaponComponentRef>& out) const;
    const components::RangedWeaponComponent* getBlueprintRangedWeaponComponent(
        uint32_t entity, const components::Blueprint& blueprint) const;

    // Ammunition. False (both outs false) for a weapon that tracks none.
    bool checkAmmo(uint32_t entity, const staticmodel::RangedWeaponSpec& weapon, bool& outOfAmmo,
        bool& cannotFire) const;
    // True when some weapon of the unit tracks ammunition.
    bool getAmmoState(uint32_t entity, bool& outOfAmmo, bool& cannotFire) const;
    bool hasUsableWeapon(uint32_t entity) const;
    bool hasFullIndirectFireWeapon(uint32_t entity) const;

    // Close combat and flanks.
    bool hasCloseWeaponAttacked(uint32_t entity) const;
    bool isMinefield(uint32_t entity) const;
    bool isAffectedByRangedFlankAttacks(uint32_t entity) const;
    bool isAffectedByCloseFlankAttacks(uint32_t entity) const;
    bool hasFlankFlag(uint32_t entity) const;
    bool hasFoughtInCloseCombat(uint32_t entity) const;
    // One of the reaction codes above; attackerHex may be null.
    int32_t getCloseCombatReaction(
        uint32_t defender, uint32_t attacker, const staticmodel::Hex* attackerHex) const;
    // The era's close-combat rules (above these queries) answer the reaction; the
    // composition root links them once. Without them every defender stands.
    using CloseCombatReaction
        = std::function<int32_t(uint32_t defender, uint32_t attacker, const staticmodel::Hex* attackerHex)>;
    void setCloseCombatReaction(CloseCombatReaction reaction);
    // The leader of the unit's side with the best positive quality less distance; the
    // first of equals in store order. hex null: the hex under the unit.
    bool findBestLeader(
        uint32_t entity, const staticmodel::Hex* hex, int32_t& distance, int32_t& quality) const;
    bool canBeOrderedToFace(uint32_t entity) const;

    // Sides.
    bool sideHasElectronicWarfare(uint32_t side) const;

private:
    // Calls f(entity id, component) for the entity's own component and then for
    // each attached child's; stops early when f returns true.
    template <class F> bool forEachComponent(uint32_t entity, bool operationalOnly, F f) const;
    bool isOperational(uint32_t entity) const;
    int32_t ammoItem(uint32_t holder, const staticmodel::RangedWeaponSpec& weapon, bool& hasInventory) const;
    bool hasUsableWeaponWhere(uint32_t entity, bool fullIndirectOnly) const;

    state::EntityManager& entities_;
    components::BlueprintManager& blueprints_;
    const staticmodel::Mod& mod_;
    PositionInfo& positions_;
    const staticmodel::World* world_ = nullptr;
    EntityInfo* entityInfo_ = nullptr;
    CloseCombatReaction closeCombatReaction_;
};

// The translated name of a computer opponent's difficulty; empty for a value
// outside the difficulties.
std::string difficultyName(components::AIDifficulty difficulty);

} // namespace logic
