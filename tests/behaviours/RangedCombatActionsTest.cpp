// The nodes that aim and fire a ranged attack: the facing action's turn
// towards the target, the turret's aim, and the timing of the shot.
#include "behaviours/AimTurretAction.h"
#include "behaviours/BehaviourTestSupport.h"
#include "behaviours/FacingActions.h"
#include "behaviours/RangedAttackAction.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TankDefenceComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "orders/AttackHexOrder.h"
#include "orders/RangedAttackOrder.h"
#include "simtypes/BehaviourTree.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <numbers>
#include <rapidjson/document.h>

using behaviours::NodeStatus;
using scripting::EventId;

namespace
{

constexpr uint32_t kUnitRangedCombatActions = 0x20u;
constexpr uint32_t kTargetRangedCombatActions = 0x30u;
constexpr uint32_t kTurretRangedCombatActions = 0x21u;

// The bench base supplies the units, the shared context and the object graph. Tests give a unit
// its weapon, position and order, run one node by hand and read the requests it left in the
// context, as nothing here carries those requests out.
class RangedCombatActionsTest : public ::testing::Test, protected testbehaviours::NodeBench
{
protected:
    // The handler captures this fixture, which is also the key it is subscribed under. The
    // destructor must unsubscribe with the same key, or the event manager would keep a handler for
    // a fixture that is gone.
    RangedCombatActionsTest()
    {
        graph.eventManager.subscribe(
            EventId::AttackOrdered, this, [this](unsigned, unsigned, int) { ++attacksOrdered; });
    }
    ~RangedCombatActionsTest() override { graph.eventManager.unsubscribe(EventId::AttackOrdered, this); }

    // Builds a weapon from JSON. The extra text is one or more members without a leading comma:
    // "a": 1 is appended as , "a": 1 before the closing brace, and an empty text adds nothing.
    const staticmodel::RangedWeaponSpec& weapon(const std::string& extra = "")
    {
        const std::string json
            = R"({"displayname": "gun", "projectile": "shell", "attacks": [{"byrange": [0.5]}])"
            + (extra.empty() ? "" : ", " + extra) + "}";
        rapidjson::Document document;
        document.Parse(json.c_str());
        // The specs are held by pointer, so a growing vector moves the pointers but not the specs.
        // References handed out earlier, and the links and orders that keep an address, stay valid
        // for the whole test.
        specs.push_back(std::make_unique<staticmodel::RangedWeaponSpec>(document, "gun", false));
        return *specs.back();
    }
    template <class T> T& add(uint32_t id)
    {
        // The entity manager takes over the component, so the reference returned is looked up
        // again by id.
        graph.entityManager.addComponent(std::make_unique<T>(), id);
        return *graph.entityManager.get<T>(id);
    }
    // Creates the entity if there is none, and otherwise just moves it. A test can thus place a
    // bare target that has no behaviour tree, and later shift it.
    void at(uint32_t id, float x, float y)
    {
        if (!graph.entityManager.exists(id))
            graph.entityManager.createEntity(id, state::SpawnType::GameLoad);
        auto* position = graph.entityManager.get<components::PositionComponent>(id);
        if (!position)
            position = &add<components::PositionComponent>(id);
        position->x = x;
        position->y = y;
    }
    components::FacingComponent& facing(uint32_t id, float x, float y)
    {
        auto& facing = add<components::FacingComponent>(id);
        facing.x = x;
        facing.y = y;
        return facing;
    }
    // Each call adds another weapon to the entity. The link returned lives in a vector, so arming
    // the same entity again may leave the reference dangling; set its fields first.
    components::RangedWeaponLink& arm(uint32_t id, const staticmodel::RangedWeaponSpec& spec)
    {
        auto* weapons = graph.entityManager.get<components::RangedWeaponComponent>(id);
        if (!weapons)
            weapons = &add<components::RangedWeaponComponent>(id);
        weapons->links.push_back({});
        weapons->links.back().weaponSpec = &spec;
        return weapons->links.back();
    }
    // The entity needs a behaviour tree component beforehand, which unit() provides. With the
    // default step of 1, elapsed time simply counts the updates after the first.
    NodeStatus run(const behaviours::BehaviourNode& node, uint32_t id, float dt = 1.0f)
    {
        return node.update(*graph.entityManager.get<components::BehaviourTreeComponent>(id), context, id, dt);
    }

