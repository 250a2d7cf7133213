// Ranged weapons, close weapons and projectiles: both forms of the ranged
// weapon, what each value reads and writes back as, the refusals and their
// messages, the checks after a load, and what a saved game keeps.
#include "components/Blueprint.h"
#include "components/CloseWeaponComponent.h"
#include "components/ProjectileComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TextBuffer.h"
#include "state/EntityManager.h"
#include "state/RangedWeaponComponentFactory.h"
#include "support/ComponentRoundTrip.h"
#include "support/LoadedMod.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "systems/SystemManager.h"

#include <gtest/gtest.h>
#include <rapidjson/writer.h>

using components::ComponentType;
using components::RangedWeaponComponent;
using testsupport::expectRefused;
using testsupport::expectWrittenAs;
using testsupport::LogCapture;
using testsupport::readComponentAs;
using testsupport::WrittenWhen;

namespace
{

const char* const kSilentWeaponComponents = testsupport::kRefusedSilently;

// The members are built in the order they stand and torn down in reverse. factory refers into
// sample, and entities is built from systemManager and factory, so it has to come last.
class WeaponComponentsTest : public testing::Test
{
protected:
    // The manager and the store need each other: the store takes the manager in its constructor,
    // so the link back can be set only once both members exist.
    WeaponComponentsTest() { systemManager.setEntityManager(entities); }

    // An entity of the store holding the component read from value.
    void addEntity(uint32_t id, ComponentType type, const std::string& value)
    {
        // A failed ASSERT leaves only this helper, so the calling test goes on and may run without
        // the entity it asked for.
        ASSERT_TRUE(entities.createEntity(id, state::SpawnType::GameLoad));
        auto component = testsupport::readComponent(factory, type, value);
        ASSERT_NE(component, nullptr) << value;
        entities.addComponent(std::move(component), id);
    }

    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    state::EntityFactory& factory = sample.entityFactory;
    systems::SystemManager systemManager;
    state::EntityManager entities { systemManager, factory };
};

} // namespace

