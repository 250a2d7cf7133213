// The children of a unit follow it: figures walk to their spots at a bounded
// pace for a while after the unit was marked, aircraft figures jump, carried
// units stand on the loading line, carried formations show one figure, and a
// formation that turns about swaps figures of one blueprint.
#include "systems/EntityLinkSystem.h"
#include "art/FormationLayout.h"
#include "art/ModelResourceManager.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/Math.h"
#include "gamerules/AirMovementAbility.h"
#include "logic/RulesFixture.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/TransporterSpec.h"
#include "support/FigureBlueprints.h"
#include "systems/MoveSystem.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <rapidjson/document.h>
#include <vector>

namespace
{

using components::ChildLink;

constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kCounterEntityLinkSystem = 1;
constexpr uint32_t kParent = 10;
constexpr float kStepEntityLinkSystem = 1.0f / 6.0f;

class LinkBench : public testsupport::RulesFixture
{
public:
    LinkBench()
    {
        unit(kCounterEntityLinkSystem);
        // Under an action, whose updates run the marks down.
        add<components::TurnCounterComponent>(kCounterEntityLinkSystem).activeEntities.insert(kParent);
    }
    components::TurnCounterComponent& counter() { return *entities.get<components::TurnCounterComponent>(kCounterEntityLinkSystem); }

    // A unit at the hex facing +y with a walking pace of speed, a figure per
    // position of the layout (ids kParent + 1 ...) standing where given.
    void formation(const FormationLayout& layout, float speed, const std::vector<engine::Vec2>& standing)
    {
        unit(kParent);
        place(kParent, hex(5, 5));
        auto& facing = add<components::FacingComponent>(kParent);
        facing.y = 1.0f;
        auto move = std::make_unique<components::MoveComponent>(1.0f);
        move->maxSpeed = speed;
        entities.addComponent(std::move(move), kParent);
        auto& links = add<components::ChildLinksComponent>(kParent);
        links.formationLayout = &layout;
        for (size_t i = 0; i < standing.size(); ++i) {
            const uint32_t figure = kParent + 1 + static_cast<uint32_t>(i);
            links.links.push_back(ChildLink { figure, static_cast<int32_t>(i), { 0.0f, 1.0f }, true });
            unit(figure);
            add<components::PositionComponent>(figure);
            moveTo(figure, standing[i].x, standing[i].y, 0.0f);
            add<components::FacingComponent>(figure).y = 1.0f;
        }
    }

    components::PositionComponent& at(uint32_t id)
    {
        return *entities.get<components::PositionComponent>(id);
    }
    void moveTo(uint32_t id, float x, float y, float z)
    {
        at(id).x = x;
        at(id).y = y;
        at(id).z = z;
    }
    engine::Vec2 parentXY() { return { at(kParent).x, at(kParent).y }; }
    float distance(uint32_t id, engine::Vec2 to) { return std::hypot(at(id).x - to.x, at(id).y - to.y); }
    void step(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            graph.entityLinkSystem.update(false, kStepEntityLinkSystem);
    }

