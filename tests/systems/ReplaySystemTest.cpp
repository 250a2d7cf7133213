// The replay system over the sample's crossroads loaded as a network game (alice on side 0,
// bob on side 1): what it records and sends for each order, the records rules read back, and
// the loop that replays the opponent's steps with a hash check before each, retries or skips
// failed steps and asks for a resynchronisation. Timers are stepped by hand.
#include "systems/ReplaySystem.h"

#include "app/HeadlessSimulation.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/SavedGamePaths.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "net/Client.h"
#include "orders/EndTurnOrder.h"
#include "orders/FaceOrder.h"
#include "orders/OrderDispatcher.h"
#include "orders/OrderMessage.h"
#include "platform/ScriptedTransport.h"
#include "replay/RemoteStepQueue.h"
#include "scripting/CommandManager.h"
#include "simtypes/OrderType.h"
#include "state/StateHash.h"
#include "support/GameTrafficRig.h"
#include "support/LogCapture.h"
#include "support/NetworkReplay.h"
#include "support/TestSupport.h"
#include "t2d/utils/Base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The blue squad belongs to side 0, alice, and the red one to side 1, bob. An order in a test must
// pair the unit with its own side unless it is meant to be refused.
constexpr uint32_t kBlueSquad = 10;
constexpr uint32_t kRedSquad = 20;

// Records what the replay asks of the session and the windows.
class RecordingReplayHost : public systems::ReplayHost
{
public:
    void loadGame(const std::string& fileName) override { calls.push_back("load " + fileName); }
    void updateStatusText() override { calls.push_back("status"); }
    // The text and the command are joined with " | " into one entry, so a single comparison covers
    // both. An empty command leaves the separator at the end.
    void showMessageAndRun(const std::string& text, const std::string& command) override
    {
        calls.push_back("message " + text + " | " + command);
    }
    std::vector<std::string> calls;
};

// Loads the network game with a recording host and a scripted server, so a test can set the turn
// state, advance the timers by hand and then compare what was dispatched, sent and asked for.
// Tests check loaded first, since most helpers need the turn counter of a loaded state.
class ReplayNetworkGame
{
public:
    // user: the logged-in user, whose side plays on this device; extra: members of the challenge.
    explicit ReplayNetworkGame(const std::string& user = "bob", const std::string& extra = "")
    {
        sim.client.setUserName(user);
        sim.client.setCurrentChallenge(testsupport::crossroadsChallenge(sim, extra));
        const std::string text = testsupport::readFile(testsupport::fixturePath("states/network-game.json"));
        loaded = headless.loadText(text, "network-game.json", "data/scenarios/crossroads/state.json",
            root() + "data/scenarios/crossroads/", false);
        // The session tells the systems of the load; the loader used here does not.
        if (loaded)
            replay.scenarioLoaded(*sim.getWorld());
        // The recording host replaces the simulation's own, so requests for loads and messages end
        // up as entries in a list.
        replay.setCollaborators(&sim.entityInfo, &sim.orderDispatcher, &host);
        // The fixture's address is the key under which the listener is later removed. An entry
        // reads, for example, "Face 20 side 1 replayed", which tells a replayed order from one
        // given on this device.
        sim.orderDispatcher.addListener(
            this, [this](const orders::Order& order, uint32_t side, int isReplay) {
                dispatched.push_back(std::string(orders::orderTypeName(order.type())) + " "
                    + std::to_string(order.entity()) + " side " + std::to_string(side)
                    + (isReplay ? " replayed" : ""));
            });
        // Windows are opened by a command and not through the host. Recording them in the same
        // list keeps their order relative to the host's calls visible.
        sim.commandManager.addCommand(
            "showWindow", [this](const std::string& name) { host.calls.push_back("window " + name); }, {},
            this);
    }
    // The host member is destroyed before the simulation that points to it, so the simulation's
    // own host is put back first. The listener and the command refer to this object too and go for
    // the same reason.
    ~ReplayNetworkGame()
    {
        sim.orderDispatcher.removeListener(this);
        sim.commandManager.removeCommands(this);
        replay.setCollaborators(&sim.entityInfo, &sim.orderDispatcher, &sim.replayHost);
        sim.client.setCurrentChallenge(nullptr);
    }

