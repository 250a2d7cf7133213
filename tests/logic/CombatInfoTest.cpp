// The combat queries over units built component by component on a flat map: whose
// weapons count, groups, ammunition, flanks, leaders and observers.
#include "logic/CombatInfo.h"

#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/InventoryComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/VisionComponent.h"
#include "gamerules/LineOfSight.h"
#include "logic/RulesFixture.h"
#include "state/BlueprintManager.h"

#include <functional>
#include <gtest/gtest.h>

using components::AffectedByFlankAttacks;
using components::RangedWeaponComponent;
using components::RangedWeaponLink;
using logic::RangedWeaponComponentRef;
using logic::WeaponRef;

namespace
{

// Each test starts from an empty RulesFixture, builds only the units it asks about and queries the
// CombatInfo of that fixture's graph. The helpers hand back references to live components, so a
// test can compare them by address with what a query returns, or change a field between two
// queries.
class CombatInfoTest : public ::testing::Test
{
protected:
    logic::CombatInfo& combat() { return rules.graph.combatInfo; }
    // Observation is answered by a free function over the world, the entities and the positions,
    // not by CombatInfo, so a test needs a placed unit with a side and a vision component before
    // this can be true.
    bool observed(uint32_t side, int32_t hex)
    {
        return gamerules::isHexObserved(
            side, hex, rules.graph.mod, rules.graph.getWorld(), rules.entities, rules.graph.positionInfo);
    }

    // The returned reference is the stored component. Tests compare its address with the pointers
    // in the query results, which tells a unit's own weapons from those of its children.
    RangedWeaponComponent& weapons(uint32_t id, std::vector<RangedWeaponLink> links)
    {
        auto& component = rules.add<RangedWeaponComponent>(id);
        component.links = std::move(links);
        return component;
    }
    // By default a link lies in group 0 and has not fired, so a test spells out only what matters
    // to it.
    RangedWeaponLink link(const staticmodel::RangedWeaponSpec* spec, int32_t group = 0, bool fired = false)
    {
        RangedWeaponLink out;
        out.weaponSpec = spec;
        out.group = group;
        out.fired = fired;
        return out;
    }
    // children: {child id, attached}
    void children(uint32_t parent, std::vector<std::pair<uint32_t, bool>> links)
    {
        // The relation is stored twice, in the parent's list and in a ParentLinkComponent on the
        // child, because some queries start from the parent and others from the child.
        auto& childLinks = rules.add<components::ChildLinksComponent>(parent);
        for (auto [child, attached] : links) {
            components::ChildLink entry;
            entry.entity = child;
            entry.permanent = attached;
            childLinks.links.push_back(entry);
            // A child that the test has built already keeps its components; only an unknown id
            // becomes a new unit.
            if (!rules.entities.exists(child))
                rules.unit(child);
            // Carried children get a parent link too, so the permanent flag in the parent's list
            // is the only thing that tells attached from carried.
            rules.add<components::ParentLinkComponent>(child).parent = parent;
        }
    }
    // The loss is recorded as a buff on the unit and the weapon links stay in place, which is why
    // a query can still list weapons that no longer work.
    void destroyWeapons(uint32_t id)
    {
        rules.add<components::BuffComponent>(id).addBuff(
            static_cast<int32_t>(components::BuffType::WeaponDestroyed), 1);
    }

    // This has to stay above the two specs: members are initialised in the order of declaration,
    // and both specs are requested from the fixture.
    testsupport::RulesFixture rules;
    const staticmodel::RangedWeaponSpec* rifle = rules.rangedWeapon("rifle");
    const staticmodel::RangedWeaponSpec* cannon = rules.rangedWeapon("cannon");
};

} // namespace