    systems::EntityLinkSystem& links = graph.entityLinkSystem;
};

class EntityLinkSystemTest : public testing::Test, public LinkBench
{
};

const FormationLayout kPair({ FormationFigure { engine::Vec3(-0.5f, 0.0f, 0.0f), false },
                                FormationFigure { engine::Vec3(0.5f, 0.0f, 0.0f), true } },
    "pair", "pair", false);

TEST_F(EntityLinkSystemTest, FiguresWalkToTheirSpotsFor31UpdatesAfterAMark)
{
    formation(kPair, 1.0f, { { 0, 0 }, { 0, 0 } });
    // Far from its spot: it would walk for longer than the mark lasts.
    const engine::Vec2 spot = parentXY() + engine::Vec2(-0.5f, 0.0f);
    const engine::Vec2 start = spot + engine::Vec2(-20.0f, 0.0f);
    moveTo(kParent + 1, start.x, start.y, 0.0f);
    step();
    EXPECT_EQ(at(kParent + 1).x, start.x) << "unmarked, nothing moves";

    links.entityMoved(kParent);
    EXPECT_EQ(links.getCountdown(kParent), systems::EntityLinkSystem::kMarkLength);
    const float pace = kStepEntityLinkSystem * 1.5f * 1.0f;
    std::vector<float> walked;
    for (int i = 0; i < 33; ++i) {
        const float before = at(kParent + 1).x;
        step();
        walked.push_back(at(kParent + 1).x - before);
    }
    for (int i = 0; i < 31; ++i)
        EXPECT_NEAR(walked[static_cast<size_t>(i)], pace, 1e-4f) << "update " << i;
    EXPECT_EQ(walked[31], 0.0f);
    EXPECT_EQ(walked[32], 0.0f);
    EXPECT_EQ(links.getCountdown(kParent), 0);
    // The figure near its spot arrives there at once.
    EXPECT_NEAR(distance(kParent + 2, parentXY() + engine::Vec2(0.5f, 0.0f)), 0.0f, 1e-5f);
}

TEST(EntityLinkSystem, ThePaceIsTheUnitsSpeedOrTwentyWhenAccelerated)
{
    struct Case {
        bool accelerated;
        bool air;
        float expected;
    };
    for (const Case& c : { Case { false, false, kStepEntityLinkSystem * 1.5f * 0.5f },
             Case { true, false, kStepEntityLinkSystem * 1.5f * 20.0f }, Case { false, true, -1.0f } }) {
        LinkBench test;
        test.formation(kPair, 0.5f, { { 0, 0 }, { 0, 0 } });
        test.graph.speedController.setAccelerated(c.accelerated);
        if (c.air)
            test.add<components::MobilityComponent>(kParent).setMovementAbility(
                &test.graph.airMovement, test.graph.airMovement.getKind());
        const engine::Vec2 spot = test.parentXY() + engine::Vec2(-0.5f, 0.0f);
        test.moveTo(kParent + 1, spot.x - 50.0f, spot.y, 0.0f);
        test.links.entityMoved(kParent);
        test.step();
        if (c.expected < 0)
            EXPECT_NEAR(test.distance(kParent + 1, spot), 0.0f, 1e-4f) << "aircraft figures jump";
        else
            EXPECT_NEAR(test.at(kParent + 1).x - (spot.x - 50.0f), c.expected, 1e-4f) << c.accelerated;
    }
}

TEST_F(EntityLinkSystemTest, CarriedUnitsStandOnTheLoadingLineUpToTheCapacity)
{
    rapidjson::Document document;
    document.Parse(R"({"capacity": 4, "forward-loading-point": [0.0, 0.8, 0.0],
        "aft-loading-point": [0.0, -0.8, 0.0]})");
    const staticmodel::TransporterSpec spec(document, "barge");
    formation(kPair, 1.0f, { { 0, 0 }, { 0, 0 } });
    add<components::MobilityComponent>(kParent).setMovementAbility(
        &graph.airMovement, graph.airMovement.getKind());
    auto& carrier = *entities.get<components::ChildLinksComponent>(kParent);
    carrier.transporter = true;
    carrier.transporterSpec = &spec;
    for (uint32_t k = 0; k < 5; ++k) {
        const uint32_t id = 30 + k;
        unit(id);
        add<components::PositionComponent>(id);
        add<components::ParentLinkComponent>(id).parent = kParent;
        carrier.links.push_back(ChildLink { id, -1, { 0.0f, 1.0f }, false });
    }
    links.entityMoved(kParent);
    step();
    // From the aft point: 1/8, 3/8, 5/8 and 7/8 of the 1.6 long line.
    const float expected[] = { -0.6f, -0.2f, 0.2f, 0.6f, 0.0f };
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(at(30 + k).x, parentXY().x, 1e-4f) << k;
        EXPECT_NEAR(at(30 + k).y, parentXY().y + expected[k], 1e-4f) << k;
    }
}

