// The fire-team rules of ranged fire, for defenders with a SpaceDefence
// component while the mod's "fireTeamCombat" is on. Each attack hits when a
// D10 does not exceed the hit ability (a base skill plus named modifiers);
// hits on armoured targets then glance or penetrate against the armour of the
// struck sector, hits on other targets face a save, and the weapon's strength
// or armour piercing decides between destroying a strength point and
// suppressing the target. Building one draws nothing; resolve rolls the dice,
// writes the combat report and the game log's dice records, and spreads blasts.
#pragma once

#include "gamerules/RangedCombat.h"
#include "t2d/utils/Geometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace components
{
class RangedWeaponComponent;
}
namespace replay
{
class GameLogWriter;
}
namespace scripting
{
class EventManager;
}
namespace staticmodel
{
class Hex;
}
namespace state
{
class ReplayRecords;
}

namespace gamerules
{

enum class ModernRangedModifier : int32_t {
    Rangefinder,
    Cautious,
    Range,
    MovedNoStabiliser,
    MovedStabiliser1,
    MovedStabiliser2,
    MovedOverworked,
    AttackerElite,
    AttackerVeteran,
    AttackerGreen,
    DefenderElite,
    DefenderVeteran,
    DefenderGreen,
    DefenderUphillOrCover,
    IndirectTargetVisible,
    IndirectTargetNotVisible,
    LowAmmo,
    AttackerTrained,
    DefenderTrained,
    Smoke,
    Smart,
    ElectronicCountermeasures,
    COUNT
};
inline constexpr std::array<const char*, 22> kModernRangedModifierNames = { "Rangefinder", "Cautious",
    "Range", "MovedNoStabiliser", "MovedStabiliser1", "MovedStabiliser2", "MovedOverworked", "AttackerElite",
    "AttackerVeteran", "AttackerGreen", "DefenderElite", "DefenderVeteran", "DefenderGreen",
    "DefenderUphillOrCover", "IndirectTargetVisible", "IndirectTargetNotVisible", "LowAmmo",
    "AttackerTrained", "DefenderTrained", "Smoke", "Smart", "ElectronicCountermeasures" };

// How the attacker's ammunition is judged: from its inventory, not at all, or as low.
enum class AmmoMode : int32_t { CheckInventory, NoCheck, Low };

// What the fire-team rules read besides the parties. replay may be null (no
// recorded facing or advance record).
struct ModernRules {
    const staticmodel::World& world;
    state::EntityManager& entities;
    logic::CombatInfo& combat;
    logic::PositionInfo& positions;
    const staticmodel::Mod& mod;
    logic::EntityInfo& entityInfo;
    const state::ReplayRecords* replay = nullptr;
};

// What a resolution draws from and reports to; gameLog may be null, and so
// may recorder (where an attacker that may advance after an assault is kept).
struct ModernDice {
    scripting::EventManager& events;
    Die& die;
    replay::GameLogWriter* gameLog = nullptr;
    state::ReplayRecords* recorder = nullptr;
};

// The outcome of one resolved attack besides "destroyed".
struct ModernOutcome {
    AttackSector sector = AttackSector::Front;
    bool notVisible = false;
    bool missed = false;
    // Strength before minus strength after.
    float strengthLost = 0.0f;
};

class ModernCombat : public RangedCombat
{
public:
    struct Modifier {
        ModernRangedModifier type;
        int32_t value;
        friend bool operator==(const Modifier&, const Modifier&) = default;
    };

    // attackerHex: where the attacker fires from (null: off the map); a hex
    // other than its own evaluates an attack from there. replacement: a ranged
    // weapon component standing for the firer's own; null for its own.
    ModernCombat(uint32_t attacker, uint32_t firer, uint32_t target, int32_t weaponIndex,
        const ModernRules& rules, const staticmodel::Hex* attackerHex,
        const components::RangedWeaponComponent* replacement, AmmoMode ammo);
    // From the attacker's current hex with the firer's own weapons.
    ModernCombat(uint32_t attacker, uint32_t firer, uint32_t target, int32_t weaponIndex,
        const ModernRules& rules, AmmoMode ammo);

    // Rolls one attack from the attacker's current hex, takes the losses,
    // suppresses, reports and, for a primary attack (blastDistance 0), spreads
    // the blast. True when the target's strength reached 0.
    static bool resolve(uint32_t attacker, uint32_t firer, uint32_t target, int32_t weaponIndex,
        const ModernRules& rules, const ModernDice& dice, const t2d::utils::Vec3& impact,
        int32_t blastDistance, bool lowAmmo, std::vector<uint32_t>& struck, ModernOutcome& outcome);
    // Spreads the weapon's blast around centre (the target's hex, or the hex
    // attacked when target is -1): units near it are struck by chance, in
    // ascending id, never those of the attacker's side.
    static void resolveBlast(uint32_t attacker, uint32_t firer, int32_t target, int32_t weaponIndex,
        const staticmodel::Hex& centre, const ModernRules& rules, const ModernDice& dice,
        const t2d::utils::Vec3& impact, std::vector<uint32_t>& struck);
    // Suppresses the target unless its HitPoints "zoc" is clear: Suppressed and
    // Cautious, each raised as BuffAdded when new.
    static void suppress(
        uint32_t attacker, uint32_t target, state::EntityManager& entities, scripting::EventManager& events);

