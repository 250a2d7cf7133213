// Hit points, the defences of every era, electronic warfare, air support and
// inventories: what each value reads and writes back as, what is refused and
// with which message, and the fields that equality must compare so that a
// saved game keeps them.
#include "components/AirSupportComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "support/ComponentRoundTrip.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using components::ComponentType;
using testsupport::expectRefused;
using testsupport::expectWrittenAs;
using testsupport::readComponentAs;

namespace
{

const char* const kSilent = testsupport::kRefusedSilently;

using DefenceComponentsTest = testsupport::SampleFactoriesTest;

} // namespace

TEST_F(DefenceComponentsTest, HitPoints)
{
    expectWrittenAs(factory, ComponentType::HitPoints,
        {
            { R"({"c":3,"f":4})", R"({"c":3,"f":4})" },
            { R"({"m":-2})", R"({"c":0,"f":0,"m":-2})" },
            // The text is passed over and "c" still awaits: "f" is passed over too, 2 goes to current.
            { R"({"c":"x","f":2})", R"({"c":2,"f":0})" },
            { R"({"zoc":1,"m":3})", R"({"c":0,"f":0,"m":3,"zoc":1})" },
            { R"({"zoc":true})", R"({"c":0,"f":0,"zoc":1})" },
            { R"({"zoc":2})", R"({"c":0,"f":0})" },
            // Below zero after a hard hit: written signed, so it reads back.
            { R"({"c":-1,"f":-2})", R"({"c":-1,"f":-2})" },
        });
    expectRefused(factory, ComponentType::HitPoints,
        {
            { R"({"x":1})", "HitPoints: HitPointsComponent unrecognised key x" },
            { R"({"zoc":-1})", testsupport::kRefusedSilently },
            { R"({"c":true})", testsupport::kRefusedSilently },
            { R"({"c":3000000000})", "HitPoints: Value out of range for 'c': 3000000000" },
            { "5", "HitPoints: Did not expect Uint here." },
            { R"({"c":{}})", "HitPoints: Did not expect StartObject here." },
        },
        R"({"c":1,"f":2})");

    auto hp = readComponentAs<components::HitPointsComponent>(factory, R"({"c":3,"f":4})");
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp->current, 3);
    EXPECT_EQ(hp->full, 4);
    EXPECT_EQ(hp->held, -1);
    EXPECT_FALSE(hp->zoc);
}

TEST_F(DefenceComponentsTest, TankDefence)
{
    expectWrittenAs(factory, ComponentType::TankDefence,
        {
            { R"({"fr":5})", R"({"a":false,"fr":5.0,"fl":0.0})" },
            { R"({"afa":"All"})", R"({"a":false,"fr":0.0,"fl":0.0})" },
            { R"({"a":true,"fr":2.5,"fl":1,"tr":true,"afa":"Ranged"})",
                R"({"a":true,"fr":2.5,"fl":1.0,"tr":true,"afa":"Ranged"})" },
            { R"({"fl":-0.5,"afa":"None"})", R"({"a":false,"fr":0.0,"fl":-0.5,"afa":"None"})" },
        });
    expectRefused(factory, ComponentType::TankDefence,
        {
            { R"({"x":1})", "TankDefence: Unrecognised String 'x'" },
            { R"({"a":"yes"})", "TankDefence: Did not expect String here" },
            { R"({"afa":"COUNT"})", "TankDefence: Invalid affected by flank attacks value: 'COUNT'" },
            { R"({"fr":true})", "TankDefence: Did not expect Bool here" },
            { R"({"a":1})", "TankDefence: Did not expect Uint here" },
            { R"({"tr":0.5})", "TankDefence: Did not expect Double here" },
            { R"({"fr":-1})", "TankDefence: Did not expect Int here." },
            { R"({"fr":1e39})", "TankDefence: Value out of range for 'fr': 1e+39" },
        },
        R"({"fr":1})");

    auto tank = readComponentAs<components::TankDefenceComponent>(factory, R"({"fr":2.5,"fl":1,"tr":true})");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->frontArmour, 2.5f);
    EXPECT_EQ(tank->flankArmour, 1.0f);
    EXPECT_EQ(tank->affectedByFlankAttacks, components::AffectedByFlankAttacks::All);
}

