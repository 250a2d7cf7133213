// The game log's records in its file: events by one table, orders and the stretch of remote or
// replayed orders, ranged attacks, scenario loads with the shared field groups, and the records
// other parts write directly; over the modern test mod on a three-hex map.
#include "replay/GameLog.h"

#include "app/HeadlessSimulation.h"
#include "components/BehaviourTreeComponent.h"
#include "components/MobilityComponent.h"
#include "components/MorphableComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "armies/ArmySpecChoice.h"
#include "net/Challenge.h"
#include "orders/FakeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/RangedAttackOrder.h"
#include "support/ArmyCatalogue.h"
#include "support/GameLogRig.h"
#include "support/LogCapture.h"
#include "support/ModernMod.h"
#include "support/ParseJson.h"
#include "support/TestSupport.h"
#include "support/TextPatterns.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <set>

namespace
{

using scripting::EventId;
// Raised where an event has no entity to name. In the destroyed-without-an-attacker case it is
// written as it is, 4294967295, while a buff from nobody leaves its attacker list out.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// One world, one temporary folder and one log per test. The rig is built from the graph and the
// folder, so it has to stay declared after both: members are constructed in this order and
// destroyed in reverse.
struct GameLogRecordsField {
    GameLogRecordsField()
        : rig(field.graph, folder.str() + "/")
    {
        // Starting the rig already leaves records in the file, which is why seen does not begin at
        // 0.
        rig.start();
    }
    testsupport::ModernBattlefield field { 3, 1 };
    testsupport::TempDir folder;
    testsupport::GameLogRig rig;
    // Index of the first record that fresh() has not yet returned. The 2 skips the pair written at
    // start, so a test sees just what it caused itself.
    size_t seen = 2;

