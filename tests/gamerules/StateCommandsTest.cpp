// The state commands run as command strings on the crossroads scenario, loaded afresh for every case
// without its script, with the events they raise counted.
#include "gamerules/StateCommands.h"

#include "components/AIComponent.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/DraftEntity.h"
#include "components/HitPointsComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/ScriptComponent.h"
#include "components/SideComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "scripting/Script.h"
#include "scripting/ScriptState.h"
#include "scripting/TestQueries.h"
#include "state/BlueprintManager.h"
#include "staticmodel/Area.h"
#include "staticmodel/World.h"
#include "support/LogCapture.h"
#include "t2d/utils/InternedString.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace components;
using scripting::EventId;

namespace
{

// Used twice in loadCrossroads: joined to the binary directory to form the path on disk, and
// passed unchanged as the second argument of loadFile.
const std::string kCrossroadsStateCommands = "data/scenarios/crossroads/state.json";
// The winner value expected when the game ends without a winning side. All 32 bits are set, so it
// cannot be mistaken for side 0.
constexpr uint32_t kNoneStateCommands = 0xFFFFFFFFu;

// Fixture of the state command tests. SetUp attaches counting handlers to the sample's event bus,
// loadCrossroads puts a fresh scenario under them, and the tests then read raised and
// entitiesRaised. A test must call loadCrossroads itself before it touches counter() or side(),
// since both dereference what they find in the loaded entities.
class StateCommandsTest : public testing::Test
{
public:
    // Subscribes with this as the owner, the key TearDown uses to unsubscribe. The subscriptions
    // are grouped by the arguments their handlers take: none, one entity, or an entity and a
    // second number that is ignored.
    void SetUp() override
    {
        // GameOver carries no entity, so it is counted but leaves entitiesRaised alone.
        for (EventId id : { EventId::GameOver })
            sample.events.subscribe(id, this, [this, id] { ++raised[id]; });
        // These four events share one list of entity ids. A case that compares the whole of
        // entitiesRaised therefore also fails when another of these events slips in.
        for (EventId id :
            { EventId::EntityRemoved, EventId::ChangeSides, EventId::IterateEntity, EventId::ChangeQuality })
            sample.events.subscribe(id, this, [this, id](unsigned entity) {
                ++raised[id];
                entitiesRaised.push_back(entity);
            });
        // The second argument is dropped. The recorded id is how the spawn cases learn which
        // entity was made when the command picks the id itself.
        sample.events.subscribe(EventId::EntitySpawned, this, [this](unsigned entity, unsigned) {
            ++raised[EventId::EntitySpawned];
            entitiesRaised.push_back(entity);
        });
        // Records the control point and not the second argument, so setControl(30, 0) leaves 30 in
        // the list.
        sample.events.subscribe(EventId::ControlPointCapture, this, [this](unsigned point, unsigned) {
            ++raised[EventId::ControlPointCapture];
            entitiesRaised.push_back(point);
        });
    }

    // The handlers write to raised and entitiesRaised, which are declared after sample and so
    // destroyed before it. Unsubscribing here keeps an event raised while sample is torn down from
    // reaching dead containers.
    void TearDown() override
    {
        // Must name the same seven ids that SetUp subscribes. An event added there has to be added
        // here too.
        for (EventId id :
            { EventId::GameOver, EventId::EntityRemoved, EventId::ChangeSides, EventId::IterateEntity,
                EventId::ChangeQuality, EventId::EntitySpawned, EventId::ControlPointCapture })
            sample.events.unsubscribe(id, this);
    }

    // Replaces the state with the scenario as it is on disk and zeroes the counters. It returns
    // void because ASSERT_TRUE can only be used in a function without a return value.
    void loadCrossroads()
    {
        // The file is read from the binary directory, while the relative path goes along as the
        // second argument.
        ASSERT_TRUE(
            sample.headless.loadFile(testsupport::binaryDir().string() + "/" + kCrossroadsStateCommands,
                kCrossroadsStateCommands, true));
        // The commands alone: the scenario's triggers stay out.
        sample.events.setScriptHandler(nullptr);
        // The handlers stay subscribed from case to case, so counts from the previous case, or
        // from the loading itself, would otherwise add to the next one.
        raised.clear();
        entitiesRaised.clear();
    }

    // Looked up on each call instead of being kept in a member, because every case of the table
    // loads the scenario again.
    TurnCounterComponent& counter() { return *scripting::findTurnCounter(sample.entities); }
    // The scenario's two sides are the entities 0 and 1. An id without a SideComponent must not be
    // passed, since the pointer is dereferenced unchecked.
    SideComponent& side(uint32_t id) { return *sample.entities.get<SideComponent>(id); }
    // Writes the stage straight into the component, so a case can start in play without running a
    // command that might raise events of its own.
    void setStage(TurnCounterStage stage) { counter().stage = stage; }

