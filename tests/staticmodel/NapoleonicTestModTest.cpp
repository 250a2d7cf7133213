// The Napoleonic test mod that the fire and close-combat tests stand on: it
// must load whole, with the tables, weapons, models and units they read.
#include "components/Blueprint.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "gamerules/tables/LeadershipModifiers.h"
#include "gamerules/tables/NapoleonicCloseModifiers.h"
#include "gamerules/tables/NapoleonicRangedModifiers.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "support/NapoleonicMod.h"
#include "t2d/utils/InternedString.h"

#include <gtest/gtest.h>
#include <set>

namespace
{

using components::NapoleonicFormation;

// Picks single records from each table by number or troop type. Other tests compute with these
// amounts, so a change to the mod's data has to be matched here and in them.
TEST(NapoleonicTestMod, LoadsWithItsTables)
{
    testsupport::NapoleonicMod loaded;
    // The reference points into the loaded graph, so it is good only as long as the fixture object
    // above lives.
    const staticmodel::Mod& mod = loaded.graph().mod;
    EXPECT_EQ(mod.getEra(), staticmodel::Era::Napoleonic);
    EXPECT_FALSE(mod.usesActionPoints());
    // Every leadership record holds a whole amount, as the tests after fire sum them.
    EXPECT_EQ(mod.getLeadershipModifiers().get(2).amount, -1); // CurrentStrengthPointLoss
    EXPECT_EQ(mod.getLeadershipModifiers().get(14).amount, 2); // WithGeneralElite
    // A strength of 8 gives 4 attacks.
    EXPECT_EQ(mod.getNapoleonicRangedModifiers().attacksForStrength(8), 4.0f);
    EXPECT_EQ(mod.getNapoleonicCloseModifiers().get(16).getAmount(), -4); // CavalryVsSquare
    const staticmodel::NapoleonicTroop* cavalry = mod.getNapoleonicTroopList().getTroop(
        static_cast<int32_t>(staticmodel::NapoleonicTroopType::Lancers));
    // getTroop returns a pointer, so a troop type missing from the list must end the test here,
    // before the pointer is used.
    ASSERT_NE(cavalry, nullptr);
    EXPECT_TRUE(cavalry->isCavalry());
    EXPECT_EQ(cavalry->getModifier(1), 3.0f);
}

TEST(NapoleonicTestMod, WeaponsAndModels)
{
    testsupport::NapoleonicMod loaded;
    app::SimulationObjects& graph = loaded.graph();
    const staticmodel::RangedWeaponSpec* musket = graph.weaponSpecs.getRangedWeaponSpec("musket");
    ASSERT_NE(musket, nullptr);
    // The musket has an attack of its own for the column but none for the square. getAttack
    // answers null for the square and does not fall back to the default attack, which exists, as
    // the check after it shows.
    ASSERT_NE(musket->getAttack(static_cast<int32_t>(NapoleonicFormation::Column)), nullptr);
    EXPECT_EQ(musket->getAttack(static_cast<int32_t>(NapoleonicFormation::Square)), nullptr);
    EXPECT_EQ(musket->getDefaultAttack()->getEffectivenessVsCharging(), 1.5f);
    const staticmodel::CloseWeaponSpec* bayonet = graph.weaponSpecs.getCloseWeaponSpec("bayonet");
    ASSERT_NE(bayonet, nullptr);
    // For a close weapon the formation decides whether it can be used at all: the bayonet is
    // available in line but not in square.
    EXPECT_FALSE(bayonet->isFormationAvailable(static_cast<int32_t>(NapoleonicFormation::Square)));
    EXPECT_TRUE(bayonet->isFormationAvailable(static_cast<int32_t>(NapoleonicFormation::Line)));
    const staticmodel::CloseWeaponSpec* mines = graph.weaponSpecs.getCloseWeaponSpec("minefield");
    ASSERT_NE(mines, nullptr);
    EXPECT_TRUE(mines->isMinefield());
    const staticmodel::ModelSpec* foot = graph.modelSpecs.get("line-infantry");
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ(foot->getMeleeAttackTime(), 6);
}

// Follows each blueprint's morph target from "infantry-line" for five steps, collecting the
// formation met at each. Five different formations and a return to the starting name together
// prove one closed cycle; a shorter loop would repeat a formation and leave the set too small.
TEST(NapoleonicTestMod, InfantryFormationsMorphInOneCycle)
{
    testsupport::NapoleonicMod loaded;
    components::BlueprintManager& blueprints = loaded.graph().blueprintManager;
    std::set<NapoleonicFormation> seen;
    std::string name = "infantry-line";
    for (int step = 0; step < 5; ++step) {
        const components::Blueprint* blueprint = blueprints.get(name, true);
        ASSERT_NE(blueprint, nullptr) << name;
        // The cast is unchecked and relies on the component type asked for matching the class. The
        // null checks below catch only a missing component.
        const auto* defence = static_cast<const components::NapoleonicDefenceComponent*>(
            blueprint->getComponent(components::ComponentType::NapoleonicDefence));
        const auto* morph = static_cast<const components::MorphableComponent*>(
            blueprint->getComponent(components::ComponentType::Morphable));
        ASSERT_NE(defence, nullptr);
        ASSERT_NE(morph, nullptr);
        seen.insert(defence->formation);
        // Sets the blueprint for the next step; after the fifth step it must be the starting name
        // again.
        name = t2d::utils::internedCString(morph->blueprint);
    }
    // Checked together with the set below, since coming back to the start does not by itself show
    // that all five formations were visited.
    EXPECT_EQ(name, "infantry-line");
    EXPECT_EQ(seen,
        (std::set<NapoleonicFormation> { NapoleonicFormation::Line, NapoleonicFormation::Column,
            NapoleonicFormation::Square, NapoleonicFormation::OpenOrder, NapoleonicFormation::Unformed }));
    // These units stand outside the infantry cycle, so they are looked up by name only.
    for (const char* other : { "hussars", "lancers", "deployed-guns", "limbered-guns", "general" })
        EXPECT_NE(blueprints.get(other, true), nullptr) << other;
}

// The path given to the fixture selects another mod file. The era must stay Napoleonic while
// action points, which are off in the default file, are on.
TEST(NapoleonicTestMod, ActionPointVariant)
{
    testsupport::NapoleonicMod loaded("mods/napoleonic/mod-action-points.json");
    EXPECT_TRUE(loaded.graph().mod.usesActionPoints());
    EXPECT_EQ(loaded.graph().mod.getEra(), staticmodel::Era::Napoleonic);
}

} // namespace