    std::vector<std::unique_ptr<staticmodel::RangedWeaponSpec>> specs;
    int attacksOrdered = 0;
};

TEST(ShotTimingTest, ReleaseAndEndFollowTheAnimationAndTheMuzzleFlashFrame)
{
    struct Case {
        float length, firingTime;
        int32_t frame;
        float releaseAt, duration;
        bool flash;
    };
    // The rows show how the parts combine. Frame 6 puts the release at 2 and adds 2 to the 10 that
    // an animation of length 1 lasts, giving 12. Without a frame, a firing time of 0.5 puts the
    // release at 5, half-way through those 10. With neither, both times are zero and the shot is
    // immediate.
    const Case cases[] = {
        { 1.0f, 0.0f, 6, 2.0f, 12.0f, true },
        { 1.0f, 0.5f, 0, 5.0f, 10.0f, false },
        { 0.0f, 0.0f, 6, 2.0f, 2.0f, true },
        { 0.0f, 0.0f, 0, 0.0f, 0.0f, false },
    };
    for (const Case& c : cases) {
        const behaviours::ShotTiming timing = behaviours::shotTiming(c.length, c.firingTime, c.frame);
        EXPECT_FLOAT_EQ(timing.releaseAt, c.releaseAt) << c.length << " " << c.frame;
        EXPECT_FLOAT_EQ(timing.duration, c.duration) << c.length << " " << c.frame;
        // The flash depends on the frame alone: the rows with frame 6 have one, with or without an
        // animation, and those with frame 0 have none.
        EXPECT_EQ(timing.muzzleFlash, c.flash);
    }
}

TEST_F(RangedCombatActionsTest, AShotWithoutAnimationFiresAtOnce)
{
    const behaviours::RangedAttackAction node(7, graph.mod, graph.blueprintManager, graph.spawner);
    auto& tree = unit(kUnitRangedCombatActions);
    const auto& gun = weapon();
    arm(kUnitRangedCombatActions, gun);
    // The unit is named twice, as the one that has the order and as the one that fires. The two
    // differ when a turret does the firing.
    tree.order = std::make_shared<orders::RangedAttackOrder>(kUnitRangedCombatActions, kUnitRangedCombatActions, kTargetRangedCombatActions, 0, &gun);
    EXPECT_EQ(run(node, kUnitRangedCombatActions), NodeStatus::Succeeded);
    // Must be an assertion, since the next line takes the first entry.
    ASSERT_EQ(context.rangedFireRequests.count(), 1u);
    const behaviours::RangedFireRequest& request = context.rangedFireRequests.entries()[0];
    EXPECT_EQ(request.entity, kUnitRangedCombatActions);
    EXPECT_EQ(request.firer, kUnitRangedCombatActions);
    EXPECT_EQ(request.target, kTargetRangedCombatActions);
    // The value -1 marks an attack on an entity. An attack on a hex puts the hex index here.
    EXPECT_EQ(request.targetHex, -1);
    EXPECT_EQ(request.weapon, &gun);
    // The order is done with as soon as the attack ends, so another update would not fire it a
    // second time.
    EXPECT_EQ(tree.order, nullptr);
}

TEST_F(RangedCombatActionsTest, AMuzzleFlashFrameTimesTheRelease)
{
    int flashes = 0;
    // The address of the local counter serves as the subscription key, and the handler writes to
    // that counter.
    graph.eventManager.subscribe(EventId::StartMuzzleFlash, &flashes,
        [&](unsigned, unsigned, const std::string&, int, int, int muzzle) {
            ++flashes;
            EXPECT_EQ(muzzle, 3);
        });
    const behaviours::RangedAttackAction node(7, graph.mod, graph.blueprintManager, graph.spawner);
    auto& tree = unit(kUnitRangedCombatActions);
    const auto& gun = weapon(R"("muzzle-flash-release-frame": 6)");
    arm(kUnitRangedCombatActions, gun).m = { 3, 4 };
    tree.order = std::make_shared<orders::RangedAttackOrder>(kUnitRangedCombatActions, kUnitRangedCombatActions, kTargetRangedCombatActions, 0, &gun);
    // Frame 6 means a release at 2. The first update begins the attack at elapsed 0, the second
    // brings it to 1 and the third to 2, where the shot falls.
    EXPECT_EQ(run(node, kUnitRangedCombatActions), NodeStatus::Running);
    // The flash starts with the attack and not with the shot, so it has been raised before there
    // is a fire request.
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(run(node, kUnitRangedCombatActions), NodeStatus::Running) << "elapsed 1";
    EXPECT_EQ(context.rangedFireRequests.count(), 0u);
    // Without an animation the attack ends with the release, at elapsed 2.
    EXPECT_EQ(run(node, kUnitRangedCombatActions), NodeStatus::Succeeded);
    EXPECT_EQ(context.rangedFireRequests.count(), 1u);
    EXPECT_EQ(tree.order, nullptr);
    // The handler refers to locals of this test and must be gone before they are.
    graph.eventManager.unsubscribe(EventId::StartMuzzleFlash, &flashes);
}

// Most weapons that lay mines or smoke name no muzzle flash: the attack on a hex
// must fire at once, not stop the game.
TEST_F(RangedCombatActionsTest, AHexAttackFiresWithOrWithoutANamedMuzzleFlash)
{
    const behaviours::RangedAttackAction node(7, graph.mod, graph.blueprintManager, graph.spawner);
    struct Case {
        const char* name;
        const char* extra;
        // Updates that only run before the one that fires.
        int waiting;
    };
    const Case cases[] = {
        { "no muzzle flash named", "", 0 },
        { "a named muzzle flash", R"("muzzle-flash-name": "muzzle-flash/", "muzzle-flash-release-frame": 6)", 2 },
    };
    uint32_t id = kUnitRangedCombatActions;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests pile up in the shared context, so the last case's shot has to be cleared for
        // the counts below to hold.
        context.rangedFireRequests.clear();
        // A fresh unit for each case keeps timing left over from the previous attack out of this
        // one.
        auto& tree = unit(++id);
        const auto& layer = weapon(c.extra);
        arm(id, layer);
        tree.order = std::make_shared<orders::AttackHexOrder>(id, 5, &layer, false);
        // With a release at 2, the updates at elapsed 0 and 1 go by without a shot and the third
        // one fires. Without a release frame the loop is skipped and the first update fires.
        for (int i = 0; i < c.waiting; ++i) {
            EXPECT_EQ(run(node, id), NodeStatus::Running);
            EXPECT_EQ(context.rangedFireRequests.count(), 0u) << "update " << i;
        }
        // Unlike the attack on a unit, which ends in the update that fires, the attack on a hex is
        // still running after its shot.
        EXPECT_EQ(run(node, id), NodeStatus::Running);
        ASSERT_EQ(context.rangedFireRequests.count(), 1u);
        const behaviours::RangedFireRequest& request = context.rangedFireRequests.entries()[0];
        EXPECT_EQ(request.entity, id);
        EXPECT_EQ(request.targetHex, 5);
        EXPECT_EQ(request.weapon, &layer);
        // The update after the shot ends the attack and drops the order.
        EXPECT_EQ(run(node, id), NodeStatus::Succeeded);
        EXPECT_EQ(tree.order, nullptr);
    }
}

