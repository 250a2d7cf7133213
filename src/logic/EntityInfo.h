// The questions many subsystems ask about a unit as a whole: whether it has acted
// this turn, where its morphs lead and which leader or artillery variant it has,
// what it is called, which troops it is, whether it is carried, whether it can merge
// with another, and the per-side counts behind the losses meters and the scripts.
// Apart from a cache of effective morph types it reads the entity store when asked.
// Built once by the composition root. Its answers are defined by family: turn
// activity, names and carriers here (EntityInfo.cpp), morphs in EntityInfoMorphs.cpp,
// troops and merging in EntityInfoTroops.cpp, sides in EntityInfoSides.cpp.
#pragma once

#include "components/DefenceEnums.h"
#include "components/MorphableComponent.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace components
{
class Blueprint;
class BlueprintManager;
class BehaviourTreeComponent;
class ChildLinksComponent;
class MobilityComponent;
class QualityComponent;
class RangedWeaponComponent;
struct DraftEntity;
} // namespace components
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
class ReplayRecords;
} // namespace state
namespace staticmodel
{
class Mod;
class RangedWeaponSpec;
class SideSpec;
class TransporterSpec;
class World;
} // namespace staticmodel
namespace logic
{

class AnimationTimings;
class CombatInfo;
class PositionInfo;

// Troop categories.
inline constexpr int32_t kTroopInfantry = 0;
inline constexpr int32_t kTroopCavalry = 1;
inline constexpr int32_t kTroopArtillery = 2;
inline constexpr int32_t kTroopOther = 3;

// Turn activity states.
inline constexpr int32_t kNotActed = 0;
inline constexpr int32_t kActedCanFire = 1;
inline constexpr int32_t kDone = 2;

// Animation types whose timings the rules read.
inline constexpr int32_t kAnimationShoot = 3;
inline constexpr int32_t kAnimationMelee = 4;

// A unit that would join another by merging, described before it exists.
struct MergeDescription {
    int32_t troopCategory = kTroopOther;
    int32_t strength = 0;
    const components::RangedWeaponComponent* rangedWeapon = nullptr;
    uint32_t side = 0;
    // The Allegiance record ("n").
    const staticmodel::SideSpec* army = nullptr;
    const components::QualityComponent* quality = nullptr;
    const components::ChildLinksComponent* childLinks = nullptr;
    bool noMorale = false;
    const components::Blueprint* blueprint = nullptr;
};

class EntityInfo
{
public:
    // Subscribes to the events that invalidate the morph-type cache.
    EntityInfo(state::EntityManager& entities, state::ReplayRecords& replay, CombatInfo& combat,
        PositionInfo& positions, const staticmodel::Mod& mod, components::BlueprintManager& blueprints,
        scripting::EventManager& events);
    ~EntityInfo();
    EntityInfo(const EntityInfo&) = delete;
    EntityInfo& operator=(const EntityInfo&) = delete;

    void setWorld(const staticmodel::World& world);
    void clearWorld();
    // What the turn activity asks whether a unit can still fire at something now: the
    // possible orders answer it (they stand above these queries), and the composition
    // root links them once. Without it no unit counts as able to fire.
    void setRangedAttackCheck(std::function<bool(uint32_t entity)> check);
    const staticmodel::World* getWorld() const { return world_; }

    // Turn activity.
    int32_t getTurnActivityState(uint32_t entity) const;
    bool hasActedThisTurn(uint32_t entity) const;
    // The same for a unit whose tree and mobility (null for none) a walk holds already.
    bool hasActedThisTurn(uint32_t entity, const components::BehaviourTreeComponent& tree,
        const components::MobilityComponent* mobility) const;
    bool hasMorphedThisTurn(uint32_t entity) const;
    bool canMakeBombingRuns(uint32_t entity) const;
    bool belongsToPhasingSide(uint32_t entity) const;