TEST(EntityLinkSystem, ACarriedFormationShowsOnlyItsFirstRangedCombatFigure)
{
    // A unit in another's slot that is no transporter shows one figure; in a
    // transporter whose contents show, all its figures show.
    for (bool transporter : { false, true }) {
        LinkBench test;
        testsupport::FigureBlueprints figures;
        test.formation(kPair, 1.0f, { { 0, 0 }, { 0, 0 } });
        for (uint32_t figure : { kParent + 1, kParent + 2 }) {
            test.add<components::ModelDrawComponent>(figure);
            figures.give(test.entities, figure, "{}");
        }
        constexpr uint32_t kCarrier = 40;
        test.unit(kCarrier);
        test.place(kCarrier, test.hex(5, 5));
        test.add<components::FacingComponent>(kCarrier).y = 1.0f;
        auto& carrier = test.add<components::ChildLinksComponent>(kCarrier);
        carrier.formationLayout = &kPair;
        carrier.transporter = transporter;
        carrier.cv = transporter;
        carrier.links.push_back(ChildLink { kParent, -1, { 0.0f, 1.0f }, false });
        test.add<components::ParentLinkComponent>(kParent).parent = kCarrier;
        test.links.entityMoved(kParent);
        test.step();
        EXPECT_NEAR(test.at(kParent + 1).x, 0.0f, 1e-6f)
            << "only roots are aligned: the carrier is not marked";
        test.links.entityMoved(kCarrier);
        test.step();
        const auto* hidden = test.entities.get<components::ModelDrawComponent>(kParent + 1);
        const auto* shown = test.entities.get<components::ModelDrawComponent>(kParent + 2);
        if (!transporter) {
            EXPECT_TRUE(hidden->drawState.flag);
            EXPECT_FALSE(shown->drawState.flag);
            EXPECT_NEAR(test.distance(kParent + 2, test.parentXY()), 0.0f, 1e-5f) << "on the unit's spot";
        } else {
            // A linked unit's figures jump straight to their spots.
            EXPECT_FALSE(hidden->drawState.flag);
            EXPECT_FALSE(shown->drawState.flag);
            EXPECT_NEAR(test.distance(kParent + 1, test.parentXY() + engine::Vec2(-0.5f, 0.0f)), 0.0f, 1e-5f);
            EXPECT_NEAR(test.distance(kParent + 2, test.parentXY() + engine::Vec2(0.5f, 0.0f)), 0.0f, 1e-5f);
        }
    }
}

TEST(EntityLinkSystem, AFormationTurningAboutSwapsFiguresOfOneBlueprint)
{
    for (bool sameBlueprint : { true, false }) {
        LinkBench test;
        test.formation(kPair, 1.0f, { { 0, 0 }, { 0, 0 } });
        const engine::Vec2 left = test.parentXY() + engine::Vec2(-0.5f, 0.0f);
        const engine::Vec2 right = test.parentXY() + engine::Vec2(0.5f, 0.0f);
        test.moveTo(kParent + 1, left.x, left.y, 0.0f);
        test.moveTo(kParent + 2, right.x, right.y, 0.0f);
        test.entities.setBlueprint(kParent + 1, test.graph.blueprintManager.get("rifle-squad", true));
        test.entities.setBlueprint(
            kParent + 2, test.graph.blueprintManager.get(sameBlueprint ? "rifle-squad" : "observer", true));
        // The move system saw the unit start a turn about to face -y.
        test.graph.moveSystem.getFormationTurnQueue().push({ kParent, 0.0f, -1.0f });
        test.links.entityMoved(kParent);
        test.step();
        EXPECT_EQ(test.graph.moveSystem.getFormationTurnQueue().count(), 0u) << "emptied";
        if (sameBlueprint) {
            // Each goes to the nearest spot of the final facing: they swapped.
            EXPECT_NEAR(test.distance(kParent + 1, right), 0.0f, 1e-4f);
            EXPECT_NEAR(test.distance(kParent + 2, left), 0.0f, 1e-4f);
        } else {
            // Each walks towards its own spot across the unit.
            EXPECT_NEAR(test.distance(kParent + 1, left), kStepEntityLinkSystem * 1.5f, 1e-4f);
            EXPECT_LT(test.at(kParent + 1).x, test.parentXY().x);
        }
        // The unit still faces +y, so the figures still do.
        EXPECT_NEAR(test.entities.get<components::FacingComponent>(kParent + 1)->y, 1.0f, 1e-5f);
    }
}

