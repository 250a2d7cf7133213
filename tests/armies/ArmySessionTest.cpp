// The army session over the sample mod, driven through the game session as the game
// drives it: the sides' nations from the chosen armies or a force-builder challenge,
// deployment of saved armies, computer armies, challenge forces and campaign rosters,
// and the campaign history from a won scenario to the next one, its restart and saves.
#include "net/ArmySession.h"

#include "app/HeadlessSimulation.h"
#include "armies/ArmyHistory.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/RecentArmySaves.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/CoreForceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/LaunchOptionsParser.h"
#include "core/SavedGamePaths.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "net/Challenge.h"
#include "net/ChallengeCache.h"
#include "net/Client.h"
#include "net/PlayerContent.h"
#include "state/EntityManager.h"
#include "staticmodel/SideSpec.h"
#include "support/HttpTestRig.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/InternedString.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

// The folder in a path decides how the tests use it. Farmland lies outside the campaigns folder,
// so a game there has no campaign side and no history to draw on. Day 1 and day 2 share the folder
// breakout and therefore one history, while basics belongs to training, which makes it the
// scenario of another campaign.
const std::string kSessionFarmland = "data/data-packs/basic/scenarios/meeting-engagement/farmland/state.json";
const std::string kSessionDay1 = "data/campaigns/breakout/day1/state.json";
const std::string kSessionDay2 = "data/campaigns/breakout/day2/state.json";
const std::string kSessionBasics = "data/campaigns/training/basics/state.json";

// One unit as the campaign left it: blueprint, hit points, place.
struct SessionUnit {
    std::string blueprint;
    int32_t hitPoints = 0;
    std::string place;
    // Compares all three fields, so whole vectors of units can be held against an expected list,
    // order included.
    bool operator==(const SessionUnit&) const = default;
};

// Lets a failed comparison print its units readably, for example rifle-squad/3/core-north. It
// stands in the same namespace as SessionUnit because GoogleTest finds it by argument-dependent
// lookup.
std::ostream& operator<<(std::ostream& out, const SessionUnit& unit)
{
    return out << unit.blueprint << "/" << unit.hitPoints << "/" << unit.place;
}

// The sample mod's graph driven through its game session, with an empty Library.
class ArmySessionGame
{
public:
    ArmySessionGame()
    {
        // Both folders are on disk and outlive the object. A history left by an earlier test would
        // otherwise be picked up, since day 2 falls back on autosave.json when its own save name
        // leads to no file.
        std::filesystem::remove_all(core::getCampaignsDirectory());
        std::filesystem::remove_all(core::getSavedGamesDirectory());
        // The die, the computer's army chooser and the deployer each draw random numbers of their
        // own, so all three need a fixed seed before the first start. With one left out, two runs
        // could differ and the test that compares their written states would not hold.
        sim.die.setFixedSeed(7);
        sim.aiArmyChooser.setSeed(7);
        sim.deployer.setSeed(7);
    }
    // The body runs before the members are destroyed, so the session is unloaded while headless
    // still owns the objects that sim refers to.
    ~ArmySessionGame() { sim.session.unload(); }

    bool start(const std::string& path, const state::NewGameSetup& setup = {})
    {
        bool started = false;
        // The callback writes to a local by reference and the value is read as soon as startGame
        // returns, so the answer has to come within the call. A callback that has not run by then
        // counts as a failed start.
        sim.session.startGame(path, "", setup, [&started](bool ok) { started = ok; });
        return started;
    }
    // The state's computer sides are the computer's, side 0 the local player's.
    bool startAsSideZero(const std::string& path)
    {
        state::NewGameSetup setup;
        // Pairs of side and level: both sides play at 1, the level the campaign tests call
        // Standard, at which a hurt survivor regains one hit point. Casual is 0 and restores units
        // fully.
        setup.difficulties = { { 0, 1 }, { 1, 1 } };
        setup.aiSides = { 1 };
        return start(path, setup);
    }

    const staticmodel::SideSpec* nation(uint32_t side) const
    {
        // The side's number doubles as the id of the entity that holds its SideComponent. A side
        // the scenario lacks has no such component and gives null.
        const auto* component = sim.entityManager.peek<components::SideComponent>(side);
        return component ? component->sideSpec : nullptr;
    }
    std::string nationCode(uint32_t side) const
    {
        const staticmodel::SideSpec* spec = nation(side);
        // A side without a nation gives an empty string, so a test fails on a readable comparison
        // instead of following a null pointer.
        return spec ? spec->getCode() : "";
    }

    // A saved army of the player with the specification's default selection.
    void saveArmy(const std::string& code, const std::string& name)
    {
        const armies::ArmySpec* spec = sim.armySpecList.getSpec(code);
        // An ASSERT leaves only this helper, not the test that called it. The test then goes on
        // without the army and fails again where it expects that army's nation or units.
        ASSERT_NE(spec, nullptr) << code;
        armies::ArmySpecChoice army(*spec, name, 400, &sim.playerContent);
        ASSERT_TRUE(army.save()) << name;
    }

