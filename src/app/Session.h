// The running game from its start or saved game to its close and the exit: starts
// scenarios, loads saved games (everything, or only the entity state over a running
// game), saves and autosaves, hands the outgoing turn of a network game to the
// server client, restarts, closes and exits. It owns what belongs to one scenario
// (the parsed script and the drawn map; the world lies in the simulation's graph)
// and tells every other part, in a fixed order, that a scenario is there.
#pragma once

#include "net/ScenarioStarter.h"
#include "state/NewGameSetup.h"
#include "wincontrollers/EndOfGameSession.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app
{
class SimulationObjects;
}
namespace armies
{
class ArmySession;
}
namespace components
{
class TurnCounterComponent;
}
namespace core
{
class ResourceManager;
}
namespace gameui
{
class InGameUI;
}
namespace menuui
{
class LoadScreen;
class WindowManager;
} // namespace menuui
namespace net
{
class LauncherHandler;
}
namespace scripting
{
class Script;
}
namespace staticmodel
{
class World;
}
namespace staticview
{
class WorldRepresentation;
class WorldRepresentationBuilder;
} // namespace staticview

namespace app
{

enum class LoadMode : int { None = 0, StartScenario = 1, SavedGame = 2, StateOnly = 3 };

// What the session shows and draws through. Each may be missing, as in a run
// without a window: no windows are shown, no map is drawn and a full load ends
// without the load screen, inside its call.
struct SessionPresentation {
    menuui::WindowManager* windows = nullptr;
    menuui::LoadScreen* loadScreen = nullptr;
    gameui::InGameUI* inGameUI = nullptr;
    staticview::WorldRepresentationBuilder* representationBuilder = nullptr;
    core::ResourceManager* resources = nullptr;
    // Ends the application once the exit may go on.
    std::function<void()> endApplication;
};

class Session : public net::ScenarioStarter, public wincontrollers::EndOfGameSession
{
public:
    // Called once with whether the load asked for succeeded: at once with false
    // when the request is refused, else when the load ends.
    using Completion = std::function<void(bool success)>;

    // What clearOldFiles removed.
    struct ClearedFiles {
        int outgoing = 0;
        int gameLogs = 0;
    };
    static constexpr int64_t kOldFileAgeSeconds = 7 * 24 * 3600;
    static constexpr int64_t kClearBudgetMs = 1501;

    // Registers "startGame", "closeGame", "autosave", "exit", "restartGame",
    // "resumeGame" and "loadGame".
    Session(app::SimulationObjects& simulation, armies::ArmySession& armies, net::LauncherHandler& launcher);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void setPresentation(SessionPresentation presentation);

    // The command "startGame": the scenario's campaign is looked up, no set-up.
    void startGameCommand(const std::string& path);
    // Starts the scenario whose state lies at path ("data/..."); refused over a
    // running game, during a load and for a path outside "data/".
    void startGame(const std::string& path, const std::string& campaignUid, const state::NewGameSetup& setup,
        Completion completion) override;
    // Loads a file of the saved-games folder: a whole game when none runs, else
    // only its entity state. A file that cannot be read is refused before the running
    // game is touched. A local game of another scenario closes a running local game and
    // loads whole; over or from a network game it is refused.
    void loadSavedGame(const std::string& fileName, Completion completion);
    // The command "loadGame": ".json" is added to a name with neither ".json" nor ".bin".
    void loadGame(const std::string& name);
    // The same once the frame is over, as the command does: for callers inside a
    // step, a timer or a server reply.
    void loadGameLater(const std::string& name);

