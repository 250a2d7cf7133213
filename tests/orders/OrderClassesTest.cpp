// The 19 order classes: their types, costs and texts, which fields make two
// orders the same, what a clone keeps, and the fields the actions read.
#include "app/HeadlessSimulation.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/DeploymentOrder.h"
#include "orders/EndPhaseOrder.h"
#include "orders/EndTurnOrder.h"
#include "orders/FaceOrder.h"
#include "orders/FakeOrder.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/JoinOrder.h"
#include "orders/LoadOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MorphOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PathMoveOrder.h"
#include "orders/PlanOrder.h"
#include "orders/RallyOrder.h"
#include "orders/RangedAttackOrder.h"
#include "orders/ResignOrder.h"
#include "orders/UnjoinOrder.h"
#include "orders/UnloadOrder.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <vector>

using namespace orders;

namespace
{

// A ranged weapon as the weapon cache builds one from its file.
std::unique_ptr<staticmodel::RangedWeaponSpec> makeWeapon(
    const std::string& name, const std::string& displayName)
{
    // The display name is spliced into the JSON text as it stands, so it must not hold a quote or
    // a backslash. The joined string is a temporary that lives until Parse returns, which is long
    // enough because the document keeps its own copy.
    rapidjson::Document doc;
    doc.Parse(
        (R"({"projectile": "shell", "attacks": [{"byrange": [0.5]}], "displayname": ")" + displayName + "\"}")
            .c_str());
    // The name is passed beside the document, not inside it. The two names serve different checks:
    // order texts show the display name, 'Cannon', while the attack-hex comparison goes by the
    // plain name.
    return std::make_unique<staticmodel::RangedWeaponSpec>(doc, name, false);
}

// Owns the weapons the orders point to. Orders take raw pointers from get(), so this object has to
// outlive every order built from it.
struct TestWeapons {
    std::unique_ptr<staticmodel::RangedWeaponSpec> cannon = makeWeapon("cannon", "Cannon");
    std::unique_ptr<staticmodel::RangedWeaponSpec> mortar = makeWeapon("mortar", "Mortar");
    // Another cache's copy of the same file: the same name, another object.
    std::unique_ptr<staticmodel::RangedWeaponSpec> mortarCopy = makeWeapon("mortar", "Mortar");
};

// One shared set for all tests.
const TestWeapons& testWeapons()
{
    // Built on the first call and kept until the program ends, so each call hands out the same
    // pointers. The checks that compare weapons by address depend on that.
    static const TestWeapons weapons;
    return weapons;
}

using Path = std::vector<PathMoveOrder::Waypoint>;

// An order together with the answers it should give.
struct Sample {
    std::shared_ptr<Order> order;
    OrderType type;
    // What entity() should return, which is not always the first constructor argument:
    // RallyOrder(7, 12) gives 12, while JoinOrder(7, 12) gives 7.
    uint32_t entity;
    int cost;
    // What finishesEntity() should answer once the crossroads state is loaded; for the move and
    // the ranged attack it depends on what the unit there can still do.
    bool finishes;
    const char* text;
};

