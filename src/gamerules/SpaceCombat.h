// The space-era rules of ranged fire, for defenders with a SpaceDefence component
// while the mod's "fireTeamCombat" is off: every model of the attacker fires the
// weapon's rate of fire, each shot rolls a six-sided die against the ballistic
// skill, then wounds against toughness with one save (armour, cover or
// invulnerable), or penetrates the armour of the struck side with a cover or
// invulnerable save. Building one draws nothing and gives the expected losses
// and the chance of no loss; resolve rolls the dice, takes the losses, applies
// the vehicle damage buffs, spreads blasts and reports the dice to the event log.
#pragma once

#include "gamerules/RangedCombat.h"
#include "t2d/utils/Geometry.h"

#include <cstdint>
#include <vector>

namespace components
{
class RangedWeaponComponent;
}
namespace core
{
class PlayerManager;
}
namespace scripting
{
class EventManager;
}
namespace staticmodel
{
class Hex;
}

namespace gamerules
{

class RerollProbabilities;
struct EventReport;

enum class SaveType : int32_t { Armour, Cover, Invulnerable };

// "Front", "Flank", "Rear" and "Armour", "Cover", "Invulnerable"; "" outside them.
const char* attackSectorName(AttackSector sector);
const char* saveTypeName(SaveType type);

class SpaceCombat : public RangedCombat
{
public:
    // attackerHex: where the attacker fires from (null: off the map). A hex other
    // than its own counts as moving fire for an attacker with a Mobility
    // component. weapons: the firer's own component when null.
    SpaceCombat(uint32_t attacker, uint32_t firer, uint32_t target, int32_t weaponIndex,
        const staticmodel::World& world, state::EntityManager& entities, const staticmodel::Hex* attackerHex,
        logic::CombatInfo& combat, logic::PositionInfo& positions, const staticmodel::Mod& mod,
        const components::RangedWeaponComponent* weapons = nullptr);
    // From the attacker's current hex.
    SpaceCombat(uint32_t attacker, uint32_t firer, uint32_t target, int32_t weaponIndex,
        const staticmodel::World& world, state::EntityManager& entities, logic::CombatInfo& combat,
        logic::PositionInfo& positions, const staticmodel::Mod& mod,
        const components::RangedWeaponComponent* weapons = nullptr);

    // Rolls the attack from the attacker's current hex, takes the losses from the
    // target and, unless secondary, strikes the units a blast reaches (their ids
    // in blastVictims, their Hit events raised here). True when the target's hit
    // points reached 0. hit: where the shot landed.
    static bool resolve(uint32_t attacker, uint32_t firer, uint32_t target, int32_t weaponIndex,
        const staticmodel::World& world, state::EntityManager& entities, const t2d::utils::Vec3& hit,
        logic::CombatInfo& combat, logic::PositionInfo& positions, int32_t& attackSector, bool& indirectFire,
        bool& missed, scripting::EventManager& events, bool secondary, std::vector<uint32_t>& blastVictims,
        const core::PlayerManager& players, const staticmodel::Mod& mod, Die& die);

    // The dice against a target that is not armoured / armoured, and the blast
    // after a primary resolution. Each sends its account of the dice as a report.
    static bool resolveVsToughness(const SpaceCombat& combat, state::EntityManager& entities,
        int32_t& attackSector, bool& missed, scripting::EventManager& events,
        const core::PlayerManager& players, Die& die);
    static bool resolveVsArmour(const SpaceCombat& combat, state::EntityManager& entities,
        int32_t& attackSector, bool& missed, scripting::EventManager& events,
        const core::PlayerManager& players, const staticmodel::Mod& mod, Die& die);
    static void resolveBlast(const SpaceCombat& primary, const staticmodel::World& world,
        state::EntityManager& entities, const t2d::utils::Vec3& hit, logic::CombatInfo& combat,
        logic::PositionInfo& positions, scripting::EventManager& events, std::vector<uint32_t>& blastVictims,
        const core::PlayerManager& players, const staticmodel::Mod& mod, Die& die);

    // Front when the attacker's hex centre lies within 60 degrees of the facing
    // (seen from just ahead of the target's centre), Flank within 120 degrees
    // (seen from just behind it), else Rear. facing: a unit vector.
    static AttackSector computeAttackSector(
        const staticmodel::Hex& targetHex, t2d::utils::Vec2 facing, const staticmodel::Hex& attackerHex);

    // Appends one combat for every other weapon of this weapon's group on the
    // attacker and its attached children that can still fire.
    void collectGroupCombats(std::vector<SpaceCombat>& out, state::EntityManager& entities,
        const staticmodel::World& world, logic::CombatInfo& combat, logic::PositionInfo& positions,
        const staticmodel::Mod& mod) const;

