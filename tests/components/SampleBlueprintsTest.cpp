// Every blueprint of the sample mod loads with every component it names: the
// armed ones carry their weapons, hit points and defences, units move, see, run
// the sample tree and are worth victory points, and the control point and
// objective carry what the scenarios score with.
#include "components/AIComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/ControlPointComponent.h"
#include "components/CoverComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/ObstructionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SightBlockComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/VictoryPointsComponent.h"
#include "components/VisionComponent.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/TransporterSpec.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using components::Blueprint;
using components::ComponentType;

namespace
{
// Looks a component up by the kType of T and casts it to T. The cast is unchecked and holds only
// because the same T supplies both the key and the result type. A blueprint without the component
// gives null, which the tank's missing ranged weapon relies on below.
template <class T> const T* part(const Blueprint& blueprint)
{
    return static_cast<const T*>(blueprint.getComponent(T::kType));
}
} // namespace

TEST(SampleBlueprints, EveryFileLoadsWithoutAWord)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    // Created after the factories and before the loop, so that the check at the end is about
    // loading the blueprints.
    testsupport::LogCapture log;
    size_t count = 0;
    // The names come from the source tree, while the factories are given the binary directory. The
    // iterator does not enter subdirectories, so only blueprints directly in this folder are
    // tried.
    for (const auto& entry :
        std::filesystem::directory_iterator(testsupport::sourceDir() / "data" / "blueprints")) {
        if (entry.path().extension() != ".json")
            continue;
        // The stem is the file name without its extension, so rifle-squad.json is asked for as
        // "rifle-squad". A blueprint's name is therefore tied to its file name.
        std::string name = entry.path().stem().string();
        const Blueprint* blueprint = sample.blueprints.get(name, true);
        ASSERT_NE(blueprint, nullptr) << name;
        ++count;
    }
    // Without a lower bound an empty directory would pass, since the loop body would never run.
    EXPECT_GE(count, 4u);
    // The message after << is evaluated only when the check fails, and then the log has at least
    // one line to index.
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
    // Fatal on purpose, because the next check indexes the first link.
    ASSERT_EQ(rifles->links.size(), 1u);
    EXPECT_EQ(rifles->links[0].weaponSpec, sample.weapons.getRangedWeaponSpec("rifle"));
    const auto* bayonets = part<components::CloseWeaponComponent>(*squad);
    ASSERT_NE(bayonets, nullptr);
    EXPECT_EQ(bayonets->weaponSpec, sample.weapons.getCloseWeaponSpec("bayonet"));
    const auto* hp = part<components::HitPointsComponent>(*squad);
    ASSERT_NE(hp, nullptr);
    // Current and full hit points agree, so a squad starts undamaged.
    EXPECT_EQ(hp->current, 4);
    EXPECT_EQ(hp->full, 4);
    // Ammunition is keyed by weapon name. A missing "rifle" entry makes at() throw, which fails
    // the test instead of reading as zero.
    EXPECT_EQ(part<components::InventoryComponent>(*squad)->ammunition.at("rifle"), 6);

    const Blueprint* tank = sample.blueprints.get("medium-tank", true);
    ASSERT_NE(tank, nullptr);
    const auto* armour = part<components::TankDefenceComponent>(*tank);
    ASSERT_NE(armour, nullptr);
    EXPECT_TRUE(armour->armoured);
    // Values such as 5, 3 and 0.5 are held exactly by a float, so plain equality works here and
    // for the turret gun.
    EXPECT_EQ(armour->frontArmour, 5.0f);
    EXPECT_EQ(armour->flankArmour, 3.0f);
    EXPECT_EQ(armour->affectedByFlankAttacks, components::AffectedByFlankAttacks::Ranged);
    EXPECT_EQ(part<components::RangedWeaponComponent>(*tank), nullptr) << "the gun sits on the turret";
    // The turret is a blueprint of its own, reached through the tank's child list. The name stored
    // there is used for the next lookup, so the test follows the same link that the data gives.
    ASSERT_EQ(tank->getChildren().size(), 1u);
    EXPECT_EQ(tank->getChildren().at(0), "medium-tank-turret");

    const Blueprint* turret = sample.blueprints.get(tank->getChildren().at(0), true);
    ASSERT_NE(turret, nullptr);
    const auto* gun = part<components::RangedWeaponComponent>(*turret);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->links.at(0).weaponSpec, sample.weapons.getRangedWeaponSpec("tank-gun"));
    EXPECT_EQ(gun->links.at(0).masm, 0.5f);
}