    // Morphs and variants; null stands for none.
    // The blueprints of the unit's morph cycle from its next blueprint on; at most
    // 101, with a warning when the walk is cut off.
    std::vector<const components::Blueprint*> getMorphBlueprints(uint32_t entity) const;
    const components::Blueprint* findMorphBlueprintWithFormation(
        uint32_t entity, components::NapoleonicFormation formation) const;
    bool morphCycleHasFormation(uint32_t entity, components::NapoleonicFormation formation) const;
    components::MorphType getEffectiveMorphType(uint32_t entity);
    const components::Blueprint* getLeaderVariantBlueprint(uint32_t entity) const;
    const components::Blueprint* getNonLeaderVariantBlueprint(uint32_t entity) const;
    const components::Blueprint* getArtilleryVariantBlueprint(uint32_t entity) const;
    const components::Blueprint* getNonArtilleryVariantBlueprint(uint32_t entity) const;
    const components::Blueprint* getVariantBlueprint(
        const components::Blueprint& blueprint, bool leader, bool artillery) const;
    const components::Blueprint* getDefaultVariantBlueprint(const components::Blueprint& blueprint) const;
    bool anyEntityHasArtilleryVariant() const;
    bool isLimberedArtillery(uint32_t entity) const;

    // Names.
    std::string getDescriptiveName(uint32_t entity) const;
    std::string getLocalisedName(uint32_t entity) const;
    std::string describeEntity(uint32_t entity) const;

    // Carriers, children and leaders.
    uint32_t getAttachedParentOrSelf(uint32_t entity) const;
    bool isCarriedByAirborneTransport(uint32_t entity) const;
    const staticmodel::TransporterSpec* getCarrierTransporterSpec(uint32_t entity, uint32_t& carrier) const;
    // The first attached child with the weapon; 0xFFFFFFFF when none.
    uint32_t findChildWithWeapon(
        uint32_t entity, const staticmodel::RangedWeaponSpec* weapon, int32_t& position) const;
    bool hasAttachedLeader(uint32_t entity) const;
    bool carriesLeader(uint32_t entity) const;
    bool carriesArtillery(uint32_t entity) const;

    // Troops and morale.
    int32_t getTroopCategory(uint32_t entity) const;
    int32_t getTroopCategoryOfComponents(const components::DraftEntity& components) const;
    bool isMoraleBlocked(uint32_t entity) const;
    bool hasNoMoralePoints(uint32_t entity) const;

    // Merging two depleted units of the same kind and side into one.
    bool isBelowMergeStrength(uint32_t entity) const;
    // Whether a can merge into b.
    bool canMerge(uint32_t a, uint32_t b) const;
    bool canMergeWith(const MergeDescription& description, uint32_t c) const;

    // Presentation timings that enter the rules.
    // Radians a second: 2pi/3 for a symbol; else by the first model of the entity and
    // its attached children, 3 x 2pi / its standing frames (pi/6 without any); 0
    // without a model.
    float getTurnAngleStep(uint32_t entity) const;
    // The standing frames of the entity's own model in the art catalogue; 0 without.
    int getStandingFrameCount(uint32_t entity) const;
    float getAnimationDuration(uint32_t entity, int32_t animationType, float& eventTime) const;
    // Who answers getAnimationDuration and getStandingFrameCount; without one every
    // animation lasts 0 s and no model has standing frames. Not owned.
    void setAnimationTimings(const AnimationTimings* timings) { animationTimings_ = timings; }

    // Sides.
    float getSideLossesCount(uint32_t side) const;
    float getSideLossesVictoryPoints(uint32_t side) const;
    int32_t getSideInitialUnitCount(uint32_t side) const;
    int32_t getSideSpawnedUnitCount(uint32_t side) const;
    void getSidesInTurnOrder(std::vector<uint32_t>& out) const;

private:
    // Walks the morph cycle from the unit's next blueprint, calling f for each
    // blueprint until f returns true; at most 100 steps past the first.
    template <class F> void walkMorphCycle(uint32_t entity, F f) const;
    const components::Blueprint* blueprintNamed(const std::string& name) const;
    std::string currentBlueprintName(uint32_t entity) const;
    int32_t troopCategoryOf(
        const components::Component* napoleonic, const components::Component* ancient) const;
    // Whether the off-map adjustments of the unit counts are skipped for the side.
    bool sideHasCountedUnitsOnMap(uint32_t side) const;
    bool hasPossibleRangedAttack(uint32_t entity) const;
    void forget(uint32_t entity) { morphTypes_.erase(entity); }

    state::EntityManager& entities_;
    state::ReplayRecords& replay_;
    CombatInfo& combat_;
    PositionInfo& positions_;
    const staticmodel::Mod& mod_;
    components::BlueprintManager& blueprints_;
    scripting::EventManager& events_;
    const staticmodel::World* world_ = nullptr;
    std::function<bool(uint32_t entity)> rangedAttackCheck_;
    const AnimationTimings* animationTimings_ = nullptr;
    std::map<uint32_t, components::MorphType> morphTypes_;
};

} // namespace logic