    static std::string root() { return testsupport::binaryDir().string() + "/"; }
    // Takes the first turn counter of the state and relies on there being one. The result refers
    // to the component itself, so a test can move the step index or the phasing side through it.
    components::TurnCounterComponent& counter()
    {
        const auto& counters = sim.entityManager.getComponents(components::ComponentType::TurnCounter);
        return static_cast<components::TurnCounterComponent&>(*counters.begin()->second);
    }
    uint64_t hash() { return state::computeStateHash(sim.entityManager, sim.getWorld()->getGrid(), sim.die); }
    // Builds a step as the opponent's device would send it. The hash goes into the message as the
    // state its sender had before the order; a test passes hash() for a match and a made-up number
    // for a mismatch.
    static net::StepMessage step(int32_t index, const orders::Order& order, uint64_t hash)
    {
        return { index, orders::OrderMessage(order, hash).encode() };
    }
    // The server's replies arrive on the main loop's next update.
    void settle() { headless.scheduler().update(0.0f); }
    // The scheduler is run after each tick, so a reply to a request made in one step has arrived
    // before the next step is counted.
    void steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            sim.timer.tickStep();
            settle();
        }
    }
    // Steps and frames are two separate counts of the timer. The loop's waits use one or the
    // other, so a test must tick the kind the constant is named after.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            sim.timer.tickFrame();
            settle();
        }
    }
    // What the unit's action would do: si moves on, and the action completes.
    void actionDone(int32_t stepIndex)
    {
        // The index must move before the event is raised, because the replay picks the step that
        // follows the current index when an action completes.
        counter().stepIndex = stepIndex;
        sim.eventManager.raise(scripting::EventData(scripting::EventId::ActionCompleted));
    }
    // The steps this device sent in batches: (step index, state-hash header) of each record.
    std::vector<std::pair<int32_t, uint64_t>> sentSteps()
    {
        std::vector<std::pair<int32_t, uint64_t>> out;
        for (const auto& sent : headless.httpTransport().getSent()) {
            // The transport keeps all requests, polls and downloads included; only the batches
            // carry steps.
            if (sent.url.find("GameMessage/send") == std::string::npos)
                continue;
            const std::string& bytes = sent.fileBytes;
            size_t at = 0;
            // A record is a 4-byte step index, a 2-byte length and the message, whose first 8
            // bytes are the hash; the numbers have their low byte first. The loop needs 6 + 8
            // bytes to read one, and a shorter rest at the end is left alone.
            while (at + 6 + 8 <= bytes.size()) {
                // The step through uint8_t matters where char is signed: a byte of 0xFF would
                // otherwise widen to a number with all its bits set and spoil the others.
                auto byte
                    = [&bytes](size_t i) { return static_cast<uint64_t>(static_cast<uint8_t>(bytes[i])); };
                uint32_t index = 0;
                for (size_t b = 0; b < 4; ++b)
                    index |= static_cast<uint32_t>(byte(at + b) << (8 * b));
                const size_t length = static_cast<size_t>(byte(at + 4) | (byte(at + 5) << 8));
                uint64_t header = 0;
                for (size_t b = 0; b < 8; ++b)
                    header |= byte(at + 6 + b) << (8 * b);
                out.emplace_back(static_cast<int32_t>(index), header);
                // The length counts the message with its hash but not the 6 bytes before it, so a
                // message of 20 bytes moves on by 26.
                at += 6 + length;
            }
        }
        return out;
    }
    // Serves every poll of the server with the steps given, as its JSON reply, and each
    // resynchronisation request with its entry of resyncReplies by step (else a wait).
    void serveSteps(const std::vector<net::StepMessage>& served)
    {
        // The steps are copied into the responder because it is used long after this call. The
        // resync replies are looked up when a request comes in, so a test may fill or change them
        // later.
        headless.httpTransport().setResponder([this, served](const wrappers::ScriptedTransport::Sent& sent) {
            using Reply = wrappers::ScriptedTransport::Reply;
            const size_t resync = sent.url.find("downloadresync/");
            if (resync != std::string::npos) {
                // The step asked for is the last part of the address, and as text it is the key
                // into resyncReplies.
                const std::string step = sent.url.substr(sent.url.rfind('/') + 1);
                const auto found = resyncReplies.find(step);
                return found == resyncReplies.end() ? Reply { 404, "", "" }
                                                    : Reply { 200, found->second, "" };
            }
            // Other requests, sent batches among them, get a 404. A step recorded on this device
            // therefore stays unacknowledged while this responder is in place.
            if (sent.url.find("GameMessage/check") == std::string::npos)
                return Reply { 404, "", "" };
            ++polls;
            std::string body = "[";
            // Each poll returns the whole list, whatever step it asked for, and an empty list
            // gives "[]". The content is binary, hence the base64.
            for (const net::StepMessage& step : served) {
                if (body.size() > 1)
                    body += ",";
                body += R"({"stepIndex":)" + std::to_string(step.stepIndex) + R"(,"content":")"
                    + t2d::utils::encodeBase64(step.content.data(), step.content.size()) + "\"}";
            }
            return Reply { 200, body + "]", "" };
        });
    }
    std::map<std::string, std::string> resyncReplies;

    // The simulation comes first because the two references after it are bound to its objects.
    app::HeadlessSimulation headless { root() };
    app::SimulationObjects& sim = headless.objects();
    systems::ReplaySystem& replay = sim.replaySystem;
    RecordingReplayHost host;
    std::vector<std::string> dispatched;
    bool loaded = false;
    int polls = 0;
};

} // namespace

