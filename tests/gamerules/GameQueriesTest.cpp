// The game's queries over a small flat map (and the same map with a ridge for the line of sight)
// with sides, units, control points and the scenario's counter, each query read through a parsed
// expression as scripts call it.
#include "gamerules/GameQueries.h"

#include "components/AIComponent.h"
#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/ControlPointComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/ScriptComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "components/VisionComponent.h"
#include "core/Config.h"
#include "engine/Math.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ScriptMethod.h"
#include "scripting/TestQueries.h"
#include "staticmodel/Hex.h"
#include "support/GeneratedWorlds.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace components;

namespace
{

// Hexes are numbered row by row, row * 7 + column, from 0 to 20 over three rows: hex 8 is row 1,
// column 1 and hex 12 is row 1, column 5. The hex numbers written out below rest on this width.
constexpr int kQueryMapColumns = 7;

// Hex indices 4 and 5 are the area "east" and 8 the area "home". With a ridge, column 3 stands three
// levels above the rest.
std::string worldJson(bool ridge)
{
    // Extra JSON members by hex index. With the ridge, rows 0 to 2 give hexes 3, 10 and 17, which
    // cut the map from edge to edge.
    std::map<int, std::string> extras;
    if (ridge)
        for (int row = 0; row < 3; ++row)
            extras[row * kQueryMapColumns + 3] = "\"e\": 3";
    std::string json = testsupport::flatWorldJson(kQueryMapColumns, 3, extras);
    // The areas belong inside the top-level object, so its closing brace is taken off here and the
    // last brace of the literal below puts it back. This needs a text with nothing after that
    // brace.
    json.pop_back();
    return json + R"(, "areas": {"east": [4, 5], "home": [8]}})";
}

// GoogleTest makes a new fixture for each test, so a test has neither the map nor these entities
// until it calls load(). The helpers then build entities out of single components, and evaluate()
// asks about them in script text.
class GameQueriesTest : public testing::Test
{
protected:
    // The world has to be loaded before populate(), since place() reads hex centres from it. A
    // failed ASSERT leaves load() alone: the calling test still runs on, without the entities.
    void load(bool ridge)
    {
        auto world = sample.graph.worldBuilder.build(worldJson(ridge).c_str(), "world.json");
        ASSERT_NE(world, nullptr);
        sample.graph.loadWorld(std::move(world));
        populate();
    }

    // Creates the entity along with the first component asked for, so the order of the calls is
    // free: entity 11 gets its mobility before unit() makes it a unit. The creation is checked
    // with EXPECT because the ASSERT macros need a function that returns void.
    template <class T> T& add(uint32_t id)
    {
        if (!sample.entities.exists(id)) {
            EXPECT_TRUE(sample.entities.createEntity(id, state::SpawnType::ScenarioStart));
        }
        sample.entities.addComponent(std::make_unique<T>(), id);
        return *sample.entities.get<T>(id);
    }

    void place(uint32_t id, int32_t hex)
    {
        const engine::Vec2 centre = sample.graph.getWorld()->getHex(hex)->getPosition();
        add<PositionComponent>(id) = PositionComponent(centre.x, centre.y, 0);
    }

    // A unit: hit points, a position, a side and a behaviour tree.
    void unit(uint32_t id, uint32_t side, int32_t hex)
    {
        add<HitPointsComponent>(id).current = 3;
        place(id, hex);
        add<AllegianceComponent>(id).side = side;
        add<BehaviourTreeComponent>(id);
    }

