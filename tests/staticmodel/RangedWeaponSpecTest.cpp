// Ranged weapon specifications and their attacks, built from weapon documents.
#include "staticmodel/RangedWeaponSpec.h"

#include "support/ConsoleCapture.h"
#include "support/ParseJson.h"
#include "t2d/utils/ModDataError.h"

#include <gtest/gtest.h>

using namespace staticmodel;
using testsupport::parseJson;

namespace
{

// Parses the text and builds the weapon in one step. By default it is called "gun" and is not
// quiet; tests pass a name or the quiet flag only where the messages depend on them.
RangedWeaponSpec buildRangedWeaponSpec(const std::string& json, const std::string& name = "gun", bool quiet = false)
{
    return RangedWeaponSpec(parseJson(json), name, quiet);
}

} // namespace

// Tells apart the ways in which a weapon can lack attacks, since they differ in the message and in
// how much of the document is still read.
TEST(RangedWeaponSpec, MissingOrMalformedAttacksMakeItInvalid)
{
    struct Case {
        const char* json;
        const char* name;
        bool quiet;
        const char* message; // at debug level; null when none is expected
    };
    // The first three rows share one document: only the name or the quiet flag changes whether the
    // missing key is reported. "cavalry-melee" gets no message even when not quiet.
    const Case cases[] = {
        { R"({"projectile": "p"})", "sword", false, "RangedWeapon 'sword': missing key 'attacks'" },
        { R"({"projectile": "p"})", "sword", true, nullptr },
        { R"({"projectile": "p"})", "cavalry-melee", false, nullptr },
        { R"({"projectile": "p", "attacks": {}})", "gun", false,
            "RangedWeapon 'gun': key 'attacks' is not an array" },
        { R"({"projectile": "p", "attacks": []})", "gun", false,
            "RangedWeapon 'gun': key 'attacks' is empty" },
        { R"({"projectile": "p", "attacks": []})", "gun", true, nullptr },
    };
    for (const Case& c : cases) {
        // Must exist before the weapon is built, because the messages come from the constructor.
        testsupport::ConsoleCapture console;
        RangedWeaponSpec spec = buildRangedWeaponSpec(c.json, c.name, c.quiet);
        EXPECT_FALSE(spec.isValid()) << c.json;
        // The text searched for in the silent case ends in a space, so messages that begin with
        // "RangedWeaponSpec" do not count against it.
        if (c.message)
            EXPECT_TRUE(console.contains(c.message)) << c.json;
        else
            EXPECT_FALSE(console.contains("RangedWeapon ")) << c.json << console.text();
    }

    // Without attacks nothing else is read; an empty array reads on and still checks the projectile.
    EXPECT_EQ(buildRangedWeaponSpec(R"({"projectile": "p", "displayname": "Gun"})").getDisplayName(), "");
    testsupport::ConsoleCapture console;
    // Quiet silences the message about the empty array but not the one about the projectile.
    RangedWeaponSpec empty = buildRangedWeaponSpec(R"({"attacks": [], "displayname": "Gun"})", "gun", true);
    EXPECT_EQ(empty.getDisplayName(), "Gun");
    EXPECT_TRUE(console.contains("RangedWeaponSpec 'gun': missing key 'projectile'")) << "also when quiet";

    // A spawning weapon needs no attacks.
    RangedWeaponSpec spawning = buildRangedWeaponSpec(R"({"spawning": true, "projectile": "crate"})");
    // Valid although its default attack is null, so being valid does not spare a caller the null
    // check.
    EXPECT_TRUE(spawning.isValid());
    EXPECT_TRUE(spawning.isSpawning());
    EXPECT_EQ(spawning.getDefaultAttack(), nullptr);
    EXPECT_EQ(spawning.getDisplayName(), "gun") << "the name stands in for an empty display name";
}