// ---------------------------------------------------------------- recording

TEST(ReplaySystemRecording, OnlyTheLocalSidesOrdersOfANetworkGameGoOutAsTheNextStep)
{
    // The three cases change one condition at a time: the side that gives the order, then whether
    // there is a server at all.
    struct Case {
        const char* what;
        bool network;
        uint32_t side;
        bool sent;
    };
    for (const Case& c : { Case { "bob's own end of turn", true, 1, true },
             Case { "alice's order on bob's device", true, 0, false },
             Case { "a game without a server", false, 1, false } }) {
        ReplayNetworkGame g;
        ASSERT_TRUE(g.loaded);
        // Clearing the players is what turns the loaded state into a game without a server; the
        // units and the turn stay as they are.
        if (!c.network)
            g.sim.playerManager.setPlayers({}, {}, "");
        g.counter().stepIndex = 41;
        // Taken before the order is recorded, because this is the state the opponent's device must
        // have when it comes to replay the step.
        const uint64_t before = g.hash();
        g.replay.recordOrder(orders::EndTurnOrder(c.side), c.side, false);
        // Only a sent order is kept, with the hash of the state before it.
        ASSERT_EQ(g.replay.getRecordedMessages().size(), c.sent ? 1u : 0u) << c.what;
        if (c.sent) {
            EXPECT_EQ(g.replay.getRecordedMessages().back().getHeader(), before) << c.what << ": hashed before";
        }
        EXPECT_EQ(g.sim.client.hasUnsentSteps(), c.sent) << c.what;
        // From step 41 the order becomes step 42. Where nothing is sent, -1 stands for no end of
        // turn so far.
        EXPECT_EQ(g.replay.getLastEndTurnStep(), c.sent ? 42 : -1) << c.what;
        const std::vector<std::pair<int32_t, uint64_t>> expected = c.sent
            ? std::vector<std::pair<int32_t, uint64_t>> { { 42, before } }
            : std::vector<std::pair<int32_t, uint64_t>> {};
        EXPECT_EQ(g.sentSteps(), expected) << c.what;
        // A replayed order is neither hashed again nor sent.
        const size_t recorded = g.replay.getRecordedMessages().size();
        // The order is for bob's own side, so in the network cases the replay flag is the one
        // thing that keeps it from going out again.
        g.replay.recordOrder(orders::EndTurnOrder(1), 1, true);
        EXPECT_EQ(g.replay.getRecordedMessages().size(), recorded) << c.what;
    }
}

TEST(ReplaySystemRecording, AnOrderThroughTheDispatcherGoesOutAsTheNextStepWithTheHashBeforeIt)
{
    ReplayNetworkGame g;
    ASSERT_TRUE(g.loaded);
    g.counter().stepIndex = 7;
    const uint64_t before = g.hash();
    // The order goes through the dispatcher here, not straight to recordOrder, which shows that
    // the two are connected. The last argument of 0 marks it as not replayed, and step 7 becomes
    // 8.
    ASSERT_TRUE(
        g.sim.orderDispatcher.dispatchNow(std::make_shared<orders::FaceOrder>(kRedSquad, 1.0f), 1, 0));
    EXPECT_EQ(g.sentSteps(), (std::vector<std::pair<int32_t, uint64_t>> { { 8, before } }));
}