// One weapon may be given as a flat object, several as a list of links under "l"; a list of one
// comes back flat. Keys leave in a fixed order. "f", "masm" and "g" are written for each link even
// at their defaults, while optional ones such as "m" appear only when they differ, so "m":[0]
// vanishes.
TEST_F(WeaponComponentsTest, RangedWeaponReadsBothFormsAndWritesThemBack)
{
    // Fractions become whole numbers in two ways: "g" 1.9 is cut to 1, while "m" 2.5 and 3.5
    // become 2 and 4 and "s" -1.5 becomes -2, halves going to the even neighbour. "rd" is held as
    // a float, so 1e-3 comes back as 0.0010000000474974514. "at" is sorted and loses duplicates,
    // so [3,1,3] becomes [1,3].
    expectWrittenAs(factory, ComponentType::RangedWeapon,
        {
            { R"({"w":"rifle"})", R"({"w":"rifle","f":false,"masm":1.0,"g":0})" },
            { R"({"l":[{"w":"rifle"},{"w":"tank-gun","g":1}],"gc":2})",
                R"({"l":[{"w":"rifle","f":false,"masm":1.0,"g":0},{"w":"tank-gun","f":false,"masm":1.0,"g":1}],)"
                R"("gc":2})" },
            { R"({"w":"rifle","tg":false})", R"({"w":"rifle","f":false,"masm":1.0,"g":0,"gc":2})" },
            { R"({"w":"rifle","as":5.0,"m":[0]})", R"({"w":"rifle","f":false,"masm":1.0,"as":5.0,"g":0})" },
            { R"({"w":"rifle","m":[0,2.5,3.5]})", R"({"w":"rifle","f":false,"masm":1.0,"m":[0,2,4],"g":0})" },
            // Every link key and every component key, in the order they are written.
            { R"({"flt":true,"ta":0,"fawog":true,"at":[3,1,3],"ogpt":true,"gc":3,"has":1.5,"bs":2.5,"li":1.4,"o":0.6,)"
              R"("s":true,"rf":2.5,"g":1.9,"swf":true,"m":[1],"as":2,"sfo":0.25,"rd":1e-3,"masm":0.5,"f":true,)"
              R"("w":"tank-gun"})",
                R"({"w":"tank-gun","f":true,"masm":0.5,"rd":0.0010000000474974514,"sfo":0.25,"as":2.0,"m":[1],)"
                R"("swf":true,"g":1,"rf":2,"s":1,"o":true,"li":1,"bs":2,"has":1.5,"gc":3,"ogpt":true,"at":[1,3],)"
                R"("fawog":true,"ta":0,"flt":true})" },
            { R"({"w":"rifle","o":2,"s":-1.5})", R"({"w":"rifle","f":false,"masm":1.0,"g":0,"s":-2})" },
            // Weapon keys at the top before "l" belong to the first link; after it they are lost.
            { R"({"g":2,"l":[{"w":"rifle"},{"w":"tank-gun"}],"w":"tank-gun","f":true})",
                R"({"l":[{"w":"rifle","f":false,"masm":1.0,"g":2},{"w":"tank-gun","f":false,"masm":1.0,"g":0}]})" },
            // The component's keys may stand in a link object.
            { R"({"l":[{"w":"rifle","gc":2}]})", R"({"w":"rifle","f":false,"masm":1.0,"g":0,"gc":2})" },
            // A link without a weapon reads (the check after a load reports it) and writes without "w".
            { R"({"f":true})", R"({"f":true,"masm":1.0,"g":0})" },
        });

    auto two
        = readComponentAs<RangedWeaponComponent>(factory, R"({"l":[{"w":"rifle"},{"w":"tank-gun","g":1}]})");
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->links.size(), 2u);
    EXPECT_EQ(two->links[0].weaponSpec, sample.weapons.getRangedWeaponSpec("rifle"));
    EXPECT_EQ(two->links[1].group, 1);
    // Without "as" the arc is the full circle, and without "m" the list holds a single 0. The
    // writer leaves out exactly these defaults, so changing one would change what values already
    // saved mean on reload.
    EXPECT_EQ(two->links[0].arc, components::kFullArc);
    EXPECT_EQ(two->links[0].m, std::vector<int32_t> { 0 });
}

// 5.5 and 6 radians are above 3π/2, about 4.71, but still short of the full 6.28, so they do limit
// the arc. 1e-8 is not zero, though as a float it prints as 9.99999993922529e-9. "gc" 0 is
// written, so 0 is distinct from a "gc" that was not given.
TEST_F(WeaponComponentsTest, RangedWeaponKeepsWhatTheOldThresholdsDropped)
{
    // Arcs from 3π/2 up, tiny values, negative groups and counts, and ta below -1
    // are written, so a reload gives back the running game.
    expectWrittenAs(factory, ComponentType::RangedWeapon,
        {
            { R"({"w":"rifle","as":5.5})", R"({"w":"rifle","f":false,"masm":1.0,"as":5.5,"g":0})" },
            { R"({"w":"rifle","has":6})", R"({"w":"rifle","f":false,"masm":1.0,"g":0,"has":6.0})" },
            { R"({"w":"rifle","rd":1e-8,"sfo":-1e-8})",
                R"({"w":"rifle","f":false,"masm":1.0,"rd":9.99999993922529e-9,"sfo":-9.99999993922529e-9,"g":0})" },
            { R"({"w":"rifle","g":-1,"rf":-2,"li":-3})",
                R"({"w":"rifle","f":false,"masm":1.0,"g":-1,"rf":-2,"li":-3})" },
            { R"({"w":"rifle","ta":-5,"gc":0})",
                R"({"w":"rifle","f":false,"masm":1.0,"g":0,"gc":0,"ta":-5})" },
        });
}

