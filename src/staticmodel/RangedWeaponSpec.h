// The ranged side of a weapon file in "data/weapons/": its attacks by formation,
// ammunition, projectile, anti-aircraft abilities, sounds and effects. Built and
// kept by the WeaponSpecManager; combat rules, weapon systems and drawing read it.
#pragma once

#include "staticmodel/RangedWeaponAttack.h"
#include "t2d/utils/InternedString.h"

#include <array>
#include <cstdint>
#include <map>
#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace staticmodel
{

// The values index kIndirectFireTypeNames, so both must change together. The first value is also
// what an unknown name reads as, so it has to be the harmless one.
enum class IndirectFireType : int32_t { None, OverUnits, OverEverything };
inline constexpr std::array<const char*, 3> kIndirectFireTypeNames
    = { "None", "OverUnits", "OverEverything" };

// Tied to kBlastNames by position: "Large" stands at index 2 there and so becomes Blast::Large. A
// new value needs a name at the same place and, if it reaches beyond its target, a case in
// blastRadius.
enum class Blast : int32_t { None, Small, Large, Massive, Apocalyptic };
inline constexpr std::array<const char*, 5> kBlastNames
    = { "None", "Small", "Large", "Massive", "Apocalyptic" };

// The fields are filled during construction and have no setters, so a finished weapon can be read
// freely. References and pointers from the getters refer to its own members and last as long as it
// does.
class RangedWeaponSpec
{
public:
    // root: the weapon file's document. A weapon without attacks (or without a
    // projectile) is built invalid; quiet silences the messages about "attacks".
    // Throws ModDataError for a key of the wrong type.
    RangedWeaponSpec(const rapidjson::Value& root, const std::string& name, bool quiet);

    // The hexes a blast reaches beyond its target: 1 Large, 2 Massive, 3 Apocalyptic, else 0.
    static int32_t blastRadius(Blast blast);

    // Formation 0's attack, else the one of the lowest formation, else null.
    const RangedWeaponAttack* getDefaultAttack() const;
    // Null when the formation has no attack.
    const RangedWeaponAttack* getAttack(int32_t formation) const;
    // Keyed by formation in ascending order; empty for a spawning weapon.
    const std::map<int32_t, RangedWeaponAttack>& getAttacks() const { return attacks_; }
    // To be asked before the other values are relied on. An invalid weapon may have stopped
    // reading early, with most fields still at their initial values.
    bool isValid() const { return valid_; }

    const std::string& getName() const { return name_; }
    const std::string& getProjectile() const { return projectile_; }
    // The weapon's name when the file gives none. It stays empty if the constructor stopped at the
    // attacks, because the fallback comes later.
    const std::string& getDisplayName() const { return displayName_; }
    const std::string& getHelpIcon() const { return helpIcon_; }
    const std::string& getButtonImage() const { return buttonImage_; }
    const std::string& getSharedAmmo() const { return sharedAmmo_; }
    const std::vector<t2d::utils::InternedString>& getSoundShoot() const { return soundShoot_; }
    const std::vector<t2d::utils::InternedString>& getSoundHitSoft() const { return soundHitSoft_; }
    const std::vector<t2d::utils::InternedString>& getSoundHitArmoured() const { return soundHitArmoured_; }
    // Over all attacks.
    int32_t getMinRange() const { return minRange_; }
    // Counts table length, not effect: a table that ends in zeros still extends it. It is 0 for a
    // spawning weapon.
    int32_t getMaxRange() const { return maxRange_; }
    bool isAirBomb() const { return airBomb_; }
    // Keeps its default-constructed value when the file names no flash.
    t2d::utils::InternedString getMuzzleFlashName() const { return muzzleFlashName_; }
    float getMuzzleFlashEmitterScale() const { return muzzleFlashEmitterScale_; }
    int32_t getMuzzleFlashReleaseFrame() const { return muzzleFlashReleaseFrame_; }
    // None also stands for a name that is not in the table.
    IndirectFireType getIndirectFire() const { return indirectFire_; }
    int32_t getRateOfFire() const { return rateOfFire_; }
    // Defaults to 1 on its own and does not follow the other rate: a file with only "rateoffire" 3
    // gives 3 and 1.
    int32_t getMovingRateOfFire() const { return movingRateOfFire_; }
    int32_t getArmourPiercing() const { return armourPiercing_; }
    bool isRending() const { return rending_; }
    bool isOrdnance() const { return ordnance_; }
    bool isPrimary() const { return primary_; }
    // True means that no attacks were read, so getDefaultAttack returns null.
    bool isSpawning() const { return spawning_; }
    Blast getBlast() const { return blast_; }
    bool isHeavyBeam() const { return heavyBeam_; }
    const std::string& getAnimHitSoft() const { return animHitSoft_; }
    const std::string& getAnimHitArmoured() const { return animHitArmoured_; }
    float getProjectileSpeed() const { return projectileSpeed_; }
    bool isGuided() const { return guided_; }
    bool isHighAngle() const { return highAngle_; }
    const std::string& getPostAttackBlueprint() const { return postAttackBlueprint_; }
    bool hitsInstantly() const { return hitInstantly_; }
    // -1: unlimited.
    int32_t getMaxAmmoLevel() const { return maxAmmoLevel_; }
    // Like noFireWithoutAmmo, true only if the file also has "maxammolevel".
    bool noAmmoRecovery() const { return noAmmoRecovery_; }
    bool noFireWithoutAmmo() const { return noFireWithoutAmmo_; }
    // True once one attack has a table entry above the no-effect threshold, against either kind of
    // target.
    bool hasEffectiveAttack() const { return effectiveAttack_; }
    // 0 when the key is missing; the range and the four target flags below then keep their initial
    // values too.
    int32_t getAntiAircraftEffectiveness() const { return antiAircraftEffectiveness_; }
    // Stays 0 unless the effectiveness is at least 1.
    int32_t getAntiAircraftRange() const { return antiAircraftRange_; }
    bool antiAircraftFixedWing() const { return antiAircraftFixedWing_; }
    bool antiAircraftRotorcraft() const { return antiAircraftRotorcraft_; }
    bool antiAircraftDroneFixedWing() const { return antiAircraftDroneFixedWing_; }
    bool antiAircraftDroneRotorcraft() const { return antiAircraftDroneRotorcraft_; }
    // Read whether or not the weapon has an anti-aircraft effectiveness, unlike the four flags
    // before it, so it says nothing about the ability itself.
    bool antiAircraftNonPhasingOnly() const { return antiAircraftNonPhasingOnly_; }
    bool noRangeModifiers() const { return noRangeModifiers_; }
    bool isHeat() const { return heat_; }
    bool isTandem() const { return tandem_; }
    bool isTopAttack() const { return topAttack_; }
    bool isSmart() const { return smart_; }
    bool targetsAirOnly() const { return targetsAirOnly_; }
    bool isLoiteringMunition() const { return loiteringMunition_; }

private:
    // False when the weapon is invalid and nothing more is to be read.
    bool readAttacks(const rapidjson::Value& root, bool quiet);
    // Holds the keys that depend on another key being present: the ammunition flags on the limit,
    // the anti-aircraft values on the effectiveness.
    void readAmmoAndAntiAircraft(const rapidjson::Value& root);

    std::string name_;
    std::string projectile_;
    std::string displayName_;
    std::string helpIcon_;
    std::string buttonImage_;
    std::string sharedAmmo_;
    std::vector<t2d::utils::InternedString> soundShoot_;
    std::vector<t2d::utils::InternedString> soundHitSoft_;
    std::vector<t2d::utils::InternedString> soundHitArmoured_;
    // These zeros last only for a weapon whose "attacks" are not read as an array; otherwise
    // readAttacks sets both limits anew.
    int32_t minRange_ = 0;
    int32_t maxRange_ = 0;
    // Ordered, so that the default attack is the same everywhere.
    std::map<int32_t, RangedWeaponAttack> attacks_;
    bool airBomb_ = false;
    t2d::utils::InternedString muzzleFlashName_;
    // This initial value is also the default for a missing key, since the constructor passes the
    // field as its own fallback. The same holds for the release frame, rate of fire, armour
    // piercing, projectile speed and ammunition limit.
    float muzzleFlashEmitterScale_ = 1.0f;
    int32_t muzzleFlashReleaseFrame_ = 0;
    // Starts true and is only ever cleared, so a failure noted while reading the attacks outlasts
    // the later checks.
    bool valid_ = true;
    IndirectFireType indirectFire_ = IndirectFireType::None;
    int32_t rateOfFire_ = 1;
    int32_t movingRateOfFire_ = 1;
    int32_t armourPiercing_ = 0;
    bool rending_ = false;
    bool ordnance_ = false;
    bool primary_ = false;
    bool spawning_ = false;
    Blast blast_ = Blast::None;
    bool heavyBeam_ = false;
    std::string animHitSoft_;
    std::string animHitArmoured_;
    float projectileSpeed_ = 30.0f;
    bool guided_ = false;
    bool highAngle_ = false;
    std::string postAttackBlueprint_;
    bool hitInstantly_ = false;
    int32_t maxAmmoLevel_ = -1;
    bool noAmmoRecovery_ = false;
    bool noFireWithoutAmmo_ = false;
    bool effectiveAttack_ = false;
    int32_t antiAircraftEffectiveness_ = 0;
    int32_t antiAircraftRange_ = 0;
    // False holds for a weapon without an effectiveness. When that key is present, the reader's
    // own default for this flag and the next is true.
    bool antiAircraftFixedWing_ = false;
    bool antiAircraftRotorcraft_ = false;
    bool antiAircraftDroneFixedWing_ = false;
    bool antiAircraftDroneRotorcraft_ = false;
    bool antiAircraftNonPhasingOnly_ = false;
    bool noRangeModifiers_ = false;
    bool heat_ = false;
    bool tandem_ = false;
    bool topAttack_ = false;
    bool smart_ = false;
    bool targetsAirOnly_ = false;
    bool loiteringMunition_ = false;
};

} // namespace staticmodel