TEST(ReplaySystemRecording, TheFacingRecordKeepsTheFacingFromBeforeTheUnitsFirstOrder)
{
    ReplayNetworkGame g;
    ASSERT_TRUE(g.loaded);
    // Adds the component if the unit has none, so the test does not depend on what the loaded
    // state gives each squad.
    auto facing = [&g](uint32_t entity, float x, float y) {
        if (!g.sim.entityManager.get<components::FacingComponent>(entity))
            g.sim.entityManager.addComponent(std::make_unique<components::FacingComponent>(), entity);
        auto* component = g.sim.entityManager.get<components::FacingComponent>(entity);
        component->x = x;
        component->y = y;
    };
    facing(kRedSquad, 0.0f, 1.0f);
    facing(kBlueSquad, 0.0f, -1.0f);
    using Facing = std::pair<float, float>;
    g.replay.recordOrder(orders::FaceOrder(kRedSquad, 1.0f), 1, false);
    EXPECT_EQ(g.replay.getPreOrderFacingEntity(), kRedSquad);
    EXPECT_EQ(g.replay.getPreOrderFacing(), (Facing { 0.0f, 1.0f }));
    // The first order turned it; a second one to the same unit keeps the facing from before.
    facing(kRedSquad, 1.0f, 0.0f);
    // The squad now faces (1, 0), yet the record must still read (0, 1): it is taken when the unit
    // differs from the one on record, not at each order.
    g.replay.recordOrder(orders::FaceOrder(kRedSquad, 2.0f), 1, false);
    EXPECT_EQ(g.replay.getPreOrderFacing(), (Facing { 0.0f, 1.0f }));
    // An order to another unit starts a new record. It belongs to side 0, which is not played on
    // this device, so the record does not depend on whether the order is sent.
    g.replay.recordOrder(orders::FaceOrder(kBlueSquad, 2.0f), 0, false);
    EXPECT_EQ(g.replay.getPreOrderFacingEntity(), kBlueSquad);
    EXPECT_EQ(g.replay.getPreOrderFacing(), (Facing { 0.0f, -1.0f }));
    // Every order ends the advance record; a new turn ends the facing record.
    g.replay.setLoaEntity(kBlueSquad);
    g.replay.addLoaHex(5);
    g.replay.recordOrder(orders::EndTurnOrder(0), 0, false);
    EXPECT_EQ(g.replay.getLoaEntity(), state::kNoEntity);
    EXPECT_TRUE(g.replay.getLoaHexes().empty());
    g.sim.eventManager.raise(scripting::EventData(scripting::EventId::StartTurn));
    EXPECT_EQ(g.replay.getPreOrderFacingEntity(), state::kNoEntity);
    // The cleared record reads (1, 0), which is a facing a unit can have. Whether a record exists
    // must therefore be told by the entity.
    EXPECT_EQ(g.replay.getPreOrderFacing(), (Facing { 1.0f, 0.0f }));
}

TEST(ReplaySystemRecording, FireAndSuppressionAreRecordedForTheRulesOfTheTurn)
{
    ReplayNetworkGame g;
    ASSERT_TRUE(g.loaded);
    // The blue squad rides attached on the red one: the carrier is the attacker, the squad fired.
    auto parent = std::make_unique<components::ParentLinkComponent>();
    parent->parent = kRedSquad;
    g.sim.entityManager.addComponent(std::move(parent), kBlueSquad);
    auto children = std::make_unique<components::ChildLinksComponent>();
    components::ChildLink link;
    link.entity = kBlueSquad;
    link.permanent = true;
    children->links.push_back(link);
    g.sim.entityManager.addComponent(std::move(children), kRedSquad);
    g.sim.eventManager.raise(
        scripting::EventArgsUUUS(scripting::EventId::Fire, kBlueSquad, 30, 0, "no-such-gun"));
    // The attacker on record is the carrier, and the inner one is the squad that raised the event.
    // Had the squad stood alone, nothing here would tell the two apart.
    EXPECT_EQ(g.replay.getLastRangedAttacker(), kRedSquad);
    EXPECT_EQ(g.replay.getLastRangedAttackerInner(), kBlueSquad);
    EXPECT_EQ(g.replay.getLastRangedDefender(), 30u);
    EXPECT_EQ(g.replay.getLastRangedWeaponGroup(), 0) << "no such weapon, no group";

    // Only suppression (buff 4) counts; a new attacker starts the set afresh.
    auto buff = [&g](uint32_t entity, uint32_t attacker, int32_t index) {
        g.sim.eventManager.raise(
            scripting::EventArgsUUI(scripting::EventId::BuffAdded, entity, attacker, index));
    };
    buff(1, 7, 3);
    EXPECT_EQ(g.replay.getBuffAttacker(), state::kNoEntity);
    buff(1, 7, 4);
    buff(2, 7, 4);
    EXPECT_EQ(g.replay.getBuffedEntities(), (std::set<uint32_t> { 1, 2 }));
    EXPECT_TRUE(g.replay.containsRecordedIndex(7, 2));
    // Attacker 8 replaces 7, so the entities 1 and 2 recorded for 7 are dropped and the set holds
    // just 3.
    buff(3, 8, 4);
    EXPECT_EQ(g.replay.getBuffAttacker(), 8u);
    EXPECT_EQ(g.replay.getBuffedEntities(), (std::set<uint32_t> { 3 }));
    EXPECT_FALSE(g.replay.containsRecordedIndex(7, 1));
    EXPECT_TRUE(g.replay.containsRecordedIndex(8, 3));
    EXPECT_FALSE(g.replay.containsRecordedIndex(3, 8)) << "attacker first, then the buffed entity";

    // A new turn forgets them all but the pre-morph record; an order to another unit ends that.
    g.replay.recordMorph(kRedSquad);
    g.sim.eventManager.raise(scripting::EventData(scripting::EventId::StartTurn));
    EXPECT_EQ(g.replay.getLastRangedAttacker(), state::kNoEntity);
    EXPECT_EQ(g.replay.getLastRangedAttackerInner(), state::kNoEntity);
    EXPECT_FALSE(g.replay.containsRecordedIndex(8, 3));
    EXPECT_EQ(g.replay.getLastMorphEntity(), kRedSquad);
    // An order to the unit that morphed keeps the record, and one to a different unit clears it;
    // the turn start in between had no effect on it.
    g.replay.recordOrder(orders::FaceOrder(kRedSquad, 1.0f), 1, false);
    EXPECT_EQ(g.replay.getLastMorphEntity(), kRedSquad);
    g.replay.recordOrder(orders::FaceOrder(kBlueSquad, 1.0f), 0, false);
    EXPECT_EQ(g.replay.getLastMorphEntity(), state::kNoEntity);
}