    // Ids 1 and 2 are the sides, 5 the counter, 6 the script variables, 10 to 16 what stands on
    // the map, 20 to 22 control points, 25 to 27 containment, 30 and 31 action points. The
    // expected answers follow from these values, so one more entity here can shift a count or a
    // stack in the tests.
    void populate()
    {
        add<SideComponent>(1);
        auto& two = add<SideComponent>(2);
        // The five values differ, so a query that read the wrong field would give a wrong number.
        // Side 1 keeps the defaults, which is why score(1) is expected to be 0.
        two.score = 4.5f;
        two.adHocVictoryPoints = 7;
        two.initialUnitVictoryPoints = 11;
        two.spawnedUnitVictoryPoints = 12;
        two.exitedUnitVictoryPoints = 13;
        auto& counter = add<TurnCounterComponent>(5);
        counter.gameTurn = 4;
        counter.phasingSide = 2;
        counter.fogOfWarSightRange = 50;
        // triggerVar reads a number from text: " 2.5 hexes" gives 2.5, past the leading space and
        // without the word behind it, while "none" gives 0, the same as a missing variable or
        // trigger.
        add<ScriptComponent>(6).variables["T"] = { { "v", " 2.5 hexes" }, { "w", "none" } };

        unit(10, 1, 8);
        // Ten hexes of sight span a map of seven columns, so for unit 10 it takes the ridge or the
        // fog-of-war range to hide an enemy.
        add<VisionComponent>(10).range = 10;
        add<QualityComponent>(10).quality = TroopQuality::Veteran;
        add<MobilityComponent>(10).movedThisTurn = MovedThisTurn::Normal;
        add<MobilityComponent>(11);
        add<CloseWeaponComponent>(10).attacked = true;
        unit(11, 2, 12);
        sample.entities.get<AllegianceComponent>(11)->uncounted = true;
        // Beside the area "east": in it only while it spreads over its neighbours.
        unit(12, 1, 3);
        add<ObstructionComponent>(12).occupiedNeighbours = ObstructionComponent::kAllNeighbours;
        // Same hex and same component type as unit 12, but with the default occupiedNeighbours:
        // the pair shows that the spread alone puts unit 12 in "east".
        unit(13, 1, 3);
        add<ObstructionComponent>(13);
        // Stacked with unit 10, without hit points.
        place(14, 8);
        // Entity 14 is in "home" and in unit 10's stack, yet the unit counts leave it out: side 1
        // has 3 on the map, units 10, 12 and 13, and 1 in "home".
        add<AllegianceComponent>(14).side = 1;
        add<BehaviourTreeComponent>(14);
        place(15, 20);
        add<AllegianceComponent>(15).side = 2;
        add<BehaviourTreeComponent>(15);
        // Alone and without a behaviour tree: outside every stack; a short-sighted viewer.
        place(16, 16);
        add<AllegianceComponent>(16).side = 1;
        add<VisionComponent>(16).range = 2;

        add<ControlPointComponent>(20);
        add<AllegianceComponent>(20).side = 1;
        // The points of one side add up: 2.5 + 1.25 = 3.75 for side 1. Point 22 has no allegiance
        // and counts for nobody.
        add<VictoryPointsComponent>(20).value = 2.5f;
        add<ControlPointComponent>(21);
        add<AllegianceComponent>(21).side = 1;
        add<VictoryPointsComponent>(21).value = 1.25f;
        add<ControlPointComponent>(22);

        auto& links = add<ChildLinksComponent>(25);
        // One of the three links is to count in countOfUnitsWithin(25). The second differs from
        // the first by leaving permanent at its default, the third by naming no entity.
        links.links = { ChildLink { .entity = 10, .permanent = false }, ChildLink { .entity = 11 },
            ChildLink { .permanent = false } };
        // isContained goes by the parent link: unit 10 is linked from 25 above but has no such
        // component, so it is not contained. Entity 27 has the component without a parent set.
        add<ParentLinkComponent>(26).parent = 25;
        add<ParentLinkComponent>(27);

        auto& points1 = add<ActionPointsComponent>(30);
        // Found through the allegiance, so a query for side 1 reads entity 30. The random part is
        // points less basePoints and not below 0: 5 - 7 gives 0 here, 8 - 3 gives 5 for side 2.
        points1.points = 5;
        points1.basePoints = 7;
        points1.scenarioPoints = 9;
        add<AllegianceComponent>(30).side = 1;
        auto& points2 = add<ActionPointsComponent>(31);
        points2.points = 8;
        points2.basePoints = 3;
        add<AllegianceComponent>(31).side = 2;
    }

    // The empty context carries no script step or trigger name. A text that does not parse fails
    // the test and returns NAN, which equals nothing, so the caller's comparison fails too and the
    // null tree is not touched.
    double evaluate(const std::string& text)
    {
        std::string error;
        scripting::ExprPtr tree = testsupport::parseText(text, &sample.graph.queryManager, error);
        EXPECT_TRUE(tree) << text << ": " << error;
        return tree ? tree->evaluateNumber(scripting::EvaluationContext {}) : NAN;
    }