// One order of every class, in OrderType order.
std::vector<Sample> samples()
{
    // A row's position must equal the numeric value of its type, so a new order class goes in at
    // its place in the enum and not simply at the end. Each call builds new orders, so one test
    // cannot alter those of another.
    return {
        // Entity 5 of the crossroads has no weapon, formation or cargo: a move or a
        // shot leaves it nothing to do.
        { std::make_shared<MoveOrder>(5, 77), OrderType::Move, 5, 1, true, "Move 5 to 77" },
        { std::make_shared<RangedAttackOrder>(5, 17, 9, 0, testWeapons().cannon.get()),
            OrderType::RangedAttack, 5, 1, true,
            "Attack 9 with 5 (inner 17), using ranged weapon 0 'Cannon'" },
        { std::make_shared<EndTurnOrder>(1), OrderType::EndTurn, 1, 0, true, "End the turn" },
        { std::make_shared<MorphOrder>(5), OrderType::Morph, 5, 0, false, "Morph 5" },
        { std::make_shared<ChargeOrder>(5, 40, 41, 9), OrderType::Charge, 5, 1, true,
            "Charge 5 to hex 40, attack enemy in hex 41" },
        { std::make_shared<UnloadOrder>(8), OrderType::Unload, 8, 0, true, "Unload 8" },
        { std::make_shared<LoadOrder>(8, 3), OrderType::Load, 8, 0, true, "Load 8" },
        { std::make_shared<FaceOrder>(5, 90.5f), OrderType::Face, 5, 0, false, "Change facing of 5 to 90.5" },
        { std::make_shared<MeleeOrder>(5, 9), OrderType::Melee, 5, 2, true, "Melee attack 9 with 5" },
        { std::make_shared<AttackHexOrder>(5, 120, testWeapons().mortar.get(), true), OrderType::AttackHex, 5,
            2, true, "Attack hex 120 with 5, using ranged weapon 'Mortar', firing smoke" },
        { std::make_shared<JoinOrder>(7, 12), OrderType::Join, 7, 0, false, "Join 12 with 7" },
        { std::make_shared<UnjoinOrder>(12), OrderType::Unjoin, 12, 0, false, "Unjoin 12" },
        { std::make_shared<RallyOrder>(7, 12), OrderType::Rally, 12, 1, true, "Leader entity 7 rallies 12" },
        { std::make_shared<ForceMarchRollOrder>(5), OrderType::ForceMarchRoll, 5, 1, false,
            "Entity 5 performs roll for force march" },
        { std::make_shared<DeploymentOrder>(5, 77, 3), OrderType::Deployment, 5, 3, true,
            "Entity 5 deployed to hex 77" },
        { std::make_shared<ResignOrder>(1), OrderType::Resign, 1, 0, true, "Resign" },
        { std::make_shared<EndPhaseOrder>(1), OrderType::EndPhase, 1, 0, true, "End the phase" },
        { std::make_shared<PlanOrder>(5, 3, 120), OrderType::Plan, 5, 0, false,
            "Plan for 5: on turn 3, attack hex 120" },
        { std::make_shared<PathMoveOrder>(5, Path { { 10, 0 }, { 11, 2 }, { -1, 0 } }), OrderType::PathMove,
            5, 0, true, "Move 5 via waypoints H10E0, H11E2, H-1E0" },
    };
}

} // namespace

TEST(OrderClasses, TypeEntityCostAndText)
{
    const std::vector<Sample> all = samples();
    // Fails when a type is added to the enum without a sample here, which would otherwise leave
    // the new class out of the tests that loop over samples().
    ASSERT_EQ(all.size(), static_cast<size_t>(OrderType::COUNT));
    for (size_t i = 0; i < all.size(); ++i) {
        const Sample& s = all[i];
        EXPECT_EQ(s.order->type(), s.type) << s.text;
        // Together with the size check this proves that each type value has exactly one sample.
        EXPECT_EQ(static_cast<size_t>(s.type), i) << s.text;
        EXPECT_EQ(s.order->entity(), s.entity) << s.text;
        EXPECT_EQ(s.order->actionPointCost(), s.cost) << s.text;
        EXPECT_EQ(s.order->describe(), s.text);
    }
    // The other forms of the texts.
    EXPECT_EQ(RangedAttackOrder(5, 5, 9, 3, testWeapons().cannon.get()).describe(),
        "Attack 9 with 5, using ranged weapon 3 'Cannon'");
    // Without smoke the ", firing smoke" ending goes away.
    EXPECT_EQ(AttackHexOrder(5, 120, testWeapons().mortar.get(), false).describe(),
        "Attack hex 120 with 5, using ranged weapon 'Mortar'");
    // An empty path is allowed; the text then ends in the blank that would come before the first
    // waypoint.
    EXPECT_EQ(PathMoveOrder(4, {}).describe(), "Move 4 via waypoints ");
    // A whole number prints without decimals, 90 and not 90.0, while the sample with 90.5 keeps
    // its fraction.
    EXPECT_EQ(FaceOrder(5, 90.0f).describe(), "Change facing of 5 to 90");
}

// An explicit cost replaces the default, which the samples show as 1 for a move and 2 for a melee.
// Zero is the value to watch: it must stay 0 and not be taken as "not given".
TEST(OrderClasses, CostFields)
{
    EXPECT_EQ(MoveOrder(5, 77, 2).actionPointCost(), 2);
    EXPECT_EQ(MoveOrder(5, 77, 0).actionPointCost(), 0);
    EXPECT_EQ(MeleeOrder(5, 9, 3).actionPointCost(), 3);
    EXPECT_EQ(MeleeOrder(5, 9, 0).actionPointCost(), 0);
    EXPECT_EQ(DeploymentOrder(5, 77, 0).actionPointCost(), 0);
}