TEST_F(WeaponComponentsTest, RangedWeaponRefusals)
{
    // Some refusals log a message and others do not, and the rows pin down which. 1e10 and
    // 3000000000 exceed 2147483647, and 1e39 exceeds the largest float, about 3.4e38. The "bs"
    // value 5000000000 does not fit 32 unsigned bits, so the parser hands it over as Uint64 and
    // its type is refused without a range check; 1e10 has an exponent and arrives as a double.
    expectRefused(factory, ComponentType::RangedWeapon,
        {
            { R"({"w":"rifle","rd":"x"})", "RangedWeapon: Did not expect string at this point x" },
            { R"({"x":1})", "RangedWeapon: Unrecognised key x" },
            { R"({"w":"none"})", "RangedWeapon: Could not load ranged weapon spec: none" },
            { R"({"w":"cannon"})", "RangedWeapon: Could not load ranged weapon spec: cannon" },
            // Names come from saved games too: no path reaches the weapon folder.
            { R"({"w":"../blueprints/rifle-squad"})",
                "RangedWeapon: Could not load ranged weapon spec: ../blueprints/rifle-squad" },
            { R"({"l":["rifle"]})", "RangedWeapon: Did not expect string at this point rifle" },
            { R"({"m":["1"]})", "RangedWeapon: Did not expect string at this point 1" },
            { R"({"w":"rifle","masm":true})", testsupport::kRefusedSilently },
            { R"({"w":"rifle","f":1})", testsupport::kRefusedSilently },
            { R"({"w":"rifle","bs":[]})", testsupport::kRefusedSilently },
            { R"({"w":"rifle","m":5})", testsupport::kRefusedSilently },
            { R"({"l":[{"l":[]}]})", testsupport::kRefusedSilently },
            { R"({"l":[{"at":[]}]})", testsupport::kRefusedSilently },
            { R"({"l":[1]})", testsupport::kRefusedSilently },
            { R"({"w":"rifle","bs":{}})", "RangedWeapon: Did not expect StartObject here." },
            { R"({"l":[{"w":"rifle","g":{}}]})", "RangedWeapon: Did not expect StartObject here." },
            { R"({"w":"rifle","g":1e10})", "RangedWeapon: Value out of range for 'g': 10000000000" },
            { R"({"w":"rifle","rf":3000000000})", "RangedWeapon: Value out of range for 'rf': 3000000000" },
            { R"({"w":"rifle","masm":1e39})", "RangedWeapon: Value out of range for 'masm': 1e+39" },
            { R"({"w":"rifle","m":[-3e9]})", "RangedWeapon: Value out of range for 'm': -3000000000" },
            { R"({"w":"rifle","at":[1e20]})", "RangedWeapon: Value out of range for 'at': 1e+20" },
            { R"({"w":"rifle","bs":5000000000})", "RangedWeapon: Did not expect Uint64 here." },
            { "7", "RangedWeapon: Did not expect Uint here." },
        },
        R"({"w":"rifle"})");
}