TEST_F(EntityLinkSystemTest, AUnitWithoutALayoutCarriesItsChildrenRigidly)
{
    unit(kParent);
    place(kParent, hex(5, 5), 0.3f);
    auto& facing = add<components::FacingComponent>(kParent);
    facing.x = 1.0f;
    auto& carrier = add<components::ChildLinksComponent>(kParent);
    carrier.links.push_back(ChildLink { 11, 0, { 0.0f, 1.0f }, true });
    unit(11);
    add<components::PositionComponent>(11);
    auto& childFacing = add<components::FacingComponent>(11);
    childFacing.y = 1.0f;
    links.entityMoved(kParent);
    step();
    EXPECT_EQ(at(11).x, at(kParent).x);
    EXPECT_EQ(at(11).y, at(kParent).y);
    EXPECT_EQ(at(11).z, at(kParent).z) << "no terrain look-up";
    EXPECT_NEAR(childFacing.x, 1.0f, 1e-5f) << "turned with the unit";
    EXPECT_NEAR(childFacing.y, 0.0f, 1e-5f);
}

TEST_F(EntityLinkSystemTest, TheMoveSystemMarksMovingUnitsAndTheMarksGoWithTheEntities)
{
    formation(kPair, 1.0f, { { 0, 0 }, { 0, 0 } });
    graph.systemManager.scenarioLoaded(world(), nullptr);
    EXPECT_EQ(links.getCountdown(kParent), systems::EntityLinkSystem::kMarkLength)
        << "roots are marked on load";
    EXPECT_EQ(links.getCountdown(kParent + 1), 0) << "figures are no roots";
    step(40);
    ASSERT_EQ(links.getCountdown(kParent), 0);
    entities.get<components::MoveComponent>(kParent)->velocity = engine::Vec3(0.5f, 0.0f, 0.0f);
    graph.systemManager.update(false, kStepEntityLinkSystem);
    // Marked by the move system and counted down once in the same step.
    EXPECT_EQ(links.getCountdown(kParent), systems::EntityLinkSystem::kMarkLength - 1);
    entities.destroyEntity(kParent, state::RemovalReason::Destroyed);
    EXPECT_EQ(links.getCountdown(kParent), 0);
    links.entityMoved(5);
    graph.systemManager.unloaded();
    EXPECT_EQ(links.getCountdown(5), 0);
}

} // namespace

namespace
{

TEST_F(EntityLinkSystemTest, AFigureWithoutAttachmentPointsRidesOnASiblingThatHasThem)
{
    formation(kPair, 1.0f, { { 0, 0 }, { 0, 0 } });
    auto& carrier = *entities.get<components::ChildLinksComponent>(kParent);
    // Both figures stand in slot 0; the second (a truck) has attachment points, the first (a rifleman) none.
    carrier.links[1].a = 0;
    // Drawn as anything, or nothing: the rules' figures place the riders.
    testsupport::FigureBlueprints figures;
    figures.give(entities, kParent + 1, "{}");
    const staticmodel::FigureRules& truck = figures.give(
        entities, kParent + 2, R"({"attachmentpoints": [[0.0, -0.1, 0.08], [0.0, 0.1, 0.08]]})");
    const engine::Vec2 spot = parentXY() + engine::Vec2(-0.5f, 0.0f);
    moveTo(kParent + 2, spot.x, spot.y, 0.0f);
    links.entityMoved(kParent);
    step();
    const engine::Vec3& point = truck.getAttachmentPoint(0);
    EXPECT_NEAR(at(kParent + 2).x, spot.x, 1e-5f);
    EXPECT_NEAR(at(kParent + 1).x, spot.x + point.x, 1e-5f);
    EXPECT_NEAR(at(kParent + 1).y, spot.y + point.y, 1e-5f);
    EXPECT_NEAR(at(kParent + 1).z, at(kParent + 2).z + point.z, 1e-5f);
}

} // namespace

