// Whether depleted units of the same kind and side may merge, under the mod's limits.
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "logic/EntityQueriesFixture.h"
#include "support/LoadedMod.h"

#include <gtest/gtest.h>

using staticmodel::NapoleonicTroopType;

namespace
{

// Asks whether two units, or a described unit and a real one, may merge. The tests build units in
// one shared set of entities, and three query sets judge those same entities under different mod
// limits, so a changed answer for an unchanged pair can come only from the limits. Each test
// starts from a pair that merges or should fit, then alters one property at a time. The rules and
// the loaded mods must be declared ahead of the query sets, because members are built in
// declaration order and the query sets are built from them.
class MergeChecksTest : public ::testing::Test
{
protected:
    // Units share one hex and one side, so position and allegiance cannot be what refuses a merge
    // unless a test changes them. The weapon component is added only for a non-empty list, so a
    // unit made without weapons has no such component at all.
    uint32_t unit(uint32_t id, NapoleonicTroopType type, int32_t strength,
        std::vector<const staticmodel::RangedWeaponSpec*> weapons = {})
    {
        rules.unit(id);
        rules.place(id, rules.hex(3, 3));
        rules.add<components::AllegianceComponent>(id).side = 1;
        rules.add<components::MobilityComponent>(id);
        rules.add<components::HitPointsComponent>(id).current = strength;
        rules.add<components::ChildLinksComponent>(id);
        rules.add<components::NapoleonicDefenceComponent>(id).troopType = type;
        if (!weapons.empty()) {
            auto& component = rules.add<components::RangedWeaponComponent>(id);
            // Links are stored in the order given, which matters because the weapon comparison is
            // sensitive to order.
            for (const auto* spec : weapons) {
                components::RangedWeaponLink link;
                link.weaponSpec = spec;
                component.links.push_back(link);
            }
        }
        return id;
    }

    testsupport::RulesFixture rules;
    testsupport::LoadedMod limits7 { testsupport::modWith(
        testsupport::readFile(testsupport::fixturePath("entity-queries/mod-merge-limits.json"))) };
    testsupport::LoadedMod limits6 { testsupport::modWith(R"({"maxMergeHPInfantry": 6})") };
    testsupport::LoadedMod noLimits { testsupport::requiredKeysOnly() };
    testsupport::EntityQueries under7 { rules, *limits7 };
    testsupport::EntityQueries under6 { rules, *limits6 };
    testsupport::EntityQueries unlimited { rules, *noLimits };
    const staticmodel::RangedWeaponSpec* musket = rules.rangedWeapon("musket");
    const staticmodel::RangedWeaponSpec* cannon = rules.rangedWeapon("cannon");
};

} // namespace

TEST_F(MergeChecksTest, StrengthsMustFitUnderTheLimitOfTheKind)
{
    // The strengths add up to 7, one above the infantry limit of 6 in the smaller mod, so the same
    // pair is refused there and accepted under the larger one.
    unit(1, NapoleonicTroopType::Infantry, 3, { musket });
    unit(2, NapoleonicTroopType::Infantry, 4, { musket });
    EXPECT_FALSE(under6.info.canMerge(1, 2));
    EXPECT_TRUE(under7.info.canMerge(1, 2));
    EXPECT_TRUE(under7.info.canMerge(2, 1));
    EXPECT_TRUE(under7.info.isBelowMergeStrength(2));
    // This check looks at the unit's own strength of 4 and not at a pair, so it passes under the
    // limit of 6 although the merge itself does not.
    EXPECT_TRUE(under6.info.isBelowMergeStrength(2));
    // Without the limits in the mod nothing is weak enough and nothing merges.
    EXPECT_FALSE(unlimited.info.isBelowMergeStrength(1));
    EXPECT_FALSE(unlimited.info.canMerge(1, 2));
    // Only with the full set of components.
    rules.entities.removeComponent(2, components::ComponentType::Mobility);
    // The missing mobility now refuses the pair that merged above, with strengths and weapons
    // unchanged.
    EXPECT_FALSE(under7.info.canMerge(1, 2));
    EXPECT_FALSE(under7.info.isBelowMergeStrength(2));
}

TEST_F(MergeChecksTest, CavalryTypesMergeWithEachOtherButNotWithOtherKinds)
{
    unit(1, NapoleonicTroopType::Lancers, 2);
    unit(2, NapoleonicTroopType::LightCavalry, 3);
    unit(3, NapoleonicTroopType::Infantry, 1);
    unit(4, NapoleonicTroopType::Wagons, 1);
    unit(5, NapoleonicTroopType::Wagons, 1);
    // Two different troop types pass here because both count as cavalry; the total is 2 + 3 = 5.
    EXPECT_TRUE(under7.info.canMerge(1, 2));
    // The total of 1 + 3 = 4 is lower than the one just accepted, so the refusal comes from mixing
    // kinds.
    EXPECT_FALSE(under7.info.canMerge(3, 2));
    // Equal types with a total of only 2 are still refused: wagons do not merge, and a single one
    // does not count as below merge strength either.
    EXPECT_FALSE(under7.info.canMerge(4, 5));
    EXPECT_FALSE(under7.info.isBelowMergeStrength(4));
}

