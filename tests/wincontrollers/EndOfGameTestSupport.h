// The end-of-game windows over the sample's session: Outpost started through the real
// session, the game's own "objectives" and score screens (cs/), a factory that has the
// end-of-game collaborators and a music player that plays nothing, and helpers that end the
// game with a winner and add objectives to the running state.
#pragma once

#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/ObjectiveComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "sound/MusicPlayer.h"
#include "state/EntityManager.h"
#include "wincontrollers/EndOfGameSession.h"
#include "wincontrollers/NewGameWindowsTestSupport.h"
#include "wincontrollers/StartMenuTestSupport.h"

#include <memory>
#include <optional>
#include <string>

namespace endofgametest
{

inline const std::string kOutpost = "data/scenarios/border/001/state.json";

// A session that says what a test sets and counts its unloads.
class FakeSession : public wincontrollers::EndOfGameSession
{
public:
    const std::string& getScenarioPath() const override { return path; }
    const std::string& getFinishedCampaignUid() const override { return campaignUid; }
    void unload() override { ++unloads; }
    bool isShuttingDown() const override { return false; }
    bool claimBattleReport() override { return true; }

    std::string path;
    std::string campaignUid;
    int unloads = 0;
};

struct EndOfGameWindows {
    explicit EndOfGameWindows(const std::string& root = testsupport::binaryDir().string() + "/")
        : w(root)
    {
        w.h.windows.setWindowControllerFactory(factory);
        useSession(w.h.session);
    }

    // The session the windows made from now on work with.
    void useSession(wincontrollers::EndOfGameSession& session)
    {
        factory.setEndOfGame({ w.h.sim.entityManager, w.h.sim.playerManager, session, w.h.sim.replaySystem,
            w.h.sim.gameLog, w.h.rig.files, &w.achievements, nullptr });
    }

    // Outpost running with no window open; false when it did not start.
    bool startOutpost()
    {
        if (!w.h.start(kOutpost))
            return false;
        w.h.rig.frame();
        w.h.windows.closeAllWindows();
        w.h.rig.frame();
        return true;
    }
    // The objectives opened anew, not bound as the HUD binds them for a new game.
    void reopenObjectives()
    {
        w.h.windows.closeWindow("objectives");
        w.h.rig.frame();
        w.h.windows.showWindow("objectives");
    }
    // The game over, won by the side (all ones: a draw).
    void endGame(uint32_t winner)
    {
        components::TurnCounterComponent& counter = w.h.turnCounter();
        counter.stage = components::TurnCounterStage::Over;
        counter.winner = winner;
    }
    void addObjective(
        uint32_t id, const std::string& text, components::ObjectiveState state, std::optional<uint32_t> side)
    {
        state::EntityManager& entities = w.h.sim.entityManager;
        entities.createEntity(id, state::SpawnType::ScriptSpawn);
        auto objective = std::make_unique<components::ObjectiveComponent>();
        objective->text = text;
        objective->state = state;
        entities.addComponent(std::move(objective), id);
        if (side) {
            auto allegiance = std::make_unique<components::AllegianceComponent>();
            allegiance->side = *side;
            entities.addComponent(std::move(allegiance), id);
        }
    }
    // How many battle reports the game log was given.
    size_t battleReportCount() const
    {
        size_t count = 0;
        for (const auto& entry : w.h.sim.gameLog.getEntries())
            count += entry.eventType == "BattleReport" ? 1 : 0;
        return count;
    }

    newgametest::NewGameWindows w;
    startmenutest::MenuTrackOutput output;
    sound::MusicPlayer music { w.h.rig.config, output, testsupport::binaryDir().string() + "/" };
    wincontrollers::WindowControllerFactory factory { w.h.sim.mod,
        wincontrollers::WindowControllerFactory::Collaborators { w.h.sim.commandManager, w.h.windows,
            w.h.sim.blueprintManager, w.h.sim.sideSpecs, w.h.rig.localPlayers, w.h.rig.config, w.h.sim.timer,
            w.starter, w.h.sim.armySession, w.h.rig.artFrames, w.h.sim.launcherHandler, w.h.sim.files(),
            w.h.sim.weaponSpecs, w.h.sim.fixedArmies, w.h.rig.helpUnitImages, {}, &music } };
};

} // namespace endofgametest