TEST_F(DefenceComponentsTest, NapoleonicDefence)
{
    expectWrittenAs(factory, ComponentType::NapoleonicDefence,
        {
            { "{}", R"({"tt":"Infantry","f":"Line"})" },
            { R"({"afa":"Close","tc":true,"tr":true,"f":"Square","tt":"Lancers"})",
                R"({"tt":"Lancers","f":"Square","tr":true,"tc":true,"afa":"Close"})" },
            { R"({"tt":"LightCavalry","f":"Vehicle","tr":false})", R"({"tt":"LightCavalry","f":"Vehicle"})" },
        });
    expectRefused(factory, ComponentType::NapoleonicDefence,
        {
            { R"({"tt":"Infantry","f":"Line","afa":"COUNT"})",
                "NapoleonicDefence: Invalid affected by flank attacks value: 'COUNT'" },
            { R"({"tt":"COUNT"})", "NapoleonicDefence: Invalid troop type: 'COUNT'" },
            { R"({"f":"Wedge"})", "NapoleonicDefence: Invalid formation type: 'Wedge'" },
            { R"({"tr":"x"})", "NapoleonicDefence: Did not expect a string: 'x'" },
            { R"({"tt":true})", "NapoleonicDefence: Did not expect a Boolean" },
            { R"({"x":1})", "NapoleonicDefence: Unrecognised key 'x'" },
            { R"({"tt":1})", testsupport::kRefusedSilently },
        },
        R"({"tt":"Artillery"})");

    auto napoleonic = readComponentAs<components::NapoleonicDefenceComponent>(factory, R"({"tt":"Lancers"})");
    ASSERT_NE(napoleonic, nullptr);
    EXPECT_EQ(napoleonic->troopType, staticmodel::NapoleonicTroopType::Lancers);
}

TEST_F(DefenceComponentsTest, SpaceDefence)
{
    expectWrittenAs(factory, ComponentType::SpaceDefence,
        {
            { R"({"ah":"Chobham","frh":2.5})", R"({"a":false,"ah":"Chobham","frh":2.5})" },
            { R"({"oaa":true,"d":true,"ot":true,"r":true,"sh":1,"is":4,"uhp":1,"t":-2,"ah":"APS","reh":6,"flh":5,)"
              R"("frh":4,"re":3,"fl":2.5,"fr":1,"tr":true,"a":true})",
                R"({"a":true,"fr":1.0,"fl":2.5,"re":3.0,"ah":"APS","frh":4.0,"flh":5.0,"reh":6.0,"tr":true,"t":-2,)"
                R"("uhp":1,"is":4,"sh":true,"r":true,"ot":true,"d":true,"oaa":true})" },
            { R"({"uhp":true,"sh":2,"is":-1})", R"({"a":false,"uhp":1,"is":-1})" },
        });
    expectRefused(factory, ComponentType::SpaceDefence,
        {
            { R"({"x":1})", "SpaceDefence: Unrecognised String 'x'" },
            { R"({"ah":"Foam"})", "SpaceDefence: Unrecognised ArmourHeat 'Foam'" },
            { R"({"fr":"x"})", "SpaceDefence: Did not expect String here" },
            { R"({"t":true})", "SpaceDefence: Did not expect Bool here" },
            { R"({"a":1})", "SpaceDefence: Did not expect Uint here" },
            { R"({"fr":-1})", "SpaceDefence: Did not expect Int here" },
            { R"({"t":1.5})", "SpaceDefence: Did not expect Double here" },
            { R"({"is":3000000000})", "SpaceDefence: Value out of range for 'is': 3000000000" },
            { R"({"reh":-1e300})", "SpaceDefence: Value out of range for 'reh': -1e+300" },
        },
        R"({"fr":2})");
}

TEST_F(DefenceComponentsTest, AncientDefence)
{
    expectWrittenAs(factory, ComponentType::AncientDefence,
        {
            { R"({"fan":5})", R"({"tt":"None","fan":2})" },
            { R"({"fan":0})", R"({"tt":"None"})" },
            { R"({"fan":4294967295})", R"({"tt":"None","fan":2})" },
            { R"({"f":"Very","p":"Pike","a":"Heavy","tt":"HeavyInfantry","fan":1})",
                R"({"tt":"HeavyInfantry","a":"Heavy","p":"Pike","f":"Very","fan":1})" },
            // Any other key is passed over, and the text after it is taken as a key.
            { R"({"x":"Heavy","tt":"Beast"})", R"({"tt":"Beast"})" },
            // The flags of the turn are written while they are set.
            { R"({"tc":true,"tr":true,"tt":"Beast"})", R"({"tt":"Beast","tr":true,"tc":true})" },
            { R"({"tt":"Beast","tr":false,"tc":false})", R"({"tt":"Beast"})" },
        });
    expectRefused(factory, ComponentType::AncientDefence,
        {
            { R"({"x":1})", testsupport::kRefusedSilently },
            { R"({"tt":"COUNT"})", "AncientDefence: Invalid troop type: 'COUNT'" },
            { R"({"a":"Plate"})", "AncientDefence: Invalid armour type: 'Plate'" },
            { R"({"p":"Sarissa"})", "AncientDefence: Invalid phalanx type: 'Sarissa'" },
            { R"({"f":"Glass"})", "AncientDefence: Invalid fragile type: 'Glass'" },
            { R"({"fan":"1"})", testsupport::kRefusedSilently },
            { R"({"tt":1})", testsupport::kRefusedSilently },
        },
        R"({"tt":"Monster"})");

    // The flags of the turn are false unless the JSON sets them.
    auto ancient = readComponentAs<components::AncientDefenceComponent>(factory, R"({"tt":"Beast","fan":1})");
    ASSERT_NE(ancient, nullptr);
    EXPECT_EQ(ancient->troopType, staticmodel::AncientTroopType::Beast);
    EXPECT_FALSE(ancient->tr);
    EXPECT_FALSE(ancient->tc);
}

