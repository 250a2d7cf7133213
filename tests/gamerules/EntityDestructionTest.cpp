// The removal cascade: the order of notifications and events, the side's loss
// counting, leaders that survive a hit, cyclic links, the container left empty,
// and the side's action points.
#include "gamerules/EntityDestruction.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "components/VictoryPointsComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "state/EntityFactory.h"
#include "state/EntityManager.h"
#include "support/SilentGameLog.h"
#include "systems/System.h"
#include "systems/SystemManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using components::ChildLink;
using components::ChildLinksComponent;
using scripting::EventId;
using state::kNoEntity;
using state::RemovalReason;
using state::SpawnType;

namespace
{

// Runs destroyEntityWithChildren on small hand-built groups of entities and compares what it
// leaves behind. The fixture sends two sources into one trace, a system's removal notifications
// and the raised events, so their relative order can be checked as plain strings. Links decide
// what goes along with a unit: loose children with a side get events and count as losses,
// permanent ones are just removed. The side component gathers the losses, and a container may
// follow its last cargo. The closing test destroys nothing and looks up a side's action points.
constexpr uint32_t kSide = 0;

// Writes the systems' notifications and the raised events into one trace.
class TracingSystem : public systems::System
{
public:
    // The vector is the fixture's own trace, held by reference so that notifications and events
    // land in one list in the order they happen.
    explicit TracingSystem(std::vector<std::string>& trace)
        : trace_(trace)
    {
    }
    void entitiesCleared() override { trace_.push_back("cleared"); }
    void entityWillBeRemoved(uint32_t id, RemovalReason) override
    {
        trace_.push_back("will " + std::to_string(id));
    }
    void entityRemoved(uint32_t id) override { trace_.push_back("removed " + std::to_string(id)); }

private:
    std::vector<std::string>& trace_;
};

// GoogleTest builds a new fixture for each test, so tests can reuse ids such as 100. Inside a loop
// an id can be reused only once its entity is gone, because createEntity is expected to succeed.
class EntityDestructionTest : public testing::Test
{
protected:
    EntityDestructionTest()
    {
        systemManager.addSystem(system);
        systemManager.setEntityManager(entities);
        events.addListener([this](const scripting::EventData& event) {
            const auto& args = static_cast<const scripting::EventArgsUU&>(event);
            switch (event.type) {
            // arg0 is the entity and arg1 its destroyer. A child is reported with its parent's
            // destroyer, so destroy(100, 7) also traces "event will 101 by 7".
            case EventId::EntityWillBeDestroyed:
                trace.push_back(
                    "event will " + std::to_string(args.arg0) + " by " + std::to_string(args.arg1));
                break;
            case EventId::EntityDestroyed:
                trace.push_back("event destroyed " + std::to_string(args.arg0));
                break;
            case EventId::LeaderSurvived:
                trace.push_back(
                    "event leader " + std::to_string(args.arg0) + " by " + std::to_string(args.arg1));
                break;
            default:
                break;
            }
        });
        side = addSide(kSide);
    }

    components::SideComponent* addSide(uint32_t id)
    {
        EXPECT_TRUE(entities.createEntity(id, SpawnType::ScenarioStart));
        entities.addComponent(std::make_unique<components::SideComponent>(), id);
        return entities.get<components::SideComponent>(id);
    }
    // A unit of the side, optionally worth victory points.
    uint32_t unit(uint32_t id, uint32_t ofSide = kSide)
    {
        EXPECT_TRUE(entities.createEntity(id, SpawnType::ScenarioStart));
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = ofSide;
        entities.addComponent(std::move(allegiance), id);
        return id;
    }
    void points(uint32_t id, float value, float merged = 0, uint32_t mergedCount = 0)
    {
        auto points = std::make_unique<components::VictoryPointsComponent>();
        points->value = value;
        points->mergedValue = merged;
        points->mergedCount = mergedCount;
        entities.addComponent(std::move(points), id);
    }
    ChildLinksComponent& links(uint32_t parent, std::vector<ChildLink> list)
    {
        auto component = std::make_unique<ChildLinksComponent>();
        component->links = std::move(list);
        entities.addComponent(std::move(component), parent);
        return *entities.get<ChildLinksComponent>(parent);
    }
    static ChildLink loose(uint32_t child)
    {
        ChildLink link;
        link.entity = child;
        // A new link is permanent by default, which permanent() below relies on, so a loose one
        // must be marked.
        link.permanent = false;
        return link;
    }
    static ChildLink permanent(uint32_t child)
    {
        ChildLink link;
        link.entity = child;
        return link;
    }
    void leader(uint32_t id, float allowance)
    {
        auto quality = std::make_unique<components::QualityComponent>();
        quality->leader = true;
        entities.addComponent(std::move(quality), id);
        auto mobility = std::make_unique<components::MobilityComponent>();
        mobility->allowance = allowance;
        entities.addComponent(std::move(mobility), id);
        auto parent = std::make_unique<components::ParentLinkComponent>();
        // The parent is fixed, so a test has to link the leader under unit 100. The link is set so
        // that its clearing on survival can be seen.
        parent->parent = 100;
        entities.addComponent(std::move(parent), id);
    }
    void destroy(uint32_t id, uint32_t destroyer = kNoEntity, bool leadersMaySurvive = false)
    {
        state::destroyEntityWithChildren(id, destroyer, entities, events, leadersMaySurvive);
    }

