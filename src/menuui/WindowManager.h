// Opens and closes the mod's named windows: loads each window's layout, makes its
// controller through the factory, binds the layout to commands, keeps the open windows
// in opening order and hands the top window's key map to the key handler. Full-screen
// windows show in the window scene; the mod's HUD windows show over the map in the map
// scene, and the running scene follows the kinds of windows open. Registers the window
// commands ("showWindow", "genericCancel", ...) and the global keys (Escape, Space, the
// console's). Built once by the composition root; main thread only.
#pragma once

#include "drawing/ScriptWindowControls.h"
#include "engine/Math.h"
#include "engine/ProgramState.h"
#include "engine/Ref.h"
#include "menuui/LayoutBinding.h"
#include "menuui/WindowController.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace art
{
class Frames;
}
namespace core
{
class Config;
class SpeedController;
} // namespace core
namespace engine
{
class Director;
class LayoutLoader;
class Node;
class Scene;
namespace ui
{
class Button;
}
} // namespace engine
namespace replay
{
class GameLog;
}
namespace scripting
{
class CommandManager;
class ScriptMethodFactory;
class Timer;
} // namespace scripting
namespace sound
{
class SoundManager;
}
namespace staticmodel
{
class Mod;
}
namespace t2d::utils
{
class KeyDescriptions;
} // namespace t2d::utils

namespace menuui
{

class CommandInterface;
class KeyHandler;
class KeyMap;
class WindowControllerMaker;

class WindowManager final : public drawing::ScriptWindowControls
{
public:
    // Everything the manager works with; each outlives it.
    struct Collaborators {
        engine::Director& director;
        engine::LayoutLoader& layouts;
        // The parent of HUD windows' roots, in the map scene; the parent of every other
        // window's root, in the window scene (which runs when the manager is made).
        engine::Node& hudLayer;
        engine::Node& windowLayer;
        engine::Scene& mapScene;
        engine::Scene& windowScene;
        scripting::CommandManager& commands;
        scripting::ScriptMethodFactory& scriptParser;
        KeyHandler& keyHandler;
        core::SpeedController& speedController;
        sound::SoundManager& sounds;
        const art::Frames& frames;
        const staticmodel::Mod& mod;
        core::Config& settings;
        const t2d::utils::KeyDescriptions& keyDescriptions;
        scripting::Timer& timer;
        replay::GameLog& gameLog;
    };

    // The frame update's priority: after the input handler (0) and the load screen (1).
    static constexpr int kUpdatePriority = 2;

    explicit WindowManager(const Collaborators& collaborators);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Stores the factory, registers the window commands, makes the global key map and
    // schedules the frame update.
    void setWindowControllerFactory(WindowControllerMaker& factory);
    // The console's and the overlay's layers, kept in whichever scene runs, and the console,
    // which the frame update draws and the wheel reaches first (none: null).
    void setOverlayLayers(
        engine::Node* consoleLayer, engine::Node* overlayLayer, CommandInterface* console = nullptr);

    void showWindow(const std::string& name);
    // Shows the window and closes every other one; a window that cannot be loaded
    // changes nothing, so the screen is never left empty by a missing layout.
    void showWindowClosingOthers(const std::string& name);
    void closeWindow(const std::string& name);
    void closeAllWindows();
    // Closes the current window and shows the named one.
    void switchWindow(const std::string& name);
    // The newest window, passing HUD windows over while a full-screen one is open. When it
    // is the last window open, the window it replaced opens again (the start menu when it
    // replaced none); the start menu, last and alone, stays.
    void closeCurrentWindow();
    // For callbacks of loads and saves that return to their window on failure.
    void showWindowIfFailed(const std::string& name, bool success);
    // Whether the window's layout file is on the search paths (no variant considered).
    bool windowExists(const std::string& name) const;
    // The top window's continue or cancel script (Space and Escape).
    void genericContinue();
    void genericCancel();

    // Runs first as the manager goes: code that keeps the manager where the composition
    // root's teardown does not reach forgets it there.
    void addGoneCallback(std::function<void()> callback) { goneCallbacks_.push_back(std::move(callback)); }

    // The program state a highlighted button's normal picture draws with (shared by
    // every highlight); without one, hovering highlights nothing.
    void setHighlightProgramState(engine::ProgramState* state);

    // The pointer moved (design units, y up): highlights the enabled button under it in
    // the top window and shows the tooltip of the node under it.
    void handleMouseMove(const engine::Vec2& pointer);
    // How far one notch of the wheel moves a window's content, in design points: about a
    // row of a list, as far as a notch pans the map at the default sensitivity.
    static constexpr float kWheelNotchPoints = 40.0f;

    // The wheel, delta in notches (y up): the console takes them as they are, the top
    // window in points. True when it was used here, so the map must not scroll too.
    bool handleMouseScroll(const engine::Vec2& pointer, const engine::Vec2& delta);
    // A pinch goes to the top window; nothing without one.
    void handlePinch(const engine::Vec2& focus, float scale);
    // The button the last hover test highlighted, or none.
    engine::ui::Button* getHighlightedButton() const { return highlightedButton_; }