TEST_F(DefenceComponentsTest, ElectronicWarfareAndAirSupport)
{
    expectWrittenAs(factory, ComponentType::ElectronicWarfare,
        {
            { "{}", R"({"e":1})" },
            { R"({"e":-3})", R"({"e":-3})" },
            { R"({"e":4})", R"({"e":4})" },
        });
    expectRefused(factory, ComponentType::ElectronicWarfare,
        {
            { R"({"x":1})", "ElectronicWarfare: Invalid value 'x'" },
            { R"({"e":"1"})", "ElectronicWarfare: Did not expect a string here" },
            { R"({"e":3000000000})", "ElectronicWarfare: Value out of range for 'e': 3000000000" },
            { R"({"e":true})", "ElectronicWarfare: Did not expect Bool here." },
        },
        R"({"e":2})");

    expectWrittenAs(factory, ComponentType::AirSupport,
        {
            { R"({"f":"Sporadic"})", R"({"f":2})" },
            { R"({"f":2})", R"({"f":2})" },
            // A number is kept as it is, also beyond the names.
            { R"({"f":7,"rc":3,"da":1})", R"({"f":7,"rc":3,"da":1})" },
            // The countdown runs below zero in play; it is written so and reads back.
            { R"({"rc":-2})", R"({"f":0,"rc":-2})" },
            { R"({"da":2})", R"({"f":0})" },
        });
    expectRefused(factory, ComponentType::AirSupport,
        {
            { R"({"da":true})", "AirSupport: Did not expect Bool here." },
            { R"({"x":1})", "AirSupport: Invalid key 'x'" },
            { R"({"f":"Often"})", "AirSupport: Invalid value 'Often'" },
            { R"({"rc":"1"})", "AirSupport: Did not expect a string here" },
            { R"({"da":-1})", "AirSupport: Did not expect Int here." },
            { R"({"rc":3000000000})", "AirSupport: Value out of range for 'rc': 3000000000" },
        },
        R"({"f":"Normal"})");
}

TEST_F(DefenceComponentsTest, Inventory)
{
    expectWrittenAs(factory, ComponentType::Inventory,
        {
            // An empty or overdrawn store is written too, so a reload does not drop its entry.
            { R"({"a":{"shell":0,"rifle":6,"smoke":-1}})", R"({"a":{"rifle":6,"shell":0,"smoke":-1}})" },
            { R"({"a":{"x":1,"x":2}})", R"({"a":{"x":2}})" },
            // A text where a count belongs is the next name.
            { R"({"a":{"x":"y","y":3}})", R"({"a":{"y":3}})" },
            // Other keys are passed over with their values, whatever they hold.
            { R"({"b":{"a":{"x":1}},"c":[1,{"d":[]}],"e":true,"a":{"z":2},"f":null})", R"({"a":{"z":2}})" },
            { "{}", R"({"a":{}})" },
        });
    expectRefused(factory, ComponentType::Inventory,
        {
            { R"({"a":{"":1}})", testsupport::kRefusedSilently },
            { R"({"a":{"x":{}}})", testsupport::kRefusedSilently },
            { R"({"a":{"x":3000000000}})", "Inventory: Value out of range for 'x': 3000000000" },
            { R"({"a":{"x":1.5}})", "Inventory: Did not expect Double here." },
            { R"({"a":"x"})", "Inventory: Did not expect String here." },
        },
        R"({"a":{"rifle":3}})");

    auto inventory = readComponentAs<components::InventoryComponent>(factory, R"({"a":{"rifle":6}})");
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->ammunition, (std::map<std::string, int32_t> { { "rifle", 6 } }));
}

TEST_F(DefenceComponentsTest, EqualityCoversEveryWrittenField)
{
    // Each pair differs in one field only; the entity writer must not take them for equal.
    struct Case {
        ComponentType type;
        const char* value;
        const char* blueprint;
    };
    for (const Case& c : {
             Case { ComponentType::TankDefence, R"({"tr":true})", "{}" },
             Case { ComponentType::SpaceDefence, R"({"tr":true})", "{}" },
             Case { ComponentType::SpaceDefence, R"({"uhp":1})", "{}" },
             Case { ComponentType::SpaceDefence, R"({"oaa":true})", "{}" },
             Case { ComponentType::HitPoints, R"({"zoc":1})", "{}" },
             Case { ComponentType::NapoleonicDefence, R"({"tc":true})", "{}" },
             Case { ComponentType::AirSupport, R"({"da":1})", "{}" },
             Case { ComponentType::Inventory, R"({"a":{"x":0}})", "{}" },
         }) {
        auto entity = testsupport::readComponent(factory, c.type, c.value);
        auto blueprint = testsupport::readComponent(factory, c.type, c.blueprint);
        ASSERT_TRUE(entity && blueprint) << c.value;
        EXPECT_FALSE(entity->equals(*blueprint)) << c.value;
        EXPECT_TRUE(testsupport::writtenExactlyWhenDifferent(factory, c.type, c.value, c.blueprint));
    }
}