// An attack is filed under its formation number, and one without a number goes under 0. Here
// formation 2 comes twice and the third entry has none.
TEST(RangedWeaponSpec, AttacksByFormation)
{
    RangedWeaponSpec spec = buildRangedWeaponSpec(R"({"projectile": "p", "attacks": [
        {"formation": 2, "byrange": [1]},
        {"formation": 2, "byrange": [0, 0.5]},
        {"byrange": [0, 0, 0.5, 0.2]}
    ]})");
    ASSERT_TRUE(spec.isValid());
    // Three entries leave two attacks, because the second replaces the first under formation 2.
    EXPECT_EQ(spec.getAttacks().size(), 2u);
    ASSERT_NE(spec.getAttack(2), nullptr);
    EXPECT_EQ(spec.getAttack(2)->getMaxRange(), 2) << "the later attack of a formation wins";
    EXPECT_EQ(spec.getDefaultAttack(), spec.getAttack(0));
    // A formation without an attack gives null rather than the default attack.
    EXPECT_EQ(spec.getAttack(1), nullptr);
    // The 1 comes from the replaced attack [1], which is effective at range 1. The attacks that
    // remain start at 2 and 3. The maximum of 4 is the length of the last table.
    EXPECT_EQ(spec.getMinRange(), 1) << "over every attack read, the replaced one too";
    EXPECT_EQ(spec.getMaxRange(), 4);
    EXPECT_TRUE(spec.hasEffectiveAttack());

    const RangedWeaponAttack& attack = *spec.getAttack(0);
    // Entry i of a table stands for range i + 1. In [0, 0, 0.5, 0.2] the first value above zero is
    // entry 2, so the effective range starts at 3, and four entries reach to range 4.
    EXPECT_EQ(attack.getMinEffectiveRange(), 3);
    EXPECT_EQ(attack.getMaxRange(), 4);
    // Without a guaranteed hit range in the file, both getters give the maximum range of 4, even
    // though this attack has no table against armour.
    EXPECT_EQ(attack.getGuaranteedHitRange(), 4);
    EXPECT_EQ(attack.getGuaranteedHitRangeArmoured(), 4);
    // Ranges 3 and 4 read entries 2 and 3. Range 5 is past the table, 0 and -1 are before it, and
    // the armoured case has no table; each of these gives 0 instead of failing.
    for (const auto& [range, armoured, effect] : { std::tuple { 3, false, 0.5f }, { 4, false, 0.2f },
             { 5, false, 0.0f }, { 0, false, 0.0f }, { -1, false, 0.0f }, { 1, true, 0.0f } })
        EXPECT_EQ(attack.getEffectiveness(range, armoured), effect) << range << " " << armoured;

    // Without formation 0 the default is the lowest formation's attack.
    RangedWeaponSpec noDefault
        = buildRangedWeaponSpec(R"({"projectile": "p", "attacks": [{"formation": 3, "byrange": [1]}, {"formation": 1}]})");
    // Formation 1 wins over 3 because it is lower, although it comes later in the file and has no
    // table at all.
    EXPECT_EQ(noDefault.getDefaultAttack(), noDefault.getAttack(1));
    EXPECT_FALSE(noDefault.getAttack(1)->hasEffectiveRange());
}

// Gives the two tables different lengths and different first effective ranges, to show which
// results combine them and which keep them apart.
TEST(RangedWeaponSpec, ArmouredTable)
{
    RangedWeaponSpec spec = buildRangedWeaponSpec(R"({"projectile": "p", "attacks": [
        {"byrange": [0, 0, 0, 0.3], "byrangevsarmoured": [0, 0.6, 0.4, 0, 0, 0.1], "guaranteedhitrange": 2}
    ]})");
    const RangedWeaponAttack& attack = *spec.getDefaultAttack();
    // The lower start of the two tables: the plain one is first above zero at range 4, the
    // armoured one at range 2.
    EXPECT_EQ(attack.getMinEffectiveRange(), 2);
    // The longer of the two tables: four entries against six.
    EXPECT_EQ(attack.getMaxRange(), 6);
    EXPECT_EQ(attack.getMaxRangeArmoured(), 6);
    EXPECT_EQ(attack.getGuaranteedHitRange(), 2);
    // The one key "guaranteedhitrange" serves for armoured targets too when they have no key of
    // their own.
    EXPECT_EQ(attack.getGuaranteedHitRangeArmoured(), 2);
    EXPECT_EQ(attack.getEffectiveness(2, true), 0.6f);
    EXPECT_EQ(attack.getEffectiveness(2, false), 0.0f) << "no fall-back between the tables";
    // Zeros inside a table do not end it: ranges 4 and 5 have no effect, yet range 6 still reads
    // 0.1.
    EXPECT_EQ(attack.getEffectiveness(6, true), 0.1f);
}

