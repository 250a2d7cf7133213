// One side's possible orders over a flat map, with probe generators and
// collectors in the hooks: the order in which the kinds are offered, when
// orders are offered at all (turn, stage, activity, action points, end-turn
// request), the deployment stage's turn orders, facing and planning, which
// orders the door lets through to the dispatcher, and the units left to act.
#include "orders/PossibleOrders.h"

#include "app/HeadlessSimulation.h"
#include "app/SearchPathTreeFiles.h"
#include "components/ActionPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TurnCounterComponent.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/BuffComponent.h"
#include "components/FacingComponent.h"
#include "components/PlanComponent.h"
#include "engine/FileUtils.h"
#include "orders/EndTurnOrder.h"
#include "orders/FakeOrder.h"
#include "orders/OrderFixture.h"
#include "support/NetworkReplay.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "systems/ReplaySystem.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using components::TurnCounterStage;
using orders::CollectorSlot;
using orders::GeneratorSlot;
using orders::OrderType;
using orders::PossibleOrders;
using testorders::FakeOrder;

namespace
{

// The ids the cases share: one unit for side A, one for side B and one tied to no side. The other
// tests in this fixture use ids from 0x40 up for units of their own, so they don't collide with
// these.
constexpr uint32_t kUnitPossibleOrders = 0x10u;
constexpr uint32_t kEnemyPossibleOrders = 0x11u;
constexpr uint32_t kLoose = 0x12u;
constexpr uint32_t kSideC = 4u;
// Ids given out during a game (a reinforcement a script spawned) start at 0x80000000 and
// read as negative once held as a selection.
constexpr uint32_t kSpawned = 0x8000000Au;

// The position in this list is the numeric value of the generator slot, because the fixture casts
// the index to GeneratorSlot. Charges is index 1, morphs is 4 and deployments is 11. Adding or
// reordering a slot in the enum means changing this list the same way, or the probes will report
// under wrong names.
const std::vector<std::string> kSlotNames = { "moves", "charges", "ranged attacks", "hex attacks", "morphs",
    "unloads", "loads", "melees", "joins", "unjoins", "rallies", "deployments" };

// Replaces the generators with probes that leave evidence in two places: the trace tells which
// generators were asked and in what sequence, and the tags on the orders tell what reached the
// player's list. Tests write the turn state straight into the counter component, so they must call
// update, selectEntity or another method of the player afterwards to see its effect.
class PossibleOrdersTest : public testing::Test, protected testorders::OrderFixture
{
protected:
    // The probes capture this, so they work only while the fixture is alive. Tests that need a
    // different generator or collector overwrite the slot in the hooks.
    PossibleOrdersTest()
    {
        // Every slot answers with one probe order tagged with its slot and
        // writes the slot into the trace.
        for (size_t slot = 0; slot < kSlotNames.size(); ++slot)
            graph.possibleOrderHooks.setGenerator(static_cast<GeneratorSlot>(slot),
                [this, slot](uint32_t entity, const PossibleOrders& player, orders::PossibleOrderList& out) {
                    // Recorded on the call itself, so a generator that was asked shows up here
                    // even if its order were later dropped from the list.
                    trace.push_back(kSlotNames[slot] + " for " + std::to_string(player.getPlayer()));
                    // All probes are Move orders, so the type can't tell them apart. The tag
                    // carries the slot number, and names() turns it back into a word: tag 4 reads
                    // as morphs.
                    out.push_back(std::make_shared<orders::PossibleOrder>(
                        FakeOrder::make(OrderType::Move, entity, 0, static_cast<int>(slot))));
                });
        // The three units stand on separate hexes. The loose one gets a side value with all bits
        // set, which matches no player.
        soldier(kUnitPossibleOrders, kSideA, hex(2, 2));
        soldier(kEnemyPossibleOrders, kSideB, hex(5, 5));
        soldier(kLoose, 0xFFFFFFFFu, hex(7, 7));
        // Only side A gets a point pool here. Tests about points remove this component and add it
        // again with their own amount.
        actionPoints(kSideA, 5);
        counter().stage = TurnCounterStage::Playing;
    }
    // The dispatcher is unloaded in the destructor body, while trace and told still exist. Members
    // are destroyed only after the body, and completions made by callback() write into told.
    ~PossibleOrdersTest() override { dispatcher.unloaded(); }

    // Gives a reference into the live component, so an assignment through it changes the game
    // state at once. It does not refresh any player's list.
    components::TurnCounterComponent& counter()
    {
        return *entities.get<components::TurnCounterComponent>(kCounter);
    }
    // The players are made once every side exists.
    PossibleOrders& player(uint32_t side)
    {
        // Players are built on the first request, which lets a test add a side beforehand, as the
        // deployment test does with side C. Once the side has a player, later calls just return
        // it.
        if (!graph.playerManager.hasPlayer(side))
            graph.playerManager.setPlayers({}, {}, "");
        PossibleOrders* found = graph.playerManager.getPlayer(side);
        EXPECT_NE(found, nullptr) << side;
        return *found;
    }

    // The list as names: the slot of a probe order, the type and entity of another.
    static std::vector<std::string> names(const orders::PossibleOrderList& list)
    {
        // A successful cast marks a probe order. Other entries are real turn orders and read like
        // "EndTurn 1", where the number is the entity the order is for. A tag outside 0 to 11
        // makes at() throw instead of giving a wrong name.
        std::vector<std::string> out;
        for (const auto& entry : list) {
            if (const auto* probe = dynamic_cast<const FakeOrder*>(entry->order.get()))
                out.push_back(kSlotNames.at(static_cast<size_t>(probe->tag())));
            else
                out.push_back(orders::orderTypeName(entry->order->type()) + " "
                    + std::to_string(entry->order->entity()));
        }
        return out;
    }