    // The frame update: deletes the controllers closed before it, updates the console,
    // then every open window's controller.
    void update(float dt);

    // Script-facing: changes a Text control of an open window (nothing for a closed
    // window); the controller hears of a changed height.
    void setControlText(
        const std::string& window, const std::string& control, const std::string& text) override;
    // Shows or hides a control of an open window; the controller hears of a change.
    void setControlVisibility(const std::string& window, const std::string& control, bool visible) override;

    bool isWindowOpen(const std::string& name) const { return windows_.count(name) != 0; }
    // Open windows oldest first (by opening order).
    std::vector<std::string> getOpenWindows() const;
    bool isWindowSceneRunning() const { return windowSceneRunning_; }
    int getHudWindowCount() const { return hudWindowCount_; }
    int getWindowCount() const { return windowCount_; }
    // Controllers of closed windows waiting for the next frame update.
    size_t getPendingDeleteCount() const { return pendingDeletes_.size(); }
    KeyMap* getKeyMap() const { return keyMap_.get(); }
    const LayoutBinding& getBinding() const { return binding_; }

    // The controller of the open window with the highest opening order whose
    // controller is a T, or none.
    template <typename T> T* getController() const
    {
        T* found = nullptr;
        int foundOrder = 0;
        for (const auto& [name, controller] : windows_)
            if (T* candidate = dynamic_cast<T*>(controller.get());
                candidate && (!found || controller->zOrder > foundOrder)) {
                found = candidate;
                foundOrder = controller->zOrder;
            }
        return found;
    }
    // The controller of the named open window when it is a T, or none.
    template <typename T> T* getWindowController(const std::string& name) const
    {
        const auto found = windows_.find(name);
        return found == windows_.end() ? nullptr : dynamic_cast<T*>(found->second.get());
    }

private:
    struct Closing {
        std::string name;
        std::unique_ptr<WindowController> controller;
    };

    // The resolved window name to load, with the variant flags.
    std::string chooseLayoutFile(const std::string& name, bool& isSmallVariant, bool& isMobileVariant) const;
    void openWindow(const std::string& nameToShow, const std::string& nameToClose, bool closeOthers);
    // Loads, attaches, binds and registers a window; false when it cannot be loaded.
    bool loadWindow(const std::string& name);
    // Whether a switch happened; sets switchedToMap when it went to the map scene.
    bool switchScene(bool& switchedToMap);
    void moveOverlayLayers(engine::Scene& from, engine::Scene& to);
    // Takes the named windows out of the open list, newest first.
    std::vector<Closing> takeWindows(const std::vector<std::string>& names);
    void finishClosing(std::vector<Closing>& closing);
    void unloadPendingWindows();
    WindowController* topWindow() const;
    std::string currentWindowName() const;
    bool isHudWindow(const std::string& name) const;
    void runWindowScript(bool continueScript);
    void hoverTest(engine::Node* node, const engine::Vec2& pointer, TooltipCollection* tooltips, int& state,
        engine::ui::Button*& highlighted);
    // Gives the highlighted button its plain picture back.
    void removeHighlight();

    engine::Director& director_;
    engine::LayoutLoader& layouts_;
    engine::RefPtr<engine::Node> hudLayer_;
    engine::RefPtr<engine::Node> windowLayer_;
    engine::RefPtr<engine::Scene> mapScene_;
    engine::RefPtr<engine::Scene> windowScene_;
    engine::RefPtr<engine::Node> consoleLayer_;
    engine::RefPtr<engine::Node> overlayLayer_;
    CommandInterface* console_ = nullptr;
    scripting::CommandManager& commands_;
    scripting::ScriptMethodFactory& scriptParser_;
    KeyHandler& keyHandler_;
    core::SpeedController& speedController_;
    const staticmodel::Mod& mod_;
    core::Config& settings_;
    const t2d::utils::KeyDescriptions& keyDescriptions_;
    replay::GameLog& gameLog_;
    LayoutBinding binding_;
    WindowControllerMaker* factory_ = nullptr;
    std::unique_ptr<KeyMap> keyMap_;
    // Ordered by name for lookups; every walk that has an order of its own (closing,
    // the top window) sorts by opening order.
    std::map<std::string, std::unique_ptr<WindowController>> windows_;
    std::vector<std::unique_ptr<WindowController>> pendingDeletes_;
    std::vector<Closing> pendingUnloads_;
    // For a full-screen window opened in place of another (closing it): that window's name.
    std::map<std::string, std::string> cameFrom_;
    engine::RefPtr<engine::ProgramState> highlightProgramState_;
    // Not owned: forgotten when its window closes.
    engine::ui::Button* highlightedButton_ = nullptr;
    WindowController* highlightedController_ = nullptr;
    bool windowSceneRunning_ = true;
    int hudWindowCount_ = 0;
    int windowCount_ = 0;
    // Grows by one per opened window; starts one above the smallest int.
    int nextZOrder_ = -2147483647;
    std::vector<std::function<void()>> goneCallbacks_;
};

} // namespace menuui