TEST(SampleBlueprints, TheUnitsMoveSeeAndRunTheSampleTree)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    const auto& types = sample.mod.getInterpenetrationTypeList();
    // Each row names a blueprint with its expected interpenetration type, vision range and
    // behaviour tree.
    struct Unit {
        const char* blueprint;
        const char* interpenetration;
        int vision;
        const char* tree;
    };
    for (const Unit& unit : { Unit { "rifle-squad", "infantry", 6, "infantry" },
             Unit { "medium-tank", "vehicle", 5, "ground-unit" }, Unit { "truck", "vehicle", 3, "truck" } }) {
        const behaviours::BehaviourTree* tree = sample.behaviourTrees.getTree(unit.tree);
        // Must come before the comparison with the blueprint's tree. If the name were unknown, two
        // null pointers would compare equal and the check would pass without a tree.
        ASSERT_NE(tree, nullptr) << unit.tree;
        const Blueprint* blueprint = sample.blueprints.get(unit.blueprint, true);
        ASSERT_NE(blueprint, nullptr) << unit.blueprint;
        EXPECT_NE(part<components::MoveComponent>(*blueprint), nullptr) << unit.blueprint;
        const auto* mobility = part<components::MobilityComponent>(*blueprint);
        ASSERT_NE(mobility, nullptr) << unit.blueprint;
        // Compares addresses, so the unit has to point at the sample's own land movement object
        // and not at an equal copy.
        EXPECT_EQ(mobility->movementAbility, &sample.landMovement) << unit.blueprint;
        const auto* obstruction = part<components::ObstructionComponent>(*blueprint);
        ASSERT_NE(obstruction, nullptr) << unit.blueprint;
        EXPECT_EQ(obstruction->interpenetrationType, types.get(unit.interpenetration)) << unit.blueprint;
        const auto* vision = part<components::VisionComponent>(*blueprint);
        ASSERT_NE(vision, nullptr) << unit.blueprint;
        EXPECT_EQ(vision->range, unit.vision) << unit.blueprint;
        const auto* behaviour = part<components::BehaviourTreeComponent>(*blueprint);
        ASSERT_NE(behaviour, nullptr) << unit.blueprint;
        EXPECT_EQ(behaviour->tree, tree) << unit.blueprint;
        EXPECT_FALSE(behaviour->ordersDisabled) << unit.blueprint;
    }
    EXPECT_NE(part<components::AIComponent>(*sample.blueprints.get("rifle-squad", true)), nullptr);

    // A truck has room for as many squads as its transporter spec says, and squads may board it.
    const auto* links = part<components::ChildLinksComponent>(*sample.blueprints.get("truck", true));
    ASSERT_NE(links, nullptr);
    // The capacity is read through this pointer further down, so the test stops here if it is
    // null.
    ASSERT_NE(links->transporterSpec, nullptr);
    EXPECT_TRUE(links->transporter);
    int freeSlots = 0;
    // A link counts as free when it is not permanent and its entity is 0xFFFFFFFF. The conditional
    // covers the whole && expression, so each link adds 1 or 0. With a capacity of 2, for example,
    // exactly two links must qualify; permanent links are never counted.
    for (const components::ChildLink& link : links->links)
        freeSlots += !link.permanent && link.entity == 0xFFFFFFFFu ? 1 : 0;
    EXPECT_EQ(freeSlots, links->transporterSpec->getCapacity());
    for (const char* squad : { "rifle-squad", "rifle-section" })
        EXPECT_TRUE(part<components::ObstructionComponent>(*sample.blueprints.get(squad, true))->lt) << squad;

    const Blueprint* wreck = sample.blueprints.get("medium-tank-wreck", true);
    ASSERT_NE(wreck, nullptr);
    const auto* cover = part<components::CoverComponent>(*wreck);
    ASSERT_NE(cover, nullptr);
    // The two cover fields expect different values, so reading one into the other would be
    // noticed.
    EXPECT_EQ(cover->s, staticmodel::TerrainCover::Partial);
    EXPECT_EQ(cover->h, staticmodel::TerrainCover::Full);
    EXPECT_EQ(part<components::ObstructionComponent>(*wreck)->endsMovement,
        staticmodel::TerrainEndsMovement::OnEnter);
    EXPECT_EQ(part<components::SightBlockComponent>(*wreck)->value, 1);
}