TEST(OrderClasses, FinishesTheEntity)
{
    // The classes whose answer depends on the unit answer false for now, but for the move and the ranged
    // attack.
    app::HeadlessSimulation sim(testsupport::binaryDir().string() + "/");
    // The relative path is used twice: behind the binary directory to find the file, and alone as
    // the second argument.
    const std::string state = "data/scenarios/crossroads/state.json";
    // Without a loaded state there is no world or entity 5 to ask about, so the test stops here on
    // failure.
    ASSERT_TRUE(sim.loadFile(testsupport::binaryDir().string() + "/" + state, state, true));
    app::SimulationObjects& g = sim.objects();
    // All samples are asked against the same loaded state and none is executed, so the order of
    // the rows has no effect on the answers.
    for (const Sample& s : samples())
        EXPECT_EQ(s.order->finishesEntity(
                      g.entityManager, g.combatInfo, *sim.world(), g.entityInfo, g.moveInfo, g.mod),
            s.finishes)
            << s.text;
}

TEST(OrderClasses, ClonesEqualTheirOrderAndNoTwoTypesAreEqual)
{
    const std::vector<Sample> all = samples();
    for (size_t i = 0; i < all.size(); ++i) {
        const std::shared_ptr<Order> clone = all[i].order->clone();
        ASSERT_NE(clone, nullptr);
        // Comparing shared pointers compares addresses, so this demands a separate object;
        // equality of content is checked below with equals().
        EXPECT_NE(clone, all[i].order);
        EXPECT_EQ(clone->type(), all[i].type);
        EXPECT_EQ(clone->describe(), all[i].text);
        EXPECT_EQ(clone->actionPointCost(), all[i].cost);
        // equals() is answered by the order on its left, so both directions are needed to show
        // that clone and original agree.
        EXPECT_TRUE(clone->equals(*all[i].order)) << all[i].text;
        EXPECT_TRUE(all[i].order->equals(*clone)) << all[i].text;
        // Each sample meets the 18 others, and since the outer loop covers all 19, every pair is
        // tried from both sides: 19 * 18 = 342 comparisons.
        for (size_t j = 0; j < all.size(); ++j) {
            if (j != i) {
                EXPECT_FALSE(all[i].order->equals(*all[j].order)) << all[i].text << " / " << all[j].text;
            }
        }
        // An order of another class with the same type is another order, except
        // where the type is all that counts.
        const bool typeOnly = all[i].type == OrderType::EndTurn || all[i].type == OrderType::EndPhase
            || all[i].type == OrderType::Resign;
        // The fake has the same type and entity but another class. End turn, end phase and resign
        // must accept it, and the other 16 must refuse, which shows that they look at more than
        // type and entity.
        EXPECT_EQ(all[i].order->equals(testorders::FakeOrder(all[i].type, all[i].entity)), typeOnly)
            << all[i].text;
    }
}