// Unit 10 starts without weapons of its own, with 11 attached and 12 carried. Everything asked of
// unit 10 must therefore come from 11, and nothing from 12.
TEST_F(CombatInfoTest, AUnitFieldsItsAttachedChildrensWeaponsButNotThoseOfWhatItCarries)
{
    rules.unit(10);
    children(10, { { 11, true }, { 12, false } });
    RangedWeaponComponent& gun = weapons(11, { link(cannon, 0), link(rifle, 2) });
    // The carried rifle is made to stand out: if it counted, unit 10 would have three weapons, six
    // groups and one weapon that has fired.
    weapons(12, { link(rifle, 5, true) });

    EXPECT_EQ(combat().getRangedWeaponComponent(10), &gun);
    EXPECT_EQ(combat().getWeaponCount(10), 2);
    // The count is the highest group plus one, so groups 0 and 2 give 3 although nothing is in
    // group 1.
    EXPECT_EQ(combat().getWeaponGroupCount(10), 3);
    EXPECT_FALSE(combat().hasAnyWeaponFired(10));
    std::vector<RangedWeaponComponentRef> listed;
    combat().getRangedWeaponComponents(10, listed);
    EXPECT_EQ(listed, (std::vector<RangedWeaponComponentRef> { { 11, &gun } }));
    EXPECT_EQ(combat().getFirstWeaponSpec(10), cannon);
    // The group of a weapon is found on the children, then on the parent.
    EXPECT_EQ(combat().getWeaponGroupOf(10, rifle), 2);
    // Unit 12 holds only a rifle. The one cannon is in group 0 on unit 11, which hangs under the
    // same parent.
    EXPECT_EQ(combat().getWeaponGroupOf(12, cannon), 0);
    EXPECT_EQ(combat().getWeaponGroupOf(12, rifle), 5);

    // Own entries come first, then the children's.
    RangedWeaponComponent& own = weapons(10, { link(rifle, 2) });
    std::vector<WeaponRef> group;
    combat().getWeaponsInGroup(10, group, 2);
    // The number after the component is the position in its links. The rifle is entry 1 of unit
    // 11; the cannon at entry 0 belongs to group 0 and is left out.
    EXPECT_EQ(group, (std::vector<WeaponRef> { { 10, &own, 0, false }, { 11, &gun, 1, false } }));
    std::vector<WeaponRef> childEntries;
    // With true as the last argument the unit's own entries are skipped, so the rifle just given
    // to unit 10 is absent from the result.
    combat().getWeaponRefs(10, childEntries, true);
    EXPECT_EQ(childEntries, (std::vector<WeaponRef> { { 11, &gun, 0, false }, { 11, &gun, 1, false } }));
    // The same call returned the child's component while unit 10 had none. A unit's own component
    // takes precedence as soon as it exists.
    EXPECT_EQ(combat().getRangedWeaponComponent(10), &own);
}

// Group -1 stands for no group. With both links at -1 the highest group plus one is 0, the same
// answer as for a unit without weapons.
TEST_F(CombatInfoTest, GroupsCountFromTheHighestGroupAndNoneWhenEveryGroupIsMinusOne)
{
    rules.unit(1);
    EXPECT_EQ(combat().getWeaponGroupCount(1), 0);
    RangedWeaponComponent& component = weapons(1, { link(rifle, -1), link(cannon, -1) });
    EXPECT_EQ(combat().getWeaponGroupCount(1), 0);
    // The change is made directly in the component and nobody is told, so the next count has to be
    // worked out from the links again: highest group 0, hence 1.
    component.links[1].group = 0;
    EXPECT_EQ(combat().getWeaponGroupCount(1), 1);
}

// Two lists are compared: the full one keeps a unit whose weapons are destroyed, the operational
// one drops it. Callers that want to fire need the second.
TEST_F(CombatInfoTest, DestroyedWeaponsAreListedButNotOperational)
{
    rules.unit(10);
    children(10, { { 11, true } });
    RangedWeaponComponent& own = weapons(10, { link(rifle) });
    RangedWeaponComponent& gun = weapons(11, { link(cannon) });
    // The buff is on the child alone. The parent's own rifle stays operational, so the state is
    // judged unit by unit and not for the whole group.
    destroyWeapons(11);

    std::vector<RangedWeaponComponentRef> all;
    combat().getRangedWeaponComponents(10, all);
    EXPECT_EQ(all, (std::vector<RangedWeaponComponentRef> { { 10, &own }, { 11, &gun } }));
    std::vector<RangedWeaponComponentRef> operational;
    combat().getOperationalRangedWeaponComponents(10, operational);
    EXPECT_EQ(operational, (std::vector<RangedWeaponComponentRef> { { 10, &own } }));
    std::vector<WeaponRef> refs;
    // Only children are asked for, so the single entry is the cannon of unit 11, and it carries
    // the destroyed mark.
    combat().getWeaponRefs(10, refs, true);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_TRUE(refs[0].weaponDestroyed);
    // A reference to a destroyed weapon still leads to its spec, so a caller has to look at
    // weaponDestroyed and not wait for a null.
    EXPECT_EQ(combat().getWeaponSpec(refs[0]), cannon);
}