    // Writes the running game to the saved-games folder (packed for a network game);
    // false when nothing was written. Only a game at rest resumes as it would have
    // gone on: callers that may run while an action is under way use saveAtRest.
    bool save(const std::string& fileName);
    // Called once with whether the save asked for was written.
    using SaveDone = std::function<void(bool written)>;
    // Saves now when the game is at rest, else at the end of the first frame at which it
    // is (done is then called from there). A save asked for again under the same name
    // while it waits replaces the waiting one, which hears false. Waiting saves are
    // dropped, each hearing false, when the game is unloaded or another is loaded.
    void saveAtRest(const std::string& fileName, SaveDone done);
    bool hasWaitingSave() const { return !waitingSaves_.empty(); }
    // Nothing is under way that a saved game does not hold: no action (nor its end, which
    // the players have yet to hear, nor an order waiting for the camera), no projectile
    // in flight.
    bool isAtRest() const;
    // How many saves (autosaves included) failed during the run: a run without a window exits
    // with a failure when any did.
    int getFailedSaveCount() const { return failedSaves_; }
    // The command "autosave": the autosave, or the outgoing turn of a network game.
    void autosave();
    // The server accepted the upload of the turn of that challenge.
    void onTurnSent(const std::string& challengeId);
    // Orders are refused from then until the game is closed or another is loaded.
    bool isTurnSent() const { return turnSent_; }
    // Told just before a turn goes to the server (the state is the one sent) and then the
    // server's result for it (0: taken); the headless challenge run reports both.
    void setTurnUploadListeners(std::function<void()> sending, std::function<void(int32_t result)> answered)
    {
        turnSending_ = std::move(sending);
        turnAnswered_ = std::move(answered);
    }
    void resumeGame();
    void restartGame();
    // Drops the running scenario.
    void unload() override;
    void closeGame();
    // Removes outgoing turn states and game logs older than a week, within a time budget.
    static ClearedFiles clearOldFiles();
    // The same over a Library folder at a wall-clock time (seconds), with its own
    // monotonic clock (milliseconds).
    static ClearedFiles clearOldFiles(
        const std::string& libraryDirectory, int64_t nowSeconds, const std::function<int64_t()>& monotonicMs);
    void exit();

    // Runs the game-flow commands asked for during the frame ("startGame",
    // "loadGame", "resumeGame", "restartGame", "closeGame", "exit"): they unload
    // scripts and the world, so they must not run inside the trigger, timer or
    // window script that asked for them. Called at the end of every frame.
    void runDeferredCommands();
    bool hasDeferredCommands() const { return !deferred_.empty(); }

    bool isGameLoaded() const;
    const std::string& getScenarioPath() const override { return scenarioPath_; }
    const std::string& getCampaignUid() const { return campaignUid_; }
    const std::string& getFinishedCampaignUid() const override
    {
        return isGameLoaded() ? campaignUid_ : unloadedCampaignUid_;
    }
    // Set once "exit" ran.
    bool isShuttingDown() const override { return shuttingDown_; }
    bool claimBattleReport() override;
    LoadMode getLoadMode() const { return loadMode_; }
    const scripting::Script* getScript() const { return script_.get(); }
    const staticview::WorldRepresentation* getRepresentation() const { return representation_.get(); }

private:
    bool load(const std::string& text, const std::string& displayName);
    void loadCompleted();
    void startGameFinished(bool success);
    void savedGameLoadFinished(bool success);
    // Reads a saved game's text (".bin" files unpacked); false, logged, when it cannot.
    static bool readSavedGameText(const std::string& path, std::string& text);
    enum class SavedGameFit { Refused, SameScenario, AnotherScenario };
    // Whether a saved game's text may replace the running game's state, or the running
    // game gives way to it (a local game of another scenario); refusals are logged.
    SavedGameFit fitOverRunningGame(const std::string& text, const std::string& fileName) const;
    // Reads the running state back from the text kept before a state-only load.
    bool restoreKeptState();
    void stateOnlyLoaded();
    void finishLoad(bool success);
    void defer(std::function<void()> command);
    void takeWaitingSaves();
    void dropWaitingSaves();
    void takeScript(std::unique_ptr<scripting::Script> script);
    void dropScript();
    void showWindow(const std::string& name);
    components::TurnCounterComponent* turnCounter() const;

    app::SimulationObjects& sim_;
    armies::ArmySession& armies_;
    net::LauncherHandler& launcher_;
    SessionPresentation presentation_;

    std::unique_ptr<scripting::Script> script_;
    // The world a full load read, until its completion hands it to the graph.
    std::shared_ptr<const staticmodel::World> pendingWorld_;
    std::unique_ptr<staticview::WorldRepresentation> representation_;
    std::string scenarioPath_;
    std::string campaignUid_;
    // The campaign of the game unloaded last, for the windows that follow its end.
    std::string unloadedCampaignUid_;
    bool shuttingDown_ = false;
    bool battleReported_ = false;
    std::string worldFile_;
    std::string scriptFile_;
    LoadMode loadMode_ = LoadMode::None;
    Completion completion_;
    bool turnSent_ = false;
    std::function<void()> turnSending_;
    std::function<void(int32_t)> turnAnswered_;
    int failedSaves_ = 0;
    // The running state's text during a state-only load.
    std::string keptState_;
    // The running game was closed to load a saved game of another scenario.
    bool closedForLoad_ = false;
    std::vector<std::function<void()>> deferred_;
    struct WaitingSave {
        std::string fileName;
        SaveDone done;
    };
    std::vector<WaitingSave> waitingSaves_;
    // Seen by the callbacks handed out (load screen, turn upload), which may come after the session is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace app