TEST_F(RangedCombatActionsTest, AnAttackThatCannotFireFailsAndDropsItsOrder)
{
    const behaviours::RangedAttackAction node(7, graph.mod, graph.blueprintManager, graph.spawner);
    const auto& gun = weapon();
    // The warning is a piece of the expected log message. The fired flag matters just for an armed
    // unit.
    struct Case {
        const char* name;
        bool armed;
        bool fired;
        const char* warning;
    };
    const Case cases[] = {
        { "already fired", true, true, "weapon gun has already fired" },
        { "no ranged weapon", false, false, "has no ranged weapon to fire" },
    };
    uint32_t id = kUnitRangedCombatActions;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& tree = unit(++id);
        // An unarmed unit gets no weapon component at all, while its order still names the gun.
        // The node has to cope with an order that the unit cannot carry out.
        if (c.armed)
            arm(id, gun).fired = c.fired;
        tree.order = std::make_shared<orders::RangedAttackOrder>(id, id, kTargetRangedCombatActions, 0, &gun);
        testsupport::LogCapture log;
        EXPECT_EQ(run(node, id), NodeStatus::Failed);
        EXPECT_TRUE(log.contains(c.warning));
        // Both failures drop the order, so the unit is not stuck trying the same attack at each
        // update.
        EXPECT_EQ(tree.order, nullptr);
        EXPECT_EQ(context.rangedFireRequests.count(), 0u);
    }
}