// Sets out which fields count for equality. Code that looks an order up by equality treats two
// orders as one when they differ only in an ignored field.
TEST(OrderClasses, SignificantFields)
{
    // Two orders, whether they should count as the same, and a label for the failure message.
    struct Case {
        std::shared_ptr<Order> a;
        std::shared_ptr<Order> b;
        bool equal;
        const char* why;
    };
    // Ignored are the entity of end turn, end phase and resign, the cost of a move or deployment,
    // and the unit of a load. A melee's cost does count. Facings are compared exactly: floats near
    // 90 lie about 0.0000076 apart, so 90.00001f is stored one step above 90 and is a different
    // facing. Attack-hex orders match weapons by name, so mortar equals mortarCopy, while ranged
    // attacks compare the weapon object itself, so the same two differ.
    const std::vector<Case> cases = {
        { std::make_shared<EndTurnOrder>(1), std::make_shared<EndTurnOrder>(2), true,
            "end turns of any entity" },
        { std::make_shared<EndPhaseOrder>(1), std::make_shared<EndPhaseOrder>(2), true, "end phases" },
        { std::make_shared<ResignOrder>(1), std::make_shared<ResignOrder>(2), true, "resigns" },
        { std::make_shared<EndTurnOrder>(1), std::make_shared<EndPhaseOrder>(1), false,
            "end turn, end phase" },
        { std::make_shared<MoveOrder>(5, 77, 1), std::make_shared<MoveOrder>(5, 77, 2), true, "move cost" },
        { std::make_shared<MoveOrder>(5, 77), std::make_shared<MoveOrder>(5, 78), false, "move hex" },
        { std::make_shared<MoveOrder>(5, 77), std::make_shared<MoveOrder>(6, 77), false, "move entity" },
        { std::make_shared<MeleeOrder>(5, 9, 2), std::make_shared<MeleeOrder>(5, 9, 3), false, "melee cost" },
        { std::make_shared<MeleeOrder>(5, 9), std::make_shared<MeleeOrder>(5, 8), false, "melee target" },
        { std::make_shared<FaceOrder>(5, 90.0f), std::make_shared<FaceOrder>(5, 90.00001f), false, "facing" },
        { std::make_shared<FaceOrder>(5, 90.0f), std::make_shared<FaceOrder>(6, 90.0f), false,
            "face entity" },
        { std::make_shared<PathMoveOrder>(5, Path { { 1, 0 }, { 2, 0 } }),
            std::make_shared<PathMoveOrder>(5, Path { { 2, 0 }, { 1, 0 } }), false, "waypoint order" },
        { std::make_shared<PathMoveOrder>(5, Path { { 1, 0 }, { 2, 0 } }),
            std::make_shared<PathMoveOrder>(5, Path { { 1, 0 } }), false, "waypoint count" },
        { std::make_shared<PathMoveOrder>(5, Path { { 1, 0 } }),
            std::make_shared<PathMoveOrder>(5, Path { { 1, 1 } }), false, "waypoint value" },
        { std::make_shared<PathMoveOrder>(5, Path { { 1, 0 } }),
            std::make_shared<PathMoveOrder>(6, Path { { 1, 0 } }), false, "path entity" },
        { std::make_shared<AttackHexOrder>(5, 120, testWeapons().mortar.get(), true),
            std::make_shared<AttackHexOrder>(5, 120, testWeapons().mortar.get(), false), false,
            "smoke and plain" },
        { std::make_shared<AttackHexOrder>(5, 120, testWeapons().mortar.get(), false),
            std::make_shared<AttackHexOrder>(5, 120, testWeapons().mortarCopy.get(), false), true,
            "weapon by name" },
        { std::make_shared<AttackHexOrder>(5, 120, testWeapons().mortar.get(), false),
            std::make_shared<AttackHexOrder>(5, 120, testWeapons().cannon.get(), false), false,
            "attack-hex weapon" },
        { std::make_shared<AttackHexOrder>(5, 120, testWeapons().mortar.get(), false),
            std::make_shared<AttackHexOrder>(5, 121, testWeapons().mortar.get(), false), false,
            "attack-hex hex" },
        { std::make_shared<RangedAttackOrder>(5, 17, 9, 0, testWeapons().cannon.get()),
            std::make_shared<RangedAttackOrder>(5, 18, 9, 0, testWeapons().cannon.get()), false,
            "inner entity" },
        { std::make_shared<RangedAttackOrder>(5, 17, 9, 0, testWeapons().cannon.get()),
            std::make_shared<RangedAttackOrder>(5, 17, 9, 1, testWeapons().cannon.get()), false,
            "weapon index" },
        { std::make_shared<RangedAttackOrder>(5, 17, 9, 0, testWeapons().cannon.get()),
            std::make_shared<RangedAttackOrder>(5, 17, 8, 0, testWeapons().cannon.get()), false,
            "ranged target" },
        { std::make_shared<RangedAttackOrder>(5, 17, 9, 0, testWeapons().mortar.get()),
            std::make_shared<RangedAttackOrder>(5, 17, 9, 0, testWeapons().mortarCopy.get()), false,
            "weapon by identity" },
        { std::make_shared<ChargeOrder>(5, 40, 41, 9), std::make_shared<ChargeOrder>(5, 40, 42, 9), false,
            "enemy hex" },
        { std::make_shared<ChargeOrder>(5, 40, 41, 9), std::make_shared<ChargeOrder>(5, 39, 41, 9), false,
            "charge hex" },
        { std::make_shared<ChargeOrder>(5, 40, 41, 9), std::make_shared<ChargeOrder>(5, 40, 41, 8), false,
            "charge target" },
        { std::make_shared<LoadOrder>(8, 3), std::make_shared<LoadOrder>(8, 4), true,
            "load of another unit" },
        { std::make_shared<LoadOrder>(8, 3), std::make_shared<UnloadOrder>(8), false, "load, unload" },
        { std::make_shared<JoinOrder>(7, 12), std::make_shared<JoinOrder>(7, 13), false, "join partner" },
        { std::make_shared<RallyOrder>(7, 12), std::make_shared<RallyOrder>(6, 12), false, "rally leader" },
        { std::make_shared<RallyOrder>(7, 12), std::make_shared<RallyOrder>(7, 11), false, "rallied unit" },
        { std::make_shared<DeploymentOrder>(5, 77, 1), std::make_shared<DeploymentOrder>(5, 77, 2), true,
            "deployment cost" },
        { std::make_shared<DeploymentOrder>(5, 77, 1), std::make_shared<DeploymentOrder>(5, 78, 1), false,
            "deployment hex" },
        { std::make_shared<PlanOrder>(5, 3, 120), std::make_shared<PlanOrder>(5, 4, 120), false,
            "plan turn" },
        { std::make_shared<PlanOrder>(5, 3, 120), std::make_shared<PlanOrder>(5, 3, 121), false, "plan hex" },
        { std::make_shared<ForceMarchRollOrder>(5), std::make_shared<ForceMarchRollOrder>(6), false,
            "roller" },
        { std::make_shared<MorphOrder>(5), std::make_shared<MorphOrder>(6), false, "morph entity" },
        { std::make_shared<UnjoinOrder>(5), std::make_shared<UnjoinOrder>(6), false, "unjoin entity" },
        { std::make_shared<UnloadOrder>(5), std::make_shared<UnloadOrder>(6), false, "unload entity" },
    };
    for (const Case& c : cases) {
        // Asked from both sides, since each order runs its own equals(); a field checked by one
        // class but not the other would show up as a difference.
        EXPECT_EQ(c.a->equals(*c.b), c.equal) << c.why;
        EXPECT_EQ(c.b->equals(*c.a), c.equal) << c.why;
        // The free function takes the shared pointers and has to agree with the member.
        EXPECT_EQ(ordersEqual(c.a, c.b), c.equal) << c.why;
    }
}