    // Declared first so that it is built before the counters and destroyed after them.
    testsupport::SampleModFactories sample { testsupport::sampleRoot() };
    // Read through operator[], which yields 0 for an event that was not raised. That makes the
    // checks for 0 work without a lookup first.
    std::map<EventId, int> raised;
    // Ids in the order their events arrived, across the six events that carry an entity. The
    // iterateUnits case depends on that order.
    std::vector<uint32_t> entitiesRaised;
};

using FixtureStateCommands = StateCommandsTest;

// One row of the command table. The loop at the end of the test runs prepare, then commands, then
// check, and looks for the warning last.
struct Case {
    // Goes into the trace, so a failure inside a shared check such as ended still tells which row
    // it came from.
    const char* name;
    // Brings the loaded scenario into the state the row needs. It runs before the log is captured,
    // so messages it causes cannot satisfy the warning. May be nullptr.
    std::function<void(FixtureStateCommands&)> prepare;
    // Several commands may be chained with semicolons. A row whose command text depends on ids
    // found at run time leaves this without text and runs the commands in check.
    const char* commands;
    // The message that must be logged, or "" for none of the commands' warnings.
    const char* warning;
    // Runs while the log is still being captured, so commands started from here can produce the
    // expected warning. May be nullptr when the warning is all that matters.
    std::function<void(FixtureStateCommands&)> check;
};

// Runs all rows on one fixture. A row must not rely on what an earlier one did, because the
// scenario is loaded again in between.
TEST_F(StateCommandsTest, CommandTable)
{
    // Used where the stage decides the outcome: draw() ends a game in play but has no effect in
    // the pre-game.
    const auto playing = [](FixtureStateCommands& f) { f.setStage(TurnCounterStage::Playing); };
    // Builds a prepare function for the gameOver rows. The numbers are captured by value because
    // the returned lambda runs long after this call has ended.
    const auto scores = [](float a, float b) {
        return [a, b](FixtureStateCommands& f) {
            f.setStage(TurnCounterStage::Playing);
            f.side(0).score = a;
            f.side(1).score = b;
        };
    };
    // Builds the check for a finished game. Requiring exactly one GameOver is what shows that a
    // second victory, or a gameOver after the end, is not announced again.
    const auto ended = [](uint32_t winner) {
        return [winner](FixtureStateCommands& f) {
            EXPECT_EQ(f.counter().stage, TurnCounterStage::Over);
            EXPECT_EQ(f.counter().winner, winner);
            EXPECT_EQ(f.raised[EventId::GameOver], 1);
        };
    };
    // Units 20 to 22 start without a computer opponent's settings.
    const auto noAI = [](FixtureStateCommands& f) {
        // With the component gone, the setAi rows can tell a component the command added from one
        // the scenario brought along.
        for (uint32_t unit : { 20u, 21u, 22u })
            f.sample.entities.removeComponent(unit, ComponentType::AI);
    };
    // The explicit return type matters: without it the lambda would return a copy of the
    // component. Entity 41 is the objective the rows address.
    const auto objective = [](FixtureStateCommands& f) -> ObjectiveComponent& {
        return *f.sample.entities.get<ObjectiveComponent>(41);
    };
    // Counts by event type, so other entries in the game log do not disturb the result.
    const auto objectiveLogs = [](FixtureStateCommands& f) {
        size_t count = 0;
        // The comparison adds 1 or 0 for an entry.
        for (const auto& entry : f.sample.gameLog.getEntries())
            count += entry.eventType == "ObjectiveStateChange";
        return count;
    };

    // The lambdas with [&] refer to objective and objectiveLogs above. That holds because the
    // table is used up before this function returns.
    const std::vector<Case> cases = {
        { "victory in the pre-game ends it", nullptr, "victory(1);", "", ended(1) },
        { "a second victory changes nothing", nullptr, "victory(1); victory(0);", "", ended(1) },
        { "victory of a non-side does nothing", playing, "victory(20);", "",
            [](FixtureStateCommands& f) {
                // Entity 20 is a unit and not a side, so naming it as the winner must leave the
                // game running.
                EXPECT_EQ(f.counter().stage, TurnCounterStage::Playing);
                EXPECT_EQ(f.raised[EventId::GameOver], 0);
            } },
        { "draw in the pre-game does nothing", nullptr, "draw();", "",
            [](FixtureStateCommands& f) {
                // Unlike victory, which ends the game from this stage as well, draw needs the game
                // to be in play.
                EXPECT_EQ(f.counter().stage, TurnCounterStage::Pregame);
                EXPECT_EQ(f.raised[EventId::GameOver], 0);
            } },
        { "draw in play", playing, "draw();", "", ended(kNoneStateCommands) },
        { "gameOver 10 / 3", scores(10, 3), "gameOver();", "", ended(0) },
        { "gameOver 3 / 10", scores(3, 10), "gameOver();", "", ended(1) },
        { "gameOver 5 / 5", scores(5, 5), "gameOver();", "", ended(kNoneStateCommands) },
        { "gameOver 0 / -3", scores(0, -3), "gameOver();", "", ended(kNoneStateCommands) },
        // No positive score: a draw, not a win for the first entity id.
        { "gameOver -2 / -3", scores(-2, -3), "gameOver();", "", ended(kNoneStateCommands) },
        { "gameOver after the end", scores(10, 3), "victory(1); gameOver();", "", ended(1) },
        { "objective state 4 is ignored and said", nullptr, "setObjectiveState(41, 4);",
            "setObjectiveState: no objective state 4",
            [&](FixtureStateCommands& f) {
                // The refused number must change neither the component nor the game log. A log
                // entry without a state change would be wrong too.
                EXPECT_EQ(objective(f).state, ObjectiveState::Blank);
                EXPECT_EQ(objectiveLogs(f), 0u);
            } },
        { "an objective state for no objective is ignored and said", nullptr, "setObjectiveState(20, 1);",
            "setObjectiveState: entity 20 is no objective",
            [&](FixtureStateCommands& f) { EXPECT_EQ(objectiveLogs(f), 0u); } },
        { "the same objective state twice is logged once", nullptr,
            "setObjectiveState(41, 1); setObjectiveState(41, 1);", "",
            [&](FixtureStateCommands& f) {
                // The second command finds the state already set, which is why one entry is
                // expected and not two.
                EXPECT_EQ(objective(f).state, ObjectiveState::Attained);
                // Has to stop the row on failure, because back() on an empty list is undefined.
                ASSERT_EQ(objectiveLogs(f), 1u);
                // Takes the last entry of the whole log, which relies on nothing being logged
                // after the state change.
                const auto& entry = f.sample.gameLog.getEntries().back();
                EXPECT_EQ(entry.objectiveId, 41u);
                // The side is optional in the entry, so the expected value is wrapped to compare
                // both its presence and its number.
                EXPECT_EQ(entry.objectiveSide, std::optional<uint32_t>(1));
                EXPECT_EQ(entry.objectiveText, "Hold the bridge");
                EXPECT_EQ(entry.newState, "Attained");
            } },
        { "a strength loss of 3 of 3 destroys",
            [](FixtureStateCommands& f) { f.sample.entities.get<HitPointsComponent>(21)->current = 3; },
            "inflictStrengthLoss(21, 3);", "",
            [](FixtureStateCommands& f) { EXPECT_FALSE(f.sample.entities.exists(21)); } },
        { "a strength loss of 3 of 4 leaves 1",
            [](FixtureStateCommands& f) { f.sample.entities.get<HitPointsComponent>(20)->current = 4; },
            "inflictStrengthLoss(20, 3);", "",
            [](FixtureStateCommands& f) {
                // 4 - 3 = 1: the unit survives, whereas the row before it, with 3 - 3 = 0, loses
                // the entity itself.
                EXPECT_EQ(f.sample.entities.get<HitPointsComponent>(20)->current, 1);
            } },
        { "a negative loss adds strength and saturates", nullptr,
            "inflictStrengthLoss(20, -2147483647); inflictStrengthLoss(20, -2147483647);", "",
            [](FixtureStateCommands& f) {
                // A loss of -2147483647 adds 2147483647 points, which is the largest int32_t. The
                // second command would go far past it, so the sum has to stop at the limit instead
                // of wrapping to a negative strength.
                EXPECT_EQ(f.sample.entities.get<HitPointsComponent>(20)->current,
                    std::numeric_limits<int32_t>::max());
            } },
        { "setSide counts merged units and points",
            [](FixtureStateCommands& f) {
                auto vp = std::make_unique<VictoryPointsComponent>();
                // The row's numbers: 2.5 + 1.0 merged = 3.5 points, expected as 3, so the fraction
                // is cut and not rounded to 4. The unit itself and 2 merged ones make a count of
                // 3.
                vp->value = 2.5f;
                vp->mergedValue = 1.0f;
                vp->mergedCount = 2;
                // Clears a component the unit may already have, so the numbers set here are the
                // ones that count.
                f.sample.entities.removeComponent(20, ComponentType::VictoryPoints);
                f.sample.entities.addComponent(std::move(vp), 20);
                f.side(0).spawnedUnitCount = 0;
                f.side(0).spawnedUnitVictoryPoints = 0;
                // Starts at 1 and not 0 to show that the command adds to the losses instead of
                // overwriting them.
                f.side(1).lossesCount = 1;
                f.side(1).lossesVictoryPoints = 0;
            },
            "setSide(20, 0);", "",
            [](FixtureStateCommands& f) {
                // 1 loss from before, plus the unit, plus 2 merged units makes 4. The old side
                // books the change as losses.
                EXPECT_EQ(f.side(1).lossesCount, 4);
                EXPECT_EQ(f.side(1).lossesVictoryPoints, 3);
                // The new side gains the same 3 units and 3 points as if they had been spawned for
                // it.
                EXPECT_EQ(f.side(0).spawnedUnitCount, 3);
                EXPECT_EQ(f.side(0).spawnedUnitVictoryPoints, 3);
                EXPECT_EQ(f.sample.entities.get<AllegianceComponent>(20)->side, 0u);
                EXPECT_EQ(f.raised[EventId::ChangeSides], 1);
            } },
        { "setSide to the same side does nothing", nullptr, "setSide(20, 1);", "",
            [](FixtureStateCommands& f) { EXPECT_EQ(f.raised[EventId::ChangeSides], 0); } },
        { "setSide without allegiance", nullptr, "setSide(52, 0);",
            "setSide: Entity 52 does not have allegiance to a Side",
            [](FixtureStateCommands& f) { EXPECT_EQ(f.raised[EventId::ChangeSides], 0); } },
        { "removeEntity of a missing id still raises EntityRemoved", nullptr, "removeEntity(999);", "",
            [](FixtureStateCommands& f) {
                // The event is raised even though there is nothing to remove, and it carries the
                // id from the command unchanged.
                EXPECT_EQ(f.raised[EventId::EntityRemoved], 1);
                EXPECT_EQ(f.entitiesRaised, std::vector<uint32_t> { 999 });
            } },
        { "removeEntity counts the unit's points as exited",
            [](FixtureStateCommands& f) {
                f.sample.entities.removeComponent(20, ComponentType::VictoryPoints);
                auto vp = std::make_unique<VictoryPointsComponent>();
                // Together with the 1 point already exited this makes 3.75, and 3 is expected.
                // Rounding to the nearest number would give 4 and fail.
                vp->value = 2.75f;
                f.sample.entities.addComponent(std::move(vp), 20);
                // A starting value other than 0 shows that the points are added to the side's
                // total.
                f.side(1).exitedUnitVictoryPoints = 1;
            },
            "removeEntity(20);", "",
            [](FixtureStateCommands& f) {
                EXPECT_FALSE(f.sample.entities.exists(20));
                EXPECT_EQ(f.side(1).exitedUnitVictoryPoints, 3);
                EXPECT_EQ(f.raised[EventId::EntityRemoved], 1);
            } },
        { "removeEntity of a control point leaves the exited points",
            [](FixtureStateCommands& f) {
                // Gives the point both an allegiance and victory points, so it carries what a
                // unit's exit is counted from. That the side's total stays at 0 must then come
                // from its not being a unit.
                f.sample.entities.addComponent(std::make_unique<AllegianceComponent>(), 30);
                f.sample.entities.removeComponent(30, ComponentType::VictoryPoints);
                auto vp = std::make_unique<VictoryPointsComponent>();
                vp->value = 5;
                f.sample.entities.addComponent(std::move(vp), 30);
            },
            "removeEntity(30);", "",
            [](FixtureStateCommands& f) {
                EXPECT_FALSE(f.sample.entities.exists(30));
                EXPECT_EQ(f.side(0).exitedUnitVictoryPoints, 0);
            } },
        { "removeEntity refuses the turn counter and the script state", nullptr, "", "not removed",
            [](FixtureStateCommands& f) {
                // The ids of both entities are looked up after loading, which is why this row
                // builds its commands here and not in the table.
                const uint32_t counterId = scripting::findTurnCounterEntity(f.sample.entities);
                const uint32_t scriptId = scripting::findScriptEntity(f.sample.entities);
                // Both removals go in one run. The second must still be carried out and refused
                // after the first has been refused.
                f.sample.commands.run("removeEntity(" + std::to_string(counterId) + "); removeEntity("
                    + std::to_string(scriptId) + ");");
                EXPECT_TRUE(f.sample.entities.exists(counterId));
                EXPECT_TRUE(f.sample.entities.exists(scriptId));
                // In contrast to a missing id, a refused entity raises no event.
                EXPECT_EQ(f.raised[EventId::EntityRemoved], 0);
            } },
        { "setControl hands a held point to the side",
            [](FixtureStateCommands& f) {
                // Crossroads draws its points by model only; an image shows the flag's change here.
                auto draw = std::make_unique<StaticDrawComponent>();
                // Cleared so that a later true can only come from a command.
                draw->changed = false;
                f.sample.entities.addComponent(std::move(draw), 30);
                // Makes side 1 the holder first. Without this the tested command would take a
                // point that nobody had been given, not hand over a held one.
                f.sample.commands.run("setControl(30, 1);");
                // Drops the capture raised by the preparation, so the check sees the event of the
                // tested command alone.
                f.raised.clear();
                f.entitiesRaised.clear();
                // The first setControl may have set the flag as well, so it is cleared again after
                // it.
                f.sample.entities.get<StaticDrawComponent>(30)->changed = false;
            },
            "setControl(30, 0);", "",
            [](FixtureStateCommands& f) {
                EXPECT_EQ(f.sample.entities.get<AllegianceComponent>(30)->side, 0u);
                const auto& draw = *f.sample.entities.get<StaticDrawComponent>(30);
                // The image follows the holder: flag-blue.png for side 0 here, flag-red.png for
                // side 1 in the next row.
                EXPECT_STREQ(t2d::utils::internedCString(draw.middleImage), "flag-blue.png");
                EXPECT_TRUE(draw.changed);
                EXPECT_EQ(f.raised[EventId::ControlPointCapture], 1);
                // The event names the control point, not the side that took it.
                EXPECT_EQ(f.entitiesRaised, std::vector<uint32_t> { 30 });
            } },
        { "setControl to the holder changes nothing",
            [](FixtureStateCommands& f) {
                f.sample.entities.addComponent(std::make_unique<StaticDrawComponent>(), 30);
                f.sample.commands.run("setControl(30, 1);");
                // The ids are left in place here because this row's check reads nothing but the
                // count.
                f.raised.clear();
                f.sample.entities.get<StaticDrawComponent>(30)->changed = false;
            },
            "setControl(30, 1); setControl(30, 7);", "",
            [](FixtureStateCommands& f) {
                // Neither the repeated command nor the one naming 7, which is no side of this
                // scenario, may move the point away from side 1.
                EXPECT_EQ(f.sample.entities.get<AllegianceComponent>(30)->side, 1u);
                const auto& draw = *f.sample.entities.get<StaticDrawComponent>(30);
                EXPECT_STREQ(t2d::utils::internedCString(draw.middleImage), "flag-red.png");
                // The image was set by the preparation. The flag staying false shows that it was
                // not set a second time.
                EXPECT_FALSE(draw.changed);
                EXPECT_EQ(f.raised[EventId::ControlPointCapture], 0);
            } },
        { "sight range 80 stores 50", nullptr, "setFogOfWarSightRange(80);", "",
            [](FixtureStateCommands& f) { EXPECT_EQ(f.counter().fogOfWarSightRange, 50); } },
        { "sight range 7", nullptr, "setFogOfWarSightRange(7);", "",
            [](FixtureStateCommands& f) { EXPECT_EQ(f.counter().fogOfWarSightRange, 7); } },
        { "ceasefire and reserves", nullptr, "setCeasefire(1); setReservesPercentage(12.5);", "",
            [](FixtureStateCommands& f) {
                // The command takes a number and 1 is stored as true.
                EXPECT_TRUE(f.counter().ceasefire);
                EXPECT_FLOAT_EQ(f.counter().reservesPercentage, 12.5f);
            } },
        { "spawn(-5, t, 1) is not counted", nullptr, "spawn(-5, \"reinforcement-squad\", 1);", "",
            [](FixtureStateCommands& f) {
                // Guards front() below, which is undefined on an empty list.
                ASSERT_EQ(f.entitiesRaised.size(), 1u);
                const uint32_t id = f.entitiesRaised.front();
                // A negative id asks for a free one. Taken literally, -5 would become the unsigned
                // id 4294967291.
                EXPECT_NE(id, static_cast<uint32_t>(-5));
                // A third argument of 1 marks the unit as uncounted and keeps it out of the side's
                // spawn total. The next row passes 2 and is counted.
                EXPECT_TRUE(f.sample.entities.get<AllegianceComponent>(id)->uncounted);
                EXPECT_EQ(f.side(1).spawnedUnitCount, 0);
            } },
        { "spawn(-5, t, 2) is counted", nullptr, "spawn(-5, \"reinforcement-squad\", 2);", "",
            [](FixtureStateCommands& f) {
                ASSERT_EQ(f.entitiesRaised.size(), 1u);
                EXPECT_FALSE(f.sample.entities.get<AllegianceComponent>(f.entitiesRaised.front())->uncounted);
                EXPECT_EQ(f.side(1).spawnedUnitCount, 1);
            } },
        { "spawn with an id and two arguments", nullptr, "spawn(77, \"reinforcement-tank\");", "",
            [](FixtureStateCommands& f) {
                // An id that is not negative is used as given. Without a third argument the unit
                // is counted, as the total of 1 shows.
                EXPECT_EQ(f.entitiesRaised, std::vector<uint32_t> { 77 });
                EXPECT_EQ(f.side(1).spawnedUnitCount, 1);
            } },
        { "spawn of an unknown template", nullptr, "spawn(-1, \"dragon\");",
            "spawn failed: no such spawnable 'dragon'",
            [](FixtureStateCommands& f) { EXPECT_EQ(f.raised[EventId::EntitySpawned], 0); } },
        { "spawnAtIDLocation without a position still spawns", nullptr,
            "spawnAtIDLocation(-1, \"reinforcement-squad\", 41);",
            "spawnAtIDLocation: No positioned entity 41",
            [](FixtureStateCommands& f) { EXPECT_EQ(f.raised[EventId::EntitySpawned], 1); } },
        { "spawnInArea places the unit in the area", nullptr,
            "spawnInArea(88, \"reinforcement-squad\", 0, \"objective-bridge\");", "",
            [](FixtureStateCommands& f) {
                EXPECT_TRUE(f.sample.entities.exists(88));
                // The area is fetched from the loaded world, so the check follows the map and does
                // not repeat hex numbers.
                const staticmodel::Area* area = f.sample.graph.getWorld()->getArea("objective-bridge");
                ASSERT_NE(area, nullptr);
                // Any hex of the area will do, since the command does not promise a particular
                // one.
                EXPECT_EQ(area->hexIndexes.count(f.sample.graph.positionInfo.getHexIndex(88)), 1u);
                EXPECT_EQ(f.entitiesRaised, std::vector<uint32_t> { 88 });
                EXPECT_EQ(f.side(1).spawnedUnitCount, 1);
            } },
        { "spawnInArea with an area the world lacks arrives at the template's position and says so", nullptr,
            "spawnInArea(89, \"reinforcement-tank\", 0, \"objective-brdge\");",
            "No such arrival area 'objective-brdge' for 'reinforcement-tank'",
            [](FixtureStateCommands& f) {
                // The misspelt area name is intended. The spawn still takes place with the
                // requested id, and the warning is what reports the mistake.
                EXPECT_EQ(f.entitiesRaised, std::vector<uint32_t> { 89 });
                const auto* at = f.sample.entities.get<components::PositionComponent>(89);
                // The template's own Position is the reference for where the unit should have
                // arrived.
                const auto* own = f.sample.graph.spawnableManager.get("reinforcement-tank")
                                      ->getComponent(ComponentType::Position);
                // Both pointers are dereferenced below, so a missing Position has to end the row
                // here.
                ASSERT_TRUE(at && own);
                // Compares hexes and not raw coordinates, so an arrival elsewhere within the same
                // hex would also pass.
                EXPECT_EQ(f.sample.graph.getWorld()->getHexAt({ at->x, at->y }),
                    f.sample.graph.getWorld()->getHexAt(
                        { static_cast<const components::PositionComponent*>(own)->x,
                            static_cast<const components::PositionComponent*>(own)->y }));
            } },
        { "a unit template without a Position is refused, not made a unit on no hex",
            [](FixtureStateCommands& f) {
                // The rifle squad's blueprint as it is: no Position of its own.
                const components::Blueprint& squad
                    = *f.sample.graph.blueprintManager.get("rifle-squad", true);
                // Collects the parts of the new blueprint, with one slot for each component type.
                components::DraftEntity parts;
                // Walks all component types and clones the ones the squad has. Cloning leaves the
                // original blueprint in its manager untouched, and types it lacks leave their slot
                // as it was.
                for (size_t t = 0; t < components::kComponentTypeCount; ++t)
                    if (const components::Component* part = squad.getComponent(static_cast<ComponentType>(t)))
                        parts.slots[t] = part->clone();
                // Registers the result directly as a spawnable, so the three spawn commands find a
                // template by that name and have to refuse it for its missing Position.
                f.sample.graph.spawnableManager.add("ghost",
                    std::make_unique<components::Blueprint>(
                        "ghost", false, nullptr, std::move(parts), std::map<int, std::string>(), 0));
            },
            "spawn(-1, \"ghost\"); spawnInArea(-1, \"ghost\", 0, \"objective-bridge\"); "
            "spawnAtIDLocation(-1, \"ghost\", 20);",
            "spawn refused: spawnable 'ghost' has no Position to arrive at",
            [](FixtureStateCommands& f) {
                // Covers all three commands at once: a single one that spawned would raise the
                // count. The warning alone would not show this, as one occurrence in the log is
                // enough for it.
                EXPECT_EQ(f.raised[EventId::EntitySpawned], 0);
                EXPECT_EQ(f.side(1).spawnedUnitCount, 0);
                EXPECT_EQ(f.side(0).spawnedUnitCount, 0);
            } },
        { "iterateUnits skips units without allegiance",
            [](FixtureStateCommands& f) { f.sample.entities.removeComponent(22, ComponentType::Allegiance); },
            "iterateUnits();", "",
            [](FixtureStateCommands& f) {
                // Built in the order of the HitPoints store, so the comparison below fixes the
                // order of iteration as well as the set of units.
                std::vector<uint32_t> expected;
                for (const auto& [id, hp] : f.sample.entities.getComponents(ComponentType::HitPoints))
                    if (id != 22
                        && f.sample.entities.hasComponents(
                            id, componentMask(ComponentType::Position, ComponentType::Allegiance)))
                        expected.push_back(id);
                // Without this, an empty scenario and a command that does nothing would compare
                // equal and pass.
                EXPECT_FALSE(expected.empty());
                EXPECT_EQ(f.entitiesRaised, expected);
            } },
        { "setAiStance 0 adds no component", noAI, "setAiStance(20, 0);", "",
            [](FixtureStateCommands& f) { EXPECT_EQ(f.sample.entities.get<AIComponent>(20), nullptr); } },
        { "setAiStance 2 adds a defensive one", noAI, "setAiStance(20, 2);", "",
            [](FixtureStateCommands& f) {
                // Since noAI took the component away, finding one proves that the command created
                // it.
                ASSERT_NE(f.sample.entities.get<AIComponent>(20), nullptr);
                EXPECT_EQ(f.sample.entities.get<AIComponent>(20)->stance, AIStance::Defensive);
            } },
        { "setAiStance 4 is refused", noAI, "setAiStance(20, 4);", "Invalid AI stance '4'",
            [](FixtureStateCommands& f) { EXPECT_EQ(f.sample.entities.get<AIComponent>(20), nullptr); } },
        { "AI areas and priority", noAI,
            "setAiDestinationArea(20, \"\"); setAiAvoidArea(21, \"objective-bridge\"); "
            "setAiDestinationPriority(22, 1);",
            "",
            [](FixtureStateCommands& f) {
                // This command leaves unit 20 without a component, while the two that set
                // something create one for 21 and 22.
                EXPECT_EQ(f.sample.entities.get<AIComponent>(20), nullptr);
                ASSERT_NE(f.sample.entities.get<AIComponent>(21), nullptr);
                // The area is stored as an interned string, so the expected name is interned for
                // the comparison.
                EXPECT_EQ(f.sample.entities.get<AIComponent>(21)->avoidArea,
                    t2d::utils::internString("objective-bridge"));
                ASSERT_NE(f.sample.entities.get<AIComponent>(22), nullptr);
                EXPECT_TRUE(f.sample.entities.get<AIComponent>(22)->destinationPriority);
            } },
        { "setQuality above elite", nullptr, "setQuality(20, 9);", "Invalid quality: 9",
            [](FixtureStateCommands& f) { EXPECT_EQ(f.raised[EventId::ChangeQuality], 0); } },
        { "setQuality",
            [](FixtureStateCommands& f) {
                // Adds the component if the scenario gives the unit none, so the next line can
                // write to it.
                if (!f.sample.entities.get<QualityComponent>(20))
                    f.sample.entities.addComponent(std::make_unique<QualityComponent>(), 20);
                // A known start below the target makes the first setQuality a real change,
                // whatever the scenario says.
                f.sample.entities.get<QualityComponent>(20)->quality = TroopQuality::Average;
            },
            "setQuality(20, 3); setQuality(20, 3);", "",
            [](FixtureStateCommands& f) {
                EXPECT_EQ(f.sample.entities.get<QualityComponent>(20)->quality, TroopQuality::Veteran);
                // The second command sets the quality the unit already has and must stay silent.
                EXPECT_EQ(f.raised[EventId::ChangeQuality], 1);
            } },
        { "scores and lines of a missing side", nullptr,
            "setScore(20, 1); setLossesLimitLine(20, 1); scoreAdHocVPs(20, 1);",
            "No such Side in setScore: 20", nullptr },
        { "scores and lines", nullptr, "setScore(1, 2.5); setLossesLimitLine(0, 0.75); scoreAdHocVPs(1, -4);",
            "",
            [](FixtureStateCommands& f) {
                EXPECT_FLOAT_EQ(f.side(1).score, 2.5f);
                EXPECT_FLOAT_EQ(f.side(0).lossesLimitLine, 0.75f);
                // Negative points are accepted and stored with their sign.
                EXPECT_EQ(f.side(1).adHocVictoryPoints, -4);
            } },
        { "trigger variables", nullptr, "setTriggerVar(\"T\", \"v\", \"on\");", "",
            [](FixtureStateCommands& f) {
                // Keyed by trigger name, then by variable name. If the command stored nothing,
                // operator[] would create an empty value and the comparison would fail without a
                // crash.
                EXPECT_EQ(scripting::findScriptComponent(f.sample.entities)->variables["T"]["v"], "on");
            } },
    };
    // The order inside the loop matters: load, prepare, capture, run, check, and finally the
    // warning.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows destroy units and rewrite side totals, so each one needs the scenario afresh.
        loadCrossroads();
        if (c.prepare)
            c.prepare(*this);
        // Created after prepare, so a message caused by the preparation is not taken for one of
        // the tested commands. It lasts until the end of the iteration.
        testsupport::LogCapture log;
        if (*c.commands) {
            // Commands that refuse their arguments must still let the run succeed. Refusals are
            // seen in the log and the state, not in this result.
            ASSERT_TRUE(sample.commands.run(c.commands)) << c.commands;
        }
        if (c.check)
            c.check(*this);
        // Looked up after check because one row runs its commands there. A row without warning
        // text skips the search.
        if (*c.warning) {
            EXPECT_TRUE(log.contains(c.warning)) << c.warning;
        }
    }
}

