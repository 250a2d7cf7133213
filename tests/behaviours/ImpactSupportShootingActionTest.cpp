// The impact support shooting action on the Napoleonic test mod: a line of
// infantry charged by hussars is armed by the charger's approach, turns to the
// charge hex, tests its leadership once the charger is near enough for its
// speed, and fires after a share of its shooting animation.
#include "behaviours/ImpactSupportShootingAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/PathMoveAction.h"
#include "components/MoveComponent.h"
#include "engine/Math.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/NapoleonicLeadership.h"
#include "gamerules/tables/Die.h"
#include "logic/AnimationTimings.h"
#include "orders/CloseAttackFixture.h"
#include "staticmodel/Mod.h"
#include "staticmodel/TerrainTypes.h"
#include "systems/BehaviourTreeSystem.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using behaviours::ImpactSupportShootingAction;
using behaviours::NodeStatus;
using scripting::EventId;

constexpr uint32_t kHorse = 10;
constexpr uint32_t kLine = 20;
// Longer than the 0.05 at which the countdown starts in the firing test, so a single further
// update lets the shot go.
constexpr float kStepImpactSupportShootingAction = 1.0f / 6.0f;

// Every shooting animation lasts a second and lets the shot go at 0.4 s.
struct ShootingTimes : logic::AnimationTimings {
    // The duration is the return value and the moment of the shot comes back through eventTime.
    // The firing test depends on the latter: an eighth of 0.4 is the 0.05 it expects.
    float getAnimationDuration(uint32_t, int32_t, float& eventTime) const override
    {
        eventTime = 0.4f;
        return 1.0f;
    }
    int getStandingFrameCount(uint32_t) const override { return 0; }
};

// A charge along one row of hexes: the horse on (3, 8), the charged unit on (8, 8) and the charge
// hex (7, 8) just in front of it. The constructor leaves the unit facing that hex but not yet
// warned, so a test calls warn(), moves the charger with chargerAt() and then calls update().
struct Charged : testorders::CloseAttackFixture {
    // blueprint: the charged unit's, "" for a plain line of foot.
    explicit Charged(float chargerSpeed, const std::map<int, testsupport::HexExtras>& extras = {},
        const std::string& blueprint = "")
        : CloseAttackFixture("", extras)
    {
        graph.systemManager.scenarioLoaded(world(), nullptr);
        horse(kHorse, testorders::kBlue, hex(3, 8));
        // The charger's top speed decides both how near it must come and how fast the charged unit
        // turns.
        auto move = std::make_unique<components::MoveComponent>(graph.mod.getPhysicsGroundScale());
        move->maxSpeed = chargerSpeed;
        entities.addComponent(std::move(move), kHorse);
        // A named blueprint goes through the spawner so that the unit gets what its blueprint
        // defines, and is then placed on its hex and given a facing if it has none.
        if (blueprint.empty()) {
            foot(kLine, testorders::kRed, hex(8, 8));
        } else {
            const staticmodel::Hex* at = hexAt(hex(8, 8));
            EXPECT_EQ(graph.spawner.spawn(graph.blueprintManager.get(blueprint, true), kLine,
                          state::SpawnType::ArmyDeployment,
                          engine::Vec3(at->getPosition().x, at->getPosition().y, at->getHeight()), testorders::kRed),
                kLine);
            place(kLine, hex(8, 8));
            if (!entities.get<components::FacingComponent>(kLine))
                add<components::FacingComponent>(kLine);
        }
        // The node takes a collision warning as a charge because of this order; with the order
        // removed, the same warning arms nothing.
        tree(kHorse).order = std::make_shared<orders::ChargeOrder>(
            kHorse, static_cast<uint32_t>(hex(7, 8)), static_cast<uint32_t>(hex(8, 8)), kLine);
        // Facing the charge hex.
        const auto* at = entities.get<components::PositionComponent>(kLine);
        const engine::Vec2 centre = hexAt(hex(7, 8))->getPosition();
        // Measured from the unit's actual position to the hex centre and then scaled to length
        // one, so that it can be compared with the direction in a turn request.
        toChargeHex = centre - engine::Vec2 { at->x, at->y };
        // Both parts are worked out before the assignment, so they are divided by the same, old
        // length.
        toChargeHex = { toChargeHex.x / toChargeHex.length(), toChargeHex.y / toChargeHex.length() };
        face(toChargeHex);
        graph.eventManager.addListener(
            [this](const scripting::EventData& event) {
                // Just these two are kept: the first shows that the test was taken, the second
                // that it led to a shot.
                if (event.type == EventId::LeadershipTest || event.type == EventId::PreFire)
                    heard.push_back(event.type);
            },
            this);
    }
    // The listener holds this, so it must be gone before the object is.
    ~Charged() { graph.eventManager.removeListener(this); }
    behaviours::BehaviourContext& context() { return graph.behaviourTreeSystem.getContext(); }
    components::BehaviourTreeComponent& tree(uint32_t id)
    {
        return *entities.get<components::BehaviourTreeComponent>(id);
    }
    void face(engine::Vec2 direction)
    {
        auto* facing = entities.get<components::FacingComponent>(kLine);
        facing->x = direction.x;
        facing->y = direction.y;
    }
    // The charger stands this far from the charge hex's centre, on its far side.
    void chargerAt(float distance)
    {
        const engine::Vec2 centre = hexAt(hex(7, 8))->getPosition();
        auto* at = entities.get<components::PositionComponent>(kHorse);
        at->x = centre.x - distance;
        at->y = centre.y;
    }
    // Delivers the warning straight to the node, on behalf of the charged unit. This arms the
    // unit; distance and facing are judged later, in update().
    void warn()
    {
        node.onEvent(
            scripting::EventArgsUU(EventId::CollisionWarning, kHorse, kLine), tree(kLine), context(), kLine);
    }
    NodeStatus update() { return node.update(tree(kLine), context(), kLine, kStepImpactSupportShootingAction); }

