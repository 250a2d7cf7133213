/*
 * Turns a weapon file into a set of fields that are read through getters. The constructor first
 * settles whether the weapon spawns, then reads the attacks and their overall ranges, and then the
 * remaining keys, some of which count only together with another key. Structural gaps, such as
 * missing attacks or a missing projectile, clear the valid flag, and the object still exists.
 * Queries for an attack go to a map ordered by formation.
 */
#include "staticmodel/RangedWeaponSpec.h"

#include "t2d/utils/JsonReaders.h"
#include "t2d/utils/ModDataError.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <climits>
#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

// The position of the name in the table is cast straight to the enum, so the names must stand in
// the order of the enum's values, which have to count up from 0.
template <typename Enum, size_t N>
Enum readEnum(const rapidjson::Value& root, const char* key, const std::array<const char*, N>& names)
{
    // A name outside the table reads as the first value, without a message.
    const EnumMember member = readEnumMember(root, key, names, "");
    return static_cast<Enum>(member.index < 0 ? 0 : member.index);
}

} // namespace

RangedWeaponSpec::RangedWeaponSpec(const rapidjson::Value& root, const std::string& name, bool quiet)
    : name_(name)
{
    using t2d::utils::getJsonString;
    using t2d::utils::getJsonTrue;

    // A spawning weapon places blueprints instead of shooting, so it needs no attacks.
    spawning_ = t2d::utils::getJsonBool(root, "spawning", false);
    // A spawning weapon skips readAttacks altogether, so it has no attacks even if the file lists
    // some, and its ranges stay 0. When the reading fails, the constructor leaves here and all
    // later fields keep their initial values, the display name included.
    if (!spawning_ && !readAttacks(root, quiet))
        return;
    airBomb_ = t2d::utils::getJsonBool(root, "airbomb", false);
    projectile_ = getJsonString(root, "projectile");
    displayName_ = getJsonString(root, "displayname");
    helpIcon_ = getJsonString(root, "helpicon");
    buttonImage_ = getJsonString(root, "buttonimage");
    sharedAmmo_ = getJsonString(root, "shared-ammo");
    t2d::utils::readInternedStringArrayMember(root, "soundshoot", soundShoot_);
    t2d::utils::readInternedStringArrayMember(root, "soundhitarmoured", soundHitArmoured_);
    t2d::utils::readInternedStringArrayMember(root, "soundhitsoft", soundHitSoft_);
    if (findMember(root, "muzzle-flash-name"))
        muzzleFlashName_ = t2d::utils::internString(requireString(root, "muzzle-flash-name", ""));
    // The field's own initial value is passed as the fallback, here and for several keys below, so
    // those defaults are changed in the class definition.
    muzzleFlashEmitterScale_
        = optionalNumber(root, "muzzle-flash-emitter-scale", "", muzzleFlashEmitterScale_);
    muzzleFlashReleaseFrame_ = optionalInt(root, "muzzle-flash-release-frame", "", muzzleFlashReleaseFrame_);
    indirectFire_ = readEnum<IndirectFireType>(root, "indirectfire", kIndirectFireTypeNames);
    rateOfFire_ = optionalInt(root, "rateoffire", "", rateOfFire_);
    movingRateOfFire_ = t2d::utils::getJsonInt(root, "movingrateoffire", 1);
    armourPiercing_ = optionalInt(root, "armourpiercing", "", armourPiercing_);
    rending_ = optionalBool(root, "rending", "", false);
    ordnance_ = optionalBool(root, "ordnance", "", false);
    primary_ = optionalBool(root, "primary", "", false);
    blast_ = readEnum<Blast>(root, "blast", kBlastNames);
    heavyBeam_ = optionalBool(root, "heavybeam", "", false);
    // Has to come after "displayname" was read; the weapon's own name stands in for a missing one.
    if (displayName_.empty())
        displayName_ = name_;
    animHitSoft_ = optionalString(root, "animhitsoft", "", "");
    animHitArmoured_ = optionalString(root, "animhitarmoured", "", "");
    projectileSpeed_ = optionalNumber(root, "projectilespeed", "", projectileSpeed_);
    guided_ = optionalBool(root, "guided", "", false);
    highAngle_ = optionalBool(root, "highangle", "", false);
    postAttackBlueprint_ = optionalString(root, "post-attack-blueprint", "", "");
    hitInstantly_ = optionalBool(root, "hitinstantly", "", false);
    readAmmoAndAntiAircraft(root);
    antiAircraftNonPhasingOnly_ = t2d::utils::getJsonBool(root, "antiaircraft-nonphasing-only", false);
    noRangeModifiers_ = getJsonTrue(root, "norangemodifiers");
    heat_ = getJsonTrue(root, "heat");
    tandem_ = getJsonTrue(root, "tandem");
    topAttack_ = getJsonTrue(root, "top-attack");
    smart_ = getJsonTrue(root, "smart");
    targetsAirOnly_ = getJsonTrue(root, "target-air-only");
    loiteringMunition_ = getJsonTrue(root, "loitering-munition");
    // Applies to spawning weapons as well, and quiet does not silence it. The check comes last, so
    // the fields read above are kept in the invalid weapon.
    if (projectile_.empty()) {
        logger_log(1, "RangedWeaponSpec '%s': missing key 'projectile'", name_.c_str());
        valid_ = false;
    }
}