// An incomplete weapon can be read but must be reported by the check after a load. Three entities
// cover it: 5 is whole, 6 has a link without a weapon and 7 has no link at all.
TEST_F(WeaponComponentsTest, RangedWeaponChecksAfterALoad)
{
    addEntity(5, ComponentType::RangedWeapon, R"({"w":"rifle"})");
    {
        LogCapture log;
        EXPECT_TRUE(factory.validateComponentType(entities, ComponentType::RangedWeapon));
        EXPECT_TRUE(log.empty());
    }
    addEntity(6, ComponentType::RangedWeapon, R"({"f":true})");
    auto empty = std::make_unique<RangedWeaponComponent>();
    ASSERT_TRUE(entities.createEntity(7, state::SpawnType::GameLoad));
    entities.addComponent(std::move(empty), 7);
    {
        LogCapture log;
        EXPECT_FALSE(factory.validateComponentType(entities, ComponentType::RangedWeapon));
        EXPECT_TRUE(log.contains("ranged weapon component with missing weapon for entity 6"));
        EXPECT_TRUE(log.contains("ranged weapon component with no links for entity 7"));
        // Exactly two lines: the whole entity 5 adds none, and the check goes on after the first
        // faulty one.
        EXPECT_EQ(log.lines().size(), 2u);
    }

    // A spawnable template is checked on its own, named by its context.
    components::DraftEntity draft;
    // The context takes the place of "for entity 6" in the message, since the check is given a
    // component and no entity id.
    const std::string context = "in spawnable entity 'patrol'";
    LogCapture log;
    EXPECT_TRUE(factory.validateComponent(
        ComponentType::RangedWeapon, *entities.getComponent(5, ComponentType::RangedWeapon), draft, context));
    EXPECT_FALSE(factory.validateComponent(
        ComponentType::RangedWeapon, *entities.getComponent(6, ComponentType::RangedWeapon), draft, context));
    EXPECT_FALSE(factory.validateComponent(
        ComponentType::RangedWeapon, *entities.getComponent(7, ComponentType::RangedWeapon), draft, context));
    EXPECT_TRUE(log.contains("ranged weapon component with missing weapon in spawnable entity 'patrol'"));
    EXPECT_TRUE(log.contains("ranged weapon component with no links in spawnable entity 'patrol'"));
}

TEST_F(WeaponComponentsTest, ModernModsWarnOfAPostMoveRateOfFireThatIsNotWhole)
{
    // The era comes from the mod's own settings, and the factory below is built on that mod. The
    // weapon specs are still those of the fixture's sample.
    testsupport::LoadedMod modern(testsupport::modWith(R"({"era": "Modern"})"));
    ASSERT_EQ(modern->getEra(), staticmodel::Era::Modern);
    components::RangedWeaponComponentFactory modernFactory(sample.weapons, *modern);

    // The turret's gun fires once a turn, half as often after a move; the blueprint names it.
    const components::Blueprint* turret = sample.blueprints.get("medium-tank-turret", true);
    ASSERT_NE(turret, nullptr);
    ASSERT_TRUE(entities.createEntity(1, state::SpawnType::GameLoad));
    entities.addComponent(turret->getComponent(ComponentType::RangedWeapon)->clone(), 1);
    // With a blueprint set, the message names the entity by it; entity 2 has none and is named by
    // its id.
    entities.setBlueprint(1, turret);
    // Rifles fire twice: 0.75 of that is 1.5, 0.5 of it is whole.
    addEntity(
        2, ComponentType::RangedWeapon, R"({"l":[{"w":"rifle","masm":0.75},{"w":"rifle","masm":0.5}]})");

    LogCapture log;
    // The result is true although lines are logged: an uneven rate is a warning, not a failed
    // check.
    EXPECT_TRUE(modernFactory.validateAll(entities));
    EXPECT_TRUE(
        log.contains("Post-move rate of fire (1 * 0.500000 = 0.500000) is not a round number for entity "
                     "'medium-tank-turret', weapon 'tank-gun'. (Will be rounded up.)"));
    EXPECT_TRUE(
        log.contains("Post-move rate of fire (2 * 0.750000 = 1.500000) is not a round number for entity "
                     "'2', weapon 'rifle'. (Will be rounded up.)"));
    // The second rifle link, 2 * 0.5 = 1, adds no line, so the rate is judged link by link.
    EXPECT_EQ(log.lines().size(), 2u);

    // Other eras do not check it.
    LogCapture ww2;
    // The same entities pass without a line through the fixture's factory, so the warning hangs on
    // the mod a factory was built with and not on the data.
    EXPECT_TRUE(factory.validateComponentType(entities, ComponentType::RangedWeapon));
    EXPECT_TRUE(ww2.empty());
}

