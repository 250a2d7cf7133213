// Carries out the scripts' window commands ("setControlText", "showControl", "hideControl") and
// records each change in the scenario's script component, so that it is saved with the game; the
// first step after every load applies the recorded state to the windows again.
#pragma once

#include "systems/System.h"

#include <string>

namespace scripting
{
class CommandManager;
}
namespace state
{
class EntityManager;
}

namespace drawing
{

class ScriptWindowControls;

class ScriptUISystem : public systems::System
{
public:
    ScriptUISystem(
        state::EntityManager& entities, ScriptWindowControls& windows, scripting::CommandManager& commands);
    // Takes its commands back: the command manager outlives it.
    ~ScriptUISystem() override;
    ScriptUISystem(const ScriptUISystem&) = delete;
    ScriptUISystem& operator=(const ScriptUISystem&) = delete;

    // Without a loaded game (no script component) the text is neither recorded nor shown.
    void setControlText(const std::string& window, const std::string& control, const std::string& text);
    // Recorded when a game is loaded; the window changes in every case.
    void showControl(const std::string& window, const std::string& control);
    void hideControl(const std::string& window, const std::string& control);

    void update(bool moreStepsFollow, float dt) override;
    void entitiesCleared() override { }
    void entityRemoved(uint32_t) override { }
    void scenarioLoaded(const staticmodel::World&) override { uiStateDirty_ = true; }
    void stateOnlyLoaded() override { uiStateDirty_ = true; }

    bool isUiStateDirty() const { return uiStateDirty_; }

private:
    void setVisibility(const std::string& window, const std::string& control, bool visible);

    state::EntityManager& entities_;
    ScriptWindowControls& windows_;
    scripting::CommandManager& commands_;
    bool uiStateDirty_ = false;
};

} // namespace drawing