// First the values of a weapon that gives only the required keys, then a weapon that sets many
// keys, some with a wrong type that is tolerated.
TEST(RangedWeaponSpec, KeysAndDefaults)
{
    RangedWeaponSpec plain = buildRangedWeaponSpec(R"({"projectile": "p", "attacks": [{"byrange": [1]}]})");
    EXPECT_EQ(plain.getRateOfFire(), 1);
    EXPECT_EQ(plain.getMovingRateOfFire(), 1);
    EXPECT_EQ(plain.getProjectileSpeed(), 30.0f);
    // Without the key the level is -1, which keeps it apart from a level of 0.
    EXPECT_EQ(plain.getMaxAmmoLevel(), -1);
    EXPECT_EQ(plain.getMuzzleFlashEmitterScale(), 1.0f);
    EXPECT_TRUE(plain.getMuzzleFlashName().isNull());
    EXPECT_EQ(plain.getIndirectFire(), IndirectFireType::None);
    EXPECT_EQ(plain.getBlast(), Blast::None);

    // The mistyped values here belong to keys that fall back quietly, such as "top-attack" and
    // "airbomb". Keys that throw for a wrong type are in WronglyTypedKeysAreErrorsOfTheFile, so a
    // change of strictness moves a key from one test to the other.
    RangedWeaponSpec full = buildRangedWeaponSpec(R"({"projectile": "shell", "attacks": [{"byrange": [1]}],
        "indirectfire": "OverEverything", "blast": "Massive", "rateoffire": 3, "movingrateoffire": "2",
        "muzzle-flash-name": "flash", "soundshoot": ["bang", 4, "boom"], "maxammolevel": 5,
        "no-ammo-recovery": true, "no-fire-without-ammo": 1, "antiaircrafteffectiveness": 2,
        "antiaircraftrange": 4, "antiaircraft-rotorcraft": false, "heat": true, "top-attack": "yes",
        "airbomb": "yes", "spawning": 1})");
    ASSERT_TRUE(full.isValid());
    EXPECT_EQ(full.getIndirectFire(), IndirectFireType::OverEverything);
    EXPECT_EQ(full.getBlast(), Blast::Massive);
    EXPECT_EQ(full.getRateOfFire(), 3);
    EXPECT_EQ(full.getMovingRateOfFire(), 1) << "read leniently";
    EXPECT_STREQ(t2d::utils::internedCString(full.getMuzzleFlashName()), "flash");
    // The 4 between the two names is skipped, so "boom" moves from position 2 to index 1.
    ASSERT_EQ(full.getSoundShoot().size(), 2u);
    EXPECT_STREQ(t2d::utils::internedCString(full.getSoundShoot()[1]), "boom");
    EXPECT_EQ(full.getMaxAmmoLevel(), 5);
    EXPECT_TRUE(full.noAmmoRecovery());
    EXPECT_FALSE(full.noFireWithoutAmmo()) << "only the literal true";
    EXPECT_EQ(full.getAntiAircraftEffectiveness(), 2);
    EXPECT_EQ(full.getAntiAircraftRange(), 4);
    // Not set in the document: once an effectiveness is given, fixed-wing aircraft count as
    // targets by default, while fixed-wing drones do not.
    EXPECT_TRUE(full.antiAircraftFixedWing());
    EXPECT_FALSE(full.antiAircraftRotorcraft());
    EXPECT_FALSE(full.antiAircraftDroneFixedWing());
    EXPECT_TRUE(full.isHeat());
    EXPECT_FALSE(full.isTopAttack());
    EXPECT_FALSE(full.isAirBomb());
    // A number is not taken as true here. The weapon is valid because it has attacks, not because
    // it spawns.
    EXPECT_FALSE(full.isSpawning());

    // The ammunition flags need a level, and the anti-aircraft flags an effectiveness.
    RangedWeaponSpec flagsOnly = buildRangedWeaponSpec(R"({"projectile": "p", "attacks": [{"byrange": [1]}],
        "no-ammo-recovery": true, "antiaircraft-fixedwing": true, "antiaircraftrange": 3})");
    EXPECT_FALSE(flagsOnly.noAmmoRecovery());
    EXPECT_FALSE(flagsOnly.antiAircraftFixedWing());
    EXPECT_EQ(flagsOnly.getAntiAircraftRange(), 0);
    RangedWeaponSpec ineffective = buildRangedWeaponSpec(R"({"projectile": "p", "attacks": [{"byrange": [1]}],
        "antiaircrafteffectiveness": 0, "antiaircraftrange": 3})");
    // The effectiveness key alone is enough for the fixed-wing default, but with an effectiveness
    // of 0 the range of 3 is not taken.
    EXPECT_EQ(ineffective.getAntiAircraftRange(), 0);
    EXPECT_TRUE(ineffective.antiAircraftFixedWing());

    // A name outside a table reads as its first value.
    EXPECT_EQ(buildRangedWeaponSpec(R"({"projectile": "p", "attacks": [], "blast": "large"})").getBlast(), Blast::None);
}