TEST_F(WeaponComponentsTest, CloseWeapon)
{
    // The defaults are "a" false, "st" 1, "at" 1 and "ws" 0, and a key at its default is left out:
    // the third row names all four and only the weapon remains.
    expectWrittenAs(factory, ComponentType::CloseWeapon,
        {
            { R"({"w":"bayonet"})", R"({"w":"bayonet"})" },
            { R"({"ws":4,"at":2,"st":3,"a":true,"w":"bayonet"})",
                R"({"w":"bayonet","a":true,"st":3,"at":2,"ws":4})" },
            { R"({"w":"bayonet","a":false,"st":1,"at":1,"ws":0})", R"({"w":"bayonet"})" },
            // The text is passed over and "st" still awaits: 2 goes to the strength.
            { R"({"st":"x","at":2})", R"({"st":2})" },
            // A strength beaten below zero is written signed and reads back.
            { R"({"w":"bayonet","st":-1,"at":-2})", R"({"w":"bayonet","st":-1,"at":-2})" },
        });
    // "a" takes a bool and refuses 1, unlike the flags of a projectile. -1 is refused for "a"
    // though "st" and "at" accept it, so the key before a negative number decides whether it may
    // follow. 3000000000 fits an unsigned 32-bit number but not a signed one, hence the range
    // message.
    expectRefused(factory, ComponentType::CloseWeapon,
        {
            // The rifle has no close-combat side.
            { R"({"w":"rifle"})", "CloseWeapon: CloseWeaponComponent missing weapon rifle" },
            { R"({"w":"../weapons/bayonet"})",
                "CloseWeapon: CloseWeaponComponent missing weapon ../weapons/bayonet" },
            { R"({"x":1})", "CloseWeapon: CloseWeaponComponent unrecognised key x" },
            { R"({"w":1})", "CloseWeapon: Did not expect Uint here" },
            { R"({"a":1})", "CloseWeapon: Did not expect Uint here" },
            { R"({"st":true})", "CloseWeapon: Did not expect bool here" },
            { R"({"st":3000000000})", "CloseWeapon: Value out of range for 'st': 3000000000" },
            { R"({"a":-1})", "CloseWeapon: Did not expect Int here." },
        },
        R"({"w":"bayonet","st":2})");

    auto close = readComponentAs<components::CloseWeaponComponent>(factory, R"({"w":"bayonet","st":3})");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->weaponSpec, sample.weapons.getCloseWeaponSpec("bayonet"));
    EXPECT_EQ(close->strength, 3);
    EXPECT_EQ(close->at, 1);
}