// Fills several records, writes the state, loads that text into the same simulation and writes
// again. A record that was written but not read back, or read back changed, would alter the second
// text.
TEST(ReplaySystemRecording, ANetworkGameWithItsRecordsSavesLoadsAndSavesToTheSameBytes)
{
    ReplayNetworkGame g;
    ASSERT_TRUE(g.loaded);
    g.replay.recordMorph(kRedSquad);
    g.sim.eventManager.raise(
        scripting::EventArgsUUUS(scripting::EventId::Fire, kRedSquad, kBlueSquad, 0, "x"));
    g.replay.setLastRotatedEntity(kRedSquad);
    g.replay.setLoaEntity(kRedSquad);
    g.replay.addLoaHex(12);
    const std::string first = g.headless.writeText();
    // Makes sure the records are in the text at all. If they were left out of both texts, the
    // final comparison would pass without testing them.
    EXPECT_NE(first.find("\"lra\""), std::string::npos);
    EXPECT_NE(first.find("\"ds\""), std::string::npos);
    ASSERT_TRUE(g.headless.loadText(first, "first.json", "data/scenarios/crossroads/state.json",
        ReplayNetworkGame::root() + "data/scenarios/crossroads/", false));
    EXPECT_EQ(g.headless.writeText(), first);
}

// ---------------------------------------------------------------- remote turns

TEST(RemoteTurnReplayLoop, LocalStepsAfterTheLoadedStateAreReplayedAndTheRemoteOneIsChecked)
{
    // Bob's device loads the state of step 12; the server holds bob's steps 13 and 14 (his end
    // of turn) and alice's step 15. The challenge's own state is at step 14.
    ReplayNetworkGame g("bob", R"(,"gameStateStepIndex":14)");
    ASSERT_TRUE(g.loaded);
    testsupport::LogCapture log;
    g.counter().stepIndex = 12;
    g.counter().phasingSide = 1;
    // The three hashes are made up and match no state. The first two steps are carried out all the
    // same and the third is not, which separates the lenient phase from the strict one.
    g.serveSteps({ ReplayNetworkGame::step(13, orders::FaceOrder(kRedSquad, 1.0f), 1),
        ReplayNetworkGame::step(14, orders::FaceOrder(kRedSquad, 2.0f), 2),
        ReplayNetworkGame::step(15, orders::FaceOrder(kBlueSquad, 1.0f), 3) });
    EXPECT_EQ(g.replay.getReplayMode(), 1);
    using Strings = std::vector<std::string>;
    // Stops one step short of the first attempt to show that the loop really waits, then takes the
    // last step on its own. The other waits in this test are checked in the same way.
    g.steps(systems::ReplaySystem::kFirstAttemptSteps - 1);
    EXPECT_EQ(g.polls, 0);
    g.steps(1);
    EXPECT_EQ(g.polls, 1);
    // Before catching up a wrong hash is only logged.
    EXPECT_TRUE(log.contains("Out of sync. Local hash: 0x"));
    EXPECT_TRUE(log.contains("  Remote hash: 0x1"));
    EXPECT_EQ(g.dispatched, (Strings { "Face 20 side 1 replayed" }));
    // The poll brought steps 13 to 15 at once, so the later ones come from the queue without
    // asking the server again.
    EXPECT_EQ(g.replay.getLastPolledStep(), 13);

    // Steps from before the challenge's state follow each other 2 steps apart.
    g.actionDone(13);
    EXPECT_TRUE(
        log.contains("ReplaySystem: actionCompleted during replay of local player actions from before "
                     "challenge step index."));
    g.steps(systems::ReplaySystem::kEarlyActionSteps - 1);
    EXPECT_EQ(g.dispatched.size(), 1u);
    g.steps(1);
    EXPECT_EQ(g.dispatched, (Strings { "Face 20 side 1 replayed", "Face 20 side 1 replayed" }));
    EXPECT_FALSE(g.replay.isCaughtUp());
    EXPECT_TRUE(g.host.calls.empty());

    // Bob's turn ended with 14; alice's step comes 10 steps after, and it is checked.
    g.counter().phasingSide = 0;
    g.actionDone(14);
    EXPECT_TRUE(log.contains("ReplaySystem: actionCompleted during replay of remote player actions from "
                             "challenge step index onwards."));
    g.steps(systems::ReplaySystem::kLiveActionSteps - 1);
    EXPECT_FALSE(g.replay.isCaughtUp());
    g.steps(1);
    EXPECT_TRUE(g.replay.isCaughtUp());
    EXPECT_TRUE(g.replay.hasReplayed());
    EXPECT_EQ(g.replay.getReplayMode(), 0);
    // Caught up at the challenge's own step: the status line and the objectives.
    EXPECT_EQ(g.host.calls, (Strings { "status", "window objectives" }));
    EXPECT_EQ(g.dispatched.size(), 2u) << "the mismatching step is not carried out";
    EXPECT_TRUE(g.replay.isResyncPending());
    EXPECT_EQ(g.sim.client.getResyncStepIndex(), 14) << "the last step carried out";
    // Nothing goes on until the resynchronisation is answered.
    g.steps(100);
    // 600 frames are two polling intervals, so a loop that was still running would have shown
    // itself.
    g.frames(600);
    EXPECT_EQ(g.dispatched.size(), 2u);
}