    // The side's units under automatic ids (the scenario's own have ids of their own), in id order.
    std::vector<uint32_t> unitsOf(uint32_t side) const
    {
        std::vector<uint32_t> units;
        // Allegiance alone does not make a unit on the map, so an entity also needs a blueprint
        // and a position. The lower bound on the id keeps out the scenario's own units; what
        // remains was added after loading, which is how the tests recognise a deployed army.
        for (const auto& [id, component] :
            sim.entityManager.getComponents(components::ComponentType::Allegiance))
            if (static_cast<const components::AllegianceComponent*>(component.get())->side == side
                && sim.entityManager.getBlueprint(id)
                && sim.entityManager.peek<components::PositionComponent>(id) && id >= state::kFirstNormalId)
                units.push_back(id);
        return units;
    }

    // The core-force units on the map: blueprint, hit points, place.
    std::vector<SessionUnit> coreForce() const
    {
        std::vector<SessionUnit> units;
        for (const auto& [id, component] :
            sim.entityManager.getComponents(components::ComponentType::CoreForce)) {
            const auto* force = static_cast<const components::CoreForceComponent*>(component.get());
            // A unit without a HitPoints component, such as the truck, is listed with 0. That
            // differs from a roster, where the same truck is recorded with 1, so the two lists
            // cannot be compared directly for such units.
            const auto* hitPoints = sim.entityManager.peek<components::HitPointsComponent>(id);
            units.push_back(
                { sim.entityManager.getBlueprint(id)->getName(), hitPoints ? hitPoints->current : 0,
                    force->name ? t2d::utils::internedCString(force->name) : "" });
        }
        return units;
    }

    // The game's end with the side as the winner.
    void win(uint32_t side)
    {
        for (const auto& [id, component] :
            sim.entityManager.getComponents(components::ComponentType::TurnCounter)) {
            // Uses get because the counter is written to; elsewhere in this class peek serves for
            // reading only. Stage and winner are set together so that the finished game also says
            // who won it.
            auto* counter = sim.entityManager.get<components::TurnCounterComponent>(id);
            counter->stage = components::TurnCounterStage::Over;
            counter->winner = side;
        }
    }
    // What the end-of-game window does when the local side won.
    void recordLocalSurvivors()
    {
        // Call this before the session is unloaded: the units are taken from the map as it stands,
        // and the scenario path under which they are filed comes from the running session.
        sim.armySession.recordSurvivors(
            armies::collectSurvivors(sim.entityManager, sim.playerManager.getLocalPlayerId()),
            sim.session.getScenarioPath());
    }

    app::HeadlessSimulation headless { testsupport::binaryDir().string() + "/" };
    // Has to stay below headless, because members are initialised in the order of declaration and
    // this reference is bound to an object that headless owns.
    app::SimulationObjects& sim = headless.objects();
};

std::vector<SessionUnit> historyUnits(const armies::ArmyHistory& history, const std::string& scenario)
{
    std::vector<SessionUnit> units;
    // A scenario that was never recorded and one recorded with an empty roster both give an empty
    // list. A test that must tell them apart has to ask the history itself.
    if (const armies::UnitRoster* roster = history.find(scenario))
        for (const armies::RosterEntry& entry : roster->getEntries())
            units.push_back({ entry.blueprint->getName(), entry.hitPoints,
                entry.place ? t2d::utils::internedCString(entry.place) : "" });
    return units;
}

// A force-builder challenge between ann (slot 0) and bob (slot 1) with the settings of the
// fixture (complete: slot 0 blue infantry, slot 1 red armour), or none. Ann plays farmland's
// red side 1 and bob its blue side 0, so that every nation the challenge gives shows.
std::shared_ptr<net::Challenge> sessionChallenge(
    armies::ArmySpecList& specs, const char* fixture = "complete")
{
    auto challenge = std::make_shared<net::Challenge>();
    challenge->setId("fb-1");
    // The position in this list is the slot and the number is the side played. Ann is first and
    // plays side 1, so the force of slot 0 goes to side 1 and that of slot 1 to side 0.
    challenge->setParticipants({ { "ann", 1, false }, { "bob", 0, false } });
    // With a null fixture the challenge has participants but no force-builder settings. The
    // outcome of the read is not checked here, because some fixtures hold a force that is refused
    // and the tests look at what follows from that.
    if (fixture) {
        rapidjson::Document settings;
        settings.Parse(testsupport::readFile(
            testsupport::fixturePath(std::string("net/fbChallenge-") + fixture + ".json"))
                           .c_str());
        challenge->readForceBuilderChallenge(settings, specs);
    }
    return challenge;
}