// Small has radius 0 just like None, so the radius alone cannot tell whether a weapon has a blast.
TEST(RangedWeaponSpec, BlastRadius)
{
    for (const auto& [blast, radius] : { std::pair { Blast::None, 0 }, { Blast::Small, 0 },
             { Blast::Large, 1 }, { Blast::Massive, 2 }, { Blast::Apocalyptic, 3 } })
        EXPECT_EQ(RangedWeaponSpec::blastRadius(blast), radius);
}

// Wrong types for these keys must end the construction with ModDataError. The first table covers
// the weapon's own keys, the second the keys of a single attack.
TEST(RangedWeaponSpec, WronglyTypedKeysAreErrorsOfTheFile)
{
    struct Case {
        const char* members;
        const char* reason;
    };
    // The last row also gives an effectiveness, because without one the range is not used, as
    // KeysAndDefaults shows. A fraction is no integer, and null counts as a wrong type, not as a
    // missing key.
    const Case cases[] = {
        { R"("rateoffire": "2")", "'rateoffire' must be an integer" },
        { R"("rateoffire": 2.5)", "'rateoffire' must be an integer" },
        { R"("armourpiercing": true)", "'armourpiercing' must be an integer" },
        { R"("rending": 1)", "'rending' must be a boolean" },
        { R"("guided": "yes")", "'guided' must be a boolean" },
        { R"("blast": 2)", "'blast' must be a string" },
        { R"("indirectfire": null)", "'indirectfire' must be a string" },
        { R"("muzzle-flash-name": 1)", "'muzzle-flash-name' must be a string" },
        { R"("muzzle-flash-emitter-scale": "big")", "'muzzle-flash-emitter-scale' must be a number" },
        { R"("projectilespeed": [30])", "'projectilespeed' must be a number" },
        { R"("animhitsoft": 1)", "'animhitsoft' must be a string" },
        { R"("post-attack-blueprint": {})", "'post-attack-blueprint' must be a string" },
        { R"("maxammolevel": "5")", "'maxammolevel' must be an integer" },
        { R"("antiaircrafteffectiveness": 1.5)", "'antiaircrafteffectiveness' must be an integer" },
        { R"("antiaircrafteffectiveness": 1, "antiaircraftrange": "far")",
            "'antiaircraftrange' must be an integer" },
    };
    for (const Case& c : cases) {
        // The valid attack is needed so that reading gets past the attacks, since a weapon without
        // that key has nothing else read.
        const std::string json
            = std::string(R"({"projectile": "p", "attacks": [{"byrange": [1]}], )") + c.members + "}";
        // Reaching the line after the call means that nothing was thrown, which is recorded as a
        // failure without stopping the remaining cases.
        try {
            buildRangedWeaponSpec(json);
            ADD_FAILURE() << "accepted " << c.members;
        } catch (const ModDataError& error) {
            // Compares the whole text: the reason names the key and, for attacks, its place, but
            // neither the weapon nor its file.
            EXPECT_STREQ(error.what(), c.reason);
        }
    }
    // Places count from zero: the "2" in [1, "2"] is reported as attacks[0].byrange[1].
    const Case attackCases[] = {
        { R"({"byrange": [1, "2"]})", "attacks[0].byrange[1]: must be a number" },
        { R"({"byrangevsarmoured": [null]})", "attacks[0].byrangevsarmoured[0]: must be a number" },
        { R"({"formation": "line"})", "attacks[0]: 'formation' must be an integer" },
        { R"({"vscharging": true})", "attacks[0]: 'vscharging' must be a number" },
        { R"({"guaranteedhitrange": 1.5})", "attacks[0]: 'guaranteedhitrange' must be an integer" },
        { R"({"guaranteedhitrangevsarmoured": "1"})",
            "attacks[0]: 'guaranteedhitrangevsarmoured' must be an integer" },
        { R"(7)", "attacks[0]: must be an object" },
    };
    for (const Case& c : attackCases) {
        // The text becomes the only element of the array, not a member of an object, which is how
        // the bare 7 can stand as an attack.
        const std::string json = std::string(R"({"projectile": "p", "attacks": [)") + c.members + "]}";
        try {
            buildRangedWeaponSpec(json);
            ADD_FAILURE() << "accepted " << c.members;
        } catch (const ModDataError& error) {
            EXPECT_STREQ(error.what(), c.reason);
        }
    }
}
