// The controller of the window "objectives": the local side's objectives with their states,
// a way back to the map during play, and at the game's end the way on: its continue command
// builds the battle report, logs it, records a victory's survivors, unloads a single-player
// game and opens the score screen with the report.
#pragma once

#include "components/ObjectiveComponent.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

namespace armies
{
class ArmySession;
}
namespace art
{
class Frames;
}
namespace components
{
class TurnCounterComponent;
}
namespace core
{
class PlayerManager;
class ResourceManager;
} // namespace core
namespace engine::ui
{
class Button;
}
namespace menuui
{
class WindowManager;
}
namespace replay
{
class GameLog;
}
namespace scripting
{
class CommandManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}
namespace systems
{
class ReplaySystem;
}

namespace wincontrollers
{

class EndOfGameSession;

class ObjectivesController : public menuui::WindowController
{
public:
    struct Collaborators {
        scripting::CommandManager& commands;
        menuui::WindowManager& windows;
        state::EntityManager& entities;
        EndOfGameSession& session;
        core::PlayerManager& players;
        const art::Frames& frames;
        armies::ArmySession& armySession;
        // Null: nothing is freed after an unload.
        core::ResourceManager* resources;
        systems::ReplaySystem& replay;
        const staticmodel::Mod& mod;
        replay::GameLog& gameLog;
    };

    // Registers "objectivesContinue" and fills the window from the state (nothing without a
    // turn counter).
    ObjectivesController(engine::ui::Widget* root, const Collaborators& collaborators);

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    // Shows "continueButton" and hides "backButton"; false when the layout lacks either.
    bool bindButtons();
    void objectivesContinue();

    // How many objective rows the window filled.
    int getShownObjectiveCount() const { return shown_; }

private:
    void fillObjectives();
    void hideRemainingRows(int from);
    // Moves the row's text right of its icon when the icon reaches into it.
    static void keepTextBesideIcon(const engine::Node& icon, engine::Node& text);
    // The state an objective's icon shows: its own, or at the game's end the outcome for the
    // player when it is still blank.
    static components::ObjectiveState shownState(components::ObjectiveState state, bool over,
        const components::TurnCounterComponent* counter, uint32_t local);
    void setUpButtons(bool over);

    engine::RefPtr<engine::ui::Widget> root_;
    Collaborators c_;
    engine::ui::Button* viewReplayButton_ = nullptr;
    engine::ui::Button* skipReplayButton_ = nullptr;
    int shown_ = 0;
};

} // namespace wincontrollers