// Reads the fields one by one, because equals() passes over some of them: a clone that lost a
// move's cost or a load's unit would still compare equal.
TEST(OrderClasses, ClonesKeepEveryFieldButTheRoll)
{
    // Cost 2 and the leader flag both differ from what MoveOrder(5, 77) starts with, so a clone
    // that fell back on the defaults would be caught.
    MoveOrder move(5, 77, 2);
    move.setLeaderAssisted(true);
    // clone() returns a pointer to the base class; the cast back is unchecked and relies on each
    // class cloning to its own type.
    const auto moveClone = std::static_pointer_cast<MoveOrder>(move.clone());
    EXPECT_EQ(moveClone->getHex(), 77u);
    EXPECT_EQ(moveClone->getActionPoints(), 2u);
    EXPECT_TRUE(moveClone->isLeaderAssisted());
    EXPECT_FALSE(MoveOrder(5, 77).isLeaderAssisted());

    // Inner entity 17, target 9 and index 4 are all different, so two fields swapped in the copy
    // would not go unnoticed.
    const auto ranged = std::static_pointer_cast<RangedAttackOrder>(
        RangedAttackOrder(5, 17, 9, 4, testWeapons().cannon.get()).clone());
    EXPECT_EQ(ranged->getInnerEntity(), 17u);
    EXPECT_EQ(ranged->getTarget(), 9u);
    EXPECT_EQ(ranged->getWeaponIndex(), 4u);
    // The clone keeps the same weapon pointer, not a copy of the weapon. Ranged attacks compare by
    // that pointer, so a copied weapon would make the clone unequal to its order.
    EXPECT_EQ(ranged->getWeapon(), testWeapons().cannon.get());

    const auto hex = std::static_pointer_cast<AttackHexOrder>(
        AttackHexOrder(5, 120, testWeapons().mortar.get(), true).clone());
    EXPECT_EQ(hex->getHex(), 120u);
    EXPECT_EQ(hex->getWeapon(), testWeapons().mortar.get());
    EXPECT_TRUE(hex->isSmoke());

    // Charge hex, enemy hex and target come in this order in the constructor; the first two are
    // neighbouring numbers here, 40 and 41, and easy to mix up.
    const auto charge = std::static_pointer_cast<ChargeOrder>(ChargeOrder(5, 40, 41, 9).clone());
    EXPECT_EQ(charge->getChargeHex(), 40u);
    EXPECT_EQ(charge->getEnemyHex(), 41u);
    EXPECT_EQ(charge->getTarget(), 9u);

    const auto load = std::static_pointer_cast<LoadOrder>(LoadOrder(8, 3).clone());
    // The only check on this field, as two loads by the same transport are equal whatever unit
    // they name.
    EXPECT_EQ(load->getUnit(), 3u);
    EXPECT_EQ(std::static_pointer_cast<FaceOrder>(FaceOrder(5, 1.5f).clone())->getFacing(), 1.5f);
    const auto melee = std::static_pointer_cast<MeleeOrder>(MeleeOrder(5, 9, 3).clone());
    EXPECT_EQ(melee->getTarget(), 9u);
    EXPECT_EQ(melee->getActionPoints(), 3u);
    EXPECT_EQ(std::static_pointer_cast<JoinOrder>(JoinOrder(7, 12).clone())->otherEntity(), 12u);
    EXPECT_EQ(std::static_pointer_cast<RallyOrder>(RallyOrder(7, 12).clone())->leader(), 7u);
    const auto deployment = std::static_pointer_cast<DeploymentOrder>(DeploymentOrder(5, 77, 3).clone());
    EXPECT_EQ(deployment->getHex(), 77u);
    // Needs its own check for the same reason as the move's cost: deployments to one hex are equal
    // at any cost.
    EXPECT_EQ(deployment->getCost(), 3u);
    const auto plan = std::static_pointer_cast<PlanOrder>(PlanOrder(5, 3, 120).clone());
    EXPECT_EQ(plan->getTurn(), 3);
    EXPECT_EQ(plan->getHex(), 120);

    ForceMarchRollOrder roll(5);
    // -1 stands for "not rolled yet".
    EXPECT_EQ(roll.getRollResult(), -1);
    roll.setRollResult(4);
    EXPECT_EQ(roll.getRollResult(), 4);
    const auto rollClone = std::static_pointer_cast<ForceMarchRollOrder>(roll.clone());
    // The clone starts unrolled although the original holds 4, so a copied order cannot carry a
    // result over.
    EXPECT_EQ(rollClone->getRollResult(), -1);
    EXPECT_EQ(rollClone->entity(), 5u);
    // The roll is not part of equality: -1 against 4 still counts as the same order, as long as
    // the entity is the same.
    EXPECT_TRUE(rollClone->equals(roll));
    // Cloning leaves the original's result in place.
    EXPECT_EQ(roll.getRollResult(), 4);
}