    // Members are initialised in declaration order: trace has to precede system, gameLog precede
    // events, and systemManager and factory precede entities, as the later ones are built from
    // them.
    std::vector<std::string> trace;
    testsupport::SilentGameLog gameLog;
    scripting::EventManager events { gameLog };
    state::EntityFactory factory;
    systems::SystemManager systemManager;
    state::EntityManager entities { systemManager, factory };
    TracingSystem system { trace };
    components::SideComponent* side = nullptr;
};

using Trace = std::vector<std::string>;

} // namespace

TEST_F(EntityDestructionTest, ChildrenGoBeforeTheirParentWithEventsAroundEach)
{
    unit(100);
    unit(101);
    unit(102);
    // A part without Allegiance, and a permanent part, go with the parent's own removal.
    ASSERT_TRUE(entities.createEntity(103, SpawnType::ScenarioStart));
    unit(104);
    links(100, { loose(101), loose(102), loose(103), permanent(104) });

    destroy(100, 7);
    // The parent's first event opens the trace and its removal closes it, with the children in
    // link order between. 103 and 104 leave notifications but no events.
    EXPECT_EQ(trace,
        (Trace { "event will 100 by 7", "event will 101 by 7", "will 101", "removed 101",
            "event destroyed 101", "event will 102 by 7", "will 102", "removed 102", "event destroyed 102",
            "will 103", "removed 103", "will 104", "removed 104", "will 100", "removed 100",
            "event destroyed 100" }));
    for (uint32_t id : { 100u, 101u, 102u, 103u, 104u })
        EXPECT_FALSE(entities.exists(id)) << id;
    // The two loose units counted as losses, the permanent part went uncounted.
    EXPECT_EQ(side->lossesCount, 3);

    trace.clear();
    // Destroying an id that is already gone raises no event and notifies no system.
    destroy(100);
    EXPECT_TRUE(trace.empty());
}

TEST_F(EntityDestructionTest, LossesCountPointsInSinglePrecisionTruncatedTowardZero)
{
    struct Case {
        bool withPoints;
        float value;
        float merged;
        uint32_t mergedCount;
        bool uncounted;
        int32_t count;
        int32_t lost;
    };
    // The side starts each case with 2 losses worth 10 points.
    for (const Case& c : {
             // Own and merged points are added in two steps, each cut to a whole number: 10 + 1.5
             // gives 11, then 11 + 1.6 gives 12, where a single sum of 13.1 would give 13. The
             // count rises by one plus mergedCount, 2 + 1 + 2 = 5. Cutting goes toward zero, so 10
             // - 11.5 = -1.5 becomes -1, not -2.
             Case { false, 0, 0, 0, false, 3, 10 },
             Case { true, 2.9f, 0, 0, false, 3, 12 },
             Case { true, 1.5f, 1.6f, 2, false, 5, 12 },
             Case { true, -0.5f, 0, 0, false, 3, 9 },
             Case { true, -11.5f, 0, 0, false, 3, -1 },
             Case { true, 5, 5, 4, true, 2, 10 },
         }) {
        side->lossesCount = 2;
        side->lossesVictoryPoints = 10;
        unit(50);
        if (c.withPoints)
            points(50, c.value, c.merged, c.mergedCount);
        entities.get<components::AllegianceComponent>(50)->uncounted = c.uncounted;
        destroy(50);
        EXPECT_FALSE(entities.exists(50));
        EXPECT_EQ(side->lossesCount, c.count) << c.value << " " << c.merged;
        EXPECT_EQ(side->lossesVictoryPoints, c.lost) << c.value << " " << c.merged;
    }

    // No side entity for the unit's side, or no Allegiance: nothing to count, the unit still goes.
    unit(51, 9);
    points(51, 4);
    ASSERT_TRUE(entities.createEntity(52, SpawnType::ScenarioStart));
    state::recordLoss(52, entities);
    destroy(51);
    destroy(52);
    EXPECT_FALSE(entities.exists(51));
    EXPECT_FALSE(entities.exists(52));
    // The last case was the uncounted one and left the count at 2, so neither unit 51, unit 52 nor
    // the direct recordLoss call added to it.
    EXPECT_EQ(side->lossesCount, 2);
}