// A missing or mistyped "attacks" returns false and stops the constructor. An empty array also
// makes the weapon invalid but returns true, so the other keys are still read.
bool RangedWeaponSpec::readAttacks(const rapidjson::Value& root, bool quiet)
{
    const rapidjson::Value* attacks = findMember(root, "attacks");
    if (!attacks) {
        // Close-combat weapons are often named so, and are asked for as ranged ones too.
        if (!quiet && name_.find("melee") == std::string::npos)
            logger_log(1, "RangedWeapon '%s': missing key 'attacks'", name_.c_str());
        valid_ = false;
        return false;
    }
    if (!attacks->IsArray()) {
        if (!quiet)
            logger_log(1, "RangedWeapon '%s': key 'attacks' is not an array", name_.c_str());
        valid_ = false;
        return false;
    }
    // The limits start the wrong way round so that the first attack replaces both. Attacks with
    // nearest and longest ranges of 1 and 6, then 2 and 9, end as 1 and 9.
    minRange_ = INT32_MAX;
    maxRange_ = INT32_MIN;
    for (rapidjson::SizeType i = 0; i < attacks->Size(); ++i) {
        const std::string where = elementPath("attacks", i);
        RangedWeaponAttack attack((*attacks)[i], where);
        minRange_ = std::min(minRange_, attack.getMinEffectiveRange());
        maxRange_ = std::max(maxRange_, attack.getMaxRange());
        if (attack.hasEffectiveRange())
            effectiveAttack_ = true;
        // An attack without a formation belongs to formation 0. If two entries name the same
        // formation, the later one replaces the earlier in the map.
        const int32_t formation = optionalInt((*attacks)[i], "formation", where, 0);
        attacks_.insert_or_assign(formation, std::move(attack));
    }
    if (attacks_.empty()) {
        if (!quiet)
            logger_log(1, "RangedWeapon '%s': key 'attacks' is empty", name_.c_str());
        valid_ = false;
    }
    return true;
}

void RangedWeaponSpec::readAmmoAndAntiAircraft(const rapidjson::Value& root)
{
    maxAmmoLevel_ = optionalInt(root, "maxammolevel", "", maxAmmoLevel_);
    // The two ammunition flags count only beside an ammunition limit; without "maxammolevel" they
    // stay false, whatever the file says.
    if (findMember(root, "maxammolevel")) {
        noAmmoRecovery_ = t2d::utils::getJsonTrue(root, "no-ammo-recovery");
        noFireWithoutAmmo_ = t2d::utils::getJsonTrue(root, "no-fire-without-ammo");
    }
    // Without an effectiveness the weapon is no anti-aircraft weapon, whatever its flags say.
    if (!findMember(root, "antiaircrafteffectiveness"))
        return;
    antiAircraftEffectiveness_ = optionalInt(root, "antiaircrafteffectiveness", "", 0);
    // With an effectiveness of 0 or less the range keeps its initial 0, though the flags below are
    // still read.
    if (antiAircraftEffectiveness_ >= 1)
        antiAircraftRange_ = optionalInt(root, "antiaircraftrange", "", antiAircraftRange_);
    // Once an effectiveness is given, fixed-wing aircraft and rotorcraft are covered unless the
    // file says no, while drones are covered only if it says yes.
    antiAircraftFixedWing_ = t2d::utils::getJsonBool(root, "antiaircraft-fixedwing", true);
    antiAircraftRotorcraft_ = t2d::utils::getJsonBool(root, "antiaircraft-rotorcraft", true);
    antiAircraftDroneFixedWing_ = t2d::utils::getJsonBool(root, "antiaircraft-drone-fixedwing", false);
    antiAircraftDroneRotorcraft_ = t2d::utils::getJsonBool(root, "antiaircraft-drone-rotorcraft", false);
}

int32_t RangedWeaponSpec::blastRadius(Blast blast)
{
    // Small shares the default with None: neither reaches beyond the target hex.
    switch (blast) {
    case Blast::Large:
        return 1;
    case Blast::Massive:
        return 2;
    case Blast::Apocalyptic:
        return 3;
    default:
        return 0;
    }
}

const RangedWeaponAttack* RangedWeaponSpec::getDefaultAttack() const
{
    // The map is sorted by formation, so its first entry is the lowest: with formations 2 and 5
    // the attack of 2 is returned.
    if (const RangedWeaponAttack* attack = getAttack(0))
        return attack;
    return attacks_.empty() ? nullptr : &attacks_.begin()->second;
}

const RangedWeaponAttack* RangedWeaponSpec::getAttack(int32_t formation) const
{
    auto it = attacks_.find(formation);
    // The pointer leads into this object's map and must not be used after the weapon is gone.
    return it == attacks_.end() ? nullptr : &it->second;
}

} // namespace staticmodel
