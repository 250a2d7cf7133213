// A transport aircraft of the sample mod carrying a rifle section is ordered,
// as a replayed order that must pass the gate, to set the section down: it
// descends, releases the section on the ground where it stands and leaves.
// Ordered to take the section up again, it comes back, takes it aboard and
// climbs. The same orders give the same state hash.
#include "behaviours/TransportActions.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/Math.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/RulesFixture.h"
#include "orders/LoadOrder.h"
#include "orders/OrderDispatcher.h"
#include "orders/UnloadOrder.h"
#include "staticmodel/HeightHelper.h"
#include "systems/BehaviourTreeSystem.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

constexpr uint32_t kCounterTransportEndToEnd = 2;
constexpr uint32_t kAircraftTransportEndToEnd = 20;
constexpr uint32_t kSection = 30;
// Doubles as the "no parent" and "empty slot" value; with every bit set it differs from all ids
// used here.
constexpr uint32_t kNoneTransportEndToEnd = 0xFFFFFFFFu;
constexpr float kStepTransportEndToEnd = 1.0f / 6.0f;
// 900 steps of 1/6 second give an order 150 simulated seconds. carryOut returns exactly this
// number when an order never ends, which is why callers check its result with EXPECT_LT.
constexpr int kStepLimitTransportEndToEnd = 900;

// Builds a world in which the section already rides in the aircraft, and records each UnloadUnit
// event. The tests drive it through carryOut and then read the links, positions and recorded
// events.
struct Airlift : testsupport::RulesFixture {
    Airlift()
    {
        // The sides take entity ids 0 and 1, and the same number serves as the side's allegiance.
        // Visibility holds one flag per hex, all set here, so neither side starts with a hidden
        // hex.
        for (uint32_t side : { 0u, 1u }) {
            unit(side);
            add<components::SideComponent>(side).visibility.assign(
                static_cast<size_t>(world().getHexCount()), true);
            add<components::AllegianceComponent>(side).side = side;
        }
        unit(kCounterTransportEndToEnd);
        auto& counter = add<components::TurnCounterComponent>(kCounterTransportEndToEnd);
        counter.phasingSide = 0;
        counter.stage = components::TurnCounterStage::Playing;
        spawn("transport-aircraft", kAircraftTransportEndToEnd, 1.0f);
        spawn("rifle-section", kSection, 1.0f);
        // Being aboard is stored twice: the aircraft's first slot names the section, and the
        // section's parent names the aircraft. Both halves must agree, and the tests check them
        // separately.
        auto& links = *entities.get<components::ChildLinksComponent>(kAircraftTransportEndToEnd);
        links.links[0].entity = kSection;
        add<components::ParentLinkComponent>(kSection).parent = kAircraftTransportEndToEnd;
        // Called once the entities and both halves of the link exist, so the systems are told of a
        // complete scenario.
        graph.systemManager.scenarioLoaded(world(), nullptr);
        // The carrier's height is measured inside the listener, because by the time carryOut
        // returns the aircraft has already left the place of release.
        graph.eventManager.addListener(
            [this](const scripting::EventData& event) {
                if (event.type != scripting::EventId::UnloadUnit)
                    return;
                // The cast is valid only after the type check above. arg0 is the unit released and
                // arg1 its carrier.
                const auto& args = static_cast<const scripting::EventArgsUU&>(event);
                const engine::Vec3 at = graph.positionInfo.getPosition(args.arg1);
                unloads.push_back({ args.arg0, args.arg1, at.z - ground(args.arg1) });
            },
            this);
    }
    // The callback captures this, so it has to go before the object does. The graph belongs to the
    // base class and is still alive while this body runs.
    ~Airlift() { graph.eventManager.removeListener(this); }

    // Returns void because ASSERT_EQ needs that. A failed assertion leaves only this helper, not
    // the constructor that called it.
    void spawn(const char* blueprint, uint32_t id, float height)
    {
        const engine::Vec2 at = hexAt(hex(5, 5))->getPosition();
        ASSERT_EQ(graph.spawner.spawn(graph.blueprintManager.get(blueprint, true), id,
                      state::SpawnType::ArmyDeployment, engine::Vec3(at.x, at.y, height), 0),
            id)
            << blueprint;
        place(id, hex(5, 5), height);
        // A facing is added only if the blueprint brought none, so an existing one is kept.
        if (!entities.get<components::FacingComponent>(id))
            add<components::FacingComponent>(id).y = 1.0f;
    }

    // Terrain height under the entity. Subtracting it from the entity's z gives the height above
    // ground, which holds on uneven terrain too.
    float ground(uint32_t id)
    {
        const engine::Vec3 at = graph.positionInfo.getPosition(id);
        return staticmodel::getTerrainHeight(world().getHeightHelper(), true, at.x, at.y);
    }

    // Dispatches the order as a replayed one and steps until every action has ended.
    int carryOut(std::shared_ptr<orders::Order> order)
    {
        EXPECT_TRUE(graph.orderDispatcher.dispatchNow(order, 0, 1)) << order->describe();
        const auto& counter = *entities.get<components::TurnCounterComponent>(kCounterTransportEndToEnd);
        int steps = 0;
        // The first update runs before the check, so an order the systems have yet to pick up is
        // not taken for a finished one. The loop then waits for both signs of work to clear: the
        // counter's active entities and the aircraft's order. An order done in the first update
        // returns 0.
        do {
            graph.systemManager.update(false, kStepTransportEndToEnd);
        } while ((!counter.activeEntities.empty() || tree().order) && ++steps < kStepLimitTransportEndToEnd);
        return steps;
    }
    components::BehaviourTreeComponent& tree()
    {
        return *entities.get<components::BehaviourTreeComponent>(kAircraftTransportEndToEnd);
    }
    // Gives the same answer for a missing component and for one whose parent is set to none, so
    // callers need not tell them apart.
    uint32_t parentOf(uint32_t id)
    {
        const auto* link = entities.get<components::ParentLinkComponent>(id);
        return link ? link->parent : kNoneTransportEndToEnd;
    }