TEST_F(RangedCombatActionsTest, FacingTheTargetTurnsByTheWeaponsOffsetOrNotAtAll)
{
    const behaviours::FaceTargetAction node(3, graph.replaySystem);
    struct Case {
        const char* name;
        bool swf;
        float sfo;
        float targetX, targetY;
        NodeStatus status;
        // The facing afterwards, or the turn asked for while running.
        float x, y;
    };
    // The offset is an angle added to the direction of the target. The target lies along +x, at 0
    // degrees, so an offset of a quarter turn asks for 90 degrees. That is +y, where the unit
    // already faces, and no turn is needed.
    const float quarter = std::numbers::pi_v<float> / 2;
    // The unit starts out facing +y in each row. The last row puts the target at the unit's own
    // position, where there is no direction to turn to, and the node must succeed instead of
    // working with a zero vector.
    const Case cases[] = {
        { "turns towards the target", false, 0.0f, 5.0f, 0.0f, NodeStatus::Running, 1.0f, 0.0f },
        { "fires without turning", true, 0.0f, 5.0f, 0.0f, NodeStatus::Succeeded, 0.0f, 1.0f },
        { "offset already met", false, quarter, 5.0f, 0.0f, NodeStatus::Succeeded, 0.0f, 1.0f },
        { "target in the unit's own place", false, 0.0f, 0.0f, 0.0f, NodeStatus::Succeeded, 0.0f, 1.0f },
    };
    uint32_t id = kUnitRangedCombatActions;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        auto& tree = unit(id);
        at(id, 0.0f, 0.0f);
        auto& faces = facing(id, 0.0f, 1.0f);
        auto& link = arm(id, weapon());
        link.swf = c.swf;
        link.sfo = c.sfo;
        // Targets are numbered well away from the units, 0x121 for unit 0x21, so that the ids
        // counted up by the loop do not run into them.
        const uint32_t target = id + 0x100u;
        at(target, c.targetX, c.targetY);
        tree.order = std::make_shared<orders::RangedAttackOrder>(id, id, target, 0, link.weaponSpec);
        context.turnRequests.clear();
        const int before = attacksOrdered;
        EXPECT_EQ(run(node, id), c.status);
        // The event is raised once whatever the outcome, also when the unit has no need to turn.
        EXPECT_EQ(attacksOrdered, before + 1);
        // While running, the expected direction is that of the turn request, as the node asks for
        // a turn and does not perform it. Otherwise it is the facing itself, which must not have
        // changed.
        if (c.status == NodeStatus::Running) {
            ASSERT_EQ(context.turnRequests.count(), 1u);
            EXPECT_NEAR(context.turnRequests.entries()[0].x, c.x, 1e-6f);
            EXPECT_NEAR(context.turnRequests.entries()[0].y, c.y, 1e-6f);
        } else {
            EXPECT_EQ(context.turnRequests.count(), 0u);
            EXPECT_NEAR(faces.x, c.x, 1e-6f);
            EXPECT_NEAR(faces.y, c.y, 1e-6f);
            EXPECT_NE(tree.order, nullptr) << "the attack nodes after it need the order";
        }
    }
}