TEST(ArmySessionNations, ChoicesGiveEachSideTheNationOfItsArmy)
{
    ArmySessionGame g;
    g.saveArmy("ww2/red-armour", "Red tanks");
    struct Case {
        const char* what;
        std::vector<armies::PlayerChoice> choices;
        std::string side0;
        std::string side1;
        std::vector<std::string> warnings;
    };
    // Entry n of the list belongs to side n; its first string names a saved army, its second a
    // specification for the computer. Farmland's own nations are blue for side 0 and red for side
    // 1. With the saved army Gone missing, side 0 stays blue while side 1 turns from red to blue,
    // so one failed entry does not hold up the next.
    for (const Case& c : {
             Case { "a saved army and a computer specification",
                 { { "Red tanks", "", 0 }, { "", "ww2/blue-infantry", 200 } }, "red", "blue", {} },
             // A side without an army keeps the scenario's nation.
             Case { "one army", { { "", "ww2/blue-infantry", 200 } }, "blue", "red", {} },
             Case { "a missing saved army", { { "Gone", "", 0 }, { "", "ww2/blue-infantry", 200 } }, "blue",
                 "blue", {} },
             Case { "no list", {}, "blue", "red", {} },
         }) {
        // Set anew for each case, since a start uses the list up.
        g.sim.armySession.setNextArmySpecChoice(c.choices);
        ASSERT_TRUE(g.start(kSessionFarmland)) << c.what;
        EXPECT_EQ(g.nationCode(0), c.side0) << c.what;
        EXPECT_EQ(g.nationCode(1), c.side1) << c.what;
        g.sim.session.unload();
    }
}

TEST(ArmySessionNations, AChallengeGivesTheLocalSlotItsOwnForcesNation)
{
    struct Case {
        const char* what;
        const char* user;
        const char* fixture;
        std::string side0;
        std::string side1;
        const char* warning;
    };
    // When all is well the sides swap nations: bob's red force goes to side 0, ann's blue one to
    // side 1. A refused force leaves its side as the scenario has it. Without bob's, side 0 stays
    // blue and side 1 becomes blue; without ann's, side 0 becomes red and side 1 stays red.
    for (const Case& c : {
             Case { "ann plays slot 0", "ann", "complete", "red", "blue", "" },
             Case { "bob plays slot 1", "bob", "complete", "red", "blue", "" },
             // Without the local force, the opponent's still gives its side the nation.
             Case { "a stranger", "carl", "complete", "red", "blue",
                 "ArmySession: Local user not a participant" },
             Case { "no settings", "ann", nullptr, "blue", "red",
                 "ArmySession: Have Challenge but no ForceBuilderChallenge" },
             Case { "bob's force refused", "ann", "slot-1-of-another-nation", "blue", "blue", "" },
             Case { "ann's force refused", "ann", "unknown-spec-in-slot-0", "red", "red",
                 "ArmySession: Local participant with no army choice" },
         }) {
        // A new game for each case, because the session holds on to a challenge after the start
        // and the user name would stay set as well.
        ArmySessionGame g;
        g.sim.client.setUserName(c.user);
        g.sim.armySession.setNextArmySpecChoice({}, sessionChallenge(g.sim.armySpecList, c.fixture));
        // Begins after the challenge has been read, so only messages from the start itself can
        // satisfy the check below.
        testsupport::LogCapture log;
        ASSERT_TRUE(g.start(kSessionFarmland)) << c.what;
        EXPECT_EQ(g.nationCode(0), c.side0) << c.what;
        EXPECT_EQ(g.nationCode(1), c.side1) << c.what;
        // An empty warning means that nothing is checked, not that the log has to be empty.
        if (*c.warning) {
            EXPECT_TRUE(log.contains(c.warning)) << c.what;
        }
    }
}

TEST(ArmySessionNations, ChallengeNationsReplaceTheScenariosAndNoLaterGameKeepsThem)
{
    ArmySessionGame g;
    g.sim.client.setUserName("ann");
    // Set once for two starts. Unlike a list of armies, a challenge is not used up by the start;
    // it stays until the next call of setNextArmySpecChoice, and the empty call further down is
    // what ends it.
    g.sim.armySession.setNextArmySpecChoice({}, sessionChallenge(g.sim.armySpecList));
    ASSERT_TRUE(g.start(kSessionFarmland));
    // ann's slot 0 force (blue) for her side 1; bob's slot 1 force (red) for side 0.
    EXPECT_EQ(g.nationCode(1), "blue");
    EXPECT_EQ(g.nationCode(0), "red");
    g.sim.session.unload();
    // A saved game of the challenge loaded later gets the nations again.
    ASSERT_TRUE(g.start(kSessionFarmland));
    EXPECT_EQ(g.nationCode(0), "red");
    g.sim.session.unload();

    // A normal game afterwards, as the windows start one, changes no nation.
    g.sim.armySession.setNextArmySpecChoice({});
    ASSERT_TRUE(g.start(kSessionFarmland));
    EXPECT_EQ(g.nationCode(0), "blue");
    EXPECT_EQ(g.nationCode(1), "red");
    g.sim.session.unload();

    // And after a single-player force-builder game the list is used up.
    g.saveArmy("ww2/red-armour", "Red tanks");
    g.sim.armySession.setNextArmySpecChoice({ { "Red tanks", "", 0 } });
    ASSERT_TRUE(g.start(kSessionFarmland));
    EXPECT_EQ(g.nationCode(0), "red");
    g.sim.session.unload();
    // No choice is set before this start. Had the list survived the previous game, side 0 would be
    // red again instead of farmland's blue.
    ASSERT_TRUE(g.start(kSessionFarmland));
    EXPECT_EQ(g.nationCode(0), "blue");
}