// The return value of checkAmmo says whether the weapon counts ammunition at all; the two output
// flags say whether it has run out and whether that stops it from firing.
TEST_F(CombatInfoTest, AmmunitionIsTrackedOnlyForWeaponsThatCountIt)
{
    const auto* untracked = rules.rangedWeapon("pistol");
    const auto* counted = rules.rangedWeapon("musket", R"("maxammolevel": 4)");
    const auto* strict = rules.rangedWeapon("mortar", R"("maxammolevel": 2, "no-fire-without-ammo": true)");
    // Naming a shared item is enough to make a weapon tracked, even though no maximum level is
    // given here.
    const auto* shared = rules.rangedWeapon("coax", R"("shared-ammo": "belts")");
    rules.unit(1);
    // Both flags start as true so that the first call has to clear them itself, even though it
    // returns false for an untracked weapon.
    bool out = true;
    bool cannotFire = true;
    EXPECT_FALSE(combat().checkAmmo(1, *untracked, out, cannotFire));
    EXPECT_FALSE(out);
    EXPECT_FALSE(cannotFire);
    // Without an inventory a tracked weapon is out; only the strict one may not fire.
    EXPECT_TRUE(combat().checkAmmo(1, *counted, out, cannotFire));
    EXPECT_TRUE(out);
    EXPECT_FALSE(cannotFire);
    EXPECT_TRUE(combat().checkAmmo(1, *strict, out, cannotFire));
    EXPECT_TRUE(out);
    EXPECT_TRUE(cannotFire);

    auto& inventory = rules.add<components::InventoryComponent>(1);
    // Ammunition is looked up by weapon name, and one round is enough: the mortar has 1 of at most
    // 2 and counts as supplied.
    inventory.ammunition = { { "mortar", 1 }, { "belts", 0 } };
    EXPECT_TRUE(combat().checkAmmo(1, *strict, out, cannotFire));
    EXPECT_FALSE(out);
    EXPECT_FALSE(cannotFire);
    // A shared item is looked up by its own name.
    EXPECT_TRUE(combat().checkAmmo(1, *shared, out, cannotFire));
    EXPECT_TRUE(out);
    // The inventory is changed through the reference, and the next check sees 3 belts at once.
    inventory.ammunition["belts"] = 3;
    EXPECT_TRUE(combat().checkAmmo(1, *shared, out, cannotFire));
    EXPECT_FALSE(out);
}

// Three cases are set apart: own weapons without an inventory, a child's weapons whose parent has
// no inventory, and a child's weapons whose parent has an inventory with nothing left.
TEST_F(CombatInfoTest, AmmoStateStopsOwnWeaponsWithoutInventoryButOnlyMarksChildrenOut)
{
    const auto* strict = rules.rangedWeapon("mortar", R"("maxammolevel": 2, "no-fire-without-ammo": true)");
    bool out = false;
    bool cannotFire = false;

    rules.unit(1);
    // The rifle is untracked and the mortar is strict. Without an inventory the mortar alone turns
    // both flags on for the whole unit.
    weapons(1, { link(rifle), link(strict) });
    EXPECT_TRUE(combat().getAmmoState(1, out, cannotFire));
    EXPECT_TRUE(out);
    EXPECT_TRUE(cannotFire);
    // A unit without any weapon component has no usable weapon either; unit() returns the id, so
    // it can be created within the call.
    EXPECT_FALSE(combat().hasUsableWeapon(rules.unit(5)));
    weapons(5, { link(strict) });
    EXPECT_FALSE(combat().hasUsableWeapon(5));
    // Unit 1 is still usable because the rifle needs no ammunition, whatever the unit's ammunition
    // state says. Unit 5 has only the mortar and is not.
    EXPECT_TRUE(combat().hasUsableWeapon(1));

    rules.unit(2);
    children(2, { { 3, true } });
    weapons(3, { link(strict) });
    EXPECT_TRUE(combat().getAmmoState(2, out, cannotFire));
    EXPECT_TRUE(out);
    // The same strict mortar blocked unit 1 above. On a child, a missing inventory marks it as out
    // but does not forbid firing.
    EXPECT_FALSE(cannotFire);
    // The parent's inventory feeds the children.
    rules.add<components::InventoryComponent>(2).ammunition = { { "mortar", 0 } };
    EXPECT_TRUE(combat().getAmmoState(2, out, cannotFire));
    EXPECT_TRUE(out);
    // A count of 0 in an existing inventory is treated more strictly than no inventory: now the
    // child's mortar may not fire.
    EXPECT_TRUE(cannotFire);
    rules.entities.get<components::InventoryComponent>(2)->ammunition["mortar"] = 2;
    EXPECT_TRUE(combat().getAmmoState(2, out, cannotFire));
    EXPECT_FALSE(out);
    EXPECT_FALSE(cannotFire);
    EXPECT_TRUE(combat().hasUsableWeapon(2));

    // Nothing tracked: no state at all.
    rules.unit(4);
    weapons(4, { link(rifle) });
    EXPECT_FALSE(combat().getAmmoState(4, out, cannotFire));
    EXPECT_FALSE(out);
}