    replay::GameLog& log() { return *rig.log; }
    void raise(const scripting::EventData& event) { rig.events->raise(event); }
    // The records written since the last call, compact, with "dateTime" masked.
    std::string fresh()
    {
        // The file is parsed whole on each call, so this also checks that the log is a valid JSON
        // array at that moment, in the middle of a run, not just after it is finished.
        const rapidjson::Document records = testsupport::parseJson(rig.writtenSoFar());
        EXPECT_TRUE(records.IsArray());
        std::string text;
        // When nothing was written since the last call, the loop does not run and the result is
        // "". The cases whose events leave no record rely on that.
        for (rapidjson::SizeType i = static_cast<rapidjson::SizeType>(seen); i < records.Size(); ++i) {
            // Each record gets its own buffer and writer, because a writer produces one JSON root.
            // The texts are joined without a separator, so two records read as }{ in the expected
            // strings.
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            records[i].Accept(writer);
            text += buffer.GetString();
        }
        // Reading consumes the records. A test can therefore call fresh() and drop the result to
        // forget the records of its setup.
        seen = records.Size();
        return testsupport::maskJsonStringValue(text, "dateTime");
    }
    // The same as a parsed array.
    rapidjson::Document freshRecords()
    {
        std::string text = fresh();
        // Puts back the comma that fresh() leaves out between records: }{"eventType" becomes
        // },{"eventType". This works because a record opens with either eventType or orderType; a
        // record that opened with another member would stay unseparated and break the parse below.
        text = testsupport::replaceAllText(text, "}{\"eventType\"", "},{\"eventType\"");
        text = testsupport::replaceAllText(text, "}{\"orderType\"", "},{\"orderType\"");
        return testsupport::parseJson("[" + text + "]");
    }
    // A side entity whose visibility has the given bits.
    void side(uint32_t id, std::vector<bool> bits)
    {
        // A failed ASSERT leaves this helper and not the calling test, which would then go on
        // without the side.
        ASSERT_TRUE(field.entities.createEntity(id, state::SpawnType::ScenarioStart));
        field.add<components::SideComponent>(id).visibility = std::move(bits);
    }
};

TEST(GameLogRecordsEvents, EachEventWritesTheMembersOfItsRow)
{
    // The cases share this one log and run in the listed order. The end of a move is checked right
    // after the entity entered the map from hex -1, so moving or inserting cases there can change
    // what is written.
    GameLogRecordsField f;
    struct Case {
        const char* what;
        std::function<void(GameLogRecordsField&)> raise;
        const char* records;
    };
    const Case cases[] = {
        { "a hit that is not the primary one",
            [](GameLogRecordsField& g) {
                // The last argument but one is 0 here and 1 in the primary hit below. With 0 the
                // record keeps nothing beyond its type and time, not even the ids 7 and 8.
                g.raise(scripting::EventArgsHit(EventId::Hit, 7, 8, "rifle", 0, 1, 0, 1.0f, 2.0f, 3.0f, 0, -1));
            },
            R"({"eventType":"Damaged","dateTime":"*"})" },
        { "a primary hit",
            [](GameLogRecordsField& g) {
                // The final -2 comes out as deltaStrength, and of the 0, 1, 0 after the weapon the
                // 1 comes out as flankAttack. The three floats are not written. The test adds no
                // entity 40 or 41, and the record still gives both the type "unit-static".
                g.raise(scripting::EventArgsHit(EventId::Hit, 40, 41, "rifle", 0, 1, 0, 1.0f, 2.0f, 3.0f, 1, -2));
            },
            R"({"eventType":"Damaged","dateTime":"*","attackers":[{"entityID":40,"entityType":"unit-static"}],)"
            R"("targetEntityID":41,"entityType":"unit-static","deltaStrength":-2,"weapon":"rifle",)"
            R"("flankAttack":1,"indirectFire":0})" },
        { "a miss", [](GameLogRecordsField& g) { g.raise(scripting::EventArgsUUUS(EventId::Miss, 40, 41, 1, "mg")); },
            R"({"eventType":"Damaged","dateTime":"*","attackers":[{"entityID":40,"entityType":"unit-static"}],)"
            R"("targetEntityID":41,"entityType":"unit-static","deltaStrength":0,"weapon":"mg"})" },
        { "two arguments without names",
            [](GameLogRecordsField& g) { g.raise(scripting::EventArgsUU(EventId::MoraleTest, 3, 4)); },
            R"({"eventType":"MoraleTest","dateTime":"*","":3,"":4})" },
        { "an entity entering the map",
            [](GameLogRecordsField& g) { g.raise(scripting::EventArgsUII(EventId::ChangeHexes, 40, -1, 2)); }, "" },
        { "the end of its move",
            [](GameLogRecordsField& g) { g.raise(scripting::EventArgsU(EventId::MoveCompleted, 40)); },
            R"({"eventType":"MoveCompleted","dateTime":"*","entityID":40,"x1":0.0,"y1":0.0,"z1":0.0,)"
            R"("entityType":"unit-static"})" },
        { "a move completed by nobody",
            [](GameLogRecordsField& g) { g.raise(scripting::EventArgsU(EventId::MoveCompleted, kNone)); },
            R"({"eventType":"MoveCompleted","dateTime":"*"})" },
        { "a loss without an attacker",
            [](GameLogRecordsField& g) { g.raise(scripting::EventArgsUU(EventId::EntityDestroyed, 40, kNone)); },
            R"({"eventType":"EntityDestroyed","dateTime":"*","entityID":40,"attackerEntityIDs":[4294967295]})" },
        { "a buff beyond the names from nobody",
            [](GameLogRecordsField& g) { g.raise(scripting::EventArgsUUI(EventId::BuffAdded, 40, kNone, 7)); },
            R"({"eventType":"BuffAdded","dateTime":"*","entityID":40,"entityType":"unit-static"})" },
        { "a named buff from an attacker",
            [](GameLogRecordsField& g) { g.raise(scripting::EventArgsUUI(EventId::BuffAdded, 40, 9, 4)); },
            R"({"eventType":"BuffAdded","dateTime":"*","entityID":40,"entityType":"unit-static",)"
            R"("attackerEntityIDs":[9],"buffType":"Suppressed"})" },
        { "a buff removed", [](GameLogRecordsField& g) { g.raise(scripting::EventArgsUU(EventId::BuffRemoved, 40, 6)); },
            R"({"eventType":"BuffRemoved","dateTime":"*","entityID":40,"entityType":"unit-static",)"
            R"("buffType":"Encamped"})" },
        { "a selection of nobody",
            [](GameLogRecordsField& g) { g.raise(scripting::EventArgsU(EventId::EntitySelected, kNone)); }, "" },
        { "a shot, which only feeds the firing record",
            [](GameLogRecordsField& g) { g.raise(scripting::EventArgsUUUS(EventId::Fire, 40, 41, 0, "mg")); }, "" },
        { "named arguments of three kinds",
            [](GameLogRecordsField& g) {
                // Signed arguments stay signed: the hex index is written as -1 and not as
                // 4294967295, the way an unsigned id of nobody is.
                g.raise(scripting::EventArgsIUUIII(EventId::CloseCombat, -1, 2, 3, 4, 5, 6));
                g.raise(scripting::EventArgsUUS(EventId::UnitEnteredArea, 40, 1, "north"));
            },
            R"({"eventType":"CloseCombat","dateTime":"*","hexIndex":-1,"attackerID":2,"defenderID":3,)"
            R"("attackerHits":4,"defenderHits":5,"retreat":6})"
            R"({"eventType":"UnitEnteredArea","dateTime":"*","unitID":40,"sideID":1,"areaName":"north"})" },
        { "a turn without a turn counter",
            [](GameLogRecordsField& g) {
                // No entity here has a turn counter, so the end of the turn is written without the
                // lists of unused and used units that a later test expects.
                g.raise(scripting::EventData(EventId::StartGameTurn));
                g.raise(scripting::EventData(EventId::EndTurn));
            },
            R"({"eventType":"StartGameTurn","dateTime":"*"}{"eventType":"EndTurn","dateTime":"*"})" },
    };
    // Each pass reads the log straight after its own event, so a stray record is reported against
    // the case that caused it.
    for (const Case& c : cases) {
        c.raise(f);
        EXPECT_EQ(f.fresh(), c.records) << c.what;
    }
}

// Follows one side's visibility from its bits to the text in the record, then the two ways of
// having no text: a missing component drops the member, a failed encoding writes null.
TEST(GameLogRecordsEvents, SideVisibilityIsPackedLeastSignificantBitFirstWithAZeroByteAfter)
{
    GameLogRecordsField f;
    // Nine bits: two bytes and the closing zero, four Base64 characters.
    std::vector<bool> bits(9, false);
    // Bit 0 gives the first byte 0x01 and bit 8 gives the second byte 0x01. With the closing zero
    // the bytes are 01 01 00, which split into the six-bit groups 0, 16, 4 and 0, in Base64 A, Q,
    // E and A.
    bits[0] = bits[8] = true;
    f.side(50, bits);
    f.raise(scripting::EventArgsU(EventId::FogOfWarChange, 50));
    EXPECT_EQ(f.fresh(), R"({"eventType":"FogOfWarChange","dateTime":"*","visibility":"AQEA","sideID":50})");
    // No Side component: the member is left out.
    f.raise(scripting::EventArgsU(EventId::FogOfWarChange, 51));
    EXPECT_EQ(f.fresh(), R"({"eventType":"FogOfWarChange","dateTime":"*","sideID":51})");

    // A text that cannot be made leaves a null value and a valid file.
    testsupport::LogCapture captured;
    // Entity 50 still has its nine bits from above, so the null can only come from the failed
    // encoding and not from a missing component.
    f.log().setVisibilityEncodingFails(true);
    f.raise(scripting::EventArgsU(EventId::FogOfWarChange, 50));
    EXPECT_EQ(f.fresh(), R"({"eventType":"FogOfWarChange","dateTime":"*","visibility":null,"sideID":50})");
    EXPECT_TRUE(captured.contains("Failed to base64 encode."));
}

// Raises the same two events for a unit on the ground and for one in the air and compares the
// record types they lead to.
TEST(GameLogRecordsEvents, AnAirborneUnitFliesAndAGroundUnitMoves)
{
    GameLogRecordsField f;
    f.field.unit(1, 0, 0, 4, nullptr);
    f.field.unit(2, 0, 0, 4, nullptr);
    // Unit 2 is lifted before the load and the spawn are logged, so the log meets it 5 above the
    // place where it was put. Unit 1 stays where it was.
    f.field.entities.get<components::PositionComponent>(2)->z += 5.0f;
    f.log().logScenarioLoaded(f.field.world(), "scenarios/flat/flat.scenario");
    f.raise(scripting::EventArgsUU(EventId::EntitySpawned, 2, 0));
    // Drops the records of the load and the spawn, so that the four counted below come from the
    // loop alone.
    f.fresh();
    for (uint32_t unit : { 1u, 2u }) {
        // Both units go from hex 0 to hex 1. Each pair of events gives two records, the movement
        // and then its completion, and unit 1's pair comes first.
        f.raise(scripting::EventArgsUII(EventId::ChangeHexes, unit, 0, 1));
        f.raise(scripting::EventArgsU(EventId::MoveCompleted, unit));
    }
    const rapidjson::Document records = f.freshRecords();
    const rapidjson::SizeType n = records.Size();
    ASSERT_EQ(n, 4u);
    EXPECT_STREQ(records[n - 4]["eventType"].GetString(), "Move");
    EXPECT_STREQ(records[n - 3]["eventType"].GetString(), "MoveCompleted");
    EXPECT_STREQ(records[n - 2]["eventType"].GetString(), "Flight");
    EXPECT_STREQ(records[n - 1]["eventType"].GetString(), "FlightCompleted");
    // The flight starts at the height the unit was spawned at, over the old hex's centre.
    const float spawned = f.field.entities.peek<components::PositionComponent>(2)->z;
    // Start and end have the same height, the lifted one: the flight is level from hex to hex.
    EXPECT_FLOAT_EQ(records[n - 2]["z1"].GetFloat(), spawned);
    EXPECT_FLOAT_EQ(records[n - 2]["z2"].GetFloat(), spawned);
    const staticmodel::Hex* from = f.field.world().getHex(0);
    EXPECT_FLOAT_EQ(records[n - 2]["x1"].GetFloat(), from->getPosition().x);
    EXPECT_FLOAT_EQ(records[n - 2]["y1"].GetFloat(), from->getPosition().y);
}

// Sets up four units of which one is unused, two are used in different ways and one belongs to the
// other side, and expects a single EndTurn record that sorts them.
TEST(GameLogRecordsEvents, EndTurnListsTheUnusedIdsAndWhatTheUsedUnitsDid)
{
    GameLogRecordsField f;
    ASSERT_TRUE(f.field.entities.createEntity(60, state::SpawnType::ScenarioStart));
    // Side 0 is the one whose turn ends. Unit 4, created below for side 1, must appear in neither
    // list.
    f.field.add<components::TurnCounterComponent>(60).phasingSide = 0;
    // The units are created as 3, 1, 2, 4, but the record names 1 before 3, so the lists do not
    // follow the order of creation.
    for (uint32_t id : { 3u, 1u, 2u, 4u }) {
        f.field.unit(id, id == 4 ? 1 : 0, 0, 4, "rifle");
        f.field.add<components::BehaviourTreeComponent>(id);
    }
    // Disabled orders are what set units 1 and 3 apart as used. Unit 2 keeps its component
    // untouched and ends up in unusedUnits.
    f.field.entities.get<components::BehaviourTreeComponent>(1)->ordersDisabled = true;
    f.field.add<components::MobilityComponent>(1).movedThisTurn = components::MovedThisTurn::Normal;
    f.field.entities.get<components::BehaviourTreeComponent>(3)->ordersDisabled = true;
    // Each thing a used unit did becomes a member of its own: the shot gives rangedAttacked, the
    // formation morph below gives changedFormation. Unit 3 has no "moved" member at all, rather
    // than one set to false.
    f.field.link(3).fired = true;
    f.field.add<components::MorphableComponent>(3).morphTypesDone = { components::MorphType::Formation };
    f.raise(scripting::EventData(EventId::EndTurn));
    EXPECT_EQ(f.fresh(),
        R"({"eventType":"EndTurn","dateTime":"*","unusedUnits":[2],"usedUnits":[{"entityID":1,"moved":true},)"
        R"({"entityID":3,"rangedAttacked":true,"changedFormation":true}]})");
}

TEST(GameLogRecordsOrders, OrdersNameTheirTypeAndTheirMembers)
{
    GameLogRecordsField f;
    // The position in this array is the numeric value of the order type: Move is 0, PathMove 18
    // and COUNT 19. The last entry checks 20, a value past the enumeration. A new order type needs
    // its name inserted here at the same position.
    const char* names[] = { "Move", "RangedAttack", "EndTurn", "Morph", "Charge", "Unload", "Load", "Face", "Melee",
        "AttackHex", "Join", "Unjoin", "Rally", "ForceMarchRoll", "Deployment", "Resign", "EndPhase", "Plan",
        "PathMove", "COUNT", "[Unknown OrderType]" };
    for (uint32_t type = 0; type < std::size(names); ++type)
        EXPECT_EQ(orders::orderTypeName(static_cast<orders::OrderType>(type)), names[type]) << type;

    ASSERT_TRUE(f.field.entities.createEntity(60, state::SpawnType::ScenarioStart));
    // This step comes back as stepIndex in the order records below. In the test on remote orders,
    // which has neither a turn counter nor a scenario load, the order is written without that
    // member.
    f.field.add<components::TurnCounterComponent>(60).stepIndex = 3;
    f.log().logScenarioLoaded(f.field.world(), "scenarios/flat/flat.scenario");
    f.fresh();
    // The order's entity, 13, does not reach the file: a kind without members of its own is
    // written with its side and its description.
    f.log().logOrder(testorders::FakeOrder(orders::OrderType::Rally, 13), 2, false);
    EXPECT_EQ(f.fresh(),
        R"({"orderType":"Rally","dateTime":"*","orderSide":2,"orderDescription":"Fake Rally","stepIndex":3})");
    const staticmodel::RangedWeaponSpec* rifle = f.field.weapon("rifle");
    // Of the ids passed, 10 is written as the attacker and 20 as the target, while 11 is not
    // written. The weapon is written by name, and there is no orderDescription.
    f.log().logOrder(orders::RangedAttackOrder(10, 11, 20, 0, rifle), 1, false);
    EXPECT_EQ(f.fresh(),
        R"({"orderType":"RangedAttack","dateTime":"*","orderSide":1,"attackerEntityID":10,"targetEntityID":20,)"
        R"("weapon":"rifle","stepIndex":3})");
    // The order holds the hex index 2, but the record holds a place on the map: the hex's centre
    // for x and y, and its height for z.
    f.log().logOrder(orders::MoveOrder(10, 2), 1, false);
    const rapidjson::Document move = f.freshRecords();
    const staticmodel::Hex* target = f.field.world().getHex(2);
    EXPECT_FLOAT_EQ(move[0]["x"].GetFloat(), target->getPosition().x);
    EXPECT_FLOAT_EQ(move[0]["y"].GetFloat(), target->getPosition().y);
    EXPECT_FLOAT_EQ(move[0]["z"].GetFloat(), target->getHeight());
}

TEST(GameLogRecordsOrders, RemoteOrReplayedOrdersHideTheEventsUntilTheFirstLocalOrder)
{
    GameLogRecordsField f;
    f.raise(scripting::EventData(EventId::StartGame));
    f.fresh();
    // The last argument marks the order as remote or replayed. From here until a local order,
    // neither orders, events nor attacks are written.
    f.log().logOrder(testorders::FakeOrder(orders::OrderType::Move, 10), 1, true);
    f.raise(scripting::EventArgsUU(EventId::MoraleTest, 3, 4));
    // Hidden from the file but not ignored: the record that closes the stretch gives the current
    // stage as "Over".
    f.raise(scripting::EventData(EventId::GameOver));
    // The 0.25 is written as its complement, 1 - 0.25 = 0.75, the probability of at least one
    // loss. Both this and the expected losses of 1.5 go to the defender's entry; the attacker's
    // entry has 0 for each.
    const replay::RangedAttackRecord attack { 10, 20, "rifle", 1.5f, 0.25f, "Rifle" };
    f.log().logRangedAttack(attack);
    EXPECT_EQ(f.fresh(), "");
    // The first local order writes two records: first the one that ends the hidden stretch, then
    // its own. Turn and phasing side are -1, as this test has no turn counter.
    f.log().logOrder(testorders::FakeOrder(orders::OrderType::EndTurn, 10), 1, false);
    // Must come after the order, since each order clears the mark. Set earlier, the attack would
    // be written as RangedAttack and not as OverwatchAttack.
    f.log().setOverwatch();
    f.log().logRangedAttack(attack);
    EXPECT_EQ(f.fresh(),
        R"({"eventType":"RemoteOrReplayEventsCompleted","dateTime":"*","currentStage":"Over",)"
        R"("currentTurnNumber":-1,"currentPhasingSide":-1})"
        R"({"orderType":"EndTurn","dateTime":"*","orderSide":1,"orderDescription":"Fake EndTurn"})"
        R"({"eventType":"OverwatchAttack","dateTime":"*","attackers":[{"entityID":10,"entityType":"unit-static",)"
        R"("expectedNumberOfLosses":0,"probabilityAtLeastOneLoss":0,"weapon":"rifle"}],)"
        R"("defenders":[{"entityID":20,"entityType":"unit-static","expectedNumberOfLosses":1.5,)"
        R"("probabilityAtLeastOneLoss":0.75}]})");
}

TEST(GameLogRecordsScenario, TheMapAndTheUnitsWithTheirBlueprintDetails)
{
    GameLogRecordsField f;
    f.field.unit(5, 1, 1, 4, "rifle");
    f.field.entities.get<components::QualityComponent>(5)->quality = components::TroopQuality::Veteran;
    // The unit's power is expected as 13 below, so the record does not simply repeat these 10
    // points.
    f.field.add<components::VictoryPointsComponent>(5).armyPoints = 10.0f;
    // The identifiers in both records start at "scenarios/": the leading "data/" of this path is
    // not written.
    f.log().logScenarioLoaded(f.field.world(), "data/scenarios/flat/flat.scenario");
    const rapidjson::Document records = f.freshRecords();
    // One call writes two records, the map first and the scenario second.
    ASSERT_EQ(records.Size(), 2u);
    const rapidjson::Value& map = records[0];
    EXPECT_STREQ(map["eventType"].GetString(), "MapLoaded");
    EXPECT_STREQ(map["mapIdentifier"].GetString(), "scenarios/flat/flat.json");
    ASSERT_EQ(map["hexes"].Size(), 3u);
    for (const rapidjson::Value& hex : map["hexes"].GetArray()) {
        // A hex lists its six sides even when there is nothing on them; each is then an empty
        // list.
        ASSERT_EQ(hex["sides"].Size(), 6u);
        for (const rapidjson::Value& side : hex["sides"].GetArray())
            EXPECT_EQ(side.Size(), 0u);
    }
    EXPECT_TRUE(map["deploymentAreas"].IsObject());
    const rapidjson::Value& scenario = records[1];
    EXPECT_STREQ(scenario["scenarioIdentifier"].GetString(), "scenarios/flat/flat.scenario");
    EXPECT_FALSE(scenario.HasMember("challengeID"));
    ASSERT_EQ(scenario["units"].Size(), 1u);
    const rapidjson::Value& unit = scenario["units"][0];
    EXPECT_EQ(unit["entityID"].GetUint(), 5u);
    EXPECT_EQ(unit["allegiance"].GetUint(), 1u);
    EXPECT_EQ(unit["hitPoints"].GetInt(), 4);
    EXPECT_STREQ(unit["name"].GetString(), "Unit 5");
    EXPECT_EQ(unit["power"].GetInt(), 13);
    EXPECT_STREQ(unit["quality"].GetString(), "Veteran");
}

TEST(GameLogRecordsScenario, CrossroadsLocallyAndAsANetworkGame)
{
    const std::string root = testsupport::binaryDir().string() + "/";
    // The same scenario is logged twice, and the network flag decides which members must be
    // present and which must be absent.
    for (const bool network : { false, true }) {
        // Simulation, folder and rig are built anew in each pass, so nothing from the local game
        // can show up in the network one.
        app::HeadlessSimulation headless(root);
        app::SimulationObjects& sim = headless.objects();
        testsupport::TempDir folder;
        testsupport::GameLogRig rig(sim, folder.str() + "/");
        replay::GameLog& log = rig.start();
        // Given to the log before the scenario is logged, because that record lists the players.
        log.setPlayerManager(sim.entityInfo, sim.playerManager);
        if (network) {
            ASSERT_TRUE(headless.loadText(testsupport::readFile(testsupport::fixturePath("states/network-game.json")),
                "network-game.json", "data/scenarios/crossroads/state.json", root + "data/scenarios/crossroads/",
                false));
            // The challenge is set after the state is loaded but before the scenario is logged,
            // which is when its id is written.
            auto challenge = std::make_shared<net::Challenge>();
            challenge->setId("challenge-7");
            sim.client.setCurrentChallenge(challenge);
        } else {
            ASSERT_TRUE(headless.loadFile(root + "data/scenarios/crossroads/state.json",
                "data/scenarios/crossroads/state.json", true));
        }
        ASSERT_NE(sim.getWorld(), nullptr);
        log.logScenarioLoaded(*sim.getWorld(), "data/scenarios/crossroads/state.json");
        const rapidjson::Document records = testsupport::parseJson(rig.writtenSoFar());
        // The two records are taken from the end, so whatever the start and the load wrote before
        // them does not matter.
        const rapidjson::Value& map = records[records.Size() - 2];
        const rapidjson::Value& scenario = records[records.Size() - 1];
        ASSERT_STREQ(map["eventType"].GetString(), "MapLoaded") << network;
        EXPECT_STREQ(map["mapIdentifier"].GetString(), "scenarios/crossroads/world.json");
        // Only the deployment areas, each ascending.
        const rapidjson::Value& areas = map["deploymentAreas"];
        // Without this check an empty set of areas would pass, as the loop below would test
        // nothing.
        ASSERT_GT(areas.MemberCount(), 0u);
        for (const auto& area : areas.GetObject()) {
            // Searching backwards from position 0 can match at the very start alone, so this is a
            // test for the prefix "deploy".
            EXPECT_EQ(std::string(area.name.GetString()).rfind("deploy", 0), 0u) << area.name.GetString();
            for (rapidjson::SizeType i = 1; i < area.value.Size(); ++i)
                EXPECT_LT(area.value[i - 1].GetInt(), area.value[i].GetInt());
        }
        ASSERT_STREQ(scenario["eventType"].GetString(), "ScenarioLoaded");
        EXPECT_EQ(scenario.HasMember("challengeID"), network);
        ASSERT_TRUE(scenario.HasMember("players"));
        ASSERT_EQ(scenario["players"].Size(), 2u);
        for (const rapidjson::Value& player : scenario["players"].GetArray()) {
            // A local player is described by whether the computer controls it, a network player by
            // its names. Comparing with the flag checks presence in one game and absence in the
            // other.
            EXPECT_EQ(player.HasMember("controlledByAI"), !network);
            EXPECT_EQ(player.HasMember("username"), network);
            EXPECT_EQ(player.HasMember("displayname"), network);
            EXPECT_TRUE(player.HasMember("sideCode"));
        }
        if (network) {
            EXPECT_STREQ(scenario["challengeID"].GetString(), "challenge-7");
            EXPECT_STREQ(scenario["players"][1]["username"].GetString(), "bob");
        }
        // Every unit a player can select is listed, in either game.
        EXPECT_GT(scenario["units"].Size(), 0u);
        EXPECT_EQ(scenario["fogOfWar"].Size(), 2u);
    }
}

TEST(GameLogRecordsDirect, DirectRecordsWriteTheirMembers)
{
    GameLogRecordsField f;
    // Scores and resignations are paired by index. There are two scores and three flags, and the
    // record has two sides: 10.5 with false and 3.0 with true.
    f.log().logSendingTurn(1, 4, -1, false, 2, { 10.5f, 3.0f }, { false, true, false });
    // This text leaves no record; the next one, sent the same way, does.
    f.log().logNotificationToAllPlayers("clearLog");
    f.log().logNotificationToAllPlayers("Reinforcements");
    f.log().logNotificationToPlayer(1, "Hold");
    f.log().logTriggerEndedGame("timeUp");
    // An entity without an objective gives nothing.
    f.log().logObjectiveStateChange(40, std::nullopt, "Take the bridge", "Attained");
    ASSERT_TRUE(f.field.entities.createEntity(41, state::SpawnType::ScenarioStart));
    f.field.add<components::ObjectiveComponent>(41).text = "Take the bridge";
    // The optional side holds 0, which is a side and not an absence, so it is written as
    // objectiveSide 0.
    f.log().logObjectiveStateChange(41, 0u, "Take the bridge", "Attained");
    EXPECT_EQ(f.fresh(),
        R"({"eventType":"SendingTurn","dateTime":"*","turnNumber":4,"phasingPlayerSideIndex":1,)"
        R"("previousGameStage":"Pregame","previousTurnNumber":-1,"previousPhasingPlayerSideIndex":-1,)"
        R"("winningPlayerSideIndex":-1,"draw":false,"stepIndex":2,"sides":[{"score":10.5,"resigned":false},)"
        R"({"score":3.0,"resigned":true}]})"
        R"({"eventType":"NotificationToAllPlayers","dateTime":"*","text":"Reinforcements"})"
        R"({"eventType":"NotificationToPlayer","dateTime":"*","side":1,"text":"Hold"})"
        R"({"eventType":"TriggerEndedGame","dateTime":"*","triggerName":"timeUp"})"
        R"({"eventType":"ObjectiveStateChange","dateTime":"*","objectiveID":41,"objectiveSide":0,)"
        R"("objectiveText":"Take the bridge","newState":"Attained"})");
}

TEST(GameLogRecordsDirect, ADeployedForceListsTheTakenLeafGroupsWithTheirUnits)
{
    // The spec pointer below comes from the catalogue, which is declared first and so is destroyed
    // after the choice made from it.
    testsupport::ArmyCatalogue catalogue;
    const armies::ArmySpec* reserve = catalogue.fixtureSpec("spec-reserve-and-last-or-next.json", "test/reserve");
    ASSERT_NE(reserve, nullptr);
    // A taken as reserve (2), C left out (0), B taken (1).
    const armies::ArmySpecChoice choice(*reserve, "army", 100, nullptr);
    // The state decides what the record says of a group: 2 lists A with reserve true, 1 lists B
    // with reserve false, and 0 leaves C out. If the fixture's starting choice changed, these
    // checks would fail before the long text comparison does.
    ASSERT_EQ(choice.getState(0), 2);
    ASSERT_EQ(choice.getState(1), 0);
    GameLogRecordsField f;
    f.log().logDeployForce(1, choice);
    EXPECT_EQ(f.fresh(),
        R"({"eventType":"DeployForce","dateTime":"*","side":1,"force":{"spec":"test/reserve","maxPointsSize":100,)"
        R"("parts":[{"points":5,"name":"A","reserve":true,"units":[{"truck":1}]},)"
        R"({"points":7,"name":"B","reserve":false,"units":[{"truck":1}]}]}})");
}

} // namespace

