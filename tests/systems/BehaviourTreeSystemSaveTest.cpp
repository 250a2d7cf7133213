// What the behaviour-tree system carries from one step to the next goes with a
// saved game: a game saved between the step in which an action's last unit
// stopped and the step that announces its completion plays on after a reload
// as the game never saved, and the turn counter writes that state only while
// it is due, so a state without it reads and writes back as before.
#include "app/SessionTestSupport.h"
#include "core/SettingsKeys.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "orders/EndTurnOrder.h"
#include "orders/OrderDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

using sessiontest::SessionHarness;

struct PlayedSteps {
    // Every event the game raised, with its frame; the state hash at each completion.
    std::vector<std::string> log;
    int reloads = 0;
    // The turn counter as written by the first save.
    std::string firstSavedCounter;
};

// The turn counter's object in a written state.
std::string turnCounterText(const std::string& state)
{
    const size_t key = state.find("\"TurnCounter\":{");
    if (key == std::string::npos)
        return {};
    const size_t end = state.find('}', key);
    return state.substr(key, end - key + 1);
}

// Crossroads stepped one step a frame, its turns ended one after the other:
// each end is an action whose completion the next one waits for, as a player
// or the computer waits. The first saveCount times a frame ends with the
// action's units all stopped and its completion not yet announced, the game is
// saved and loaded again.
PlayedSteps play(int saveCount, int turnEnds, int frames)
{
    PlayedSteps played;
    SessionHarness h;
    h.sample.config.setInt(core::SETTING_GAME_SPEED, 1);
    h.sim.die.setFixedSeed(7);
    EXPECT_TRUE(h.start(sessiontest::kCrossroads));

    int frame = 0;
    bool logging = true;
    bool running = false;
    bool waiting = false;
    bool savedThisAction = false;
    const int owner = 0;
    h.sim.eventManager.addListener(
        [&](const scripting::EventData& event) {
            // A load raises events of its own (the game's start, the fog); what
            // the turns do is compared.
            using scripting::EventId;
            if (!logging
                || (event.type != EventId::ActionStarted && event.type != EventId::ActionCompleted
                    && event.type != EventId::StartTurn && event.type != EventId::EndTurn))
                return;
            std::string line = std::to_string(frame) + " " + scripting::getEventIdName(event.type);
            if (event.type == EventId::ActionStarted) {
                running = true;
                savedThisAction = false;
            } else if (event.type == EventId::ActionCompleted) {
                running = false;
                waiting = false;
            }
            if (event.type != EventId::ActionStarted)
                line += " " + std::to_string(h.hash());
            played.log.push_back(line);
        },
        &owner);

    int ended = 0;
    for (; frame < frames; ++frame) {
        if (!waiting && ended < turnEnds) {
            const auto& counters = h.sim.entityManager.getComponents(components::ComponentType::TurnCounter);
            if (counters.empty()) {
                ADD_FAILURE() << "no turn counter at frame " << frame;
                break;
            }
            const uint32_t counter = counters.begin()->first;
            played.log.push_back(
                std::to_string(frame) + " end turn of side " + std::to_string(h.turnCounter().phasingSide));
            waiting = true;
            ++ended;
            h.sim.orderDispatcher.dispatch(std::make_shared<orders::EndTurnOrder>(counter),
                h.turnCounter().phasingSide, 0,
                [&played](bool dispatched) { played.log.push_back(dispatched ? "dispatched" : "refused"); });
        }
        h.sim.speedController.update(true);
        h.endFrame();
        const bool due = running && !savedThisAction && h.turnCounter().activeEntities.empty();
        if (due && played.reloads < saveCount) {
            savedThisAction = true;
            logging = false;
            EXPECT_TRUE(h.session.save("window.json"));
            if (played.firstSavedCounter.empty())
                played.firstSavedCounter
                    = turnCounterText(testsupport::readFile(sessiontest::savedGamePath("window.json")));
            bool loaded = false;
            h.session.loadSavedGame("window.json", [&loaded](bool ok) { loaded = ok; });
            h.runFrames();
            EXPECT_TRUE(loaded);
            logging = true;
            ++played.reloads;
        }
    }
    played.log.push_back("end " + std::to_string(h.hash()) + " " + turnCounterText(h.stateText()));
    h.sim.eventManager.removeListener(&owner);
    return played;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(BehaviourTreeSystemSave, ASaveBeforeTheCompletionIsAnnouncedPlaysOnAsTheGameNeverSaved)
{
    constexpr int kTurnEnds = 6;
    constexpr int kFrames = 60;
    const PlayedSteps unsaved = play(0, kTurnEnds, kFrames);
    ASSERT_EQ(std::count(unsaved.log.begin(), unsaved.log.end(), "dispatched"), kTurnEnds)
        << joined(unsaved.log);
    const PlayedSteps reloaded = play(3, kTurnEnds, kFrames);
    ASSERT_EQ(reloaded.reloads, 3) << joined(reloaded.log) << "\nunsaved:\n" << joined(unsaved.log);
    // The due completion is in the saved turn counter.
    EXPECT_NE(reloaded.firstSavedCounter.find("\"cc\":1"), std::string::npos) << reloaded.firstSavedCounter;
    EXPECT_EQ(joined(reloaded.log), joined(unsaved.log));
}

} // namespace

// Saves the running game as name and answers the file's text.
std::string savedText(SessionHarness& h, const std::string& name)
{
    EXPECT_TRUE(h.session.save(name));
    return testsupport::readFile(sessiontest::savedGamePath(name));
}

bool load(SessionHarness& h, const std::string& name)
{
    bool loaded = false;
    h.session.loadSavedGame(name, [&loaded](bool ok) { loaded = ok; });
    h.runFrames();
    return loaded;
}

TEST(BehaviourTreeSystemSave, AStateAtRestIsWrittenWithoutTheKeysAndEitherFormWritesBackAsItWasRead)
{
    SessionHarness h;
    ASSERT_TRUE(h.start(sessiontest::kCrossroads));
    const std::string atRest = savedText(h, "rest.json");
    const std::string counter = turnCounterText(atRest);
    ASSERT_FALSE(counter.empty());
    EXPECT_EQ(counter.find("\"cc\""), std::string::npos) << counter;
    EXPECT_EQ(counter.find("\"at\""), std::string::npos) << counter;
    ASSERT_TRUE(load(h, "rest.json"));
    EXPECT_EQ(savedText(h, "again.json"), atRest);

    // The same state with a completion due and an action time reads them and writes them back.
    std::string due = atRest;
    const size_t end = due.find(counter) + counter.size() - 1;
    due.insert(end, ",\"cc\":1,\"at\":0.5");
    sessiontest::writeSavedGame("due.json", due);
    ASSERT_TRUE(load(h, "due.json"));
    EXPECT_EQ(h.turnCounter().completionCountdown, 1);
    EXPECT_EQ(h.turnCounter().actionTime, 0.5f);
    EXPECT_EQ(savedText(h, "due-again.json"), due);
}
