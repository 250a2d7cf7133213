// Which ranged attacks a unit is offered: the states that forbid fire, the
// weapons that may still fire, the targets in range, arc and sight, and the
// check a ranged attack from outside must pass.
#include "orders/RangedAttackFixture.h"

#include "components/BuffComponent.h"
#include "components/DeploymentComponent.h"
#include "components/MobilityComponent.h"
#include "components/SightBlockComponent.h"
#include "components/VisionComponent.h"
#include "gamerules/LineOfSight.h"
#include "gamerules/TankCombat.h"
#include "logic/EntityInfo.h"
#include "orders/PossibleOrders.h"

#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <set>

using testorders::RangedAttackFixture;

namespace
{

// The ids need only differ from each other. Tests also derive neighbours from them, kShooter + 1
// (0x21) and kTarget + 5 (0x35), so a new constant must keep clear of those too.
constexpr uint32_t kShooter = 0x20u;
constexpr uint32_t kTarget = 0x30u;
constexpr uint32_t kOtherPossibleRangedAttacks = 0x31u;
constexpr uint32_t kChild = 0x40u;

struct Offer {
    uint32_t inner;
    uint32_t target;
    uint32_t index;
    // Memberwise equality lets a whole vector of offers be compared at once, so the order of the
    // offers and any duplicate count as well as their contents.
    bool operator==(const Offer&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and prints readable offers when
// a comparison fails.
std::ostream& operator<<(std::ostream& out, const Offer& offer)
{
    return out << "{inner " << offer.inner << ", target " << offer.target << ", index " << offer.index << "}";
}

struct Case {
    const char* name;
    // Changes the standard scene: the shooter at (2, 5) facing +x with one gun
    // of range 1 to 4, a tank target at (4, 5).
    std::function<void(RangedAttackFixture&)> change;
    // The exact list expected, in the order the generator returns it; an empty list means the unit
    // is offered no ranged attack.
    std::vector<Offer> offers;
};

// The standard scene gives the shooter no MobilityComponent, so this adds one. The weapon entry
// must already exist, because links[0] is written without a check; that is why changes run after
// shooter().
void moved(RangedAttackFixture& f, components::MovedThisTurn how, float masm)
{
    f.add<components::MobilityComponent>(kShooter).movedThisTurn = how;
    f.entities.get<components::RangedWeaponComponent>(kShooter)->links[0].masm = masm;
}

// A second weapon entry, unfired, and the first one fired, in a component of gc groups.
void firedOne(RangedAttackFixture& f, int32_t groups, bool fawog)
{
    f.add<components::TankDefenceComponent>(kShooter);
    auto* weapons = f.entities.get<components::RangedWeaponComponent>(kShooter);
    // The copy is taken before the first entry is marked as fired, so the second one stays
    // unfired. Swapping these two steps would leave both entries spent.
    weapons->links.push_back(weapons->links[0]);
    weapons->links[0].fired = true;
    // With one group both entries share group 0. With two, the fired entry stays in group 0 and
    // the unfired one goes to group 1, so the spent group no longer covers it.
    weapons->links[1].group = groups > 1 ? 1 : 0;
    weapons->gc = groups;
    weapons->fawog = fawog;
}

// The gun moves to an attached turret whose weapon entry has a 90-degree arc.
void turret(RangedAttackFixture& f)
{
    // The hull must lose its own weapon first, otherwise its full-arc gun would still be offered
    // and hide what the turret's arc does.
    f.entities.removeComponent(kShooter, components::ComponentType::RangedWeapon);
    f.unit(kChild);
    f.place(kChild, f.hex(2, 5));
    components::RangedWeaponLink link;
    link.weaponSpec = f.gun;
    // The arc is in radians, so pi / 2 is the 90 degrees of the case names.
    link.arc = std::numbers::pi_v<float> / 2;
    f.add<components::RangedWeaponComponent>(kChild).links.push_back(link);
    f.attach(kShooter, kChild);
}

// The inner entity equals the shooter because the unit fires its own weapon, entry 0. When a
// turret fires, the inner entity is the child instead.
const Offer kPlain { kShooter, kTarget, 0 };

TEST(PossibleRangedAttacksTest, OffersFollowTheShootersStateWeaponsAndTargets)
{
    using components::MovedThisTurn;
    // Each row alters one aspect of a scene that is known to yield kPlain, so an empty result can
    // be put down to that change. A new row should likewise leave everything else able to fire.
    const std::vector<Case> cases = {
        { "the standard scene", [](RangedAttackFixture&) {}, { kPlain } },
        { "undeployed",
            [](RangedAttackFixture& f) { f.add<components::DeploymentComponent>(kShooter).deployed = false; },
            {} },
        { "deployed",
            [](RangedAttackFixture& f) { f.add<components::DeploymentComponent>(kShooter).deployed = true; },
            { kPlain } },
        { "ceasefire",
            [](RangedAttackFixture& f) {
                // The flag sits on the turn counter entity and not on the unit, so nothing about
                // the shooter itself changes in this case.
                f.entities.get<components::TurnCounterComponent>(RangedAttackFixture::kCounter)->ceasefire
                    = true;
            },
            {} },
        { "suppressed",
            [](RangedAttackFixture& f) {
                f.add<components::BuffComponent>(kShooter).addBuff(
                    static_cast<int32_t>(components::BuffType::Suppressed), 1);
            },
            {} },
        { "side out of action points",
            [](RangedAttackFixture& f) { f.actionPoints(RangedAttackFixture::kSideA, 0); }, {} },
        { "carried by a transporter whose passengers may not shoot",
            [](RangedAttackFixture& f) {
                // The carrier stands in the shooter's hex and the link is written by hand at both
                // ends. The fixture's attach() would not do here: it makes a permanent link, as
                // for a turret, while a passenger's link is not permanent.
                f.soldier(kOtherPossibleRangedAttacks, RangedAttackFixture::kSideA, f.hex(2, 5));
                f.add<components::ChildLinksComponent>(kOtherPossibleRangedAttacks).links.push_back(
                    { kShooter, -1, { 0.0f, 1.0f }, false });
                f.add<components::ParentLinkComponent>(kShooter).parent = kOtherPossibleRangedAttacks;
            },
            {} },
        { "masm 0, not moved", [](RangedAttackFixture& f) { moved(f, MovedThisTurn::No, 0.0f); },
            { kPlain } },
        { "masm 0 after a move", [](RangedAttackFixture& f) { moved(f, MovedThisTurn::Normal, 0.0f); }, {} },
        { "masm 0.5 after a move", [](RangedAttackFixture& f) { moved(f, MovedThisTurn::Normal, 0.5f); },
            { kPlain } },
        { "masm 0.5 after a strategic move",
            [](RangedAttackFixture& f) { moved(f, MovedThisTurn::Strategic, 0.5f); }, {} },
        { "masm 0.5 after a charge", [](RangedAttackFixture& f) { moved(f, MovedThisTurn::Charge, 0.5f); },
            {} },
        { "single group spent", [](RangedAttackFixture& f) { firedOne(f, 1, false); }, {} },
        { "single group, fire all weapons of a group", [](RangedAttackFixture& f) { firedOne(f, 1, true); },
            { { kShooter, kTarget, 1 } } },
        { "two groups, one fired", [](RangedAttackFixture& f) { firedOne(f, 2, false); },
            { { kShooter, kTarget, 1 } } },
        { "out of range", [](RangedAttackFixture& f) { f.place(kTarget, f.hex(7, 5)); }, {} },
        { "a friend is no target",
            [](RangedAttackFixture& f) {
                f.entities.get<components::AllegianceComponent>(kTarget)->side = RangedAttackFixture::kSideA;
            },
            {} },
        { "an entity of no side is",
            [](RangedAttackFixture& f) {
                f.entities.removeComponent(kTarget, components::ComponentType::Allegiance);
            },
            { kPlain } },
        { "an attached child is never a target",
            [](RangedAttackFixture& f) {
                // The new target at (4, 6) becomes the parent and the standard target its child.
                // Both are in range, yet only the parent may appear in the offers.
                f.target(kOtherPossibleRangedAttacks, f.hex(4, 6));
                f.attach(kOtherPossibleRangedAttacks, kTarget);
            },
            { { kShooter, kOtherPossibleRangedAttacks, 0 } } },
        { "a hex the side does not see",
            [](RangedAttackFixture& f) {
                // The fixture lets side A see the whole map. Clearing this one entry, indexed by
                // hex, hides the target although range, arc and line of sight are unchanged.
                f.entities.get<components::SideComponent>(RangedAttackFixture::kSideA)
                    ->visibility[static_cast<size_t>(f.hex(4, 5))]
                    = false;
            },
            {} },
        { "a target off the map, ordinary gun",
            [](RangedAttackFixture& f) {
                f.entities.removeComponent(kTarget, components::ComponentType::Position);
            },
            {} },
        { "a turret with a 90-degree arc, target ahead", turret, { { kChild, kTarget, 0 } } },
        { "a turret with a 90-degree arc, target behind",
            [](RangedAttackFixture& f) {
                // From (2, 5) facing +x, the hex (0, 5) lies two hexes straight behind. That is
                // well within range 4, so only the arc can refuse the shot; the next case fires at
                // the same hex with the hull's full arc.
                turret(f);
                f.place(kTarget, f.hex(0, 5));
            },
            {} },
        { "the hull's own full arc, target behind",
            [](RangedAttackFixture& f) { f.place(kTarget, f.hex(0, 5)); }, { kPlain } },
        { "no HaveOrder for ranged attacks", [](RangedAttackFixture& f) { f.tree(kShooter).tree = nullptr; },
            {} },
        { "orders disabled", [](RangedAttackFixture& f) { f.tree(kShooter).ordersDisabled = true; }, {} },
    };
    // A new fixture for each case keeps changes from leaking into the next one. The scene is built
    // before the change runs, since many changes fetch components that shooter() and target() have
    // added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RangedAttackFixture f;
        f.shooter(kShooter, f.hex(2, 5));
        f.target(kTarget, f.hex(4, 5));
        c.change(f);
        std::vector<Offer> offers;
        // The pointers belong to the fixture's last offer list and stay valid until attacks() is
        // called again, so the values are copied into plain offers here.
        for (const orders::PossibleRangedAttack* attack : f.attacks(kShooter)) {
            const orders::RangedAttackOrder& order = RangedAttackFixture::order(*attack);
            // The order belongs to the shooter even when its turret fires; the firing child shows
            // up only as the inner entity.
            EXPECT_EQ(order.entity(), kShooter);
            EXPECT_EQ(attack->noLossChance, 1.0f);
            EXPECT_GT(attack->effectiveness, 0.0f);
            EXPECT_FALSE(attack->outsideArc);
            offers.push_back({ order.getInnerEntity(), order.getTarget(), order.getWeaponIndex() });
        }
        // The comparison sits outside the loop so that cases which expect no offer are checked
        // too.
        EXPECT_EQ(offers, c.offers);
    }
}

// A hill between the shooter and the target: fire over everything needs an
// observer of the side that sees the target's hex.
TEST(PossibleRangedAttacksTest, IndirectFireWithoutSightNeedsAnObserver)
{
    // The map is 12 hexes wide, so 3 + 5 * 12 = 63 is the hex (3, 5), which lies directly between
    // the shooter at (2, 5) and the target at (4, 5).
    RangedAttackFixture f({ { 3 + 5 * 12, R"("e": 3)" } });
    // Without this rule in the mod the mortar could fire unobserved, and the "no observer"
    // expectation below would not test anything meaningful.
    ASSERT_TRUE(f.graph.mod.indirectFireRequiresObserver());
    f.shooter(kShooter, f.hex(2, 5));
    f.target(kTarget, f.hex(4, 5));
    {
        // Proves that the raised hex really blocks the view, so that the empty lists below are due
        // to sight and not to some other refusal. The inner block ends the rule object before the
        // generator is asked.
        gamerules::ScopedLineOfSightRule rule(
            f.graph.mod, f.world(), f.entities, f.graph.positionInfo, false, false);
        ASSERT_FALSE(gamerules::hasLineOfSight(f.hex(2, 5), 0, f.hex(4, 5), 0, *rule))
            << "the hill must block";
    }
    EXPECT_TRUE(f.attacks(kShooter).empty()) << "a direct-fire gun";

    // Three byrange entries, where the standard gun has four for range 1 to 4, still cover the
    // target two hexes away. The hill is therefore the sole obstacle for the mortar as well.
    const auto* mortar
        = f.weapon("mortar", R"("byrange": [0.5, 0.5, 0.5], "byrangevsarmoured": [0.5, 0.5, 0.5])",
            R"("indirectfire": "OverEverything")");
    // Swaps the weapon in the existing entry, so the shooter still has a single weapon and at most
    // one offer for this target.
    f.entities.get<components::RangedWeaponComponent>(kShooter)->links[0].weaponSpec = mortar;
    EXPECT_TRUE(f.attacks(kShooter).empty()) << "no observer";

    // The observer stands at (5, 5), on the far side of the hill and next to the target. Shooter,
    // weapon and target stay as they were, so the offer that now appears comes from the observer
    // alone.
    f.soldier(kOtherPossibleRangedAttacks, RangedAttackFixture::kSideA, f.hex(5, 5));
    f.add<components::VisionComponent>(kOtherPossibleRangedAttacks).observer = true;
    const auto attacks = f.attacks(kShooter);
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(RangedAttackFixture::order(*attacks[0]).getTarget(), kTarget);
}

TEST(PossibleRangedAttacksTest, RangedAttackersAreThePhasingSidesUnitsWithAnEffectiveShot)
{
    RangedAttackFixture f;
    f.shooter(kShooter, f.hex(2, 5));
    // Six rows away from the others, this unit has the same gun but no enemy within its range of
    // 4.
    f.shooter(kShooter + 1, f.hex(2, 11));
    f.target(kTarget, f.hex(4, 5));
    // Three hexes from the first shooter and armed with the same gun, this unit would have a
    // target. shooter() creates units for side A, so its side is switched afterwards, and then
    // only the turn keeps it out of the set.
    f.shooter(kTarget + 5, f.hex(5, 5));
    f.entities.get<components::AllegianceComponent>(kTarget + 5)->side = RangedAttackFixture::kSideB;
    std::set<uint32_t> found;
    orders::collectRangedAttackers(found, f.context());
    // The second shooter has nothing in range; side B does not phase.
    EXPECT_EQ(found, (std::set<uint32_t> { kShooter }));
}

// The active-unit walk collects the movable units into the same set first:
// whatever it holds stays, and the firing units are still added.
TEST(PossibleRangedAttacksTest, RangedAttackersAreAddedToUnitsAlreadyCollected)
{
    RangedAttackFixture f;
    f.shooter(kShooter, f.hex(2, 5));
    f.shooter(kShooter + 1, f.hex(2, 11));
    f.target(kTarget, f.hex(4, 5));
    f.shooter(kTarget + 5, f.hex(5, 5));
    f.entities.get<components::AllegianceComponent>(kTarget + 5)->side = RangedAttackFixture::kSideB;
    struct Collected {
        const char* name;
        std::set<uint32_t> before;
        std::set<uint32_t> after;
    };
    // The last two rows start with units the collector would not add itself: 0x21 has no target
    // and 0x35 is not of the phasing side. Both must survive, which shows that the set is neither
    // cleared nor filtered.
    const Collected cases[] = {
        { "nothing yet", {}, { kShooter } },
        { "the shooter already", { kShooter }, { kShooter } },
        { "a unit with nothing in range", { kShooter + 1 }, { kShooter, kShooter + 1 } },
        { "a unit of the other side", { kTarget + 5 }, { kShooter, kTarget + 5 } },
    };
    for (const Collected& c : cases) {
        // The collector adds to the set it is given, so it works on a copy that starts with the
        // units collected before.
        std::set<uint32_t> found = c.before;
        orders::collectRangedAttackers(found, f.context());
        EXPECT_EQ(found, c.after) << c.name;
    }
}

TEST(PossibleRangedAttacksTest, TheCheckAcceptsOnlyAttacksTheGeneratorOffersNow)
{
    RangedAttackFixture f;
    f.shooter(kShooter, f.hex(2, 5));
    f.target(kTarget, f.hex(4, 5));
    // Seven hexes from the shooter, hence beyond range 4, but otherwise a proper enemy target.
    f.target(kOtherPossibleRangedAttacks, f.hex(9, 5));
    f.unit(kChild);
    // A valid weapon that no unit carries. The order that uses it names an existing entry, index
    // 0, so it can be refused only because the entry holds a different weapon.
    const auto* other = f.weapon("other", R"("byrange": [1.0])");
    struct CheckCase {
        const char* name;
        orders::RangedAttackOrder order;
        bool accepted;
    };
    // The fields are the ordering unit, the firing entity, the target, the weapon index and the
    // weapon. The first row is the order the generator would offer; the others each contain
    // something it would not.
    const CheckCase cases[] = {
        { "as offered", { kShooter, kShooter, kTarget, 0, f.gun }, true },
        { "target out of range", { kShooter, kShooter, kOtherPossibleRangedAttacks, 0, f.gun }, false },
        { "index past the weapons", { kShooter, kShooter, kTarget, 3, f.gun }, false },
        { "a weapon the unit lacks", { kShooter, kShooter, kTarget, 0, other }, false },
        { "no weapon", { kShooter, kShooter, kTarget, 0, nullptr }, false },
        { "an unrelated firer", { kShooter, kChild, kTarget, 0, f.gun }, false },
        { "a unit firing another's weapon", { kTarget, kShooter, kOtherPossibleRangedAttacks, 0, f.gun }, false },
    };
    for (const CheckCase& c : cases)
        EXPECT_EQ(orders::checkRangedAttackOrder(c.order, f.context()), c.accepted) << c.name;

    // This is the order accepted in the first row. It is refused once the weapon has fired, so the
    // check follows the present state and an earlier approval does not carry over.
    f.entities.get<components::RangedWeaponComponent>(kShooter)->links[0].fired = true;
    EXPECT_FALSE(orders::checkRangedAttackOrder({ kShooter, kShooter, kTarget, 0, f.gun }, f.context()))
        << "already fired";
}

TEST(PossibleRangedAttacksTest, FinishingTheUnitDependsOnWhatElseMayFire)
{
    struct FinishCase {
        const char* name;
        std::function<void(RangedAttackFixture&)> change;
        bool finishes;
    };
    // In each case the order fires entry 0. The expected value tells whether the shooter has
    // nothing left to do once that shot is made.
    const std::vector<FinishCase> cases = {
        { "its only weapon", [](RangedAttackFixture&) {}, true },
        { "may still move after firing",
            [](RangedAttackFixture& f) { f.add<components::MobilityComponent>(kShooter).aac = true; },
            false },
        { "another unfired weapon, nothing fired yet",
            [](RangedAttackFixture& f) {
                auto* weapons = f.entities.get<components::RangedWeaponComponent>(kShooter);
                weapons->links.push_back(weapons->links[0]);
                // Gives the copied entry a weapon of its own, so that it differs from the one the
                // order fires.
                weapons->links[1].weaponSpec = f.weapon("mg", R"("byrange": [1.0])");
            },
            false },
        { "another weapon of a group that fired, single group",
            [](RangedAttackFixture& f) {
                // Leaves three entries: the gun unfired, "mg" fired and "ml" unfired. In a single
                // group one fired weapon spends the rest, so "ml" does not keep the unit active.
                auto* weapons = f.entities.get<components::RangedWeaponComponent>(kShooter);
                components::RangedWeaponLink fired = weapons->links[0];
                fired.weaponSpec = f.weapon("mg", R"("byrange": [1.0])");
                fired.fired = true;
                weapons->links.push_back(fired);
                components::RangedWeaponLink third = fired;
                third.weaponSpec = f.weapon("ml", R"("byrange": [1.0])");
                third.fired = false;
                weapons->links.push_back(third);
            },
            true },
        { "a loitering munition",
            [](RangedAttackFixture& f) {
                // The order below reads f.gun after this change and so carries the drone, while
                // the shooter's entry keeps the old gun. With aac set an ordinary weapon would
                // leave the unit unfinished, as the second case shows; the munition finishes it
                // all the same.
                f.gun = f.weapon("drone", R"("byrange": [1.0])", R"("loitering-munition": true)");
                f.add<components::MobilityComponent>(kShooter).aac = true;
            },
            true },
    };
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(c.name);
        RangedAttackFixture f;
        f.shooter(kShooter, f.hex(2, 5));
        c.change(f);
        // No target is placed in this scene. The id merely fills the order, because the answer
        // depends on the weapon fired and on what the shooter has left.
        const orders::RangedAttackOrder order(kShooter, kShooter, kTarget, 0, f.gun);
        EXPECT_EQ(order.finishesEntity(f.entities, f.graph.combatInfo, f.world(), f.graph.entityInfo,
                      f.graph.moveInfo, f.graph.mod),
            c.finishes);
    }
}

TEST(PossibleRangedAttacksTest, MakeCombatFollowsTheTargetsDefence)
{
    RangedAttackFixture f;
    f.shooter(kShooter, f.hex(2, 5));
    f.target(kTarget, f.hex(4, 5));
    // Unlike target(), soldier() adds no TankDefenceComponent, and that missing defence is what
    // makes makeCombat return null below.
    f.soldier(kOtherPossibleRangedAttacks, RangedAttackFixture::kSideB, f.hex(4, 6));
    const orders::RangedAttackOrder atTank(kShooter, kShooter, kTarget, 0, f.gun);
    const orders::RangedAttackOrder atNothing(kShooter, kShooter, kOtherPossibleRangedAttacks, 0, f.gun);
    auto combat = atTank.makeCombat(f.world(), f.entities, f.graph.mod, f.graph.combatInfo,
        f.graph.positionInfo, f.graph.entityInfo, f.graph.replaySystem);
    ASSERT_NE(combat, nullptr);
    ASSERT_NE(dynamic_cast<gamerules::TankCombat*>(combat.get()), nullptr);
    float noLoss = 1.0f;
    // The combat built from the order must give the same result as the combat factory gives for
    // the same shot, so the two paths cannot drift apart.
    EXPECT_EQ(combat->getResult(),
        f.graph.combatFactory.evaluateRangedAttack(
            kShooter, kShooter, kTarget, f.world(), *f.gun, 0, noLoss, nullptr));
    EXPECT_EQ(atNothing.makeCombat(f.world(), f.entities, f.graph.mod, f.graph.combatInfo,
                  f.graph.positionInfo, f.graph.entityInfo, f.graph.replaySystem),
        nullptr);
}

} // namespace

namespace
{

TEST(PossibleRangedAttacksTest, AUnitThatMovedMayStillActWhileItHasATarget)
{
    RangedAttackFixture f;
    f.shooter(kShooter, f.hex(2, 5));
    f.target(kTarget, f.hex(4, 5));
    f.add<components::MobilityComponent>(kShooter).movedThisTurn = components::MovedThisTurn::Normal;
    EXPECT_EQ(f.graph.entityInfo.getTurnActivityState(kShooter), logic::kActedCanFire);
    // Nothing on the shooter changes here. Moving the target seven hexes away is enough, so the
    // activity state has to be worked out anew from the targets in reach.
    f.place(kTarget, f.hex(9, 5));
    EXPECT_EQ(f.graph.entityInfo.getTurnActivityState(kShooter), logic::kDone) << "no target left in range";
}

} // namespace