namespace
{

// The masked text of the log a seeded computer-against-computer run of crossroads leaves.
std::string gameLogOfSeededRun()
{
    // The run gets a data folder of its own, so it leaves the user's logs alone and the search
    // below finds no log of another run. The folder vanishes when the function returns, so the
    // text has to be read before that.
    testsupport::TempDir home;
    std::string output;
    // Both sides are played by the computer with a fixed seed, so nobody has to act and the course
    // of the game can repeat. The frame count bounds a game that would not end.
    const int status = testsupport::runCommand("XDG_DATA_HOME='" + home.str() + "' '"
            + (testsupport::binaryDir() / "tessel").string()
            + "' --headless --startlocal scenarios/crossroads --ai-sides 0,1 --seed 7 --frames 100000 "
              ">/dev/null 2>&1",
        &output);
    // EXPECT and not ASSERT, here and below: a failing ASSERT returns without a value, which does
    // not compile in a function that returns a string.
    EXPECT_EQ(status, 0);
    std::vector<std::string> logs;
    for (const auto& entry : std::filesystem::directory_iterator(home.path() / "tessel"))
        if (entry.path().filename().string().starts_with("gamelog-"))
            logs.push_back(entry.path().string());
    EXPECT_EQ(logs.size(), 1u);
    // Keeps logs[0] from being read when there is none. The empty text returned then fails in the
    // calling test, which needs an array.
    if (logs.size() != 1)
        return "";
    // The times differ from run to run, so they are masked to let two logs be compared as plain
    // text.
    return testsupport::maskJsonStringValue(testsupport::GameLogRig::gunzip(logs[0]), "dateTime");
}

} // namespace

// Plays the whole game twice in separate processes. The first log is checked for being one array
// with the expected kinds of record, the second just for being the same text.
TEST(GameLogRecordsWholeGame, TwoSeededComputerGamesLeaveOneValidArrayEachAndEqualLogs)
{
    const std::string first = gameLogOfSeededRun();
    const rapidjson::Document records = testsupport::parseJson(first);
    ASSERT_TRUE(records.IsArray());
    // Order records have no eventType, so they are collected under their orderType.
    std::set<std::string> types;
    for (const rapidjson::Value& record : records.GetArray())
        types.insert(record.HasMember("eventType") ? record["eventType"].GetString() : record["orderType"].GetString());
    // GameOver and EngineExit show that the game was played to its end and the log finished, and
    // that the run was not cut off by its frame limit.
    for (const char* type : { "MapLoaded", "ScenarioLoaded", "StartGame", "Move", "EndTurn", "Damaged",
             "RandomValues", "GameOver", "EngineExit" })
        EXPECT_TRUE(types.count(type)) << type;
    // Compares order, members and numbers of every record at once, so anything in the log that
    // varies between runs with the same seed fails here, apart from the masked times.
    EXPECT_EQ(gameLogOfSeededRun(), first);
}