TEST_F(RangedCombatActionsTest, TheTurretIsAimedOrTheAimFails)
{
    const behaviours::AimTurretAction node(4);
    const auto& gun = weapon();
    auto& tree = unit(kUnitRangedCombatActions);
    at(kUnitRangedCombatActions, 0.0f, 0.0f);
    facing(kUnitRangedCombatActions, 0.0f, 1.0f);
    auto& links = add<components::ChildLinksComponent>(kUnitRangedCombatActions);
    // The turret's direction is kept in the unit's own frame, where (0, 1) is straight ahead.
    links.links.push_back({ kTurretRangedCombatActions, 0, { 0.0f, 1.0f }, true });
    at(kTargetRangedCombatActions, 0.0f, 4.0f);

    // No turret carries the gun yet.
    tree.order = std::make_shared<orders::RangedAttackOrder>(kUnitRangedCombatActions, kTurretRangedCombatActions, kTargetRangedCombatActions, 0, &gun);
    {
        testsupport::LogCapture log;
        // The link to the turret exists, but the turret has no weapon component yet, so the search
        // for one that carries the gun finds nothing.
        EXPECT_EQ(run(node, kUnitRangedCombatActions), NodeStatus::Failed);
        EXPECT_TRUE(log.contains("lacks a turret with the required weapon"));
    }
    EXPECT_EQ(tree.order, nullptr);
    // The failure before this one dropped the order. Running again covers the case of a tree with
    // no order at all.
    EXPECT_EQ(run(node, kUnitRangedCombatActions), NodeStatus::Failed) << "no order to read";

    at(kTurretRangedCombatActions, 0.0f, 0.0f);
    arm(kTurretRangedCombatActions, gun);
    // The turret points along the unit, straight at the target.
    tree.order = std::make_shared<orders::RangedAttackOrder>(kUnitRangedCombatActions, kTurretRangedCombatActions, kTargetRangedCombatActions, 0, &gun);
    // The count is taken after the two failed runs, so the check below concerns the successful aim
    // by itself.
    const int before = attacksOrdered;
    EXPECT_EQ(run(node, kUnitRangedCombatActions), NodeStatus::Succeeded);
    EXPECT_EQ(attacksOrdered, before + 1);
    // The turret already points at the target, so there is no rotation to ask for and the node
    // succeeds at once.
    EXPECT_EQ(context.childRotationRequests.count(), 0u);

    // A target to the right (+x) of a unit facing +y: in the unit's frame, where
    // ahead is 90 degrees, the turret turns to 0 degrees.
    at(kTargetRangedCombatActions, 4.0f, 0.0f);
    // No new order is given: a successful aim leaves the order in place, and this run reads the
    // same one with the target moved.
    EXPECT_EQ(run(node, kUnitRangedCombatActions), NodeStatus::Running);
    ASSERT_EQ(context.childRotationRequests.count(), 1u);
    const behaviours::ChildRotationRequest& request = context.childRotationRequests.entries()[0];
    EXPECT_EQ(request.childLink, 0);
    // The target is at 0 degrees in the world and the unit faces 90, so it lies 90 degrees to the
    // right of ahead. In the unit's frame that is 90 - 90 = 0 degrees, the vector (1, 0).
    EXPECT_NEAR(request.x, 1.0f, 1e-6f);
    EXPECT_NEAR(request.y, 0.0f, 1e-6f);
}

TEST_F(RangedCombatActionsTest, FacingTheAttackerListensOnlyWhileItLives)
{
    // Held by pointer so that the test can destroy the node half-way through, while the event
    // manager and the unit live on.
    auto node = std::make_unique<behaviours::FaceAttackerAction>(
        1, graph.eventManager, graph.weaponSpecs, graph.entityManager, graph.combatInfo);
    const behaviours::BehaviourTree tree(nullptr, node.get(), "arrival only");
    auto& component = unit(kUnitRangedCombatActions);
    component.tree = &tree;
    at(kUnitRangedCombatActions, 0.0f, 0.0f);
    facing(kUnitRangedCombatActions, 0.0f, 1.0f);
    auto& defence = add<components::TankDefenceComponent>(kUnitRangedCombatActions);
    // The unit faces +y and the shooter stands at +x, on its flank. Turning towards the shot puts
    // armour 4 in its way instead of 1, so there is a reason to turn.
    defence.frontArmour = 4.0f;
    defence.flankArmour = 1.0f;
    at(kTargetRangedCombatActions, 3.0f, 0.0f);
    // The quiet lookup returns null for an unknown weapon. The name then stays empty and the
    // assertion below reports the missing sample data, not a puzzling failure later on.
    const std::string weaponName = graph.weaponSpecs.getRangedWeaponSpecQuiet("tank-gun") ? "tank-gun" : "";
    ASSERT_FALSE(weaponName.empty()) << "the sample's tank gun";

    // Raises a miss by the target at the unit. A shot that does no harm is enough to make the unit
    // face its attacker.
    auto shoot = [&] {
        graph.eventManager.raise(scripting::EventArgsUUUS(EventId::Miss, kTargetRangedCombatActions, kUnitRangedCombatActions, 0, weaponName));
    };
    shoot();
    // The shot comes before the update: the node hears of it through the event, and the update
    // then turns that into a turn request towards (1, 0).
    EXPECT_EQ(run(*node, kUnitRangedCombatActions), NodeStatus::Running);
    ASSERT_EQ(context.turnRequests.count(), 1u);
    EXPECT_NEAR(context.turnRequests.entries()[0].x, 1.0f, 1e-6f);

    // Gone with its library: the next shot finds no listener left behind.
    component.nodeTypeData.clear();
    // Destroying the node has to end its subscription as well. A handler left behind would be
    // called by the next shot on a node that no longer exists.
    node.reset();
    shoot();
    // The data was cleared before the second shot, so an entry here would mean that a listener was
    // still writing to the unit.
    EXPECT_TRUE(component.nodeTypeData.empty());
}

} // namespace