TEST(ArmySessionDeployment, ChoicesDeployTheirSidesAndSayWhatFailed)
{
    struct Case {
        const char* what;
        std::vector<armies::PlayerChoice> choices;
        bool side0;
        bool side1;
        std::vector<std::string> lines;
        bool deployed;
    };
    // One deployed side is enough for the deployer to report the armies as deployed, as the second
    // case shows; only when every entry fails does it report false. The last case has three
    // entries for a scenario with sides 0 and 1, so its valid army at index 2 finds no side and is
    // not deployed.
    for (const Case& c : {
             Case { "saved army and computer", { { "Blue one", "", 0 }, { "", "ww2/red-armour", 200 } }, true,
                 true,
                 { "Deploying human player army \"Blue one\" (\"ww2/blue-infantry\"), side 0",
                     "Deploying AI side army \"Temporary AI choice\" (\"ww2/red-armour\"), side 1" },
                 true },
             Case { "side 1 without an army", { { "Blue one", "", 0 }, { "", "", 0 } }, true, false,
                 { "ArmySession: No human or AI choice for side 1" }, true },
             Case { "every saved army missing", { { "Gone", "", 0 }, { "Lost", "", 0 } }, false, false,
                 { "ArmySession: Can't find human choice 'Gone', side 0",
                     "ArmySession: Can't find human choice 'Lost', side 1" },
                 false },
             Case { "an unknown specification and a side the scenario lacks",
                 { { "", "ww2/nothing", 100 }, { "", "", 0 }, { "Blue one", "", 0 } }, false, false,
                 { "ArmySession: No AI army spec 'ww2/nothing', side 0", "ArmySession: No such side 2" },
                 false },
         }) {
        ArmySessionGame g;
        g.saveArmy("ww2/blue-infantry", "Blue one");
        g.sim.armySession.setNextArmySpecChoice(c.choices);
        testsupport::LogCapture log;
        ASSERT_TRUE(g.start(kSessionFarmland)) << c.what;
        // Farmland has units of its own, but unitsOf leaves them out, so a list that is not empty
        // means that an army arrived for the side.
        EXPECT_EQ(!g.unitsOf(0).empty(), c.side0) << c.what;
        EXPECT_EQ(!g.unitsOf(1).empty(), c.side1) << c.what;
        for (const std::string& line : c.lines)
            EXPECT_TRUE(log.contains(line)) << c.what << ": " << line;
        EXPECT_EQ(g.sim.deployer.areArmiesDeployed(), c.deployed) << c.what;
        // The list is used up by the start.
        EXPECT_TRUE(g.sim.armySession.getPendingArmyChoices().empty()) << c.what;
    }
}

TEST(ArmySessionDeployment, AChallengeDeploysBothUploadedForces)
{
    ArmySessionGame g;
    g.sim.client.setUserName("ann");
    // Ann's side in the challenge is 1, so the local player has to be side 1 for her force to
    // count as the one on the UI side and bob's as the opponent's.
    g.sim.playerManager.setLocalPlayerId(1);
    g.sim.armySession.setNextArmySpecChoice({}, sessionChallenge(g.sim.armySpecList));
    testsupport::LogCapture log;
    ASSERT_TRUE(g.start(kSessionFarmland));
    EXPECT_TRUE(log.contains(
        "Force Builder Multiplayer: Deploying UI side army \"Remote Choice\" (\"ww2/blue-infantry\")"));
    EXPECT_TRUE(log.contains("Force Builder Multiplayer: Deploying network opponent side army \"Remote "
                             "Choice\" (\"ww2/red-armour\")"));
    EXPECT_FALSE(g.unitsOf(0).empty());
    EXPECT_FALSE(g.unitsOf(1).empty());
    EXPECT_TRUE(g.sim.deployer.areArmiesDeployed());
    g.sim.session.unload();

    // Only the opponent's force arrived: it still comes.
    g.sim.playerManager.setLocalPlayerId(1);
    // In this fixture the force of slot 0, ann's, is refused. Her side 1 therefore stays without
    // units, while bob's force from slot 1 still reaches side 0.
    g.sim.armySession.setNextArmySpecChoice(
        {}, sessionChallenge(g.sim.armySpecList, "unknown-spec-in-slot-0"));
    // A capture of its own, so that the messages of the first game cannot satisfy the checks on
    // this one.
    testsupport::LogCapture partLog;
    ASSERT_TRUE(g.start(kSessionFarmland));
    EXPECT_TRUE(partLog.contains("ArmySession: Have a local player fb participant but its Choice is null"));
    EXPECT_FALSE(g.unitsOf(0).empty());
    EXPECT_TRUE(g.unitsOf(1).empty());
    g.sim.session.unload();

    // Nothing to deploy: the deployer hears so.
    g.sim.armySession.setNextArmySpecChoice({}, sessionChallenge(g.sim.armySpecList, nullptr));
    testsupport::LogCapture noneLog;
    ASSERT_TRUE(g.start(kSessionFarmland));
    EXPECT_TRUE(noneLog.contains("ArmySession: Have a Challenge but no FBChallenge"));
    // The first game in this test ended with true, so false here also shows that the answer does
    // not carry over from one game to the next.
    EXPECT_FALSE(g.sim.deployer.areArmiesDeployed());
}