    // Built from references into graph, which belongs to the base class and so exists before this
    // member.
    const ImpactSupportShootingAction node { 0, graph.mod.getLeadershipModifiers(), graph.blueprintManager,
        graph.replaySystem, graph.spawner, graph.die, graph.mod };
    engine::Vec2 toChargeHex;
    std::vector<EventId> heard;
};

struct ReachCase {
    float speed;
    float radius;
};

TEST(ImpactSupportShootingAction, TheChargerMustComeWithinTheRadiusOfItsSpeed)
{
    // The faster the charger, the farther off the test is taken: 0.8 at speed 0.3, up to 1.4 at
    // speed 2.
    const ReachCase cases[] = { { 0.3f, 0.8f }, { 0.4f, 1.0f }, { 0.6f, 1.2f }, { 2.0f, 1.4f } };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.speed);
        EXPECT_FLOAT_EQ(ImpactSupportShootingAction::reachRadius(c.speed), c.radius);
        Charged f(c.speed);
        f.warn();
        // Just outside and then just inside the radius: at speed 0.3 the charger stands at 0.85,
        // where nothing happens, and then at 0.75, where the test is taken.
        f.chargerAt(c.radius + 0.05f);
        EXPECT_EQ(f.update(), NodeStatus::Running);
        EXPECT_TRUE(f.heard.empty()) << "not yet near enough";
        f.chargerAt(c.radius - 0.05f);
        // Still Running, as before the test, so the event is what shows that the radius was
        // crossed.
        EXPECT_EQ(f.update(), NodeStatus::Running);
        ASSERT_FALSE(f.heard.empty());
        // Only the first event is checked, because a passed test is followed by PreFire and the
        // die is not fixed here.
        EXPECT_EQ(f.heard.front(), EventId::LeadershipTest);
    }
}