// Each row builds one unit with at most one kind of defence and states what the three flank
// queries must answer for it.
TEST_F(CombatInfoTest, FlanksFollowTheFirstDefenceTheUnitHas)
{
    struct Case {
        const char* what;
        std::function<void(uint32_t)> build;
        bool ranged;
        bool close;
        bool flag;
    };
    // For tanks and space units a front thicker than the flank is what makes ranged flank attacks
    // matter: 5 against 3 does, 4 against 4 does not. Napoleonic units name the kind of attack
    // themselves, and ancient ones are open to close flank attacks only. Without a defence all
    // three answers are false.
    const std::vector<Case> cases {
        { "tank, front equal to flank",
            [&](uint32_t id) {
                auto& tank = rules.add<components::TankDefenceComponent>(id);
                tank.frontArmour = tank.flankArmour = 4.0f;
            },
            false, false, false },
        { "tank, thicker front",
            [&](uint32_t id) {
                auto& tank = rules.add<components::TankDefenceComponent>(id);
                tank.frontArmour = 5.0f;
                tank.flankArmour = 3.0f;
                tank.tr = true;
            },
            true, false, true },
        { "napoleonic, ranged flanks",
            [&](uint32_t id) {
                rules.add<components::NapoleonicDefenceComponent>(id).affectedByFlankAttacks
                    = AffectedByFlankAttacks::Ranged;
            },
            true, false, false },
        { "napoleonic, close flanks",
            [&](uint32_t id) {
                auto& defence = rules.add<components::NapoleonicDefenceComponent>(id);
                defence.affectedByFlankAttacks = AffectedByFlankAttacks::Close;
                defence.tr = true;
            },
            false, true, true },
        { "space, thicker front",
            [&](uint32_t id) { rules.add<components::SpaceDefenceComponent>(id).frontArmour = 2.0f; }, true,
            false, false },
        { "ancient", [&](uint32_t id) { rules.add<components::AncientDefenceComponent>(id).tr = true; },
            false, true, true },
        { "no defence", [](uint32_t) {}, false, false, false },
    };
    // The id is raised before use, so the rows get units 101 to 107 and no row sees the components
    // of another.
    uint32_t id = 100;
    for (const Case& c : cases) {
        rules.unit(++id);
        c.build(id);
        EXPECT_EQ(combat().isAffectedByRangedFlankAttacks(id), c.ranged) << c.what;
        EXPECT_EQ(combat().isAffectedByCloseFlankAttacks(id), c.close) << c.what;
        EXPECT_EQ(combat().hasFlankFlag(id), c.flag) << c.what;
    }
}

