// The close attack node: the countdown the drawn melee animations ask for, the
// announcement and the hand-over to the close weapon system, the reach of
// spread-out units, targets that move or leave, and the attacks it gives up.
#include "behaviours/CloseAttackAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/PathMoveAction.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/ObstructionComponent.h"
#include "logic/AnimationTimings.h"
#include "logic/EntityInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "staticmodel/FigureRules.h"
#include "support/NapoleonicMod.h"
#include "systems/BehaviourTreeSystem.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <rapidjson/document.h>

namespace
{

using behaviours::CloseAttackAction;
using behaviours::MeleeAnimation;
using behaviours::NodeStatus;

// Steps a CloseAttackAction by hand for one attacker and a target one column away, without running
// the behaviour tree system. The first update announces the attack and sets the countdown, later
// ones count it down, the one that finds it at zero queues the attack request and drops the order,
// and the next succeeds. Between updates the state lives in the attacker's tree component and the
// requests stay in the context's queues, so the tests read both after each step and clear the
// queues themselves.
constexpr uint32_t kAttackerCloseAttackAction = 10;
constexpr uint32_t kTargetCloseAttackAction = 20;

TEST(MeleeCountdown, FromTheAnimationAndTheAttackFrame)
{
    struct Case {
        MeleeAnimation animation;
        float countdown;
    };
    // The countdown runs in tenths of a second: frame 6 of 12 in 1.2 s is 0.6 s, so 6. An attack
    // frame of 0 or -1 means the whole animation, so 0.8 s gives 8 whatever the frame count. No
    // frames and no duration give 0 and must not lead to a division by zero.
    const Case cases[] = {
        { { 12, 1.2f, 6 }, 6.0f },
        { { 12, 0.8f, 0 }, 8.0f },
        { { 24, 0.8f, -1 }, 8.0f },
        { { 10, 1.0f, 10 }, 10.0f },
        { { 0, 0.0f, 0 }, 0.0f },
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(behaviours::meleeCountdown(c.animation), c.countdown)
            << c.animation.frameCount << " frames, " << c.animation.duration << " s, frame "
            << c.animation.meleeAttackTime;
}

// Answers, as the drawing would, when each attacker's melee blow lands.
class MeleeTimings : public logic::AnimationTimings
{
public:
    float getAnimationDuration(uint32_t entity, int32_t action, float& eventTime) const override
    {
        // Set before any return, so the caller never reads an unset value when the entity or the
        // action has no entry.
        eventTime = 0;
        const auto found = blows.find(entity);
        if (action != logic::kAnimationMelee || found == blows.end())
            return 0;
        // The blow time serves as both the event time and the duration, as if the animation ended
        // with the blow.
        eventTime = found->second;
        return found->second;
    }
    int getStandingFrameCount(uint32_t) const override { return 0; }
    // Seconds by attacker id, filled by drawn(). An entity without an entry is answered with 0.
    std::map<uint32_t, float> blows;
};

class CloseAttackActionTest : public ::testing::Test
{
protected:
    // Each test starts with both units placed and a melee order given, so a single step is enough
    // to announce an attack.
    CloseAttackActionTest()
    {
        f.infantry(kAttackerCloseAttackAction, 0, f.hex(3, 3));
        f.infantry(kTargetCloseAttackAction, 1, f.hex(4, 3));
        tree().order = std::make_shared<orders::MeleeOrder>(kAttackerCloseAttackAction, kTargetCloseAttackAction);
    }
    // The graph holds a plain pointer to timings. Members are destroyed in reverse order, so
    // timings goes before f, and without this reset the graph would be torn down with a pointer to
    // a dead object.
    ~CloseAttackActionTest() override { f.graph.entityInfo.setAnimationTimings(nullptr); }
    // Adds the component on first use, so a test can ask for the target's tree without setting it
    // up.
    components::BehaviourTreeComponent& tree(uint32_t id = kAttackerCloseAttackAction)
    {
        auto* component = f.entities.get<components::BehaviourTreeComponent>(id);
        return component ? *component : f.add<components::BehaviourTreeComponent>(id);
    }
    behaviours::BehaviourContext& context() { return f.graph.behaviourTreeSystem.getContext(); }
    NodeStatus step(const CloseAttackAction& node, float dt = 1.0f)
    {
        // With the default dt of 1 each step takes one unit off the countdown, so the tests can
        // count updates.
        return node.update(tree(), context(), kAttackerCloseAttackAction, dt);
    }
    // Below zero means that no attack is under way; zero means the blow is due at the next update.
    float countdown() { return CloseAttackAction::getData(tree()).countdown; }
    // As in a windowed game: the attacker's blow lands this many seconds into its animation.
    void drawn(float blowTime)
    {
        timings.blows[kAttackerCloseAttackAction] = blowTime;
        f.graph.entityInfo.setAnimationTimings(&timings);
    }

    testsupport::NapoleonicRules f;
    MeleeTimings timings;
};

TEST_F(CloseAttackActionTest, AnnouncesCountsDownHandsOverThenSucceeds)
{
    // 0.6 s gives a countdown of 6. The test then takes nine updates: one to announce, six to
    // count down, one to hand over and one to succeed.
    drawn(0.6f);
    const CloseAttackAction node(1);
    EXPECT_EQ(step(node), NodeStatus::Running);
    EXPECT_FLOAT_EQ(countdown(), 6.0f);
    ASSERT_EQ(context().closeAnnouncementRequests.count(), 1u);
    EXPECT_EQ(context().closeAnnouncementRequests.entries()[0].target, kTargetCloseAttackAction);
    // The last pass reaches 0 and still queues nothing. The request is made by the following
    // update, which finds the countdown already at zero.
    for (float left : { 5.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.0f }) {
        EXPECT_EQ(step(node), NodeStatus::Running);
        EXPECT_NEAR(countdown(), left, 1e-5f);
        EXPECT_EQ(context().closeAttackRequests.count(), 0u);
    }
    EXPECT_EQ(step(node), NodeStatus::Running);
    ASSERT_EQ(context().closeAttackRequests.count(), 1u);
    const behaviours::CloseAttackRequest& request = context().closeAttackRequests.entries()[0];
    EXPECT_EQ(request.attacker, kAttackerCloseAttackAction);
    EXPECT_EQ(request.target, kTargetCloseAttackAction);
    EXPECT_EQ(request.weapon, f.entities.get<components::CloseWeaponComponent>(kAttackerCloseAttackAction)->weaponSpec);
    // The order is gone while the node still answers Running. The next update has to succeed
    // without an order, so it must tell a finished attack from one that never had an order.
    EXPECT_EQ(tree().order, nullptr);
    EXPECT_TRUE(f.entities.get<components::CloseWeaponComponent>(kAttackerCloseAttackAction)->attacked);
    EXPECT_EQ(step(node), NodeStatus::Succeeded);
    // Still one after nine updates: the announcement belongs to the first update only.
    EXPECT_EQ(context().closeAnnouncementRequests.count(), 1u);
}

// A headless game has no animation timings: the blow falls in the second update.
TEST_F(CloseAttackActionTest, HeadlessTheBlowFallsInTheSecondUpdate)
{
    // A component for drawing alone brings no delay. Without timings the countdown starts at 0, so
    // the second update hands over.
    f.add<components::ModelDrawComponent>(kAttackerCloseAttackAction);
    const CloseAttackAction node(1);
    EXPECT_EQ(step(node), NodeStatus::Running);
    EXPECT_EQ(countdown(), 0.0f);
    EXPECT_EQ(step(node), NodeStatus::Running);
    EXPECT_EQ(context().closeAttackRequests.count(), 1u);
    EXPECT_EQ(step(node), NodeStatus::Succeeded);
}

TEST_F(CloseAttackActionTest, TheFigureSetIsTheUnitAndEveryLinkedChild)
{
    rapidjson::Document empty;
    empty.Parse("{}");
    // Builds a blueprint with figure rules read from an empty object: having a figure is what
    // counts here, not what the rules say.
    auto blueprint = [&](const char* name) {
        return std::make_unique<components::Blueprint>(name, true, nullptr, components::DraftEntity {},
            std::map<int, std::string> {}, 0, std::make_shared<const staticmodel::FigureRules>(empty, name));
    };
    const auto figured = blueprint("figured");
    const components::Blueprint drawnOnly("drawn-only", true, nullptr, components::DraftEntity {}, {});
    f.unit(31);
    f.unit(32);
    f.unit(33);
    f.entities.setBlueprint(31, figured.get());
    f.entities.setBlueprint(32, figured.get());
    // Drawn, but without a figure in its rules: not waited for.
    f.entities.setBlueprint(33, &drawnOnly);
    f.add<components::ModelDrawComponent>(33);
    auto& links = f.add<components::ChildLinksComponent>(kAttackerCloseAttackAction);
    links.links.resize(3);
    links.links[0].entity = 31;
    links.links[1].entity = 32;
    // A link that is not permanent counts like any other, so unit 32 is still expected in the
    // result.
    links.links[1].permanent = false;
    links.links[2].entity = 33;
    std::map<uint32_t, const staticmodel::FigureRules*> figures;
    behaviours::collectFigures(f.entities, kAttackerCloseAttackAction, figures);
    // Two and not three, as unit 33 has no figure and the attacker has no blueprint with one yet.
    // The size is checked before figures[31], because operator[] would insert a missing key.
    EXPECT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[31], figured->getFigure());
    EXPECT_EQ(figures[32], figured->getFigure());
    f.entities.setBlueprint(kAttackerCloseAttackAction, figured.get());
    // Emptied so that the three entries below come from the second call alone.
    figures.clear();
    behaviours::collectFigures(f.entities, kAttackerCloseAttackAction, figures);
    EXPECT_EQ(figures.size(), 3u);
    EXPECT_EQ(figures.count(kAttackerCloseAttackAction), 1u);
}

TEST_F(CloseAttackActionTest, SpreadUnitsReachFurther)
{
    struct Case {
        int column;
        bool spread;
        bool attacks;
    };
    // The attacker stands in column 3, so the distances are 1, 2, 3 and 4. Units that are not
    // spread reach 1. When both are spread each adds one hex, so 1 + 1 + 1 = 3 is in reach and 4
    // is not.
    const Case cases[] = { { 4, false, true }, { 5, false, false }, { 6, true, true }, { 7, true, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        context().closeAnnouncementRequests.clear();
        f.place(kTargetCloseAttackAction, f.hex(c.column, 3));
        for (uint32_t id : { kAttackerCloseAttackAction, kTargetCloseAttackAction }) {
            // Removed first, so that each case starts from a new component and not from the last
            // one's neighbours.
            f.entities.removeComponent(id, components::ComponentType::Obstruction);
            f.add<components::ObstructionComponent>(id).occupiedNeighbours = c.spread ? 63 : 0;
        }
        tree().order = std::make_shared<orders::MeleeOrder>(kAttackerCloseAttackAction, kTargetCloseAttackAction);
        // Forgets the attack the previous case may have begun. Otherwise the node would carry on
        // with it and not announce a new one.
        CloseAttackAction::getData(tree()).countdown = -1.0f;
        const CloseAttackAction node(1);
        EXPECT_EQ(step(node), c.attacks ? NodeStatus::Running : NodeStatus::Failed);
        EXPECT_EQ(context().closeAnnouncementRequests.count(), c.attacks ? 1u : 0u);
        EXPECT_EQ(tree().order != nullptr, c.attacks);
    }
}

TEST_F(CloseAttackActionTest, AMovingTargetIsNotAttacked)
{
    // A path is kept under the node type in nodeTypeData, so the attacker can look it up without
    // knowing which id the PathMove node has in the target's tree.
    auto& data = behaviours::findOrAddNodeData<behaviours::PathMoveActionData>(
        tree(kTargetCloseAttackAction).nodeTypeData, static_cast<uint32_t>(behaviours::NodeType::PathMove));
    // Two hexes make a path still to be walked. The target stands where it could otherwise be
    // attacked, so the failure comes from the movement alone.
    data.hexes = std::vector<int32_t> { f.hex(4, 3), f.hex(5, 3) };
    const CloseAttackAction node(1);
    EXPECT_EQ(step(node), NodeStatus::Failed);
    EXPECT_EQ(tree().order, nullptr);
    EXPECT_EQ(context().closeAnnouncementRequests.count(), 0u);
}

// An attack given up while counting down is forgotten: the next one is announced anew.
TEST_F(CloseAttackActionTest, AnAbandonedAttackStartsAfresh)
{
    drawn(0.6f);
    const CloseAttackAction node(1);
    // Two steps, so the countdown is at 5 when the target leaves. A record that was not reset
    // would show later as a countdown that goes on from there.
    step(node);
    step(node);
    f.place(kTargetCloseAttackAction, f.hex(8, 3));
    EXPECT_EQ(step(node), NodeStatus::Failed);
    EXPECT_LT(countdown(), 0.0f);
    f.place(kTargetCloseAttackAction, f.hex(4, 3));
    // Giving up dropped the first order, so a new one is needed for the second attack.
    tree().order = std::make_shared<orders::MeleeOrder>(kAttackerCloseAttackAction, kTargetCloseAttackAction);
    EXPECT_EQ(step(node), NodeStatus::Running);
    EXPECT_EQ(context().closeAnnouncementRequests.count(), 2u);
    EXPECT_FLOAT_EQ(countdown(), 6.0f);
}

// The dispatcher may replace the order under a running attack.
TEST_F(CloseAttackActionTest, AnOrderOfAnotherKindEndsTheAttack)
{
    drawn(0.6f);
    const CloseAttackAction node(1);
    step(node);
    auto move = std::make_shared<orders::MoveOrder>(kAttackerCloseAttackAction, static_cast<uint32_t>(f.hex(1, 1)), 1u);
    tree().order = move;
    EXPECT_EQ(step(node), NodeStatus::Failed);
    // Only the node's own record is reset. The new order belongs to another node and must survive,
    // unlike a melee order that is given up.
    EXPECT_EQ(tree().order, move);
    EXPECT_LT(countdown(), 0.0f);
    EXPECT_EQ(context().closeAttackRequests.count(), 0u);
    // A charge order carries its target as well.
    tree().order = std::make_shared<orders::ChargeOrder>(kAttackerCloseAttackAction, 0u, 0u, kTargetCloseAttackAction);
    // The node goes by the target an order carries and not by the melee type alone, so this starts
    // a new attack.
    EXPECT_EQ(step(node), NodeStatus::Running);
}

TEST_F(CloseAttackActionTest, AFullQueueKeepsTheOrder)
{
    const CloseAttackAction node(1);
    // Announces with a countdown of 0, so the next update is the one that needs room in the queue.
    step(node);
    while (context().closeAttackRequests.count()
        < behaviours::RequestQueue<behaviours::CloseAttackRequest>::kCapacity)
        context().closeAttackRequests.push({ 1, 2, nullptr });
    EXPECT_EQ(step(node), NodeStatus::Failed);
    // A request that could not be queued must not use up the attack: the order stays and the
    // weapon is not marked, so the node can try again.
    EXPECT_NE(tree().order, nullptr);
    EXPECT_FALSE(f.entities.get<components::CloseWeaponComponent>(kAttackerCloseAttackAction)->attacked);
    context().closeAttackRequests.clear();
    // The countdown was kept through the failure, so this update hands over at once. Had it been
    // reset, the step would only announce and the queue would stay empty.
    EXPECT_EQ(step(node), NodeStatus::Running);
    EXPECT_EQ(context().closeAttackRequests.count(), 1u);
    EXPECT_EQ(tree().order, nullptr);
    EXPECT_EQ(step(node), NodeStatus::Succeeded);
}

TEST_F(CloseAttackActionTest, NoOrderFailsAndLeavesTheRecord)
{
    tree().order.reset();
    const CloseAttackAction node(1);
    EXPECT_EQ(step(node), NodeStatus::Failed);
    // No attack was begun, so the missing order means failure here, not the success that follows a
    // hand-over.
    EXPECT_LT(countdown(), 0.0f);
    EXPECT_EQ(context().closeAnnouncementRequests.count(), 0u);
}

} // namespace