// A unit not facing the charge hex only turns, faster against a fast charger.
TEST(ImpactSupportShootingAction, AUnitNotFacingTheHexOnlyTurns)
{
    // One speed on each side of 0.62, where the expected rate of turn goes from 2 to 16.
    for (const float speed : { 0.6f, 0.7f }) {
        SCOPED_TRACE(speed);
        Charged f(speed);
        f.warn();
        f.face({ -f.toChargeHex.x, -f.toChargeHex.y });
        // Well inside the radius, so the wrong facing is the one thing that holds the test back.
        f.chargerAt(0.1f);
        // Emptied so that the count below covers this one update.
        f.context().turnRequests.clear();
        EXPECT_EQ(f.update(), NodeStatus::Running);
        EXPECT_TRUE(f.heard.empty());
        ASSERT_EQ(f.context().turnRequests.count(), 1u);
        const behaviours::TurnRequest& turn = f.context().turnRequests.entries().front();
        EXPECT_EQ(turn.entity, kLine);
        EXPECT_FLOAT_EQ(turn.x, f.toChargeHex.x);
        EXPECT_FLOAT_EQ(turn.y, f.toChargeHex.y);
        EXPECT_FLOAT_EQ(turn.rate, speed > 0.62f ? 16.0f : 2.0f);
    }
}

TEST(ImpactSupportShootingAction, OnlyALoadedUnitChargedItselfIsArmed)
{
    {
        Charged f(0.6f);
        // A weapon that has already fired counts as unloaded, and the warning must then leave no
        // data on the tree at all.
        f.entities.get<components::RangedWeaponComponent>(kLine)->links.front().fired = true;
        f.warn();
        EXPECT_EQ(f.tree(kLine).nodeTypeData.count(
                      static_cast<uint32_t>(behaviours::NodeType::ImpactSupportShooting)),
            0u);
        // Near enough for a test, so Failed cannot be put down to the distance.
        f.chargerAt(0.1f);
        EXPECT_EQ(f.update(), NodeStatus::Failed);
        EXPECT_TRUE(f.heard.empty());
    }
    {
        Charged f(0.6f);
        f.tree(kHorse).order.reset();
        f.warn();
        EXPECT_EQ(f.update(), NodeStatus::Failed) << "a mover that does not charge";
    }
    Charged f(0.6f);
    f.warn();
    // The positive case: the charger comes from the warning and the charge hex from the charger's
    // order.
    const auto& data = ImpactSupportShootingAction::getData(f.tree(kLine));
    EXPECT_EQ(data.charger, kHorse);
    EXPECT_EQ(data.chargeHex, f.hex(7, 8));
    EXPECT_FALSE(data.formSquare) << "a line without a square in its morph cycle fires";
}

// After a passed test the shot leaves an eighth of the firing time later.
TEST(ImpactSupportShootingAction, ThePassedTestFiresAfterAShareOfTheFiringTime)
{
    // Lives outside the loop because entityInfo is given its address. Each fixture has the pointer
    // cleared again before the row ends.
    ShootingTimes times;
    bool passedOnce = false;
    // Whether a seed passes depends on the rules, so seeds are tried until one does. Those that
    // fail on the way check the other outcome.
    for (int seed = 1; seed < 40 && !passedOnce; ++seed) {
        Charged f(0.6f);
        f.graph.entityInfo.setAnimationTimings(&times);
        ASSERT_TRUE(f.graph.die.setStateText(std::to_string(seed)));
        f.warn();
        f.chargerAt(0.5f);
        f.update();
        // A reference into the tree's data, so the checks after the second update read the new
        // values without fetching it again.
        const auto& data = ImpactSupportShootingAction::getData(f.tree(kLine));
        // A passed test is known by PreFire following at once in the same update; a failed one
        // leaves LeadershipTest alone in the list.
        const bool passed = f.heard == std::vector<EventId> { EventId::LeadershipTest, EventId::PreFire };
        if (!passed) {
            // A failed test disarms the unit.
            EXPECT_EQ(data.charger, behaviours::ImpactSupportShootingActionData::kNone);
            // A negative countdown means that no shot is pending.
            EXPECT_LT(data.fireCountdown, 0.0f);
            f.graph.entityInfo.setAnimationTimings(nullptr);
            continue;
        }
        passedOnce = true;
        EXPECT_FLOAT_EQ(data.fireCountdown, 0.05f);
        f.context().rangedFireRequests.clear();
        // The step of a sixth uses up the countdown of 0.05 and the shot is requested in this
        // update. The node still returns Failed, because it is finished and disarmed, so the
        // request and not the status proves the shot.
        EXPECT_EQ(f.update(), NodeStatus::Failed);
        ASSERT_EQ(f.context().rangedFireRequests.count(), 1u);
        const behaviours::RangedFireRequest& shot = f.context().rangedFireRequests.entries().front();
        EXPECT_EQ(shot.entity, kLine);
        EXPECT_EQ(shot.target, kHorse);
        EXPECT_EQ(
            shot.weapon, f.entities.get<components::RangedWeaponComponent>(kLine)->links.front().weaponSpec);
        EXPECT_EQ(data.charger, behaviours::ImpactSupportShootingActionData::kNone);
        f.graph.entityInfo.setAnimationTimings(nullptr);
    }
    // Without this the test would succeed even if no seed ever passed and the firing half had
    // never run.
    EXPECT_TRUE(passedOnce);
}