// The score is the leader's quality minus the distance in hexes, and only a score above 0 counts.
// On equal scores the leader found first is kept.
TEST_F(CombatInfoTest, TheBestLeaderScoresQualityLessDistanceAndTheFirstOfEqualsWins)
{
    // A leader needs all of this to be considered: a place for the distance, a side to match, and
    // the leader flag besides the quality.
    auto leader = [&](uint32_t id, uint32_t side, int32_t hexIndex, components::TroopQuality quality) {
        rules.unit(id);
        rules.place(id, hexIndex);
        rules.add<components::AllegianceComponent>(id).side = side;
        auto& q = rules.add<components::QualityComponent>(id);
        q.leader = true;
        q.quality = quality;
    };
    rules.unit(1);
    rules.place(1, rules.hex(5, 5));
    rules.add<components::AllegianceComponent>(1).side = 1;
    // These are outputs, filled with the distance and quality of the chosen leader and not with
    // the score.
    int32_t distance = -1;
    int32_t quality = -1;
    EXPECT_FALSE(combat().findBestLeader(1, nullptr, distance, quality));

    // Average (2) at distance 1 scores 1; Veteran (3) at distance 2 scores 1 as well.
    leader(20, 1, rules.hex(5, 4), components::TroopQuality::Average);
    leader(21, 1, rules.hex(5, 3), components::TroopQuality::Veteran);
    // An elite leader in the unit's own hex, at distance 0, would beat both others; being on side
    // 2 rules it out.
    leader(22, 2, rules.hex(5, 5), components::TroopQuality::Elite);
    EXPECT_TRUE(combat().findBestLeader(1, nullptr, distance, quality));
    // Distance 1 and quality 2 identify unit 20. Had the later of the two equals won, the answer
    // would be 2 and 3.
    EXPECT_EQ(distance, 1);
    EXPECT_EQ(quality, 2);
    // From another hex the scores differ.
    EXPECT_TRUE(combat().findBestLeader(1, rules.hexAt(rules.hex(5, 2)), distance, quality));
    // Measured from (5, 2), unit 20 scores 2 - 2 = 0 and unit 21 scores 3 - 1 = 2, so the veteran
    // wins. From (11, 11) both are at least six hexes away and even 3 - 6 stays below 0.
    EXPECT_EQ(distance, 1);
    EXPECT_EQ(quality, 3);
    // A score of 0 is no leadership.
    EXPECT_FALSE(combat().findBestLeader(1, rules.hexAt(rules.hex(11, 11)), distance, quality));
}

// The conditions are added one at a time: no unit, then a unit with vision, then the observer
// flag. Only the last step makes the hex observed, and only for the unit's own side.
TEST_F(CombatInfoTest, OnlyObserversOfTheSideObserveAHex)
{
    const int32_t target = rules.hex(6, 6);
    EXPECT_FALSE(observed(1, target));
    rules.unit(1);
    rules.place(1, rules.hex(4, 6));
    rules.add<components::AllegianceComponent>(1).side = 1;
    // Kept as a reference because the observer flag is set after the first check. The default
    // vision already reaches the target two hexes away, so the flag alone makes the difference.
    auto& vision = rules.add<components::VisionComponent>(1);
    EXPECT_FALSE(observed(1, target));
    vision.observer = true;
    EXPECT_TRUE(observed(1, target));
    EXPECT_FALSE(observed(2, target));
    // Index -1 names no hex and is answered with false, so callers may pass it on.
    EXPECT_FALSE(observed(1, -1));
}

// The queries differ in where they look: air bombs in the first link, anti-aircraft weapons in
// later links as well, and the off-map flag on the component itself.
TEST_F(CombatInfoTest, WeaponFlagsComeFromTheRightEntries)
{
    const auto* bomb = rules.rangedWeapon("bomb", R"("airbomb": true)");
    const auto* flak = rules.rangedWeapon("flak", R"("antiaircrafteffectiveness": 2)");
    rules.unit(1);
    RangedWeaponComponent& component = weapons(1, { link(rifle), link(bomb) });
    EXPECT_FALSE(combat().hasAirBombWeapon(1));
    // The bomb was in second place before and did not count. Now it is the first link.
    component.links[0].weaponSpec = bomb;
    EXPECT_TRUE(combat().hasAirBombWeapon(1));
    EXPECT_FALSE(combat().hasAntiAircraftWeapon(1));
    // The flak goes to the third place and is found there, unlike a bomb, which would be missed.
    component.links.push_back(link(flak));
    EXPECT_TRUE(combat().hasAntiAircraftWeapon(1));
    EXPECT_FALSE(combat().isTargetableWhileOffMap(1));
    component.targetableOffMap = true;
    EXPECT_TRUE(combat().isTargetableWhileOffMap(1));

    // A minefield is a close weapon on a unit without ranged weapons.
    rules.unit(2);
    // The close weapon is only half of the condition. Once an attached child brings a rifle, unit
    // 2 fields a ranged weapon and is no minefield any more.
    rules.add<components::CloseWeaponComponent>(2).weaponSpec
        = rules.closeWeapon("mines", R"("minefield": 1)");
    EXPECT_TRUE(combat().isMinefield(2));
    children(2, { { 3, true } });
    weapons(3, { link(rifle) });
    EXPECT_FALSE(combat().isMinefield(2));
}