    struct Unload {
        uint32_t unit;
        uint32_t carrier;
        float carrierAboveGround;
    };
    std::vector<Unload> unloads;
};

// Runs the full round trip and returns the resulting state hash. It uses EXPECT because ASSERT
// cannot be used in a function that returns a value.
uint64_t airlift(Airlift& lift)
{
    EXPECT_LT(lift.carryOut(std::make_shared<orders::UnloadOrder>(kAircraftTransportEndToEnd)), kStepLimitTransportEndToEnd);
    EXPECT_LT(lift.carryOut(std::make_shared<orders::LoadOrder>(kAircraftTransportEndToEnd, kSection)), kStepLimitTransportEndToEnd);
    return lift.sample.headless.stateHash();
}

TEST(TransportEndToEnd, TheAircraftSetsTheSectionDownAndTakesItUpAgain)
{
    Airlift lift;
    const engine::Vec2 start = lift.graph.positionInfo.getPosition2D(kAircraftTransportEndToEnd);
    EXPECT_LT(lift.carryOut(std::make_shared<orders::UnloadOrder>(kAircraftTransportEndToEnd)), kStepLimitTransportEndToEnd);
    // Fatal, since the next lines index the first entry. Exactly one also rules out a repeated
    // release.
    ASSERT_EQ(lift.unloads.size(), 1u);
    EXPECT_EQ(lift.unloads[0].unit, kSection);
    EXPECT_EQ(lift.unloads[0].carrier, kAircraftTransportEndToEnd);
    EXPECT_NEAR(lift.unloads[0].carrierAboveGround, 0.0f, 1e-5f) << "released only on the ground";
    EXPECT_EQ(lift.parentOf(kSection), kNoneTransportEndToEnd);
    EXPECT_EQ(lift.entities.get<components::ChildLinksComponent>(kAircraftTransportEndToEnd)->lc, kSection);
    const engine::Vec2 setDown = lift.graph.positionInfo.getPosition2D(kSection);
    EXPECT_NEAR((setDown - start).length(), 0.0f, 1e-4f) << "where the aircraft stood";
    EXPECT_EQ(lift.tree().order, nullptr);
    EXPECT_GT((lift.graph.positionInfo.getPosition2D(kAircraftTransportEndToEnd) - start).length(), 1.0f) << "it left";

    EXPECT_LT(lift.carryOut(std::make_shared<orders::LoadOrder>(kAircraftTransportEndToEnd, kSection)), kStepLimitTransportEndToEnd);
    EXPECT_EQ(lift.parentOf(kSection), kAircraftTransportEndToEnd);
    EXPECT_EQ(lift.entities.get<components::ChildLinksComponent>(kAircraftTransportEndToEnd)->links[0].entity, kSection);
    // The aircraft was spawned at height 1.0; half of that is enough to show it did not stay on
    // the ground.
    EXPECT_GE(lift.graph.positionInfo.getPosition(kAircraftTransportEndToEnd).z - lift.ground(kAircraftTransportEndToEnd), 0.5f)
        << "it climbed";
    EXPECT_EQ(lift.tree().order, nullptr);
}

TEST(TransportEndToEnd, TheSameOrdersGiveTheSameStateHash)
{
    // Two separate fixtures, so the second run inherits nothing from the first.
    Airlift first;
    Airlift second;
    const uint64_t hash = airlift(first);
    // Without this, a hash that was zero in both runs would pass as equal.
    EXPECT_NE(hash, 0u);
    EXPECT_EQ(airlift(second), hash);
}

// Updates the action node directly instead of dispatching an order. Each case spoils a single
// condition and leaves the others in order, so a failure can be traced to that condition.
TEST(TransportEndToEnd, AReturnFailsWhenTheUnitCannotBeTakenAboard)
{
    struct Case {
        const char* why;
        bool order;
        uint32_t otherParent;
        bool full;
    };
    for (const Case& c : { Case { "no load order", false, kNoneTransportEndToEnd, false },
             Case { "the unit rides with another", true, 77, false },
             Case { "no free slot", true, kNoneTransportEndToEnd, true } }) {
        Airlift lift;
        // The section was set down beside the aircraft.
        auto& links = *lift.entities.get<components::ChildLinksComponent>(kAircraftTransportEndToEnd);
        // The fixture starts with the section aboard, so the slots are reset here. Two occupied
        // slots are what makes the aircraft full; 90 and 91 serve only as occupants.
        links.links[0].entity = c.full ? 90 : kNoneTransportEndToEnd;
        links.links[1].entity = c.full ? 91 : kNoneTransportEndToEnd;
        lift.entities.get<components::ParentLinkComponent>(kSection)->parent = c.otherParent;
        lift.tree().order = c.order ? std::make_shared<orders::LoadOrder>(kAircraftTransportEndToEnd, kSection)
                                    : std::shared_ptr<orders::Order>();
        const behaviours::ReturnAndLoadAction node(1);
        EXPECT_EQ(node.update(lift.tree(), lift.graph.behaviourTreeSystem.getContext(), kAircraftTransportEndToEnd, kStepTransportEndToEnd),
            behaviours::NodeStatus::Failed)
            << c.why;
        // A failed attempt must leave the section's parent as it was, including the foreign parent
        // 77.
        EXPECT_EQ(lift.parentOf(kSection), c.otherParent) << c.why;
    }
}

} // namespace