    float getResult() const override { return expectedLosses_; }
    // This combat's no-loss chance times those of the other weapons of its group.
    float getFollowUpFactor(state::EntityManager& entities, const staticmodel::Mod& mod,
        logic::CombatInfo& combat, logic::PositionInfo& positions, const staticmodel::World& world,
        const staticmodel::RangedWeaponSpec& weapon, logic::EntityInfo& entityInfo) const override;
    float getFollowUpFactor(const ModernRules& rules) const;
    // The combats of the unfired weapons that fire with this one (same group,
    // on the attacker and its attached children).
    void collectGroupCombats(std::vector<ModernCombat>& out, const ModernRules& rules) const;

    const staticmodel::RangedWeaponSpec* getWeaponSpec() const { return weaponSpec_; }
    uint32_t getAttackerId() const { return attacker_; }
    uint32_t getDefenderId() const { return target_; }
    float getNoLossChance() const { return noLossChance_; }
    float getReportedNoLossChance() const { return reportedNoLossChance_; }
    float getSuppressOnlyChance() const { return suppressOnlyChance_; }

    const std::vector<Modifier>& getModifiers() const { return modifiers_; }
    int32_t getRange() const { return range_; }
    bool isTargetArmoured() const { return targetArmoured_; }
    int32_t getAttacks() const { return attacks_; }
    int32_t getAttacksLostToMoving() const { return attacksLostToMoving_; }
    int32_t getWeaponStrength() const { return weaponStrength_; }
    int32_t getArmourValue() const { return armourValue_; }
    float getPenetrateChance() const { return penetrateChance_; }
    float getDestroyChance() const { return destroyChance_; }
    float getSuppressChance() const { return suppressChance_; }
    float getHitChance() const { return hitChance_; }
    AttackSector getAttackSector() const { return attackSector_; }
    bool usedHeatArmour() const { return heat_; }
    int32_t getBaseSkill() const { return baseSkill_; }
    int32_t getModifierTotal() const { return modifierTotal_; }
    int32_t getHitAbility() const { return hitAbility_; }
    int32_t getSaveValue() const { return saveValue_; }
    bool isGuaranteed() const { return guaranteed_; }
    bool hasMoved() const { return moved_; }
    bool isNotVisibleIndirect() const { return notVisibleIndirect_; }
    bool crossesSmoke() const { return smoke_; }
    // The attack is a close assault on an adjacent armoured target.
    bool isCloseAssault() const { return closeAssault_; }

private:
    void build(const ModernRules& rules, const staticmodel::Hex* attackerHex,
        const components::RangedWeaponComponent* replacement, AmmoMode ammo);
    void add(ModernRangedModifier type, int32_t value) { modifiers_.push_back({ type, value }); }
    void estimateCloseAssault(const ModernRules& rules, int32_t closeAssaultValue);
    void estimateArmour(const ModernRules& rules);
    void estimateSave(const ModernRules& rules, const staticmodel::Hex* targetHex);
    void estimateLosses(const ModernRules& rules);

    std::vector<Modifier> modifiers_;
    int32_t range_ = 1;
    bool targetArmoured_ = false;
    int32_t attacks_ = 0;
    int32_t attackerModels_ = 0;
    int32_t weaponStrength_ = 0;
    int32_t armourValue_ = 0;
    float penetrateChance_ = 0.0f;
    float destroyChance_ = 0.0f;
    float expectedLosses_ = 0.0f;
    AttackSector attackSector_ = AttackSector::Front;
    bool heat_ = false;
    int32_t baseSkill_ = 0;
    int32_t modifierTotal_ = 0;
    int32_t hitAbility_ = 0;
    int32_t saveValue_ = 0;
    const staticmodel::RangedWeaponSpec* weaponSpec_ = nullptr;
    uint32_t attacker_;
    uint32_t firer_;
    uint32_t target_;
    bool attackerSingleModel_ = false;
    bool guaranteed_ = false;
    int32_t attacksLostToMoving_ = 0;
    int32_t weaponIndex_;
    float noLossChance_ = 1.0f;
    bool moved_ = false;
    float hitChance_ = 0.0f;
    bool notVisibleIndirect_ = false;
    float suppressChance_ = 0.0f;
    float suppressOnlyChance_ = 0.0f;
    float reportedNoLossChance_ = 0.0f;
    bool smoke_ = false;
    bool closeAssault_ = false;
    bool turned_ = false;
};

// The lower-case words of a modifier's name ("moved no stabiliser").
std::string modernModifierWords(ModernRangedModifier type);
// The expectation of min(X, cap) for X binomial(n, p).
float expectedCappedBinomial(int32_t n, float p, int32_t cap);

} // namespace gamerules