    float getResult() const override { return expectedLosses_; }
    float getNoLossChance() const { return noLossChance_; }

    uint32_t getAttackerId() const { return attacker_; }
    uint32_t getFirerId() const { return firer_; }
    uint32_t getDefenderId() const { return target_; }
    int32_t getWeaponIndex() const { return weaponIndex_; }
    const staticmodel::RangedWeaponSpec* getWeaponSpec() const { return weaponSpec_; }
    AttackSector getAttackSector() const { return attackSector_; }
    int32_t getCoverSave() const { return coverSave_; }

    int32_t getRange() const { return range_; }
    bool isTargetArmoured() const { return targetArmoured_; }
    int32_t getStrength() const { return strength_; }
    int32_t getShots() const { return shots_; }
    int32_t getShotsLostToMoving() const { return shotsLostToMoving_; }
    int32_t getAttackerModels() const { return attackerModels_; }
    int32_t getArmourValue() const { return armourValue_; }
    int32_t getToughness() const { return toughness_; }
    float getPenetrationChance() const { return penetrationChance_; }
    int32_t getWoundRoll() const { return woundRoll_; }
    int32_t getArmourSave() const { return armourSave_; }
    bool doesArmourSaveApply() const { return armourSaveApplies_; }
    int32_t getInvulnerableSave() const { return invulnerableSave_; }
    SaveType getSaveType() const { return saveType_; }
    int32_t getSaveRoll() const { return saveRoll_; }
    float getLossChancePerShot() const { return lossChancePerShot_; }
    int32_t getBaseSkill() const { return baseSkill_; }
    int32_t getSkill() const { return skill_; }
    bool isGuaranteed() const { return guaranteed_; }
    bool isAttackerSingleModel() const { return attackerSingleModel_; }
    bool isTargetSuperHeavy() const { return targetSuperHeavy_; }
    int32_t getCautiousModifier() const { return cautiousModifier_; }
    int32_t getQualityModifier() const { return qualityModifier_; }
    int32_t getLongRangeModifier() const { return longRangeModifier_; }

private:
    void build(const staticmodel::World& world, state::EntityManager& entities,
        const staticmodel::Hex* attackerHex, logic::CombatInfo& combat, logic::PositionInfo& positions,
        const staticmodel::Mod& mod, const components::RangedWeaponComponent* weapons);
    void prepare(const staticmodel::World& world, state::EntityManager& entities,
        const staticmodel::Hex* attackerHex, logic::PositionInfo& positions, const staticmodel::Mod& mod,
        const components::RangedWeaponComponent& weapons, bool& moved);
    void estimateVsToughness(state::EntityManager& entities, logic::PositionInfo& positions, bool moved);
    void estimateVsArmour(state::EntityManager& entities, const staticmodel::Hex* attackerHex,
        logic::CombatInfo& combat, logic::PositionInfo& positions, bool moved);
    void finishEstimate();
    // Rolls every shot to hit; appends the hits line to the report.
    int32_t rollToHit(int32_t bonus, EventReport& report, Die& die) const;

    int32_t range_ = 1;
    bool targetArmoured_ = false;
    int32_t strength_ = 0;
    int32_t shots_ = 0;
    int32_t attackerModels_ = 0;
    int32_t armourValue_ = 0;
    int32_t toughness_ = 0;
    float penetrationChance_ = 0;
    int32_t woundRoll_ = 4;
    int32_t armourSave_ = 0;
    int32_t invulnerableSave_ = 0;
    int32_t coverSave_ = 0;
    bool armourSaveApplies_ = false;
    float lossChancePerShot_ = 0;
    float expectedLosses_ = 0;
    AttackSector attackSector_ = AttackSector::Front;
    int32_t baseSkill_ = 0;
    int32_t skill_ = 0;
    const staticmodel::RangedWeaponSpec* weaponSpec_ = nullptr;
    uint32_t attacker_;
    uint32_t firer_;
    uint32_t target_;
    bool attackerSingleModel_ = false;
    SaveType saveType_ = SaveType::Armour;
    int32_t saveRoll_ = 0;
    // The chosen save was 1 and counts as 2.
    bool saveRaised_ = false;
    bool guaranteed_ = false;
    int32_t shotsLostToMoving_ = 0;
    int32_t weaponIndex_;
    bool targetSuperHeavy_ = false;
    float noLossChance_ = 1.0f;
    int32_t cautiousModifier_ = 0;
    int32_t qualityModifier_ = 0;
    int32_t longRangeModifier_ = 0;
    const RerollProbabilities* rerollTable_ = nullptr;
    uint32_t rerollFaces_ = 0;
};

} // namespace gamerules