    testsupport::SampleModFactories sample { testsupport::sampleRoot() };
};

// One load serves the whole table, so a case must not change the game for those after it;
// random(), which moves the die, has its own test.
TEST_F(GameQueriesTest, AnswersAndWarnings)
{
    load(false);
    struct Case {
        const char* expression;
        double expected;
        const char* warning; // "" when the query must log nothing
    };
    // score takes a fraction and cuts it down to an id: 2.9 asks for side 2 and gets 4.5.
    // stackedEntities counts the asked unit as well, so 15 alone gives 1, while stackedEntity
    // lists the others: from unit 10, index 0 is 14 and index 1 is past the end. An id that is no
    // side gives 0 in either case, but the unit queries by side also warn, where
    // controlPointsHeld(10) stays silent.
    const Case cases[] = {
        { "lossesCount(10)", 0, "" },
        { "initialUnitVictoryPoints(2)", 11, "" },
        { "spawnedUnitVictoryPoints(2)", 12, "" },
        { "exitedUnitVictoryPoints(2)", 13, "" },
        { "exitedUnitVictoryPoints(10)", 0, "" },
        { "controlPointVictoryPoints(1)", 3.75, "" },
        { "controlPointVictoryPoints(10)", 0, "" },
        { "gameTurn()", 4, "" },
        { "phasingSide()", 2, "" },
        { "control(20)", 1, "" },
        // No allegiance, or no control point: none.
        { "control(22)", 4294967295.0, "" },
        { "control(10)", 4294967295.0, "" },
        { "entityExists(10)", 1, "" },
        { "entityExists(99)", 0, "" },
        { "originalEntityExists(99)", 0, "" },
        { "settingValue(\"music-enabled\")", 1, "" },
        { "settingValue(\"no-fog\")", 0, "" },
        { "settingValue(\"never-stored\")", 0, "" },
        // An ordinary unit is no side.
        { "countUnitsOfSideInArea(\"home\", 10)", 0, "No such side: 10" },
        { "unitOfSideInArea(\"home\", 11)", 0, "No such side: 11" },
        { "countUnitsOfSideOnMap(10)", 0, "No such side: 10" },
        { "unitOfSideInArea(\"nowhere\", 1)", 0, "No such ScriptingArea: 'nowhere'" },
        { "countUnitsOfSideInArea(\"home\", 1)", 1, "" },
        { "unitOfSideInArea(\"home\", 2)", 0, "" },
        // Unit 12 spreads over its neighbours, one of which is the area; unit 13 does not.
        { "unitOfSideInArea(\"east\", 1)", 1, "" },
        { "countUnitsOfSideInArea(\"east\", 1)", 1, "" },
        { "entityInArea(\"east\", 12)", 1, "" },
        { "entityInArea(\"east\", 13)", 0, "" },
        { "entityInArea(\"home\", 14)", 1, "" },
        { "entityInArea(\"home\", 5)", 0, "" },
        { "entityInArea(\"nowhere\", 5)", 0, "No such ScriptingArea: 'nowhere'" },
        { "countUnitsOfSideOnMap(1)", 3, "" },
        { "controlPointsHeld(1)", 2, "" },
        { "controlPointsHeld(10)", 0, "" },
        { "entityHasComponent(10, \"Position\")", 1, "" },
        { "entityHasComponent(10, \"Side\")", 0, "" },
        { "entityHasComponent(10, \"COUNT\")", 0, "" },
        { "entityHasComponent(10, \"position\")", 0, "No such component type: 'position'" },
        { "humanPlayer(1)", 1, "" },
        { "humanPlayer(10)", 0, "" },
        { "isAIGame()", 0, "" },
        { "hitPoints(10)", 3, "" },
        { "hitPoints(5)", 0, "" },
        { "isContained(26)", 1, "" },
        { "isContained(27)", 0, "" },
        { "isContained(10)", 0, "" },
        { "movedThisPlayerTurn(10)", 1, "" },
        { "movedThisPlayerTurn(11)", 0, "" },
        { "countOfUnitsWithin(25)", 1, "" },
        { "countOfUnitsWithin(10)", 0, "" },
        { "triggerVar(\"T\", \"v\")", 2.5, "" },
        { "triggerVar(\"T\", \"w\")", 0, "" },
        { "triggerVar(\"T\", \"x\")", 0, "" },
        { "triggerVar(\"U\", \"v\")", 0, "" },
        { "actionPoints(1)", 5, "" },
        { "actionPoints(10)", 0, "" },
        // "p" below "i": no random part.
        { "randomActionPoints(1)", 0, "" },
        { "randomActionPoints(2)", 5, "" },
        { "scenarioPoints(1)", 9, "" },
        { "unoccupiedHexInArea(\"east\")", 1, "" },
        { "unoccupiedHexInArea(\"home\")", 0, "" },
        { "unoccupiedHexInArea(\"nowhere\")", 0, "" },
        { "stackedEntities(10)", 2, "" },
        { "stackedEntity(10, 0)", 14, "" },
        { "stackedEntity(10, 1)", 0, "" },
        { "stackedEntity(15, 0)", 0, "" },
        { "stackedEntities(15)", 1, "" },
        { "stackedEntities(16)", 0, "" },
        { "stackedEntities(5)", 0, "" },
        { "closeCombatAttackedThisPlayerTurn(10)", 1, "" },
        { "closeCombatAttackedThisPlayerTurn(11)", 0, "" },
        { "canSeeEnemy(10)", 1, "" },
        // Two hexes of sight do not reach the enemy four hexes away.
        { "canSeeEnemy(16)", 0, "" },
        { "canSeeEnemy(11)", 0, "" },
        { "rangedAttackedThisPlayerTurn(10)", 0, "" },
        { "allegiance(10)", 1, "" },
        { "allegiance(5)", 4294967295.0, "" },
        { "adHocVPs(2)", 7, "" },
        { "quality(10)", 3, "" },
        { "quality(11)", 2, "" },
        { "score(2.9)", 4.5, "" },
        { "score(1)", 0, "" },
        { "score(0 - 1)", 0, "" },
        { "countsInStats(10)", 1, "" },
        { "countsInStats(11)", 0, "" },
        { "countsInStats(5)", 0, "" },
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps one query's warning from being taken for the next
        // one's.
        testsupport::LogCapture log;
        const double value = evaluate(c.expression);
        // The tolerance grows with the expected value: 1e-6 for small answers, about 4295 for
        // 4294967295, so "none" still passes if it was rounded to 4294967296 in single precision.
        EXPECT_NEAR(value, c.expected, 1e-6 * std::max(1.0, std::fabs(c.expected))) << c.expression;
        const std::string warning = c.warning;
        if (warning.empty()) {
            // The streamed part runs only when the check fails, so front() is not called on an
            // empty list.
            EXPECT_TRUE(log.empty()) << c.expression << " logged " << log.lines().front();
        } else {
            EXPECT_TRUE(log.contains(warning)) << c.expression;
        }
    }
}

TEST_F(GameQueriesTest, ARidgeHidesTheEnemy)
{
    load(true);
    // Units 10 and 11 stand on hexes 8 and 12 of one row, with ridge hex 10 between them. The
    // other enemy, on hex 20, is beyond column 3 too.
    EXPECT_EQ(evaluate("canSeeEnemy(10)"), 0);
    // The fog-of-war sight range also bounds what a unit sees.
    sample.graph.unloadWorld();
    load(false);
    // The same units on flat ground: this shows that the ridge, not the distance, gave the 0
    // above.
    EXPECT_EQ(evaluate("canSeeEnemy(10)"), 1);
    // Unit 10 keeps its own range of 10, so the smaller range decides: 3 hexes fall short of the 4
    // to unit 11.
    sample.entities.get<TurnCounterComponent>(5)->fogOfWarSightRange = 3;
    EXPECT_EQ(evaluate("canSeeEnemy(10)"), 0);
}

TEST_F(GameQueriesTest, RandomAdvancesTheDieOneStep)
{
    load(false);
    gamerules::Die& die = sample.graph.die;
    ASSERT_TRUE(die.setStateText("12345"));
    // The product 207482415 is below the modulus and so is the next state itself; divided by
    // 2147483646 it gives about 0.0966.
    const uint32_t next = static_cast<uint32_t>(12345ull * 16807ull % 2147483647ull);
    EXPECT_FLOAT_EQ(static_cast<float>(evaluate("random()")), static_cast<float>(next / 2147483646.0));
    // A query that drew twice would return a plausible number but leave another state here.
    EXPECT_EQ(die.getState(), next);
}

// load() is left out on purpose. Side 1 exists, so a 0 for it comes from the missing world and not
// from an unknown side.
TEST_F(GameQueriesTest, NoWorldNoAnswer)
{
    // Without a loaded world the map queries answer 0 and name no area.
    add<SideComponent>(1);
    testsupport::LogCapture log;
    for (const char* text : { "unitOfSideInArea(\"home\", 1)", "countUnitsOfSideOnMap(1)",
             "entityInArea(\"home\", 1)", "unoccupiedHexInArea(\"home\")", "canSeeEnemy(1)" })
        EXPECT_EQ(evaluate(text), 0) << text;
    // With no world there are no areas to search, so "home" must not be reported as a wrong name.
    EXPECT_FALSE(log.contains("ScriptingArea"));
}

TEST(GameQueryRegistry, FortyTwoQueries)
{
    testsupport::SampleModFactories sample { testsupport::sampleRoot() };
    const char* names[] = { "lossesCount", "lossesVictoryPoints", "initialUnitCount",
        "initialUnitVictoryPoints", "spawnedUnitCount", "spawnedUnitVictoryPoints",
        "controlPointVictoryPoints", "exitedUnitVictoryPoints", "gameTurn", "phasingSide", "control",
        "entityExists", "originalEntityExists", "settingValue", "unitOfSideInArea", "countUnitsOfSideInArea",
        "countUnitsOfSideOnMap", "entityInArea", "controlPointsHeld", "entityHasComponent", "humanPlayer",
        "isAIGame", "hitPoints", "isContained", "movedThisPlayerTurn", "countOfUnitsWithin", "random",
        "triggerVar", "actionPoints", "randomActionPoints", "scenarioPoints", "unoccupiedHexInArea",
        "stackedEntities", "stackedEntity", "closeCombatAttackedThisPlayerTurn", "canSeeEnemy",
        "rangedAttackedThisPlayerTurn", "allegiance", "adHocVPs", "quality", "score", "countsInStats" };
    // One letter for each argument, in order and parallel to names: "s" is a text, "u" a whole
    // number such as an id, "f" a number that may have a fraction. entityHasComponent is "us"
    // because the id comes before the component's name.
    const char* codes[] = { "u", "u", "u", "u", "u", "u", "u", "u", "", "", "u", "u", "u", "s", "su", "su",
        "u", "su", "u", "us", "u", "", "u", "u", "u", "u", "", "ss", "u", "u", "u", "s", "u", "uu", "u", "u",
        "u", "u", "u", "u", "f", "u" };
    // Both arrays must have 42 entries, or the loop below would read past the shorter one or skip
    // names.
    static_assert(std::size(names) == 42 && std::size(codes) == 42);
    for (size_t i = 0; i < 42; ++i) {
        const scripting::Query* query = sample.graph.queryManager.getQuery(names[i]);
        ASSERT_NE(query, nullptr) << names[i];
        EXPECT_STREQ(query->getCode(), codes[i]) << names[i];
    }
}

} // namespace