TEST(CombatInfo, DifficultyNamesCoverTheThreeDifficultiesOnly)
{
    EXPECT_EQ(logic::difficultyName(components::AIDifficulty::Casual), "Casual");
    EXPECT_EQ(logic::difficultyName(components::AIDifficulty::Hard), "Hard");
    // The cast makes a value that has no name, which yields an empty string.
    EXPECT_EQ(logic::difficultyName(static_cast<components::AIDifficulty>(3)), "");
}

TEST_F(CombatInfoTest, TheSampleModsObserverObservesWhatItsVisionReaches)
{
    const components::Blueprint* observer = rules.graph.blueprintManager.get("observer", true);
    ASSERT_NE(observer, nullptr);
    // The cast relies on the component type asked for. A blueprint without vision gives null,
    // which passes through the cast and is caught by the assertion below.
    const auto* vision = static_cast<const components::VisionComponent*>(
        observer->getComponent(components::ComponentType::Vision));
    ASSERT_NE(vision, nullptr);
    EXPECT_TRUE(vision->observer);
    // A unit with that vision observes for its side.
    rules.unit(1);
    // The unit gets a clone, so the component in the blueprint remains the blueprint's own.
    rules.entities.addComponent(vision->clone(), 1);
    rules.place(1, rules.hex(2, 2));
    rules.add<components::AllegianceComponent>(1).side = 4;
    EXPECT_TRUE(observed(4, rules.hex(5, 2)));
}

// Whether a unit can be ordered to face is decided by its behaviour tree alone; the units here
// have no weapons, mobility or place on the map.
TEST_F(CombatInfoTest, OnlyAUnitWhoseTreeTakesFaceOrdersCanBeOrderedToFace)
{
    struct Case {
        const char* tree;
        bool expected;
    };
    uint32_t id = 1;
    for (const Case& c : {
             // The tanks' and the guns' tree, and the artillery's, turn on order.
             Case { "ground-unit", true },
             Case { "planning-unit", true },
             // Infantry, trucks and aircraft take no facing orders.
             Case { "infantry", false },
             Case { "truck", false },
             Case { "aircraft", false },
             Case { "turn-counter", false },
         }) {
        rules.unit(id);
        const behaviours::BehaviourTree* tree = rules.graph.behaviourTrees.getTree(c.tree);
        // A misspelt or removed tree must stop the test here. Otherwise the null tree would answer
        // false and the rows that expect false would pass for the wrong reason.
        ASSERT_NE(tree, nullptr) << c.tree;
        rules.add<components::BehaviourTreeComponent>(id).tree = tree;
        EXPECT_EQ(combat().canBeOrderedToFace(id), c.expected) << c.tree;
        ++id;
    }
    // Without a tree, or with a component whose tree was not found, a unit takes no orders at all.
    rules.unit(id);
    EXPECT_FALSE(combat().canBeOrderedToFace(id));
    // The component is added with its tree still null, which has to give the same answer as no
    // component at all.
    rules.add<components::BehaviourTreeComponent>(id);
    EXPECT_FALSE(combat().canBeOrderedToFace(id));
    EXPECT_FALSE(combat().canBeOrderedToFace(999)) << "no such entity";
}

// The test above names the trees directly; this one takes them from the sample blueprints, so it
// also notices when a blueprint is switched to another tree.
TEST_F(CombatInfoTest, TheSampleTankCanBeOrderedToFaceAndTheRifleSquadCannot)
{
    struct Case {
        const char* blueprint;
        bool expected;
    };
    uint32_t id = 1;
    for (const Case& c : { Case { "medium-tank", true }, Case { "rifle-squad", false },
             Case { "truck", false }, Case { "recon-aircraft", false } }) {
        const components::Blueprint* blueprint = rules.graph.blueprintManager.get(c.blueprint, true);
        ASSERT_NE(blueprint, nullptr) << c.blueprint;
        const auto* tree = static_cast<const components::BehaviourTreeComponent*>(
            blueprint->getComponent(components::ComponentType::BehaviourTree));
        ASSERT_NE(tree, nullptr) << c.blueprint;
        rules.unit(id);
        // Only the tree component is copied to the unit. The answer cannot depend on anything else
        // the blueprint contains.
        rules.entities.addComponent(tree->clone(), id);
        EXPECT_EQ(combat().canBeOrderedToFace(id), c.expected) << c.blueprint;
        ++id;
    }
}