TEST(SampleBlueprints, UnitsAreWorthVictoryPointsAndControlPointsStartNeutral)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    // The whole numbers in the rows are constants that a float holds exactly, so the braces accept
    // them without a narrowing error and the comparisons below need no tolerance. The control
    // point has a value of 10 but no army points, which keeps the two figures apart.
    struct Case {
        const char* name;
        float value;
        float armyPoints;
    };
    for (const Case& c : { Case { "rifle-squad", 1, 20 }, Case { "medium-tank", 3, 60 },
             Case { "truck", 1, 10 }, Case { "control-point", 10, 0 } }) {
        const Blueprint* blueprint = sample.blueprints.get(c.name, true);
        ASSERT_NE(blueprint, nullptr) << c.name;
        const auto* points = part<components::VictoryPointsComponent>(*blueprint);
        ASSERT_NE(points, nullptr) << c.name;
        EXPECT_EQ(points->value, c.value) << c.name;
        EXPECT_EQ(points->armyPoints, c.armyPoints) << c.name;
    }

    const Blueprint* point = sample.blueprints.get("control-point", true);
    ASSERT_NE(point, nullptr);
    const auto* holder = part<components::AllegianceComponent>(*point);
    ASSERT_NE(holder, nullptr);
    // A neutral point still has an allegiance component; neutrality is the kNoSide value in it,
    // not a missing component.
    EXPECT_EQ(holder->side, components::kNoSide);
    const auto* art = part<components::ControlPointComponent>(*point);
    ASSERT_NE(art, nullptr);
    // The side's name is joined to the base name with a hyphen, so "flagpole" becomes
    // "flagpole-blue". With a null side nothing is added, and the image name gets only its ".png"
    // ending.
    EXPECT_EQ(art->getModelName(sample.sides.get("blue")), "flagpole-blue");
    EXPECT_EQ(art->getImageName(nullptr), "flag.png");

    const Blueprint* objective = sample.blueprints.get("objective", true);
    ASSERT_NE(objective, nullptr);
    const auto* goal = part<components::ObjectiveComponent>(*objective);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->state, components::ObjectiveState::Blank);
    EXPECT_EQ(goal->text, "Hold the crossroads");
}

// The tank-era rules fire only at a target with a TankDefence: without one the
// infantry could be neither shot at nor counted as an enemy by the computer.
// Its armour must be at least 1: at 0 every hit is certain, and below 1 the odds
// read it as 1 before cover is added, so cover would change nothing.
TEST(SampleBlueprints, TheInfantryIsASoftTargetOfTheTankEraRules)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    for (const char* name : { "rifle-squad", "rifle-section", "observer" }) {
        const Blueprint* blueprint = sample.blueprints.get(name, true);
        ASSERT_NE(blueprint, nullptr) << name;
        const auto* defence = part<components::TankDefenceComponent>(*blueprint);
        ASSERT_NE(defence, nullptr) << name;
        // Having the component and being armoured are separate things: the infantry needs the
        // first without the second.
        EXPECT_FALSE(defence->armoured) << name;
        // These are lower bounds, not exact figures, so the armour can be raised in the data
        // without touching the test. Front and flank are checked separately because either may
        // fall below 1 on its own.
        EXPECT_GE(defence->frontArmour, 1.0f) << name;
        EXPECT_GE(defence->flankArmour, 1.0f) << name;
    }
}