TEST(ArmySessionDeployment, AListWithAChallengeKeepsTheListOnly)
{
    ArmySessionGame g;
    g.sim.client.setUserName("ann");
    g.saveArmy("ww2/red-armour", "Red tanks");
    testsupport::LogCapture log;
    g.sim.armySession.setNextArmySpecChoice({ { "Red tanks", "", 0 } }, sessionChallenge(g.sim.armySpecList));
    EXPECT_TRUE(log.contains(
        "ArmySession: Have both singleplayer and multiplayer information in setNextArmySpecChoice"));
    EXPECT_EQ(g.sim.armySession.getChallenge(), nullptr);
    ASSERT_TRUE(g.start(kSessionFarmland));
    // The list's army for side 0 and its nation; applied slot by slot as for the challenge,
    // the list's first entry would have gone to ann's side 1.
    EXPECT_EQ(g.nationCode(0), "red");
    // This is the side that tells list and challenge apart. Red is farmland's own nation for side
    // 1, whereas the challenge would have made it blue; side 0 would be red under either of them.
    EXPECT_EQ(g.nationCode(1), "red");
    EXPECT_TRUE(log.contains("Deploying human player army \"Red tanks\" (\"ww2/red-armour\"), side 0"));
    EXPECT_FALSE(log.contains("Force Builder Multiplayer"));
    EXPECT_TRUE(g.unitsOf(1).empty());
}

TEST(ArmySessionDeployment, TheSameSeedDeploysTheSameArmies)
{
    std::vector<std::string> states;
    for (int run = 0; run < 2; ++run) {
        // A new object in each run, so the seeds are set afresh. A second start in the same object
        // would go on from wherever the random numbers had got to.
        ArmySessionGame g;
        g.saveArmy("ww2/blue-infantry", "Blue one");
        g.sim.armySession.setNextArmySpecChoice({ { "Blue one", "", 0 }, { "", "ww2/red-armour", 300 } });
        ASSERT_TRUE(g.start(kSessionFarmland));
        // Without these two checks the comparison at the end would also pass if neither run had
        // deployed anything.
        EXPECT_FALSE(g.unitsOf(0).empty());
        EXPECT_FALSE(g.unitsOf(1).empty());
        states.push_back(g.sim.stateWriter.writeText(kSessionFarmland, "world.json", "main.script"));
    }
    EXPECT_EQ(states[0], states[1]);
}

TEST(ArmySessionCampaign, SurvivorsOfDayOneComeBackOnDayTwo)
{
    ArmySessionGame g;
    auto core = std::make_unique<armies::UnitRoster>();
    for (const char* blueprint : { "rifle-squad", "medium-tank", "truck" })
        core->append({ g.sim.blueprintManager.get(blueprint, false),
            std::string(blueprint) == "rifle-squad" ? 4 : 1, t2d::utils::internString("core-centre") });
    g.sim.armySession.setNextFixedArmies(std::move(core), nullptr, "");
    ASSERT_TRUE(g.startAsSideZero(kSessionDay1));
    const std::vector<SessionUnit> deployed = g.coreForce();
    ASSERT_EQ(deployed.size(), 3u) << "a core roster deploys without a support roster";
    // The game autosaves as it goes; the squad is hurt, then the day is won.
    g.sim.armySession.gameSaved(core::getAutosaveFileName(), true);
    // The squad drops from 4 hit points to 2. The change has to come before the survivors are
    // recorded, since the roster takes the hit points as they are at that moment.
    for (const auto& [id, component] :
        g.sim.entityManager.getComponents(components::ComponentType::CoreForce))
        if (g.sim.entityManager.getBlueprint(id)->getName() == "rifle-squad")
            g.sim.entityManager.get<components::HitPointsComponent>(id)->current = 2;
    g.win(0);
    g.recordLocalSurvivors();
    ASSERT_TRUE(core::campaignSaveExists("autosave.json"));
    const armies::ArmyHistory written(core::getCampaignSavePath("autosave.json"), g.sim.blueprintManager);
    const std::vector<SessionUnit> survivors = historyUnits(written, kSessionDay1);
    ASSERT_EQ(survivors.size(), 3u);
    // The squad is expected first because survivors are listed by id and it was the first entry of
    // the deployed roster.
    EXPECT_EQ(survivors[0].hitPoints, 2);
    // The recent saves are kept by campaign folder, written without the leading data/ and with a
    // closing slash.
    EXPECT_EQ(g.sim.recentArmySaves.getSaveName("campaigns/breakout/"), "autosave.json");
    g.sim.session.unload();

    // Day 2 at Casual: the survivors at their places, at full strength.
    state::NewGameSetup casual;
    casual.difficulties = { { 0, 0 }, { 1, 0 } };
    casual.aiSides = { 1 };
    // Nothing was set for this start, so the units can only come from what the history holds for
    // day 1.
    ASSERT_TRUE(g.start(kSessionDay2, casual));
    std::vector<SessionUnit> day2 = g.coreForce();
    ASSERT_EQ(day2.size(), 3u);
    for (const SessionUnit& unit : day2) {
        EXPECT_EQ(unit.place, "core-centre");
        const components::Blueprint* blueprint = g.sim.blueprintManager.get(unit.blueprint, false);
        ASSERT_NE(blueprint, nullptr) << unit.blueprint;
        // The truck has no hit points to restore.
        if (const auto* full = static_cast<const components::HitPointsComponent*>(
                blueprint->getComponent(components::ComponentType::HitPoints))) {
            // Compared with the blueprint's full value instead of a fixed number. The squad was
            // recorded with 2, so this fails if Casual does not restore it.
            EXPECT_EQ(unit.hitPoints, full->full) << unit.blueprint;
        }
    }

    // Day 2 started once more with no forces handed over (a restart through the script's
    // startGame): the survivors come again, a core force without a support force.
    g.sim.session.unload();
    ASSERT_TRUE(g.start(kSessionDay2, casual));
    EXPECT_EQ(g.coreForce(), day2);
}