// Unformed foot in woods stands against horse (in the open it would give way)
// and may form square; its test counts the length of the charge, five hexes here.
TEST(ImpactSupportShootingAction, UnformedFootFormsSquareAfterATestOfTheChargeLength)
{
    const int woods = static_cast<int>(staticmodel::SecondaryHexTerrainType::LightWoods);
    std::map<int, testsupport::HexExtras> extras;
    // The index of hex (8, 8), where the unit stands, written out by hand because the extras are
    // needed before there is a fixture to ask. Rows are 16 apart, which gives 136.
    extras[8 * 16 + 8] = { woods, 0, {} };
    // A die state under which a five-hex charge and a short one end differently.
    auto outcome = [](Charged& f, uint32_t seed, int32_t kind) {
        // A separate die with the given seed, so that trying outcomes leaves the die of the game
        // alone.
        gamerules::Die twin;
        EXPECT_TRUE(twin.setStateText(std::to_string(seed)));
        return gamerules::leadershipTest(f.graph.mod.getLeadershipModifiers(), kLine, kHorse, kind,
            f.entities, f.graph.combatInfo, f.graph.positionInfo, f.graph.eventManager, true, twin);
    };
    Charged f(0.6f, extras, "infantry-unformed");
    f.warn();
    ASSERT_TRUE(ImpactSupportShootingAction::getData(f.tree(kLine)).formSquare);
    // Looks for a seed at which a charge of five hexes and one of two end differently. With any
    // other seed the result could not show which length the node had used.
    uint32_t seed = 1;
    while (seed < 200 && outcome(f, seed, 5) == outcome(f, seed, 2))
        ++seed;
    ASSERT_LT(seed, 200u);
    const bool passes = outcome(f, seed, 5);
    // The trial tests were given the same event manager, so anything they raised is dropped before
    // the real run.
    f.heard.clear();
    std::vector<int32_t> path;
    // Columns 3 to 7 make five hexes, from the horse's own to the charge hex. The node has to take
    // the length from this path.
    for (int column = 3; column <= 7; ++column)
        path.push_back(f.hex(column, 8));
    behaviours::pathMoveData(f.tree(kHorse)).hexes = path;
    // The seed that was found goes into the real die last, just before the update that uses it.
    ASSERT_TRUE(f.graph.die.setStateText(std::to_string(seed)));
    // Not facing the hex: the square reaction does not wait for that.
    f.face({ -f.toChargeHex.x, -f.toChargeHex.y });
    f.chargerAt(0.5f);
    const NodeStatus status = f.update();
    // No PreFire even when the test is passed: the unit forms square instead of shooting.
    ASSERT_EQ(f.heard, std::vector<EventId> { EventId::LeadershipTest });
    // A passed test completes the change to square in this same update; after a failed one the
    // node reports Running and the unit is not in square.
    EXPECT_EQ(status, passes ? NodeStatus::Succeeded : NodeStatus::Running);
    // Changing formation must keep the unit under its id, and the next line dereferences its
    // component.
    ASSERT_TRUE(f.entities.exists(kLine));
    EXPECT_EQ(f.entities.get<components::NapoleonicDefenceComponent>(kLine)->formation
            == components::NapoleonicFormation::Square,
        passes);
}

} // namespace