    // Completion passed to issueOrder. It adds one word per call, so an empty told means the
    // dispatcher never answered, which is different from a "no".
    orders::OrderDispatcher::Callback callback()
    {
        return [this](bool dispatched) { told.push_back(dispatched ? "yes" : "no"); };
    }

    // A reference to the dispatcher in the object graph that the players use, not a second one.
    orders::OrderDispatcher& dispatcher = graph.orderDispatcher;
    // Generator calls in the sequence they came, such as "moves for 2". It grows across list
    // rebuilds, so a test clears it before checking a second one.
    std::vector<std::string> trace;
    // Answers of the dispatcher in the sequence they came, "yes" for a dispatched order and "no"
    // for a refused one.
    std::vector<std::string> told;
};

// The first list is taken by value, so the caller's constant stays as it was and the extended copy
// is returned.
std::vector<std::string> concat(std::vector<std::string> front, const std::vector<std::string>& back)
{
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

} // namespace

// Checks the sequence twice, in the finished list and in the calls to the generators, so that a
// list sorted afterwards or a generator asked twice would both show.
TEST_F(PossibleOrdersTest, KindsAreOfferedInTheirOrderAfterTheTurnOrders)
{
    PossibleOrders& a = player(kSideA);
    a.selectEntity(static_cast<int32_t>(kUnitPossibleOrders));
    // Selecting a unit rebuilds the list by itself, so no update is needed first. Two turn orders
    // and twelve probes make 14 entries.
    EXPECT_EQ(names(a.getList()), concat({ "EndTurn 1", "Resign 1" }, kSlotNames));
    std::vector<std::string> expected;
    // Side A is player 2, so the first expected entry is "moves for 2". The exact match also
    // proves that one selection asks each generator once and that nothing was asked before a unit
    // was selected.
    for (const std::string& slot : kSlotNames)
        expected.push_back(slot + " for 2");
    EXPECT_EQ(trace, expected);

    // In the deployment stage a selected unit is offered its deployments, then its morphs.
    counter().stage = TurnCounterStage::Pregame;
    // The deployment offers need the stage before the start together with deployment step 1. The
    // selection is kept from above, so only update is called.
    counter().deploying = true;
    counter().deploymentStep = 1;
    trace.clear();
    a.update();
    // Deployments come before morphs although their slots are 11 and 4, so this stage has its own
    // sequence and does not follow the slot numbers. Resign is missing as well.
    EXPECT_EQ(names(a.getList()), (std::vector<std::string> { "EndTurn 1", "deployments", "morphs" }));
    EXPECT_EQ(trace, (std::vector<std::string> { "deployments for 2", "morphs for 2" }));

    // A slot left empty adds nothing and moves nothing else.
    counter().stage = TurnCounterStage::Playing;
    // Setting a null function empties the slot, and the list must then be built without calling
    // it.
    graph.possibleOrderHooks.setGenerator(GeneratorSlot::Charges, nullptr);
    EXPECT_FALSE(graph.possibleOrderHooks.hasGenerator(GeneratorSlot::Charges));
    a.update();
    std::vector<std::string> withoutCharges = kSlotNames;
    // Index 1 is charges. What remains is 2 turn orders and 11 probes, still in their former
    // sequence.
    withoutCharges.erase(withoutCharges.begin() + 1);
    EXPECT_EQ(names(a.getList()), concat({ "EndTurn 1", "Resign 1" }, withoutCharges));
}

// Runs one table through a single player object. The outcomes fall into four groups: nothing at
// all, only the turn orders, the turn orders with moves, and everything.
TEST_F(PossibleOrdersTest, OrdersAreOfferedOnlyWhenThePlayerMayAct)
{
    const std::vector<std::string> turnOnly = { "EndTurn 1", "Resign 1" };
    const std::vector<std::string> all = concat(turnOnly, kSlotNames);
    // One row of turn state, points and selection, with the list that must come out.
    struct Case {
        const char* name;
        TurnCounterStage stage;
        uint32_t phasing;
        bool active;
        int points; // -1: the side has no action-point component
        bool followsUp; // the selected unit is the one the replay records for a follow-up
        bool endTurnRequested;
        // The selection is signed and -1 means nothing is selected. Other negative values are
        // still valid units: 0x8000000A is held as -2147483638, so a test for "less than zero"
        // would lose spawned units.
        int32_t selected;
        std::vector<std::string> expected;
    };
    // Points and the end-turn request limit only the unit's orders, so the turn orders stay. An
    // active entity, the other side's turn or a finished game empties the list completely. A side
    // without a point pool is treated like one with 0 points, and in both cases the follow-up unit
    // keeps its moves.
    const Case cases[] = {
        { "the player's turn", TurnCounterStage::Playing, kSideA, false, 5, false, false, kUnitPossibleOrders, all },
        { "nothing selected", TurnCounterStage::Playing, kSideA, false, 5, false, false, -1, turnOnly },
        { "a unit of no side", TurnCounterStage::Playing, kSideA, false, 5, false, false, kLoose, all },
        { "an enemy unit", TurnCounterStage::Playing, kSideA, false, 5, false, false, kEnemyPossibleOrders, turnOnly },
        { "an entity is active", TurnCounterStage::Playing, kSideA, true, 5, false, false, kUnitPossibleOrders, {} },
        { "the other side's turn", TurnCounterStage::Playing, kSideB, false, 5, false, false, kUnitPossibleOrders, {} },
        { "the game is over", TurnCounterStage::Over, kSideA, false, 5, false, false, kUnitPossibleOrders, {} },
        { "end of turn requested", TurnCounterStage::Playing, kSideA, false, 5, false, true, kUnitPossibleOrders,
            turnOnly },
        { "no points left", TurnCounterStage::Playing, kSideA, false, 0, false, false, kUnitPossibleOrders, turnOnly },
        { "no points left, the follow-up unit", TurnCounterStage::Playing, kSideA, false, 0, true, false,
            kUnitPossibleOrders, { "EndTurn 1", "Resign 1", "moves" } },
        { "no point pool at all", TurnCounterStage::Playing, kSideA, false, -1, false, false, kUnitPossibleOrders,
            turnOnly },
        { "no point pool, the follow-up unit", TurnCounterStage::Playing, kSideA, false, -1, true, false,
            kUnitPossibleOrders, { "EndTurn 1", "Resign 1", "moves" } },
        { "before the start outside deployment", TurnCounterStage::Pregame, kSideA, false, 5, false, false,
            kUnitPossibleOrders, {} },
        { "a unit spawned during the game", TurnCounterStage::Playing, kSideA, false, 5, false, false,
            static_cast<int32_t>(kSpawned), all },
        { "a spawned unit of the other side", TurnCounterStage::Playing, kSideA, false, 5, false, false,
            static_cast<int32_t>(kSpawned + 1), turnOnly },
    };
    // Makes one spawned unit for each of the two sides, 0x8000000A for side A and 0x8000000B for
    // side B, so that a negative selection is tested both as an own unit and as an enemy one.
    for (uint32_t side : { kSideA, kSideB }) {
        const uint32_t id = side == kSideA ? kSpawned : kSpawned + 1;
        // As a saved game brings such ids back; a script's spawn takes the next free one.
        ASSERT_TRUE(entities.createEntity(id, state::SpawnType::GameLoad));
        add<components::BehaviourTreeComponent>(id);
        add<components::AllegianceComponent>(id).side = side;
        place(id, hex(3, 3 + static_cast<int32_t>(side)));
    }
    PossibleOrders& a = player(kSideA);
    // The rows about points mean something only if the loaded mod uses action points, so the test
    // stops here if it doesn't.
    ASSERT_TRUE(graph.mod.usesActionPoints());
    for (const Case& c : cases) {
        counter().stage = c.stage;
        counter().phasingSide = c.phasing;
        // Rows share one counter, so an entity left active by an earlier row would empty the lists
        // of those after it.
        counter().activeEntities.clear();
        // The active entity belongs to the enemy, yet it blocks side A. Any entity still acting
        // holds up the player, not just one of its own.
        if (c.active)
            counter().activeEntities.insert(kEnemyPossibleOrders);
        // The pool is removed in every row and added back only for 0 or more points. That way the
        // rows with -1 really run without the component and don't inherit the pool of the row
        // before.
        entities.removeComponent(kSideA, components::ComponentType::ActionPoints);
        if (c.points >= 0)
            actionPoints(kSideA, c.points);
        // For rows that are not about the follow-up, the replay points at the enemy unit, so the
        // selected unit can't match by accident.
        graph.replaySystem.setLoaEntity(c.followsUp ? kUnitPossibleOrders : kEnemyPossibleOrders);
        // The request is set before the selection because selecting builds the list, which must
        // already see it.
        a.setEndTurnRequested(c.endTurnRequested);
        a.selectEntity(c.selected);
        EXPECT_EQ(names(a.getList()), c.expected) << c.name;
        // Building the list reads the request but must not clear it. Only an issued end of turn
        // does that.
        EXPECT_EQ(a.isEndTurnRequested(), c.endTurnRequested) << c.name;
    }
}

// With three sides in play, the sides before the last one hand the turn on and the last one closes
// the phase.
TEST_F(PossibleOrdersTest, DeployingSidesHandOnWithEndTurnAndTheLastEndsThePhase)
{
    // The fixture's own setup has sides A and B, so a third is added before the first call to
    // player(), which then creates players for all three.
    unit(kSideC);
    // The visibility list holds one flag per map hex, so it is sized from the map and starts with
    // nothing seen.
    add<components::SideComponent>(kSideC).visibility.assign(
        static_cast<size_t>(world().getHexCount()), false);
    counter().stage = TurnCounterStage::Pregame;
    counter().deploymentStep = 1;
    // One row of turn state and the three lists it must give. The stage field is the deployment
    // step; the game stage stays before the start throughout.
    struct Case {
        bool deploying;
        int32_t stage;
        uint32_t phasing;
        // What sides A, B and C are offered.
        std::vector<std::string> a, b, c;
    };
    const std::vector<std::string> none;
    const std::vector<std::string> endTurn = { "EndTurn 1" };
    const std::vector<std::string> endPhase = { "EndPhase 1" };
    // At step 1 the phasing side alone gets an order. Sides A and B get EndTurn with or without
    // the deploying flag, while side C, being last, gets EndPhase only with it. Steps 0 and 2 give
    // nothing even to the phasing side.
    for (const Case& c : {
             Case { true, 1, kSideA, endTurn, none, none },
             Case { true, 1, kSideB, none, endTurn, none },
             Case { true, 1, kSideC, none, none, endPhase },
             // The phase ends only while the deployment flag is set; the hand-on does not need it.
             Case { false, 1, kSideC, none, none, none },
             Case { false, 1, kSideA, endTurn, none, none },
             // Outside the deployment stage nobody is offered anything before the start.
             Case { true, 0, kSideA, none, none, none },
             Case { true, 2, kSideC, none, none, none },
         }) {
        counter().deploying = c.deploying;
        counter().deploymentStep = c.stage;
        counter().phasingSide = c.phasing;
        const std::string row = "deploying " + std::to_string(c.deploying) + ", stage "
            + std::to_string(c.stage) + ", phasing " + std::to_string(c.phasing);
        // All three players are checked in each row, so an order that leaks to a side that isn't
        // phasing is caught too. The pairs hold pointers to avoid copying the lists.
        for (auto [side, expected] :
            { std::pair { kSideA, &c.a }, std::pair { kSideB, &c.b }, std::pair { kSideC, &c.c } }) {
            PossibleOrders& p = player(side);
            // Each player keeps its own list, and the counter was changed behind its back, so each
            // one must be updated before it is read. Nothing is selected, which leaves only turn
            // orders.
            p.update();
            EXPECT_EQ(names(p.getList()), *expected) << row << ", player " << side;
        }
    }
}

// Facing and planning are answered separately from the list of orders, and the rows show that they
// are blocked by different things.
TEST_F(PossibleOrdersTest, FacingAndPlanningFollowTheTreeTheComponentsAndTheBuffs)
{
    engine::FileUtils fixtures { testsupport::fixturePath("behaviour-trees").string() + "/" };
    const app::SearchPathTreeFiles fixtureTrees { fixtures };
    // A second library reads the fixture trees next to the one in the graph, which gives the test
    // one tree that takes Plan and one that doesn't. The file objects are declared first, so they
    // outlive the library.
    behaviours::BehaviourTreeLibrary library { fixtureTrees, graph.blueprintManager, graph.replaySystem,
        graph.mod, graph.eventManager, graph.weaponSpecs, graph.entityManager, graph.combatInfo,
        graph.spawner, graph.die, graph.gameLog };
    // Takes Plan and Face orders; the sample's ground unit takes Face but no Plan.
    const behaviours::BehaviourTree* planning = library.getTree("system-test");
    const behaviours::BehaviourTree* ground = graph.behaviourTrees.getTree("ground-unit");
    ASSERT_NE(planning, nullptr);
    ASSERT_NE(ground, nullptr);
    using components::BuffType;
    // Marks a row without a buff. The rows hold plain integers, so the enum values are cast where
    // they are used.
    constexpr int kNoBuff = -1;
    // One row of tree, components, buff and stage, with the two answers expected for them.
    struct Case {
        const char* name;
        const behaviours::BehaviourTree* tree;
        bool facing;
        bool plan;
        bool ordersDisabled;
        int buff;
        TurnCounterStage stage;
        bool canFace;
        bool canPlan;
    };
    const auto suppressed = static_cast<int>(BuffType::Suppressed);
    // The playing rows change one thing against the first, so a wrong answer points to its cause.
    // Disabled orders and three of the buffs stop facing but leave planning alone, and Cautious
    // stops neither. The first deploying row sets disabled orders and a blocking buff together to
    // show that both are ignored there.
    for (const Case& c : {
             Case { "plans and faces", planning, true, true, false, kNoBuff, TurnCounterStage::Playing, true,
                 true },
             Case { "a tree without Plan", ground, true, true, false, kNoBuff, TurnCounterStage::Playing,
                 true, false },
             Case { "no Plan component", planning, true, false, false, kNoBuff, TurnCounterStage::Playing,
                 true, false },
             Case { "no Facing component", planning, false, true, false, kNoBuff, TurnCounterStage::Playing,
                 false, true },
             Case { "takes no orders", planning, true, true, true, kNoBuff, TurnCounterStage::Playing, false,
                 true },
             Case { "immobilised", planning, true, true, false, static_cast<int>(BuffType::Immobilised),
                 TurnCounterStage::Playing, false, true },
             Case { "crew stunned", planning, true, true, false, static_cast<int>(BuffType::CrewStunned),
                 TurnCounterStage::Playing, false, true },
             Case { "suppressed", planning, true, true, false, suppressed, TurnCounterStage::Playing, false,
                 true },
             Case { "cautious faces", planning, true, true, false, static_cast<int>(BuffType::Cautious),
                 TurnCounterStage::Playing, true, true },
             // While deploying only the tree and the components count, and nothing is planned.
             Case { "deploying", planning, true, true, true, suppressed, TurnCounterStage::Pregame, true,
                 false },
             Case { "deploying without Facing", planning, false, true, false, kNoBuff,
                 TurnCounterStage::Pregame, false, false },
         }) {
        // Components are stripped before the row adds its own, otherwise a Facing or Plan
        // component or a buff from an earlier row would still count.
        entities.removeComponent(kUnitPossibleOrders, components::ComponentType::Facing);
        entities.removeComponent(kUnitPossibleOrders, components::ComponentType::Plan);
        entities.removeComponent(kUnitPossibleOrders, components::ComponentType::Buff);
        tree(kUnitPossibleOrders).tree = c.tree;
        tree(kUnitPossibleOrders).ordersDisabled = c.ordersDisabled;
        if (c.facing)
            add<components::FacingComponent>(kUnitPossibleOrders);
        if (c.plan)
            add<components::PlanComponent>(kUnitPossibleOrders);
        if (c.buff != kNoBuff)
            add<components::BuffComponent>(kUnitPossibleOrders).addBuff(c.buff, 1);
        counter().stage = c.stage;
        // Only the deploying rows depend on the step. They leave the deploying flag alone, since
        // facing is expected at step 1 regardless of it.
        counter().deploymentStep = 1;
        PossibleOrders& a = player(kSideA);
        // Selecting the same unit again makes the player work out both answers from the components
        // just set.
        a.selectEntity(static_cast<int32_t>(kUnitPossibleOrders));
        EXPECT_EQ(a.canFace(), c.canFace) << c.name;
        EXPECT_EQ(a.canPlan(), c.canPlan) << c.name;
    }

    // A list emptied for want of sides offers no facing either.
    entities.removeComponent(kUnitPossibleOrders, components::ComponentType::Facing);
    add<components::FacingComponent>(kUnitPossibleOrders);
    counter().stage = TurnCounterStage::Playing;
    PossibleOrders& a = player(kSideA);
    a.selectEntity(static_cast<int32_t>(kUnitPossibleOrders));
    // Facing must be possible before the sides go away, otherwise the false answers below would
    // prove nothing.
    ASSERT_TRUE(a.canFace());
    for (uint32_t side : { kSideA, kSideB })
        entities.removeComponent(side, components::ComponentType::Side);
    // The capture has to exist before the update that writes the message.
    testsupport::LogCapture log;
    a.update();
    EXPECT_TRUE(log.contains("Tried to update possible orders, but no sides exist."));
    // The early way out must also reset what the last successful build left behind: the list and
    // both answers, not only one of them.
    EXPECT_TRUE(a.getList().empty());
    EXPECT_FALSE(a.canFace());
    EXPECT_FALSE(a.canPlan());
}

// Two results are told apart here. The return value says whether the order reached the dispatcher,
// and the completion says whether the dispatcher accepted it.
TEST_F(PossibleOrdersTest, TheDoorHandsOnOnlyWhatTheGameCanTakeNow)
{
    // One row of turn state and order, with the return value and the completion expected for it.
    struct Case {
        const char* name;
        TurnCounterStage stage;
        uint32_t phasing;
        bool active;
        bool replayingRemoteTurn;
        OrderType type;
        uint32_t entity;
        bool handedOn;
        // What the dispatcher tells the completion; empty when it is never called.
        std::vector<std::string> told;
    };
    const std::vector<std::string> yes = { "yes" };
    const std::vector<std::string> no = { "no" };
    const std::vector<std::string> never;
    // Before the start, facing, deployment and morph pass while moves and ranged attacks are held
    // back. The enemy row is the one where the two results differ: issueOrder returns true, but
    // the completion gets "no", since ownership is checked behind the door and not at it.
    const Case cases[] = {
        { "a move in the player's turn", TurnCounterStage::Playing, kSideA, false, false, OrderType::Move,
            kUnitPossibleOrders, true, yes },
        { "an enemy's unit is handed on and refused there", TurnCounterStage::Playing, kSideA, false, false,
            OrderType::Move, kEnemyPossibleOrders, true, no },
        { "while an entity is active", TurnCounterStage::Playing, kSideA, true, false, OrderType::Move, kUnitPossibleOrders,
            false, never },
        { "an end of turn while an entity is active", TurnCounterStage::Playing, kSideA, true, false,
            OrderType::EndTurn, kUnitPossibleOrders, false, never },
        { "in the other side's turn", TurnCounterStage::Playing, kSideB, false, false, OrderType::Move, kUnitPossibleOrders,
            false, never },
        { "a move before the start", TurnCounterStage::Pregame, kSideA, false, false, OrderType::Move, kUnitPossibleOrders,
            false, never },
        { "a ranged attack before the start", TurnCounterStage::Pregame, kSideA, false, false,
            OrderType::RangedAttack, kUnitPossibleOrders, false, never },
        { "facing before the start", TurnCounterStage::Pregame, kSideA, false, false, OrderType::Face, kUnitPossibleOrders,
            true, yes },
        { "a deployment before the start", TurnCounterStage::Pregame, kSideA, false, false,
            OrderType::Deployment, kUnitPossibleOrders, true, yes },
        { "a morph before the start", TurnCounterStage::Pregame, kSideA, false, false, OrderType::Morph,
            kUnitPossibleOrders, true, yes },
        { "facing in another side's deployment", TurnCounterStage::Pregame, kSideB, false, false,
            OrderType::Face, kUnitPossibleOrders, false, never },
        { "after the game", TurnCounterStage::Over, kSideA, false, false, OrderType::Face, kUnitPossibleOrders, false,
            never },
        { "while a remote turn is replayed", TurnCounterStage::Playing, kSideA, false, true, OrderType::Move,
            kUnitPossibleOrders, false, never },
        { "facing while a remote turn is replayed", TurnCounterStage::Pregame, kSideA, false, true,
            OrderType::Face, kUnitPossibleOrders, false, never },
    };
    PossibleOrders& a = player(kSideA);
    for (const Case& c : cases) {
        counter().stage = c.stage;
        counter().phasingSide = c.phasing;
        counter().activeEntities.clear();
        if (c.active)
            counter().activeEntities.insert(kEnemyPossibleOrders);
        testsupport::setReplaying(graph, c.replayingRemoteTurn);
        // Both units are emptied of their order, so the check at the end of the row can't be met
        // by an order that an earlier row left in the tree.
        tree(kUnitPossibleOrders).order.reset();
        tree(kEnemyPossibleOrders).order.reset();
        told.clear();
        const auto order = FakeOrder::make(c.type, c.entity);
        EXPECT_EQ(a.issueOrder(order, callback()), c.handedOn) << c.name;
        // Compared right after issueOrder returns, so the completion must have run during the call
        // if it runs at all.
        EXPECT_EQ(told, c.told) << c.name;
        // Compares pointers, so the unit must hold this very order. It may do so only when the
        // answer was "yes"; a refused or stopped order must not end up in the tree.
        EXPECT_EQ(tree(c.entity).order == order, c.told == yes) << c.name;
    }
    // Replaying is switched off first, so the null order below is turned away for being null and
    // not because of the replay.
    testsupport::setReplaying(graph, false);
    EXPECT_FALSE(a.issueOrder(nullptr, callback()));
}

// Follows one request through a stopped end of turn, an unrelated move and an accepted end of
// turn. Only the last may clear it.
TEST_F(PossibleOrdersTest, AnIssuedEndTurnClearsTheRequestAndARefusedOneDoesNot)
{
    // An accepted order is stored in the behaviour tree component of its entity, and the end of
    // turn is addressed to the counter, so the counter needs one.
    add<components::BehaviourTreeComponent>(kCounter);
    PossibleOrders& a = player(kSideA);
    a.setEndTurnRequested(true);
    // An active entity makes the door stop the order before the dispatcher sees it.
    counter().activeEntities.insert(kUnitPossibleOrders);
    EXPECT_FALSE(a.issueOrder(std::make_shared<orders::EndTurnOrder>(kCounter), callback()));
    EXPECT_TRUE(a.isEndTurnRequested());
    // Another order leaves the request too.
    counter().activeEntities.clear();
    EXPECT_TRUE(a.issueOrder(FakeOrder::make(OrderType::Move, kUnitPossibleOrders), callback()));
    EXPECT_TRUE(a.isEndTurnRequested());
    // Kept in a variable so that the counter's tree can be compared with this exact order.
    const auto endTurn = std::make_shared<orders::EndTurnOrder>(kCounter);
    EXPECT_TRUE(a.issueOrder(endTurn, callback()));
    EXPECT_FALSE(a.isEndTurnRequested());
    EXPECT_EQ(tree(kCounter).order, endTurn);
    // Three orders were issued but only two answers came, because the stopped one never reached
    // its completion.
    EXPECT_EQ(told, (std::vector<std::string> { "yes", "yes" }));
}

// Checks who is asked as well as what is found, since a player who may not act must not even start
// the collectors.
TEST_F(PossibleOrdersTest, ActiveEntitiesComeFromTheCollectorsAndThePlannedUnits)
{
    std::vector<std::string> calls;
    // Listed in the sequence in which the player is expected to ask them, so the recorded calls
    // can be compared directly.
    const std::vector<std::pair<CollectorSlot, std::string>> slots
        = { { CollectorSlot::Movable, "movable" }, { CollectorSlot::RangedAttackers, "ranged" },
              { CollectorSlot::Morphable, "morphable" }, { CollectorSlot::Unloadable, "unloadable" } };
    // The collectors report 0x40 to 0x43, one id each, so a missing id in the result names the
    // collector that was skipped.
    uint32_t next = 0x40u;
    for (const auto& [slot, name] : slots) {
        const uint32_t found = next++;
        // The name is copied through an initialiser because a structured binding could not be
        // captured directly before C++20. The call list is captured by reference, so these
        // collectors may be asked only while this test runs.
        graph.possibleOrderHooks.setCollector(
            slot, [&calls, name = name, found](std::set<uint32_t>& out, const PossibleOrders&, bool relaxed) {
                calls.push_back(name + (relaxed ? " relaxed" : ""));
                out.insert(found);
            });
    }
    // Planned units: of this side with a tree and an allegiance; of the other side; without a tree.
    for (uint32_t id : { 0x50u, 0x51u })
        soldier(id, id == 0x50u ? kSideA : kSideB, hex(3, 3));
    // Built with unit() and given only an allegiance, so what it lacks compared with 0x50 is the
    // tree.
    unit(0x52u);
    add<components::AllegianceComponent>(0x52u).side = kSideA;
    for (uint32_t id : { 0x50u, 0x51u, 0x52u })
        add<components::PlanComponent>(id);

    // One row of turn state and the two options, with the collectors that must be asked and the
    // units that must come back.
    struct Case {
        const char* name;
        TurnCounterStage stage;
        uint32_t phasing;
        bool active;
        bool endTurnRequested;
        bool includeTransportOrders;
        bool includePlanned;
        std::vector<std::string> calls;
        std::set<uint32_t> out;
    };
    const std::vector<std::string> strict = { "movable", "ranged", "morphable", "unloadable" };
    const std::set<uint32_t> collected = { 0x40u, 0x41u, 0x42u, 0x43u };
    PossibleOrders& a = player(kSideA);
    // Including transport orders relaxes only the morphable and unloadable collectors. Including
    // planned units adds 0x50 and leaves out 0x51 and 0x52. The last four rows ask for planned
    // units as well, so their empty results show that these are held back along with the
    // collectors.
    for (const Case& c :
        {
            Case { "the interface", TurnCounterStage::Playing, kSideA, false, false, false, false, strict,
                collected },
            Case { "the computer opponent", TurnCounterStage::Playing, kSideA, false, false, true, false,
                { "movable", "ranged", "morphable relaxed", "unloadable relaxed" }, collected },
            Case { "with planned units", TurnCounterStage::Playing, kSideA, false, false, false, true, strict,
                { 0x40u, 0x41u, 0x42u, 0x43u, 0x50u } },
            Case { "the other side's turn", TurnCounterStage::Playing, kSideB, false, false, false, true, {},
                {} },
            Case {
                "an entity is active", TurnCounterStage::Playing, kSideA, true, false, false, true, {}, {} },
            Case { "end of turn requested", TurnCounterStage::Playing, kSideA, false, true, false, true, {},
                {} },
            Case { "before the start", TurnCounterStage::Pregame, kSideA, false, false, false, true, {}, {} },
        }) {
        counter().stage = c.stage;
        counter().phasingSide = c.phasing;
        counter().activeEntities.clear();
        if (c.active)
            counter().activeEntities.insert(kEnemyPossibleOrders);
        a.setEndTurnRequested(c.endTurnRequested);
        calls.clear();
        // A fresh set for each row, because the collectors insert into it and don't clear it.
        std::set<uint32_t> out;
        a.collectActiveEntities(out, c.includeTransportOrders, c.includePlanned);
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
    }
}

// The answer comes in two parts: whether the side is finished, and whether all that keeps it from
// being finished is off the map.
TEST_F(PossibleOrdersTest, AllUnitsHaveActedWhenNothingCanMoveOrFireOrThePointsAreGone)
{
    // This unit is created but never placed on a hex, which is what makes it count as off the map.
    constexpr uint32_t kOffMap = 0x60u;
    unit(kOffMap);
    std::set<uint32_t> movable;
    std::set<uint32_t> ranged;
    std::vector<std::string> calls;
    // Both collectors capture the local sets by reference, so filling the sets for a row changes
    // what they report without registering them again.
    graph.possibleOrderHooks.setCollector(
        CollectorSlot::Movable, [&](std::set<uint32_t>& out, const PossibleOrders&, bool) {
            calls.push_back("movable");
            out.insert(movable.begin(), movable.end());
        });
    graph.possibleOrderHooks.setCollector(
        CollectorSlot::RangedAttackers, [&](std::set<uint32_t>& out, const PossibleOrders&, bool) {
            calls.push_back("ranged");
            out.insert(ranged.begin(), ranged.end());
        });
    // One row of what the collectors find and the points left, with both answers and the
    // collectors that must be asked.
    struct Case {
        const char* name;
        std::set<uint32_t> movable;
        std::set<uint32_t> ranged;
        int points;
        bool acted;
        bool onlyOffMapLeft;
        std::vector<std::string> calls;
    };
    PossibleOrders& a = player(kSideA);
    // Ranged attackers are asked only if nothing can move: in the second row the off-map unit that
    // could fire is never looked at. One movable unit on the map outweighs any off it. With 0
    // points the side counts as finished even though a unit could still move.
    for (const Case& c : {
             Case { "nothing left", {}, {}, 5, true, false, { "movable", "ranged" } },
             Case { "a unit on the map can move", { kUnitPossibleOrders }, { kOffMap }, 5, false, false, { "movable" } },
             Case { "only an off-map unit can move", { kOffMap }, {}, 5, false, true, { "movable" } },
             Case {
                 "only an off-map unit can fire", {}, { kOffMap }, 5, false, true, { "movable", "ranged" } },
             Case { "on and off the map", { kOffMap, kUnitPossibleOrders }, {}, 5, false, false, { "movable" } },
             Case { "no points left", { kUnitPossibleOrders }, {}, 0, true, false, { "movable" } },
         }) {
        movable = c.movable;
        ranged = c.ranged;
        entities.removeComponent(kSideA, components::ComponentType::ActionPoints);
        actionPoints(kSideA, c.points);
        calls.clear();
        // Starts with the opposite of the expected value, so the check fails if the method forgets
        // to set it on one of its paths.
        bool onlyOffMapLeft = !c.onlyOffMapLeft;
        EXPECT_EQ(a.allUnitsHaveActed(onlyOffMapLeft), c.acted) << c.name;
        EXPECT_EQ(onlyOffMapLeft, c.onlyOffMapLeft) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

// The computer walks its units asking each family about one unit at a time; the
// answers must be the units the families collect, on the sample scenario, for
// either side, relaxed or not, with points or without, and after some units have
// moved, fired or morphed.
TEST(PossibleOrdersOneUnitTest, EachCheckAnswersAsItsCollectorOnTheSampleScenario)
{
    const std::string crossroads = "data/scenarios/crossroads/state.json";
    app::HeadlessSimulation sim(testsupport::binaryDir().string() + "/");
    ASSERT_TRUE(sim.loadFile(testsupport::binaryDir().string() + "/" + crossroads, crossroads, true));
    app::SimulationObjects& graph = sim.objects();
    state::EntityManager& entities = graph.entityManager;
    // The counter is found by component type instead of by a fixed id, and the test stops if there
    // is none, since the next line uses the first entry.
    const auto& counters = entities.getComponents(components::ComponentType::TurnCounter);
    ASSERT_FALSE(counters.empty());
    auto& counter = static_cast<components::TurnCounterComponent&>(*counters.begin()->second);
    // The loaded state is forced into normal play with nothing active, otherwise the player would
    // report no active units and both answers would agree trivially.
    counter.stage = TurnCounterStage::Playing;
    counter.activeEntities.clear();

    // Starts with an id that comes from none of the component lists below, so the checks must also
    // answer for a unit the collectors have no reason to return. The set drops ids found under
    // several types.
    std::set<uint32_t> ids = { 0xFFFFFFF0u };
    for (auto type : { components::ComponentType::Mobility, components::ComponentType::BehaviourTree,
             components::ComponentType::ChildLinks })
        for (const auto& [id, component] : entities.getComponents(type))
            ids.insert(id);

    // One row of side, points and whether some units are marked as having acted.
    struct Case {
        const char* name;
        uint32_t side;
        int32_t points;
        bool someActed;
    };
    const std::vector<std::pair<CollectorSlot, const char*>> slots
        = { { CollectorSlot::Movable, "movable" }, { CollectorSlot::RangedAttackers, "ranged" },
              { CollectorSlot::Morphable, "morphable" }, { CollectorSlot::Unloadable, "unloadable" } };
    // Counts over all rows, so the test can't pass merely because both ways of asking found
    // nothing everywhere.
    size_t activeFound = 0;
    // The rows with acted units come last because their marks are never taken back and would leak
    // into the others.
    for (const Case& c : {
             Case { "side 0", 0, 3, false },
             Case { "side 1", 1, 3, false },
             Case { "side 0 without points", 0, 0, false },
             Case { "side 0 after some acted", 0, 3, true },
             Case { "side 1 after some acted", 1, 3, true },
         }) {
        counter.phasingSide = c.side;
        components::ActionPointsComponent* points = entities.getSideActionPoints(c.side);
        ASSERT_NE(points, nullptr) << c.name;
        points->points = c.points;
        if (c.someActed) {
            // Counts over the units of both sides. Units 0, 3, 6 and so on are marked as moved,
            // and units 1, 5, 9 and so on get their first weapon marked as fired if they have one.
            // Unit 9 gets both, so the mixed case can occur too.
            size_t nth = 0;
            for (const auto& [id, component] : entities.getComponents(components::ComponentType::Mobility)) {
                auto& mobility = static_cast<components::MobilityComponent&>(*component);
                if (nth % 3 == 0)
                    mobility.movedThisTurn = components::MovedThisTurn::Normal;
                if (auto* weapons = entities.get<components::RangedWeaponComponent>(id);
                    weapons && !weapons->links.empty() && nth % 4 == 1)
                    weapons->links.front().fired = true;
                ++nth;
            }
        }
        orders::PossibleOrders* player = graph.playerManager.getPlayer(c.side);
        ASSERT_NE(player, nullptr) << c.name;
        // Four collectors, strict and relaxed, give eight comparisons per row for every id.
        for (const auto& [slot, slotName] : slots)
            for (bool relaxed : { false, true }) {
                std::set<uint32_t> collected;
                graph.possibleOrderHooks.collect(slot, collected, *player, relaxed);
                // Goes over all ids and not just the collected ones, so a check that says yes too
                // often fails as well as one that says no too often.
                for (uint32_t id : ids)
                    EXPECT_EQ(graph.possibleOrderHooks.check(slot, id, *player, relaxed), collected.count(id) != 0)
                        << c.name << ", " << slotName << (relaxed ? " relaxed" : "") << ", unit " << id;
            }
        // The same comparison one level up, for the player's combined answer. Planned units are
        // left out because isActiveEntity has no option for them.
        for (bool transport : { false, true }) {
            std::set<uint32_t> active;
            player->collectActiveEntities(active, transport, false);
            activeFound += active.size();
            for (uint32_t id : ids)
                EXPECT_EQ(player->isActiveEntity(id, transport), active.count(id) != 0)
                    << c.name << (transport ? " with transport orders" : "") << ", unit " << id;
        }
    }
    EXPECT_GT(activeFound, 0u) << "no case had a unit that could act";
}

// A collector set in place of another is asked itself: the checker of the one
// before would answer for units the new one does not collect.
TEST_F(PossibleOrdersTest, ACheckerAnswersOnlyForTheCollectorItCameWith)
{
    std::set<uint32_t> listed = { kUnitPossibleOrders };
    graph.possibleOrderHooks.setCollector(CollectorSlot::Movable,
        [&listed](std::set<uint32_t>& out, const PossibleOrders&, bool) { out.insert(listed.begin(), listed.end()); });
    PossibleOrders& a = player(kSideA);
    // Without a checker the answer is worked out from what the collector lists, so only the listed
    // unit gets a yes.
    EXPECT_TRUE(graph.possibleOrderHooks.check(CollectorSlot::Movable, kUnitPossibleOrders, a, false));
    EXPECT_FALSE(graph.possibleOrderHooks.check(CollectorSlot::Movable, kEnemyPossibleOrders, a, false));
    // Made to contradict the collector on purpose. The answers swap, which proves that a checker,
    // once set, is used in place of the collector.
    graph.possibleOrderHooks.setChecker(
        CollectorSlot::Movable, [](uint32_t entity, const PossibleOrders&, bool) { return entity == kEnemyPossibleOrders; });
    EXPECT_TRUE(graph.possibleOrderHooks.check(CollectorSlot::Movable, kEnemyPossibleOrders, a, false));
    EXPECT_FALSE(graph.possibleOrderHooks.check(CollectorSlot::Movable, kUnitPossibleOrders, a, false));
    // The same listing is registered again, so the only thing that can change the answers is the
    // checker being dropped with the old collector. Code that sets both must therefore set the
    // collector first.
    graph.possibleOrderHooks.setCollector(CollectorSlot::Movable,
        [&listed](std::set<uint32_t>& out, const PossibleOrders&, bool) { out.insert(listed.begin(), listed.end()); });
    EXPECT_TRUE(graph.possibleOrderHooks.check(CollectorSlot::Movable, kUnitPossibleOrders, a, false));
    EXPECT_FALSE(graph.possibleOrderHooks.check(CollectorSlot::Movable, kEnemyPossibleOrders, a, false));
}