TEST(ArmySessionCampaign, DayTwoReadsTheAutosavesHistoryWhenThePreviousSaveNamesNoFile)
{
    ArmySessionGame g;
    armies::ArmyHistory history;
    armies::UnitRoster roster;
    roster.append(
        { g.sim.blueprintManager.get("rifle-squad", false), 2, t2d::utils::internString("core-north") });
    history.set(kSessionDay1, roster);
    // This is the only history on disk, as the constructor emptied the folder. Neither name tried
    // below leads to it, so a squad on the map proves the fallback to the autosave.
    ASSERT_TRUE(history.save(core::getCampaignSavePath("autosave.json")));
    for (const char* previous : { "", "never-saved.json" }) {
        // For the empty case the setter is not called at all, which leaves the session as it is
        // before any game has been saved or loaded.
        if (*previous)
            g.sim.armySession.setHistorySaveName(previous);
        ASSERT_TRUE(g.startAsSideZero(kSessionDay2)) << previous;
        // At Standard a hurt unit comes back with a hit point more.
        EXPECT_EQ(g.coreForce(), (std::vector<SessionUnit> { { "rifle-squad", 3, "core-north" } }))
            << previous;
        g.sim.session.unload();
    }
}

TEST(ArmySessionCampaign, SurvivorsOfAnotherCampaignDropTheHeldHistory)
{
    ArmySessionGame g;
    armies::UnitRoster day1;
    day1.append(
        { g.sim.blueprintManager.get("rifle-squad", false), 3, t2d::utils::internString("core-north") });
    // Supplies the file name first; the calls of recordSurvivors that follow write the history to
    // breakout.json.
    g.sim.armySession.gameSaved("breakout.json", true);
    g.sim.armySession.recordSurvivors(day1, kSessionDay1);
    ASSERT_NE(g.sim.armySession.getHistory(), nullptr);
    EXPECT_EQ(g.sim.armySession.getHistory()->getScenarioCount(), 1u);
    // Another scenario of the same campaign joins the history ...
    g.sim.armySession.recordSurvivors(day1, kSessionDay2);
    EXPECT_EQ(g.sim.armySession.getHistory()->getScenarioCount(), 2u);
    // ... one of another campaign starts a new one.
    g.sim.armySession.recordSurvivors(day1, kSessionBasics);
    // One, not three: both breakout scenarios are gone and only the new one is held.
    EXPECT_EQ(g.sim.armySession.getHistory()->getScenarioCount(), 1u);
    EXPECT_NE(g.sim.armySession.getHistory()->find(kSessionBasics), nullptr);
    const armies::ArmyHistory written(core::getCampaignSavePath("breakout.json"), g.sim.blueprintManager);
    // The first scenario is the first in key order, and breakout sorts before training. Had either
    // breakout day been left in the file, it would be returned here instead of basics.
    EXPECT_EQ(written.getFirstScenario(), kSessionBasics);
}

TEST(ArmySessionCampaign, AManualSaveWritesTheHistoryBesideIt)
{
    ArmySessionGame g;
    armies::UnitRoster day1;
    day1.append(
        { g.sim.blueprintManager.get("rifle-squad", false), 3, t2d::utils::internString("core-north") });
    g.sim.armySession.gameSaved(core::getAutosaveFileName(), true);
    g.sim.armySession.recordSurvivors(day1, kSessionDay1);
    struct Case {
        const char* name;
        bool autosave;
        bool written;
    };
    // Both kinds of save change the name of the history, but only the manual one writes the file
    // at once. After later.json the session has a new name and no file under it; mine.json then
    // exists as soon as the call returns.
    for (const Case& c : { Case { "later.json", true, false }, Case { "mine.json", false, true } }) {
        g.sim.armySession.gameSaved(c.name, c.autosave);
        EXPECT_EQ(g.sim.armySession.getHistorySaveName(), c.name);
        EXPECT_EQ(core::campaignSaveExists(c.name), c.written) << c.name;
    }
    EXPECT_EQ(g.sim.recentArmySaves.getSaveName("campaigns/breakout/"), "mine.json");
    const armies::ArmyHistory written(core::getCampaignSavePath("mine.json"), g.sim.blueprintManager);
    EXPECT_EQ(historyUnits(written, kSessionDay1),
        (std::vector<SessionUnit> { { "rifle-squad", 3, "core-north" } }));

    // A loaded game's name is written once, after the next autosave.
    g.sim.armySession.setHistorySaveName("loaded.json");
    // Setting the name marks the held history as not yet written under it. The call of
    // saveHistoryIfDirty that follows writes the file and clears the mark.
    EXPECT_TRUE(g.sim.armySession.isHistoryDirty());
    g.sim.armySession.saveHistoryIfDirty();
    EXPECT_TRUE(core::campaignSaveExists("loaded.json"));
    EXPECT_FALSE(g.sim.armySession.isHistoryDirty());
}