TEST(RemoteTurnReplayLoop, APollWithoutTheNextStepCatchesUpAtOnce)
{
    // The loaded state is at step 12 and the challenge's own at 3. The two differ, so the status
    // line is updated but the objectives window stays closed.
    ReplayNetworkGame g("alice", R"(,"gameStateStepIndex":3)");
    ASSERT_TRUE(g.loaded);
    g.counter().stepIndex = 12;
    g.serveSteps({});
    g.steps(systems::ReplaySystem::kFirstAttemptSteps);
    EXPECT_EQ(g.polls, 1);
    EXPECT_TRUE(g.replay.isCaughtUp());
    // Being caught up and having replayed something are kept apart: here the server had nothing to
    // offer, so the first is true and the second is not.
    EXPECT_FALSE(g.replay.hasReplayed());
    EXPECT_EQ(g.host.calls, (std::vector<std::string> { "status" })) << "not at the challenge's step";
    // The remote side phases: the loop polls again every 300 frames.
    g.frames(systems::ReplaySystem::kPollFrames - 1);
    EXPECT_EQ(g.polls, 1);
    g.frames(1);
    EXPECT_EQ(g.polls, 2);
}

TEST(RemoteTurnReplayLoop, UnsentLocalStepsMakeTheLoopWaitBeforeItPolls)
{
    ReplayNetworkGame g("bob");
    ASSERT_TRUE(g.loaded);
    // This responder answers the batch with a 404, so the step recorded below stays unsent for the
    // whole test.
    g.serveSteps({});
    g.replay.recordOrder(orders::FaceOrder(kRedSquad, 1.0f), 1, false);
    ASSERT_TRUE(g.sim.client.hasUnsentSteps());
    g.steps(systems::ReplaySystem::kFirstAttemptSteps);
    for (int round = 0; round < 3; ++round)
        g.frames(systems::ReplaySystem::kUnsentWaitFrames);
    // Only the batch went to the server; no poll while it is unacknowledged.
    for (const auto& sent : g.headless.httpTransport().getSent())
        EXPECT_EQ(sent.url.find("GameMessage/check"), std::string::npos) << sent.url;
    // Mode 1 means the catch-up is still on: waiting for the server to take the local steps must
    // not count as having caught up.
    EXPECT_EQ(g.replay.getReplayMode(), 1);
}

