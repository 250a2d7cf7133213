// The Ancient test mod that the ancient close-combat tests stand on: it must
// load whole, with every troop, every close modifier and its icon, weapons with
// shock and a bow, and trees with and without a FaceAttacker node.
#include "gamerules/tables/AncientCloseModifiers.h"
#include "simtypes/BehaviourTree.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "support/FixtureMod.h"

#include <gtest/gtest.h>

namespace
{

using staticmodel::AncientTroopType;

// Both loops run over the name tables in the code and not over what the mod holds, so a type added
// to the code but not to the mod makes this test fail.
TEST(AncientTestMod, LoadsWithItsTables)
{
    testsupport::FixtureMod loaded("ancient");
    const staticmodel::Mod& mod = loaded.graph().mod;
    EXPECT_EQ(mod.getEra(), staticmodel::Era::Ancient);
    const staticmodel::AncientTroopList& troops = mod.getAncientTroopList();
    for (size_t type = 0; type < staticmodel::kAncientTroopTypeNames.size(); ++type) {
        SCOPED_TRACE(staticmodel::kAncientTroopTypeNames[type]);
        // The index in the name table is also the type's number. The mod is expected to use that
        // same name as the description, which shows that the entry was read and sits under the
        // right type.
        const staticmodel::AncientTroop* troop = troops.getTroop(static_cast<int32_t>(type));
        ASSERT_NE(troop, nullptr);
        EXPECT_EQ(troop->getDescription(), staticmodel::kAncientTroopTypeNames[type]) << "read from the mod";
    }
    const auto* artillery = troops.getTroop(static_cast<int32_t>(AncientTroopType::Artillery));
    // The two lookups take the other troop's type as different integer types, int32_t here and
    // size_t for the retreats, hence the different casts.
    EXPECT_EQ(artillery->getModifier(static_cast<int32_t>(AncientTroopType::HeavyInfantry)), 10000.0f);
    const auto* heavy = troops.getTroop(static_cast<int32_t>(AncientTroopType::HeavyInfantry));
    EXPECT_TRUE(heavy->isFoot());
    EXPECT_EQ(heavy->getRetreats(static_cast<size_t>(AncientTroopType::LightInfantry)), 2);
    const auto* light = troops.getTroop(static_cast<int32_t>(AncientTroopType::LightInfantry));
    EXPECT_TRUE(light->isTerrainCapable());
    EXPECT_FALSE(troops.getTroop(static_cast<int32_t>(AncientTroopType::Monster))->isFoot());
    const gamerules::AncientCloseModifiers& modifiers = mod.getAncientCloseModifiers();
    for (size_t type = 0; type < gamerules::kAncientCloseModifierTypeNames.size(); ++type) {
        const gamerules::AncientCloseModifier& modifier = modifiers.get(static_cast<int32_t>(type));
        SCOPED_TRACE(modifier.getTypeName());
        EXPECT_FALSE(modifier.getIcon().empty());
        // Any amount but zero will do, so the mod's numbers can be tuned without touching this
        // test.
        EXPECT_NE(modifier.getAmount(), 0);
    }
}

TEST(AncientTestMod, WeaponsAndTrees)
{
    // The specs and trees below are plain pointers obtained from the loaded mod, so it has to stay
    // in scope while they are used.
    testsupport::FixtureMod loaded("ancient");
    app::SimulationObjects& graph = loaded.graph();
    const staticmodel::CloseWeaponSpec* lance = graph.weaponSpecs.getCloseWeaponSpec("lance");
    ASSERT_NE(lance, nullptr);
    // The lance and the spear differ in shock, so tests built on this mod have a weapon of either
    // kind.
    EXPECT_EQ(lance->getShock(), staticmodel::ShockType::Heavy);
    const staticmodel::CloseWeaponSpec* spear = graph.weaponSpecs.getCloseWeaponSpec("spear");
    ASSERT_NE(spear, nullptr);
    EXPECT_EQ(spear->getShock(), staticmodel::ShockType::Normal);
    const staticmodel::RangedWeaponSpec* bow = graph.weaponSpecs.getRangedWeaponSpec("bow");
    ASSERT_NE(bow, nullptr);
    EXPECT_TRUE(bow->hasEffectiveAttack());
    const behaviours::BehaviourTree* formed = graph.behaviourTrees.getTree("formed-unit");
    const behaviours::BehaviourTree* loose = graph.behaviourTrees.getTree("skirmisher");
    ASSERT_NE(formed, nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(formed->hasNodeType(behaviours::NodeType::FaceAttacker));
    // The two trees are a pair, one with the node and one without, so a rule that depends on it
    // can be tested both ways.
    EXPECT_FALSE(loose->hasNodeType(behaviours::NodeType::FaceAttacker));
    // Shows that the tree has nodes at all. Without this, an empty tree would also pass the check
    // above.
    EXPECT_TRUE(loose->hasNodeType(behaviours::NodeType::Rout));
}

} // namespace