TEST(ArmySessionCampaign, RostersGoToTheLocalPlayerOrElseTheCampaignsHumanSide)
{
    struct Case {
        const char* what;
        std::string path;
        std::set<uint32_t> computer;
        int side;
        const char* warning;
    };
    // With computer side 1 the local player is side 0 and gets the rosters. With both sides the
    // computer's there is no local player, so day 1 falls back on the campaign's human side, again
    // 0. Farmland has no campaign to ask, and -1 stands for rosters that go to nobody.
    for (const Case& c : {
             Case { "local player side 0", kSessionDay1, { 1 }, 0, "" },
             Case { "every side the computer's", kSessionDay1, { 0, 1 }, 0, "" },
             Case { "no campaign and no local player", kSessionFarmland, { 0, 1 }, -1,
                 "ArmySession: No local player and no campaign side for the campaign forces" },
         }) {
        ArmySessionGame g;
        auto core = std::make_unique<armies::UnitRoster>();
        core->append(
            { g.sim.blueprintManager.get("rifle-squad", false), 4, t2d::utils::internString("core-north") });
        // The support truck has no place, unlike the core squad, which names core-north.
        auto support = std::make_unique<armies::UnitRoster>();
        support->append({ g.sim.blueprintManager.get("truck", false), 4, {} });
        g.sim.armySession.setNextFixedArmies(std::move(core), std::move(support), "");
        state::NewGameSetup setup;
        setup.difficulties = { { 0, 1 }, { 1, 1 } };
        setup.aiSides = c.computer;
        testsupport::LogCapture log;
        ASSERT_TRUE(g.start(c.path, setup)) << c.what;
        const std::vector<SessionUnit> deployed = g.coreForce();
        if (c.side < 0) {
            EXPECT_TRUE(deployed.empty()) << c.what;
            EXPECT_TRUE(log.contains(c.warning)) << c.what;
            EXPECT_FALSE(g.sim.deployer.areArmiesDeployed()) << c.what;
            continue;
        }
        // Two units are deployed but one is expected here, because only the unit from the core
        // roster carries a CoreForce component. The support truck is counted separately below.
        ASSERT_EQ(deployed.size(), 1u) << c.what;
        for (const auto& [id, component] :
            g.sim.entityManager.getComponents(components::ComponentType::CoreForce))
            EXPECT_EQ(g.sim.entityManager.peek<components::AllegianceComponent>(id)->side,
                static_cast<uint32_t>(c.side))
                << c.what;
        // The support truck comes too (day 1 has no truck of its own).
        size_t trucks = 0;
        for (const auto& [id, component] :
            g.sim.entityManager.getComponents(components::ComponentType::Allegiance))
            trucks += static_cast<const components::AllegianceComponent*>(component.get())->side
                    == static_cast<uint32_t>(c.side)
                && g.sim.entityManager.getBlueprint(id)
                && g.sim.entityManager.getBlueprint(id)->getName() == "truck";
        EXPECT_EQ(trucks, 1u) << c.what;
    }
}

// The sample mod's graph with its server client talking to the loopback test server.
class ArmySessionLoopback : public testsupport::HttpTestRig
{
protected:
    void SetUp() override
    {
        HttpTestRig::SetUp();
        // A skip or a fatal failure in the base class only ends its own SetUp. Without this check
        // the code below would go on to use a server that may not have started.
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string url = server().url("/api/");
        const char* args[] = { "tessel", "--server-url", url.c_str() };
        ASSERT_EQ(parser.parse(3, args), core::LaunchOptionsParser::Outcome::Run) << parser.error();
        settings = std::make_unique<core::Config>(parser.options());
        files.setSearchPaths({ "art/sd/" });
        t2d::utils::addDataRoot(testsupport::binaryDir().string() + "/data/");
        app::SimulationContext context { files, textures, spriteFrames, *settings, *client };
        // The context keeps a pointer to the parser's options, which is why the parser is a member
        // of the fixture and not a local of SetUp.
        context.launchOptions = &parser.options();
        std::unique_ptr<app::ModObjects> mod = app::SimulationObjects::loadMod(context);
        ASSERT_NE(mod, nullptr);
        graph = std::make_unique<app::SimulationObjects>(std::move(mod), context);
        std::filesystem::remove_all(core::getSavedGamesDirectory());
    }
    void TearDown() override
    {
        // SetUp can end before the graph exists, after a skip or a failed assertion, and TearDown
        // runs all the same.
        if (graph) {
            graph->client.logOut();
            graph->session.unload();
        }
        graph.reset();
    }

    bool start()
    {
        bool started = false;
        graph->session.startGame(kSessionFarmland, "", {}, [&started](bool ok) { started = ok; });
        return started;
    }