TEST_F(WeaponComponentsTest, Projectile)
{
    // "a", "ia" and "t" are written even when 0. "a" and "t" use the whole unsigned range, so
    // 4294967295 survives. A flag may come as a number: "anim" 1 is written back as true, while 2
    // leaves it off. "th" 0 is written because hex 0 is a real target. An unknown weapon is not
    // refused here, in contrast to the ranged and close weapons.
    expectWrittenAs(factory, ComponentType::Projectile,
        {
            { R"({"s":1,"anim":true,"f":"shell","w":"tank-gun","t":3,"ia":2,"a":1})",
                R"({"a":1,"ia":2,"t":3,"w":"tank-gun","f":"shell","anim":true,"s":true})" },
            { "{}", R"({"a":0,"ia":0,"t":0})" },
            // A weapon that cannot be had leaves none.
            { R"({"w":"none","f":"","anim":2,"s":false})", R"({"a":0,"ia":0,"t":0})" },
            { R"({"a":4294967295,"anim":1})", R"({"a":4294967295,"ia":0,"t":0,"anim":true})" },
            // The weapon index and the ammunition flags only when they are not the defaults.
            { R"({"aa":1,"na":true,"wi":2,"s":true})",
                R"({"a":0,"ia":0,"t":0,"s":true,"wi":2,"na":true,"aa":true})" },
            { R"({"wi":0,"na":false,"aa":0})", R"({"a":0,"ia":0,"t":0})" },
            // The target hex only when there is one.
            { R"({"th":37,"t":4294967295})", R"({"a":0,"ia":0,"t":4294967295,"th":37})" },
            { R"({"th":0})", R"({"a":0,"ia":0,"t":0,"th":0})" },
        },
        WrittenWhen::Always);
    // "th" refuses -1 even though targetHex holds -1 when there is no target: that state is
    // expressed by leaving the key out.
    expectRefused(factory, ComponentType::Projectile,
        {
            { R"({"x":1})", "Projectile: ProjectileComponent unrecognised key x" },
            { R"({"a":"1"})", testsupport::kRefusedSilently },
            { R"({"w":1})", testsupport::kRefusedSilently },
            { R"({"a":true})", testsupport::kRefusedSilently },
            { R"({"t":-1})", "Projectile: Did not expect Int here." },
            { R"({"wi":-1})", "Projectile: Did not expect Int here." },
            { R"({"na":"yes"})", testsupport::kRefusedSilently },
            { R"({"th":-1})", "Projectile: Did not expect Int here." },
            { R"({"th":"4"})", testsupport::kRefusedSilently },
        },
        R"({"a":1,"t":2})");

    auto projectile = readComponentAs<components::ProjectileComponent>(factory, R"({"a":1,"f":"shell"})");
    ASSERT_NE(projectile, nullptr);
    EXPECT_EQ(projectile->targetHex, -1);
    EXPECT_EQ(projectile->frame, t2d::utils::internString("shell"));
    EXPECT_EQ(projectile->weaponSpec, nullptr);
    EXPECT_EQ(projectile->weaponIndex, 0);
    EXPECT_FALSE(projectile->noAmmo);
    EXPECT_FALSE(projectile->alternateAmmo);

    // Two projectiles that differ in one of them are not the same saved projectile.
    for (const char* other : { R"({"wi":1})", R"({"na":true})", R"({"aa":true})", R"({"th":0})" }) {
        auto plain = readComponentAs<components::ProjectileComponent>(factory, "{}");
        auto differing = readComponentAs<components::ProjectileComponent>(factory, other);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(differing, nullptr);
        // The field table is asked directly, because equals() is false for this type whatever it
        // holds and would prove nothing here. "th" 0 against no "th" checks that 0 is not mistaken
        // for the default.
        EXPECT_FALSE(components::ProjectileComponent::kFields.equal(*plain, *differing)) << other;
        const auto copy = differing->clone();
        EXPECT_TRUE(components::ProjectileComponent::kFields.equal(
            *differing, static_cast<const components::ProjectileComponent&>(*copy)))
            << other;
    }
}

TEST_F(WeaponComponentsTest, ASavedGameKeepsWhatDiffersFromTheBlueprint)
{
    const components::Blueprint* squad = sample.blueprints.get("rifle-squad", true);
    ASSERT_NE(squad, nullptr);
    for (uint32_t id : { 1u, 2u }) {
        ASSERT_TRUE(entities.createEntity(id, state::SpawnType::GameLoad));
        // Each entity gets clones of its own, so that the change to squad 2 below touches neither
        // squad 1 nor the blueprint they are compared with.
        for (ComponentType type :
            { ComponentType::RangedWeapon, ComponentType::CloseWeapon, ComponentType::HitPoints })
            entities.addComponent(squad->getComponent(type)->clone(), id);
        entities.setBlueprint(id, squad);
    }
    // The second squad has made a close attack and lost strength.
    auto* close = entities.get<components::CloseWeaponComponent>(2);
    close->attacked = true;
    close->strength = 0;
    // A projectile is written even when it is what its blueprint says.
    components::DraftEntity shellParts;
    shellParts[ComponentType::Projectile] = std::make_unique<components::ProjectileComponent>();
    components::Blueprint shell("shell", true, nullptr, std::move(shellParts), {});
    ASSERT_TRUE(entities.createEntity(3, state::SpawnType::GameLoad));
    entities.addComponent(shell.getComponent(ComponentType::Projectile)->clone(), 3);
    entities.setBlueprint(3, &shell);

    state::TextBuffer buffer;
    state::JsonWriter writer(buffer);
    // writeEntities puts out ids and objects in turn without brackets of its own, so the caller
    // opens and closes the array.
    writer.StartArray();
    entities.writeEntities(writer);
    writer.EndArray();
    // Squad 1 is its blueprint name alone. Squad 2 adds CloseWeapon, including the unchanged "w",
    // as a differing component is written by its usual rules and not as a list of changes. Its
    // ranged weapon and hit points equal the blueprint's and are left out.
    EXPECT_EQ(std::string(buffer.GetString()),
        R"([1,{"blueprint":"rifle-squad"},2,{"blueprint":"rifle-squad","CloseWeapon":{"w":"bayonet","a":true,"st":0}},)"
        R"(3,{"blueprint":"shell","Projectile":{"a":0,"ia":0,"t":0}}])");
    // The shell blueprint dies with this test; the store must not outlive it holding it.
    entities.clear();
}

