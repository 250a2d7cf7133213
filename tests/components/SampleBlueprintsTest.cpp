// Every blueprint of the sample mod loads with every component it names, and
// the armed ones carry their weapons, hit points and defences.
#include "components/Blueprint.h"
#include "components/CloseWeaponComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TankDefenceComponent.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using components::Blueprint;
using components::ComponentType;

namespace
{
template <class T> const T* part(const Blueprint& blueprint)
{
    return static_cast<const T*>(blueprint.getComponent(T::kType));
}
} // namespace

TEST(SampleBlueprints, EveryFileLoadsWithoutAWord)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    testsupport::LogCapture log;
    size_t count = 0;
    for (const auto& entry :
        std::filesystem::directory_iterator(testsupport::sourceDir() / "data" / "blueprints")) {
        if (entry.path().extension() != ".json")
            continue;
        std::string name = entry.path().stem().string();
        const Blueprint* blueprint = sample.blueprints.get(name, true);
        ASSERT_NE(blueprint, nullptr) << name;
        ++count;
    }
    EXPECT_GE(count, 4u);
    EXPECT_TRUE(log.empty()) << log.lines()[0];
}

TEST(SampleBlueprints, TheRifleSquadAndTheTankAreArmed)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    const Blueprint* squad = sample.blueprints.get("rifle-squad", true);
    ASSERT_NE(squad, nullptr);
    ASSERT_NE(part<components::QualityComponent>(*squad), nullptr) << "inherited from infantry-base";
    const auto* rifles = part<components::RangedWeaponComponent>(*squad);
    ASSERT_NE(rifles, nullptr);
    ASSERT_EQ(rifles->links.size(), 1u);
    EXPECT_EQ(rifles->links[0].weaponSpec, sample.weapons.getRangedWeaponSpec("rifle"));
    const auto* bayonets = part<components::CloseWeaponComponent>(*squad);
    ASSERT_NE(bayonets, nullptr);
    EXPECT_EQ(bayonets->weaponSpec, sample.weapons.getCloseWeaponSpec("bayonet"));
    const auto* hp = part<components::HitPointsComponent>(*squad);
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp->current, 4);
    EXPECT_EQ(hp->full, 4);
    EXPECT_EQ(part<components::InventoryComponent>(*squad)->ammunition.at("rifle"), 6);

    const Blueprint* tank = sample.blueprints.get("medium-tank", true);
    ASSERT_NE(tank, nullptr);
    const auto* armour = part<components::TankDefenceComponent>(*tank);
    ASSERT_NE(armour, nullptr);
    EXPECT_TRUE(armour->armoured);
    EXPECT_EQ(armour->frontArmour, 5.0f);
    EXPECT_EQ(armour->flankArmour, 3.0f);
    EXPECT_EQ(armour->affectedByFlankAttacks, components::AffectedByFlankAttacks::Ranged);
    EXPECT_EQ(part<components::RangedWeaponComponent>(*tank), nullptr) << "the gun sits on the turret";
    ASSERT_EQ(tank->getChildren().size(), 1u);
    EXPECT_EQ(tank->getChildren().at(0), "medium-tank-turret");

    const Blueprint* turret = sample.blueprints.get(tank->getChildren().at(0), true);
    ASSERT_NE(turret, nullptr);
    const auto* gun = part<components::RangedWeaponComponent>(*turret);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->links.at(0).weaponSpec, sample.weapons.getRangedWeaponSpec("tank-gun"));
    EXPECT_EQ(gun->links.at(0).masm, 0.5f);
}