TEST_F(MergeChecksTest, LeadersSpentUnitsOtherSidesAndOtherWeaponsNeverMerge)
{
    unit(1, NapoleonicTroopType::Infantry, 2, { musket, cannon });
    unit(2, NapoleonicTroopType::Infantry, 2, { cannon, musket });
    // The same two weapons in swapped order do not match; links are compared by position, not as a
    // set.
    EXPECT_FALSE(under7.info.canMerge(1, 2));
    unit(3, NapoleonicTroopType::Infantry, 2, { musket, cannon });
    // This accepted pair is the baseline for the checks below, which change only unit 3.
    EXPECT_TRUE(under7.info.canMerge(1, 3));
    unit(4, NapoleonicTroopType::Infantry, 2, { musket });
    EXPECT_FALSE(under7.info.canMerge(1, 4));

    rules.add<components::QualityComponent>(3).leader = true;
    EXPECT_FALSE(under7.info.canMerge(1, 3));
    EXPECT_FALSE(under7.info.canMerge(3, 1));
    // Only the flag is cleared and the component stays. Unit 1 has no quality component, yet the
    // pair merges again further down, so a missing component counts like a default one.
    rules.entities.get<components::QualityComponent>(3)->leader = false;

    auto& morale = rules.add<components::MoralePointsComponent>(3);
    // With full morale of 1 and the current value left at its default, the unit counts as spent.
    // Raising current to 1 makes it mergeable again.
    morale.full = 1;
    EXPECT_FALSE(under7.info.canMerge(1, 3));
    morale.current = 1;
    EXPECT_TRUE(under7.info.canMerge(1, 3));

    rules.entities.get<components::AllegianceComponent>(3)->side = 2;
    EXPECT_FALSE(under7.info.canMerge(1, 3));
}

TEST_F(MergeChecksTest, ADescribedUnitMergesOnlyWithTheSameRootCategoryAndQuality)
{
    unit(1, NapoleonicTroopType::Infantry, 3, { musket });
    rules.entities.setBlueprint(1, under7.blueprint("infantry"));
    components::QualityComponent veteran;
    veteran.quality = components::TroopQuality::Veteran;
    components::RangedWeaponComponent weapons;
    weapons.links.resize(1);
    weapons.links[0].weaponSpec = musket;

    // The description holds plain pointers to the quality and weapon components above, so those
    // locals must stay alive through the checks.
    logic::MergeDescription description;
    description.troopCategory = logic::kTroopInfantry;
    // Together with unit 1 this makes 4 + 3 = 7, above the limit of 6 in the smaller mod.
    description.strength = 4;
    description.rangedWeapon = &weapons;
    description.side = 1;
    description.blueprint = under7.blueprint("infantry");
    EXPECT_TRUE(under7.info.canMergeWith(description, 1));
    EXPECT_FALSE(under6.info.canMergeWith(description, 1));

    description.quality = &veteran;
    // Unit 1 has no quality component, so a veteran description differs from it.
    EXPECT_FALSE(under7.info.canMergeWith(description, 1));
    description.quality = nullptr;

    // A root of another name, or another category, keeps them apart.
    description.blueprint = under7.blueprint("lancers");
    EXPECT_FALSE(under7.info.canMergeWith(description, 1));
    description.blueprint = nullptr;
    // Without a blueprint there is no root to compare, and the remaining properties decide even
    // though unit 1 has a blueprint.
    EXPECT_TRUE(under7.info.canMergeWith(description, 1));
    description.troopCategory = logic::kTroopCavalry;
    EXPECT_FALSE(under7.info.canMergeWith(description, 1));

    // A veteran variant shares the root of its base, but not its quality.
    description.troopCategory = logic::kTroopInfantry;
    description.blueprint = under7.blueprint("infantry-veteran");
    description.quality = &veteran;
    EXPECT_FALSE(under7.info.canMergeWith(description, 1));
    components::QualityComponent average;
    description.quality = &average;
    // A default-constructed quality matches a unit that has none, so only the veteran quality kept
    // this variant apart.
    EXPECT_TRUE(under7.info.canMergeWith(description, 1));
}

TEST_F(MergeChecksTest, CavalryOfDifferentRootsAndArtilleryLimits)
{
    unit(1, NapoleonicTroopType::Lancers, 2);
    rules.entities.setBlueprint(1, under7.blueprint("lancers"));
    logic::MergeDescription description;
    description.troopCategory = logic::kTroopCavalry;
    description.strength = 2;
    description.side = 1;
    EXPECT_TRUE(under7.info.canMergeWith(description, 1));
    description.blueprint = under7.blueprint("light-cavalry");
    // The strengths total just 4 and the category is the same, so the differing roots refuse this.
    // Units without blueprints pass with these two troop types.
    EXPECT_FALSE(under7.info.canMergeWith(description, 1));

    // The fixture's artillery limit is 5.
    unit(2, NapoleonicTroopType::Artillery, 4);
    unit(3, NapoleonicTroopType::Artillery, 1);
    EXPECT_TRUE(under7.info.isBelowMergeStrength(2));
    // The limit is inclusive: 1 + 4 = 5 still merges, while raising unit 3 to 2 gives 6 and is
    // refused.
    EXPECT_TRUE(under7.info.canMerge(3, 2));
    rules.entities.get<components::HitPointsComponent>(3)->current = 2;
    EXPECT_FALSE(under7.info.canMerge(3, 2));
}