// The trigger spawns a unit whenever a unit is spawned, so it would call itself without end if the
// script did not limit the nesting.
TEST_F(StateCommandsTest, SpawningFromEntitySpawnedStopsAtTheNestingBound)
{
    loadCrossroads();
    testsupport::TempDir folder;
    // A script with one trigger and no condition, so nothing but the nesting bound can stop the
    // chain.
    testsupport::writeFile(folder.path() / "main.script",
        "trigger(\"Again\", EntitySpawned) { actions = { spawn(-1, \"reinforcement-squad\", 1); } }");
    // Uses the sample's own commands and entities, so a spawn from the trigger raises its event on
    // the same bus that leads back to this script.
    scripting::Script script((folder.path() / "main.script").string(), "", sample.commands,
        sample.graph.queryManager, sample.entities, "main.script", &sample.gameLog);
    // Checked before the spawn, because a script that failed to parse would make the later count
    // misleading.
    ASSERT_EQ(script.getParseError(), nullptr);
    // Has to come after loadCrossroads, which sets the handler to nullptr.
    sample.events.setScriptHandler(&script);
    testsupport::LogCapture log;
    sample.commands.run("spawn(-1, \"reinforcement-squad\", 1);");
    // The script is a local object and the event bus outlives it, so it is detached before the
    // test ends.
    sample.events.setScriptHandler(nullptr);
    EXPECT_TRUE(log.contains("nested more than 32 deep"));
    // The first spawn and one more per level of the bound.
    EXPECT_EQ(raised[EventId::EntitySpawned], 1 + scripting::Script::kMaxNesting);
}

// Compares the written game state before and after the commands, so a change to any saved field
// shows up without being listed here.
TEST_F(StateCommandsTest, UnsetCollaboratorsDoNothing)
{
    loadCrossroads();
    // The graph links the army deployer; a game without one brings no reserves on.
    sample.graph.stateCommands.setReserveDeployer(nullptr);
    // Taken after the deployer is unset, so that step cannot be mistaken for an effect of the
    // commands.
    const std::string before = sample.headless.writeText();
    testsupport::LogCapture log;
    // The control points' system is part of the graph: setControl is in the command table.
    ASSERT_TRUE(sample.commands.run(
        "moveCamera(0, 1.5, 2.5); moveCameraToUnit(0, 20); promptEndTurn(); addReserves(1, 3);"));
    // addReserves(1, 3) would be the likeliest to show here, as it is the one asking for new
    // units.
    EXPECT_EQ(sample.headless.writeText(), before);
    // The commands must also stay silent: a missing collaborator is an ordinary setup and not
    // worth a warning.
    EXPECT_TRUE(log.empty());
}

} // namespace