TEST_F(EntityDestructionTest, AMobileLeaderSurvivesOnlyAHitThatLetsIt)
{
    struct Case {
        float allowance;
        bool leadersMaySurvive;
        bool survives;
    };
    // Survival needs both the flag and an allowance above a small tolerance: 1e-7 is positive but
    // still counts as immobile, so a plain comparison with zero would fail the third case.
    for (const Case& c : { Case { 1.0f, true, true }, Case { 0.0f, true, false }, Case { 1e-7f, true, false },
             Case { 1.0f, false, false } }) {
        trace.clear();
        unit(100);
        unit(101);
        leader(101, c.allowance);
        links(100, { loose(101) });
        destroy(100, 5, c.leadersMaySurvive);
        EXPECT_FALSE(entities.exists(100));
        EXPECT_EQ(entities.exists(101), c.survives) << c.allowance << " " << c.leadersMaySurvive;
        if (c.survives) {
            EXPECT_EQ(entities.get<components::ParentLinkComponent>(101)->parent, kNoEntity);
            // The leader event stands where the child's removal would be, before the parent goes,
            // and 101 gets no "will" or "removed" line.
            EXPECT_EQ(trace,
                (Trace { "event will 100 by 5", "event leader 101 by 5", "will 100", "removed 100",
                    "event destroyed 100" }));
            // Without this the survivor would still hold id 101 and the next case's unit(101)
            // would fail.
            entities.destroyEntity(101, RemovalReason::RuleRemoved);
        }
    }
}

TEST_F(EntityDestructionTest, CyclicLinksEndWithEachEntityDestroyedOnce)
{
    unit(100);
    unit(101);
    unit(102);
    links(100, { loose(101) });
    // The links lead back to 100 twice, permanently from here and loosely from 102, while 100 is
    // still being destroyed. Entities already under way must be skipped or the descent would not
    // end.
    links(101, { loose(102), permanent(100) });
    links(102, { loose(100) });

    destroy(100);
    for (uint32_t id : { 100u, 101u, 102u })
        EXPECT_FALSE(entities.exists(id)) << id;
    for (const char* prefix : { "will ", "removed ", "event will ", "event destroyed " })
        for (uint32_t id : { 100u, 101u, 102u }) {
            std::string line = prefix + std::to_string(id);
            size_t seen = 0;
            // Entries are matched from their start: "event will" lines go on with the destroyer's
            // id, and "will 100" must not also match "event will 100".
            for (const std::string& entry : trace)
                seen += entry.rfind(line, 0) == 0 ? 1 : 0;
            EXPECT_EQ(seen, 1u) << line;
        }
    EXPECT_EQ(side->lossesCount, 3);
}

TEST_F(EntityDestructionTest, AContainerLeftEmptyByItsLastCargoGoesToo)
{
    // 200 and 201 both carried unit 100 last; the later one in map order is destroyed.
    // 202 still carries 101, 203 belongs to another side.
    addSide(1);
    auto container = [&](uint32_t id, uint32_t ofSide, std::vector<ChildLink> list) {
        unit(id, ofSide);
        entities.addComponent(std::make_unique<components::PositionComponent>(), id);
        entities.addComponent(std::make_unique<components::MoveComponent>(1.0f), id);
        entities.addComponent(std::make_unique<components::MobilityComponent>(), id);
        ChildLinksComponent& made = links(id, std::move(list));
        made.transporter = true;
        made.lmou = true;
        made.lc = 100;
    };
    unit(100);
    unit(101);
    container(200, kSide, { loose(kNoEntity), permanent(kNoEntity) });
    container(201, kSide, { loose(kNoEntity) });
    container(202, kSide, { loose(101) });
    container(203, 1, { loose(kNoEntity) });

    destroy(100, 9);
    // The container goes only after unit 100 is completely gone, and with the same destroyer, 9.
    // One lost unit takes one container here, so 200 stays.
    EXPECT_EQ(trace,
        (Trace { "event will 100 by 9", "will 100", "removed 100", "event destroyed 100",
            "event will 201 by 9", "will 201", "removed 201", "event destroyed 201" }));
    EXPECT_TRUE(entities.exists(200));
    EXPECT_TRUE(entities.exists(202));
    EXPECT_TRUE(entities.exists(203));

    // Without a side nothing is looked for.
    trace.clear();
    // This entity has no Allegiance and so no side, although 200 is set up for it as it was for
    // unit 100.
    ASSERT_TRUE(entities.createEntity(300, SpawnType::ScenarioStart));
    entities.get<ChildLinksComponent>(200)->lc = 300;
    destroy(300);
    EXPECT_TRUE(entities.exists(200));
}

TEST_F(EntityDestructionTest, SideActionPointsAreTheFirstHolderOfTheSide)
{
    EXPECT_EQ(entities.getSideActionPoints(kSide), nullptr);
    // Ids are created in descending order so that the first created and the lowest differ: side 0
    // has 40 and 30, and the answer must be 30.
    for (uint32_t id : { 40u, 30u, 20u }) {
        unit(id, id == 20 ? 1 : kSide);
        entities.addComponent(std::make_unique<components::ActionPointsComponent>(), id);
    }
    // An ActionPoints holder without Allegiance belongs to no side.
    ASSERT_TRUE(entities.createEntity(10, SpawnType::ScenarioStart));
    // Id 10 is lower than 30, so it would be returned if holders without Allegiance were not
    // skipped.
    entities.addComponent(std::make_unique<components::ActionPointsComponent>(), 10);

    EXPECT_EQ(entities.getSideActionPoints(kSide), entities.get<components::ActionPointsComponent>(30));
    EXPECT_EQ(entities.getSideActionPoints(1), entities.get<components::ActionPointsComponent>(20));
    EXPECT_EQ(entities.getSideActionPoints(2), nullptr);
}