namespace
{

// A formation turning about in two games alike, one of which is saved part way
// and read into a system that a load has just marked everything in.
struct TurningAboutLinkState {
    LinkBench bench;
    TurningAboutLinkState()
    {
        bench.formation(kPair, 1.0f, { { 0, 0 }, { 0, 0 } });
        const engine::Vec2 left = bench.parentXY() + engine::Vec2(-0.5f, 0.0f);
        const engine::Vec2 right = bench.parentXY() + engine::Vec2(0.5f, 0.0f);
        bench.moveTo(kParent + 1, left.x, left.y, 0.0f);
        bench.moveTo(kParent + 2, right.x, right.y, 0.0f);
        bench.graph.moveSystem.getFormationTurnQueue().push({ kParent, 0.0f, -1.0f });
        bench.links.entityMoved(kParent);
        bench.step(3);
    }
    std::vector<float> figures()
    {
        std::vector<float> values;
        for (uint32_t id : { kParent + 1, kParent + 2 })
            values.insert(values.end(), { bench.at(id).x, bench.at(id).y });
        return values;
    }
};

TEST(EntityLinkSystem, AFormationFallingInGoesOnAsBeforeFromItsWrittenState)
{
    TurningAboutLinkState straight;
    const std::string text = straight.bench.links.writeState();
    EXPECT_NE(text.find("marks 1 10 29 turns 1 10 "), std::string::npos) << text;
    straight.bench.step(10);

    TurningAboutLinkState resumed;
    // A load marks every unit anew and forgets the turn; the written state puts both back.
    resumed.bench.links.unloaded();
    resumed.bench.links.entityMoved(kParent + 7);
    ASSERT_TRUE(resumed.bench.links.readState(text));
    EXPECT_EQ(resumed.bench.links.writeState(), text);
    EXPECT_EQ(resumed.bench.links.getCountdown(kParent + 7), 0);
    resumed.bench.step(10);
    EXPECT_EQ(resumed.figures(), straight.figures());

    // Without the turn's target the figures walk elsewhere: the state is what decides.
    TurningAboutLinkState forgotten;
    ASSERT_TRUE(forgotten.bench.links.readState("marks 1 10 29 turns 0"));
    forgotten.bench.step(10);
    EXPECT_NE(forgotten.figures(), straight.figures());

    // The marks run out; the turn's target stays until the unit is aligned again.
    straight.bench.step(30);
    EXPECT_EQ(straight.bench.links.writeState().rfind("marks 0 turns 1 10 ", 0), 0u)
        << straight.bench.links.writeState();
    LinkBench idle;
    EXPECT_EQ(idle.links.writeState(), "") << "nothing to write";
}

// Between actions the game idles as long as the player thinks: the marks hold, so what is
// written at rest is the same however long it idled.
TEST(EntityLinkSystem, MarksHoldBetweenActionsWhileFormationsFallIn)
{
    TurningAboutLinkState quick;
    TurningAboutLinkState slow;
    for (TurningAboutLinkState* game : { &quick, &slow }) {
        game->bench.counter().activeEntities.clear();
        game->bench.counter().completionCountdown = 0;
    }
    quick.bench.step(2);
    slow.bench.step(40);
    EXPECT_EQ(quick.bench.links.getCountdown(kParent), 29);
    EXPECT_EQ(quick.bench.links.writeState(), slow.bench.links.writeState());
    // The end of an action still to be told counts as the action.
    slow.bench.counter().completionCountdown = 1;
    slow.bench.step(1);
    EXPECT_EQ(slow.bench.links.getCountdown(kParent), 28);
}

TEST(EntityLinkSystem, ALinkStateItDidNotWriteLeavesNoMarks)
{
    for (const char* text : { "marks", "marks 1 10", "marks 1 10 33 turns 0", "marks 1 10 0 turns 0",
             "marks 1 10 5", "marks 0 turns 1 10 5", "marks 0 turns 0 more", "turns 0 marks 0",
             "marks x turns 0", "marks 1 10 -2 turns 0" }) {
        LinkBench bench;
        bench.links.entityMoved(kParent);
        EXPECT_FALSE(bench.links.readState(text)) << text;
        EXPECT_EQ(bench.links.writeState(), "") << text;
    }
    LinkBench bench;
    bench.links.entityMoved(kParent);
    EXPECT_TRUE(bench.links.readState(""));
    EXPECT_EQ(bench.links.getCountdown(kParent), 0);
}

} // namespace
