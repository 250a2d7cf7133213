// The rule data of the mod: switches, costs, army sizes, limits and the
// modifier tables that combat and morale read. Filled by the mod reader;
// rules, orders and the computer opponent read it.
#pragma once

#include <cstdint>
#include <memory>

namespace gamerules
{
class AncientCloseModifiers;
class LeadershipModifiers;
class NapoleonicCloseModifiers;
class NapoleonicMoraleModifiers;
class NapoleonicRangedModifiers;
class TankModifiers;
} // namespace gamerules

namespace staticmodel
{

class AncientTroopList;
class NapoleonicTroopList;

struct ModRules {
    ModRules();
    ~ModRules();
    ModRules(ModRules&&) noexcept;
    ModRules& operator=(ModRules&&) noexcept;

    // Each table exists only on a loaded mod.
    std::unique_ptr<gamerules::TankModifiers> tankModifiers;
    std::unique_ptr<gamerules::NapoleonicRangedModifiers> napoleonicRangedModifiers;
    std::unique_ptr<gamerules::NapoleonicCloseModifiers> napoleonicCloseModifiers;
    std::unique_ptr<gamerules::AncientCloseModifiers> ancientCloseModifiers;
    std::unique_ptr<gamerules::LeadershipModifiers> leadershipModifiers;
    std::unique_ptr<gamerules::NapoleonicMoraleModifiers> napoleonicMoraleModifiers;
    std::unique_ptr<NapoleonicTroopList> napoleonicTroops;
    std::unique_ptr<AncientTroopList> ancientTroops;

    float hillHeight = 0.0f;
    float physicsGroundScale = 0.0f;
    float accelerationDueToGravity = 0.0f;
    int32_t strategicEnemyDistance = 4;
    bool actionPoints = false;
    bool hillsEndMovement = false;
    bool unitsBecomeDisrupted = false;
    float uphillCost = 0.0f;
    float downhillCost = 0.0f;
    bool mixedWeaponGroups = false;
    bool usesCautious = false;
    bool usesSuppressed = false;
    int32_t longRangeCutoff = 1024;
    bool usesDeployment = false;
    bool restrictedChargeMoves = false;
    bool fireTeamCombat = false;
    bool autoSelectRangedWeapon = false;
    int32_t minArmySize = 50;
    int32_t maxArmySize = 200;
    int32_t armySizeIncrement = 25;
    int32_t defaultArmySize = 200;
    int32_t maxMergeHPInfantry = 0;
    int32_t maxMergeHPCavalry = 0;
    int32_t maxMergeHPArtillery = 0;
    int32_t minElevation = 0;
    int32_t offMapSurfaceUnitRange = 3;
    bool indirectFireRequiresObserver = false;
    float overwatchProbabilityThreshold = 0.25f;
    bool use3DLineOfSight = false;
    bool hideEnemyQuality = false;
    bool hideEnemyAmmo = false;
    bool hideEnemyCautiousSuppressed = false;
    bool vpBasedScoreTally = false;
};

} // namespace staticmodel