// Equality decides whether a component is left out of a saved game, so it must match the text: a
// difference that is written but compares equal would be lost, and one that compares different but
// writes alike would be saved for nothing.
TEST_F(WeaponComponentsTest, RangedWeaponComparesWhatItWrites)
{
    struct Case {
        const char* a;
        const char* b;
        // Written alike, so equal; written apart, so different.
        bool equal;
    };
    // For "masm", -0.0 and 0 are equal as numbers but differ in text, so a plain == on floats
    // would not do. 6.2831855 is the full circle as a float, the default of "has". "m" is a list
    // in which [0,0] differs from [0]; "at" ignores order and duplicates, so [2,1] and [1,2,2] are
    // the same.
    for (const Case& c : {
             // A float always written keeps its sign; one left out at its default loses it alike.
             Case { R"({"w":"rifle","masm":-0.0})", R"({"w":"rifle","masm":0})", false },
             Case { R"({"w":"rifle","rd":-0.0,"sfo":-0.0})", R"({"w":"rifle"})", true },
             Case { R"({"w":"rifle","has":6.2831855})", R"({"w":"rifle"})", true },
             // "tg" is read into "gc" and never written by itself.
             Case { R"({"w":"rifle","tg":true})", R"({"w":"rifle","gc":2})", true },
             Case { R"({"w":"rifle","m":[0]})", R"({"w":"rifle"})", true },
             Case { R"({"w":"rifle","m":[0,0]})", R"({"w":"rifle"})", false },
             Case { R"({"l":[{"w":"rifle"}]})", R"({"w":"rifle"})", true },
             Case { R"({"l":[{"w":"rifle"},{"w":"rifle"}]})", R"({"w":"rifle"})", false },
             Case { R"({"l":[{"w":"rifle"},{"w":"rifle","o":true}]})",
                 R"({"l":[{"w":"rifle"},{"w":"rifle"}]})", false },
             Case { R"({"w":"rifle","at":[2,1]})", R"({"w":"rifle","at":[1,2,2]})", true },
         }) {
        auto a = readComponentAs<RangedWeaponComponent>(factory, c.a);
        auto b = readComponentAs<RangedWeaponComponent>(factory, c.b);
        ASSERT_NE(a, nullptr) << c.a;
        ASSERT_NE(b, nullptr) << c.b;
        EXPECT_EQ(a->equals(*b), c.equal) << c.a << " " << c.b;
        EXPECT_EQ(b->equals(*a), c.equal) << c.a << " " << c.b;
        // The expected flag is held against the texts too, which ties equals() to the writer
        // rather than to this table alone.
        EXPECT_EQ(
            testsupport::writeComponent(factory, *a) == testsupport::writeComponent(factory, *b), c.equal)
            << c.a << " " << c.b;
    }
}