TEST(RemoteTurnReplayLoop, AStepThatNeverStartsIsRetriedOnceThenSkipped)
{
    struct Case {
        const char* what;
        uint32_t phasing;
        uint32_t unit;
        // The gate refuses it at once, or it is taken and never starts.
        bool refused;
        const char* nextDispatched;
    };
    for (const Case& c :
        { Case { "alice's order for bob's unit", 0, kRedSquad, true, "Face 10 side 0 replayed" },
            Case { "bob's own order that never starts", 1, kRedSquad, false, "Face 20 side 1 replayed" } }) {
        SCOPED_TRACE(c.what);
        ReplayNetworkGame g("bob");
        ASSERT_TRUE(g.loaded);
        testsupport::LogCapture log;
        g.counter().stepIndex = 4;
        g.counter().phasingSide = c.phasing;
        g.serveSteps({});
        // The step is put straight into the queue with the matching hash, so no poll is needed and
        // the failure cannot come from the hash check.
        g.sim.remoteStepQueue.store(
            { ReplayNetworkGame::step(5, orders::FaceOrder(c.unit, 1.0f), g.hash()) });
        g.replay.next();
        g.settle();
        g.settle();
        // A refused order is known to have failed at once. One that was taken gives no sign, since
        // nothing here raises the completion event, and is found by the check some steps later.
        const int wait = c.refused ? 0 : systems::ReplaySystem::kFailureCheckSteps;
        g.steps(wait);
        EXPECT_TRUE(log.contains("Detected failed step 5 - will retry"));
        EXPECT_FALSE(log.contains("will skip"));
        // After the first failure the index stays at 4, so the same step 5 is looked up again for
        // the second attempt.
        EXPECT_EQ(g.counter().stepIndex, 4);
        g.frames(systems::ReplaySystem::kRetryFrames);
        g.steps(wait);
        EXPECT_TRUE(log.contains("Detected failed step 5 - will skip"));
        EXPECT_EQ(g.counter().stepIndex, 5) << "the step counts as carried out";
        // A refused order does not reach the listener at all, while the accepted one is seen
        // twice, for the attempt and the retry.
        EXPECT_EQ(g.dispatched.size(), c.refused ? 0u : 2u);
        // The loop goes on with the next step.
        const uint32_t next = c.phasing == 0 ? kBlueSquad : kRedSquad;
        // Step 6 is an order the phasing side may give its own unit, and its hash is taken now,
        // after the skip. It shows that a skipped step does not stop the loop.
        g.sim.remoteStepQueue.store({ ReplayNetworkGame::step(6, orders::FaceOrder(next, 2.0f), g.hash()) });
        g.frames(systems::ReplaySystem::kRetryFrames);
        ASSERT_FALSE(g.dispatched.empty());
        EXPECT_EQ(g.dispatched.back(), c.nextDispatched);
    }
}

namespace
{

// Bob's device, caught up at step 14 of alice's turn, finds her step 15 out of sync.
struct ResyncGame : ReplayNetworkGame {
    ResyncGame()
        : ReplayNetworkGame("bob", R"(,"gameStateStepIndex":14)")
    {
        counter().stepIndex = 14;
        counter().phasingSide = 0;
        // Being caught up makes the hash check strict. Without this the mismatch below would be
        // logged and the step carried out, with no resynchronisation asked for.
        replay.setCaughtUp(true);
        serveSteps({});
        // The hash 99 stands for no real state, so the first call of next() finds the mismatch and
        // asks for the state of step 14.
        sim.remoteStepQueue.store({ step(15, orders::FaceOrder(kBlueSquad, 1.0f), 99) });
    }
    bool told() const
    {
        return std::find(host.calls.begin(), host.calls.end(),
                   std::string("message ") + systems::ReplaySystem::kResyncFailedText + " | ")
            != host.calls.end();
    }
    bool fetchedCurrentState()
    {
        // The slash after "download" matters: it keeps the resync requests, which go to
        // "downloadresync/", from being counted as a download of the challenge's current state.
        for (const auto& sent : headless.httpTransport().getSent())
            if (sent.url.find("GameChallenge/download/") != std::string::npos)
                return true;
        return false;
    }
};

} // namespace

// The three outcomes belong together: a failed answer ends the pending request, tells the player
// and fetches the challenge's current state. Only a usable earlier step keeps the request open and
// does neither of the others.
TEST(RemoteTurnReplayResync, EveryFailedAnswerReleasesTheLoopAndTheServersStateIsFetched)
{
    struct Case {
        const char* what;
        // The server's answer to the request for 14; empty: the reply below is handed in directly.
        const char* serverReply;
        int32_t result;
        const char* text;
        bool pending;
    };
    // A suggested step of 13 makes the device ask again for 13. That request has no entry and gets
    // a 404, which means wait, so it is still pending at the end.
    for (const Case& c : {
             Case { "a suggestion that is no number", "", 25, "x", false },
             Case { "a suggestion of 0", R"({"result":25,"suggestedStepIndex":0})", 0, "", false },
             Case { "a suggestion of 13", R"({"result":25,"suggestedStepIndex":13})", 0, "", true },
             Case { "a refusal", R"({"result":5})", 0, "", false },
             Case { "a file that is not there", "", 0, "resync-missing.bin", false },
         }) {
        SCOPED_TRACE(c.what);
        ResyncGame g;
        ASSERT_TRUE(g.loaded);
        // Without an entry the request for 14 gets a 404 and stays open, which leaves room to hand
        // the answer in directly further down.
        if (*c.serverReply)
            g.resyncReplies["14"] = c.serverReply;
        g.replay.next();
        // The first settle brings the answer to the request, and the second the answer to whatever
        // that one set off, such as the request for 13.
        g.settle();
        g.settle();
        EXPECT_EQ(g.dispatched.size(), 0u);
        if (!*c.serverReply) {
            ASSERT_TRUE(g.replay.isResyncPending());
            g.replay.resyncResponse(c.result, c.text);
            g.settle();
        }
        EXPECT_EQ(g.replay.isResyncPending(), c.pending);
        EXPECT_EQ(g.told(), !c.pending);
        EXPECT_EQ(g.fetchedCurrentState(), !c.pending);
        if (c.pending) {
            EXPECT_EQ(g.sim.client.getResyncStepIndex(), 13);
        }
    }
}