TEST(OrderClasses, PathMoveWaypoints)
{
    const PathMoveOrder path(5, Path { { 10, 0 }, { 11, 2 } });
    const auto clone = std::static_pointer_cast<PathMoveOrder>(path.clone());
    // The same checks run on the original and on its clone, so a waypoint list lost or cut short
    // in copying fails here.
    for (const PathMoveOrder* order : std::vector<const PathMoveOrder*> { &path, clone.get() }) {
        EXPECT_EQ(order->getWaypointCount(), 2);
        // Guards the reads below, since using an empty optional through the arrow is undefined.
        ASSERT_TRUE(order->getWaypoint(0).has_value());
        EXPECT_EQ(order->getWaypoint(0)->hex, 10);
        EXPECT_EQ(order->getWaypoint(1)->hex, 11);
        EXPECT_EQ(order->getWaypoint(1)->value, 2);
        // The index is signed and checked at both ends: -1 lies before the list, 2 is one past the
        // last of two waypoints, and 1000 is far outside. Each gives an empty optional instead of
        // a read out of range.
        for (int32_t index : { -1, 2, 1000 })
            EXPECT_FALSE(order->getWaypoint(index).has_value()) << index;
    }
}

// Both constructors take the leader first, but the two classes store it differently, so code that
// treats entity() as the leader is right for a join and wrong for a rally.
TEST(OrderClasses, LeaderAndOtherEntity)
{
    // The rally's leader comes first; the join's leader is its entity.
    const RallyOrder rally(7, 12);
    EXPECT_EQ(rally.leader(), 7u);
    // The rallied unit is the order's entity, matching the rally test on offers, where the unit
    // receives the order and the leader is a field of it.
    EXPECT_EQ(rally.entity(), 12u);
    const JoinOrder join(7, 12);
    EXPECT_EQ(join.entity(), 7u);
    EXPECT_EQ(join.otherEntity(), 12u);
}