    core::LaunchOptionsParser parser;
    std::unique_ptr<core::Config> settings;
    engine::FileUtils files { testsupport::binaryDir().string() + "/" };
    engine::TextureCache textures { files };
    engine::SpriteFrameCache spriteFrames { files, textures };
    // Declared last so that it is destroyed first: it is built on the settings, files, textures
    // and sprite frames above. Those in turn are in order of need, as textures takes files and
    // spriteFrames takes both.
    std::unique_ptr<app::SimulationObjects> graph;
};

TEST_F(ArmySessionLoopback, TheSessionKeepsTheChallengeTheLogOutForgets)
{
    // The same version goes into the server's list and into the log-in below. It is read from the
    // loaded mod, so the two still agree when the mod's version changes.
    const std::string version = graph->mod.getMultiplayerVersion().toString();
    ASSERT_EQ(
        server()
            .control("/_test/game",
                R"({"users":[{"userName":"ann","password":"a"},{"userName":"bob","password":"b"}],)"
                R"("versions":[")"
                    + version
                    + R"("],"challenges":[{"id":"c-complete","scenarioPath":)"
                      R"("data-packs/basic/scenarios/meeting-engagement/farmland/state.json",)"
                      R"("sideCount":2,"stage":1,"challengerSideIndex":0,"phasingSideIndex":0,)"
                      R"("forceBuilderChallenge":{},)"
                      R"("participants":[{"sideIndex":0,"userName":"ann"},{"sideIndex":1,"userName":"bob"}]}]})")
            .first,
        200);
    // Two flags, because a refused log-in is an answer too. Waiting for loggedIn alone would run
    // until the wait gives up and hide the difference between a refusal and no reply.
    bool answered = false;
    bool loggedIn = false;
    graph->client.logIn("ann", "a", "", t2d::utils::VersionNumber(version), "",
        [&](bool ok, bool, const std::string&, int32_t) {
            answered = true;
            loggedIn = ok;
        });
    ASSERT_TRUE(pumpUntil([&] { return answered; }));
    ASSERT_TRUE(loggedIn);
    // The complete settings with the slots' nations and forces swapped: slot 0 (ann's side 0)
    // red armour, slot 1 (bob's side 1) blue infantry, so that the nations show.
    rapidjson::Document settingsJson;
    settingsJson.Parse(
        testsupport::readFile(testsupport::fixturePath("net/fbChallenge-complete.json")).c_str());
    // Here ann's slot 0 is side 0 and bob's slot 1 is side 1. Unswapped, the forces would give
    // blue to side 0 and red to side 1, which are farmland's own nations, and the checks would
    // pass even if the challenge were ignored. Nation and force are swapped together so that each
    // slot still matches its force.
    settingsJson["side0Nation"].Swap(settingsJson["side1Nation"]);
    settingsJson["side0ForceJSON"].Swap(settingsJson["side1ForceJSON"]);
    ASSERT_TRUE(graph->challengeCache.readForceBuilderChallenge(settingsJson));
    std::shared_ptr<net::Challenge> challenge = graph->challengeCache.find("c-complete");
    ASSERT_NE(challenge, nullptr);
    ASSERT_TRUE(challenge->isForceBuilderChallenge());

    graph->armySession.setNextArmySpecChoice({}, challenge);
    // Drops the test's own share of the challenge. After the log-out empties the cache, the
    // session's shared pointer is then what keeps it alive, and that is the point being tested.
    challenge.reset();
    graph->playerManager.setLocalPlayerId(0);
    testsupport::LogCapture log;
    ASSERT_TRUE(start());
    EXPECT_TRUE(log.contains(
        "Force Builder Multiplayer: Deploying UI side army \"Remote Choice\" (\"ww2/red-armour\")"));
    EXPECT_TRUE(log.contains("Force Builder Multiplayer: Deploying network opponent side army \"Remote "
                             "Choice\" (\"ww2/blue-infantry\")"));
    // Returns an empty string for a side without a component or specification, so a missing nation
    // shows up as a failed comparison.
    const auto nationOf = [this](uint32_t side) {
        const auto* component = graph->entityManager.peek<components::SideComponent>(side);
        return component && component->sideSpec ? component->sideSpec->getCode() : std::string();
    };
    EXPECT_EQ(nationOf(0), "red");
    EXPECT_EQ(nationOf(1), "blue");
    graph->session.unload();

    // The log-out empties the cache; the game's record stays, and a later load of the
    // game still gives the opponent's side its force's nation.
    graph->client.logOut();
    EXPECT_EQ(graph->challengeCache.find("c-complete"), nullptr);
    ASSERT_NE(graph->armySession.getChallenge(), nullptr);
    EXPECT_EQ(graph->armySession.getChallenge()->id(), "c-complete");
    ASSERT_NE(graph->armySession.getChallenge()->forceBuilderChallenge(), nullptr);
    testsupport::LogCapture afterLog;
    ASSERT_TRUE(start());
    // After the log-out no user name matches a participant, as in the case of the stranger above.
    // Both nations are still given, because they depend on the slots and their sides and not on
    // who is logged in.
    EXPECT_TRUE(afterLog.contains("ArmySession: Local user not a participant"));
    EXPECT_EQ(nationOf(0), "red");
    EXPECT_EQ(nationOf(1), "blue");
}

} // namespace