TEST(RemoteTurnReplayResync, TheServersStateIsCheckedThenLoadedAndALoadRestartsTheLoop)
{
    ResyncGame g;
    ASSERT_TRUE(g.loaded);
    const std::vector<uint8_t> other = testsupport::crossroadsNetworkState("challenge-9");
    // This state belongs to challenge 9 while the open game is challenge 7. It arrives as a proper
    // reply, so its content is what gets it turned down.
    g.resyncReplies["14"] = std::string(other.begin(), other.end());
    g.replay.next();
    g.settle();
    EXPECT_FALSE(g.replay.isResyncPending());
    EXPECT_TRUE(g.told()) << "a state of another challenge is never loaded";
    EXPECT_EQ(std::count_if(g.host.calls.begin(), g.host.calls.end(),
                  [](const std::string& call) { return call.rfind("load ", 0) == 0; }),
        0);

    const std::vector<uint8_t> state
        = testsupport::crossroadsNetworkState("challenge-7", R"({"0":"alice","1":"bob"})");
    g.resyncReplies["14"] = std::string(state.begin(), state.end());
    g.host.calls.clear();
    // Step 15 is still in the queue with its wrong hash, so the same call asks for step 14 again
    // and now gets the right state.
    g.replay.next();
    g.settle();
    EXPECT_FALSE(g.replay.isResyncPending());
    // The file name is made of the challenge and the step, and the host is asked to load it. The
    // recording host loads nothing, so the test reports the end of the load itself.
    EXPECT_EQ(g.host.calls, (std::vector<std::string> { "load resync-challenge-7-14.bin" }));
    // The load ends in a state-only load, which starts over: nothing caught up, the queue empty.
    g.replay.stateOnlyLoaded();
    EXPECT_FALSE(g.replay.isCaughtUp());
    EXPECT_EQ(g.sim.remoteStepQueue.find(15), nullptr);
    EXPECT_EQ(g.replay.getReplayMode(), 1);
}

// The cases follow the order of the checks: each one clears the condition that stopped the one
// before, so its own warning is the first to apply.
TEST(RemoteTurnReplayCommands, TheOpponentsTurnIsReplayedOnlyWhenItCanBe)
{
    struct Case {
        const char* what;
        std::function<void(ReplayNetworkGame&)> arrange;
        const char* warning;
    };
    for (const Case& c : {
             Case { "during the catch-up", [](ReplayNetworkGame&) {},
                 "Can't start replay as a replay is in progress." },
             Case { "no challenge open",
                 [](ReplayNetworkGame& g) {
                     g.replay.setCaughtUp(true);
                     g.sim.client.setCurrentChallenge(nullptr);
                 },
                 "Can't start replay as no network game is open." },
             Case { "no old state", [](ReplayNetworkGame& g) { g.replay.setCaughtUp(true); },
                 "Can't start replay as there is no old state file." },
         }) {
        ReplayNetworkGame g("bob");
        ASSERT_TRUE(g.loaded) << c.what;
        testsupport::LogCapture log;
        c.arrange(g);
        // run returns true even though the replay is refused: the command was found and carried
        // out, and the refusal shows in the log alone.
        EXPECT_TRUE(g.sim.commandManager.run("replayRemoteTurn();")) << c.what;
        EXPECT_TRUE(log.contains(c.warning)) << c.what;
        EXPECT_TRUE(g.host.calls.empty()) << c.what;
    }
    // The opponent on a newer version ends the game through the message window.
    ReplayNetworkGame g("alice");
    ASSERT_TRUE(g.loaded);
    // Every request gets result 21, the poll included, in place of a list of steps. The text is
    // shown with closeGame(); as the command that goes with the window.
    g.headless.httpTransport().setResponder([](const wrappers::ScriptedTransport::Sent&) {
        return wrappers::ScriptedTransport::Reply { 200, R"({"result":21})", "" };
    });
    g.steps(systems::ReplaySystem::kFirstAttemptSteps);
    EXPECT_EQ(g.host.calls,
        (std::vector<std::string> {
            std::string("message ") + systems::ReplaySystem::kNewerVersionText + " | closeGame();" }));
    EXPECT_FALSE(g.replay.isCaughtUp());
    g.frames(systems::ReplaySystem::kPollFrames * 2);
    EXPECT_EQ(g.host.calls.size(), 1u) << "the loop stopped";
}