// A query about an entity the game does not have answers "none" or 0, which a script cannot tell from
// an answer: each place in a script that asks says so once, naming the script, trigger and line.
TEST_F(GameQueriesTest, AQueryAboutAMissingEntityIsToldOncePerPlace)
{
    load(false);
    std::string error;
    // control(99) answers "none", 4294967295, so the comparison is false and the whole expression
    // gives 0.
    scripting::ExprPtr first = testsupport::parseText("control(99) == 0", &sample.graph.queryManager, error);
    scripting::ExprPtr second = testsupport::parseText("hitPoints(98)", &sample.graph.queryManager, error);
    // Here a missing entity is the answer asked for, so this expression must log nothing.
    scripting::ExprPtr asked = testsupport::parseText("entityExists(99)", &sample.graph.queryManager, error);
    ASSERT_TRUE(first && second && asked) << error;
    scripting::ScriptStep step;
    step.file = "scenarios/s/main.script";
    step.line = 12;
    scripting::EvaluationContext context;
    context.triggerName = "Victory";
    // The context keeps a pointer, so the step has to outlive the evaluations below.
    context.step = &step;

    testsupport::LogCapture log;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(first->evaluateNumber(context), 0);
        EXPECT_EQ(second->evaluateNumber(context), 0);
        EXPECT_EQ(asked->evaluateNumber(context), 0);
    }
    // Nine evaluations, two lines: one each for control(99) and hitPoints(98), from the first
    // round.
    ASSERT_EQ(log.lines().size(), 2u) << testing::PrintToString(log.lines());
    EXPECT_TRUE(
        log.contains("Script 'scenarios/s/main.script', trigger \"Victory\", line 12: control(99): there "
                     "is no entity 99 (said once for this call)"));
    EXPECT_TRUE(log.contains("hitPoints(98): there is no entity 98"));
    // A running script keeps the record instead of the parsed expressions, which the
    // loads of the same script share: each script's run tells each place once again.
    for (int game = 0; game < 2; ++game) {
        // A new record for each game. The same trees have already reported above, yet two lines
        // are expected again, so a record in the context takes the place of the one kept with the
        // trees.
        scripting::ToldOnce told;
        context.toldOnce = &told;
        testsupport::LogCapture again;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(first->evaluateNumber(context), 0);
            EXPECT_EQ(second->evaluateNumber(context), 0);
        }
        EXPECT_EQ(again.lines().size(), 2u) << game << testing::PrintToString(again.lines());
    }
    // The last record died with the loop, and the context would otherwise still point to it.
    context.toldOnce = nullptr;
    // An entity that exists is asked about without a word.
    testsupport::LogCapture quiet;
    EXPECT_EQ(evaluate("control(20)"), 1);
    EXPECT_TRUE(quiet.empty());
}
