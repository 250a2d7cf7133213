/*
 * Opens and closes named windows, keeps the scene, the key map and the highlight in step with
 * them, and routes pointer, wheel and pinch input to the top one. The show and close calls go
 * through openWindow, which loads the new window, adjusts the counts of HUD and full-screen
 * windows, lets switchScene choose a scene by those counts, and only then closes the old windows.
 * Closed controllers leave windows_ first, run onClose, and wait in pendingDeletes_ until the next
 * update destroys them. The commands, shortcuts and frame update exist only once
 * setWindowControllerFactory has been called.
 */
#include "menuui/WindowManager.h"

#include "core/SpeedController.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "menuui/CommandInterface.h"
#include "menuui/KeyHandler.h"
#include "menuui/KeyMap.h"
#include "menuui/StandardWindowController.h"
#include "menuui/TooltipCollection.h"
#include "menuui/WindowControllerMaker.h"
#include "menuui/WindowParameters.h"
#include "platform/Device.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ScriptMethodFactory.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace menuui
{

namespace
{

// Where Back from the last open window leads when it came from nowhere.
const std::string kStartMenu = "start-menu";

// Engine key codes of the global shortcuts.
constexpr int kGraveKey = 123;
constexpr int kYKey = 148;
constexpr int kEscapeKey = 6;
constexpr int kSpaceKey = 59;

// The first node named so that is a T, depth first, the node itself included.
template <typename T> T* findNamedInTree(engine::Node* node, const std::string& name)
{
    if (!node)
        return nullptr;
    if (node->getName() == name)
        if (T* found = dynamic_cast<T*>(node))
            return found;
    for (const engine::RefPtr<engine::Node>& child : node->getChildren())
        if (T* found = findNamedInTree<T>(child.get(), name))
            return found;
    return nullptr;
}

} // namespace

// Nothing is registered here. The command manager, key handler and scheduler are used again by the
// destructor, so they must outlive the manager.
WindowManager::WindowManager(const Collaborators& c)
    : director_(c.director)
    , layouts_(c.layouts)
    , hudLayer_(&c.hudLayer)
    , windowLayer_(&c.windowLayer)
    , mapScene_(&c.mapScene)
    , windowScene_(&c.windowScene)
    , commands_(c.commands)
    , scriptParser_(c.scriptParser)
    , keyHandler_(c.keyHandler)
    , speedController_(c.speedController)
    , mod_(c.mod)
    , settings_(c.settings)
    , keyDescriptions_(c.keyDescriptions)
    , gameLog_(c.gameLog)
    , binding_(c.commands, c.scriptParser, c.sounds, c.timer, c.frames, c.mod)
{
}

WindowManager::~WindowManager()
{
    for (const std::function<void()>& gone : goneCallbacks_)
        gone();
    // A set factory_ marks that the commands, the key map and the update were registered; without
    // it there is nothing of that kind to take back. The global key map is cleared only while it
    // is still this one, as it points into keyMap_, which dies here.
    if (factory_) {
        director_.getScheduler().unscheduleAllForTarget(this);
        commands_.removeCommands(this);
        if (keyHandler_.getGlobalKeyMap() == keyMap_.get())
            keyHandler_.setGlobalKeyMap(nullptr);
    }
    keyHandler_.setWindowKeyMap(nullptr);
}

void WindowManager::setWindowControllerFactory(WindowControllerMaker& factory)
{
    if (factory_) {
        // A second call would register every command twice and schedule a second update.
        factory_ = &factory;
        return;
    }
    // openWindow also works without a factory and then makes standard controllers. The commands
    // below carry this as their owner, by which the destructor removes them; their lambdas hold
    // the bare pointer.
    factory_ = &factory;
    commands_.addCommand(
        "showWindow", [this](const std::string& name) { showWindow(name); }, {}, this);
    commands_.addCommand(
        "switchWindow", [this](const std::string& name) { switchWindow(name); }, {}, this);
    commands_.addCommand(
        "showWindowClosingOthers", [this](const std::string& name) { showWindowClosingOthers(name); }, {},
        this);
    commands_.addCommand(
        "closeAllWindows", [this] { closeAllWindows(); }, {}, this);
    commands_.addCommand(
        "closeCurrentWindow", [this] { closeCurrentWindow(); }, {}, this);
    commands_.addCommand(
        "genericContinue", [this] { genericContinue(); }, {}, this);
    commands_.addCommand(
        "genericCancel", [this] { genericCancel(); }, {}, this);

    keyMap_ = std::make_unique<KeyMap>(
        scriptParser_, commands_, std::string(), std::string(), settings_, nullptr, keyDescriptions_);
    keyMap_->addShortcut(kGraveKey, "showCommandInterface();");
    keyMap_->addShortcut(kYKey + KeyMap::kCtrl, "showCommandInterface();");
    keyMap_->addShortcut(kEscapeKey, "genericCancel();");
    keyMap_->addShortcut(kSpaceKey, "genericContinue();");
    keyHandler_.setGlobalKeyMap(keyMap_.get());

    director_.getScheduler().scheduleUpdate(this, kUpdatePriority, [this](float dt) { update(dt); });
}

// Nothing is attached here: the layers are placed by moveOverlayLayers at a scene switch. Any of
// the three may be null, which the code using them tests for.
void WindowManager::setOverlayLayers(
    engine::Node* consoleLayer, engine::Node* overlayLayer, CommandInterface* console)
{
    console_ = console;
    consoleLayer_ = engine::RefPtr<engine::Node>(consoleLayer);
    overlayLayer_ = engine::RefPtr<engine::Node>(overlayLayer);
}

void WindowManager::showWindow(const std::string& name)
{
    openWindow(name, {}, false);
}

void WindowManager::showWindowClosingOthers(const std::string& name)
{
    openWindow(name, {}, true);
}

void WindowManager::closeWindow(const std::string& name)
{
    openWindow({}, name, false);
}

void WindowManager::closeAllWindows()
{
    openWindow({}, {}, true);
}

void WindowManager::switchWindow(const std::string& name)
{
    // The current name is read before the new window opens, so it is the old window that closes.
    // Passing it as nameToClose is also what makes openWindow record it as the place to go back
    // to.
    openWindow(name, currentWindowName(), false);
}

void WindowManager::closeCurrentWindow()
{
    const std::string current = currentWindowName();
    if (current.empty())
        return;
    // Back from the last window open goes where the window came from, or to the start menu:
    // never to an empty screen that nothing leaves.
    const auto from = cameFrom_.find(current);
    // Held as a copy, since the calls below can change cameFrom_. If full-screen window B was
    // switched to from A, closing B as the last window shows A again; a recorded window whose
    // layout does not exist yields to the start menu.
    std::string back
        = from != cameFrom_.end() && layouts_.layoutExists(from->second) ? from->second : kStartMenu;
    // The start menu, last and alone, stays: there is nothing behind it.
    if (windows_.size() == 1 && (back == current || current == kStartMenu))
        return;
    openWindow({}, current, false);
    // Other windows may remain, or an onClose may have opened one; then the way back is not taken.
    // When it is, nothing is open at that moment, so openWindow drops the record of the reopened
    // window, and a further close leads to the start menu instead of round in a circle.
    if (windows_.empty() && layouts_.layoutExists(back))
        showWindow(back);
}

void WindowManager::showWindowIfFailed(const std::string& name, bool success)
{
    if (!success)
        showWindow(name);
}

bool WindowManager::windowExists(const std::string& name) const
{
    return layouts_.layoutExists(name);
}

bool WindowManager::isHudWindow(const std::string& name) const
{
    return mod_.hasHudWindow(name);
}

std::string WindowManager::chooseLayoutFile(
    const std::string& name, bool& isSmallVariant, bool& isMobileVariant) const
{
    isSmallVariant = false;
    isMobileVariant = false;
    std::string variant;
    if (name == "map-overlay") {
        if (platform::isIPad()) {
            variant = "map-overlay-mobile";
            isMobileVariant = true;
        } else if (platform::hasLargeSafeAreaInsets()) {
            variant = layouts_.layoutExists("map-overlay-notch") ? "map-overlay-notch" : "map-overlay-small";
        } else {
            variant = "map-overlay-small";
        }
        isSmallVariant = true;
    } else if (name == "new-game" || name == "settings" || name == "start-menu") {
        variant = name + "-small";
    }
    if (variant.empty())
        return name;
    // A variant is a preference only: settings loads settings-small where that layout exists, and
    // settings itself otherwise.
    if (layouts_.layoutExists(variant))
        return variant;
    isSmallVariant = false;
    return name;
}

// An empty nameToShow opens nothing and an empty nameToClose closes nothing; closeOthers closes
// all windows but nameToShow and overrides nameToClose. The order of steps matters: load, count,
// attach and bind, switch the scene, take out the closed windows, set the key map.
void WindowManager::openWindow(
    const std::string& nameToShow, const std::string& nameToClose, bool closeOthers)
{
    // The new window is loaded before anything closes: a window that cannot be shown
    // must not take the others with it and leave an empty screen.
    engine::RefPtr<engine::Node> loaded;
    bool isSmallVariant = false;
    bool isMobileVariant = false;
    const bool showNew = !nameToShow.empty() && !isWindowOpen(nameToShow);
    // The window a new full-screen window replaces is where its Back leads.
    const std::string replaced = currentWindowName();
    if (showNew) {
        const std::string layoutName = chooseLayoutFile(nameToShow, isSmallVariant, isMobileVariant);
        const std::string fileName = engine::LayoutLoader::layoutFileName(layoutName);
        if (fileName.empty() || !layouts_.layoutExists(layoutName)) {
            logger_log(3, "Window file does not exist: %s",
                fileName.empty() ? layoutName.c_str() : fileName.c_str());
            return;
        }
        logger_log(1, "Loading window: %s", fileName.c_str());
        gameLog_.logOpenMenu(nameToShow);
        loaded = layouts_.loadWindow(layoutName);
        // Covers a load that gave null as well, as the cast of null gives null. The static_cast
        // further down relies on this test.
        if (!dynamic_cast<engine::ui::Widget*>(loaded.get())) {
            logger_log(
                3, "Window file %s has no widget at its root; the window is not shown", fileName.c_str());
            return;
        }
    }

    // The counters are brought to their final values before switchScene reads them, while the
    // closing windows are still in windows_. Switching one full-screen window for another takes
    // windowCount_ from 1 to 0 and back to 1, so the scene is not replaced in between.
    if (closeOthers) {
        hudWindowCount_ = 0;
        windowCount_ = 0;
    } else if (!nameToClose.empty() && isWindowOpen(nameToClose)) {
        if (isHudWindow(nameToClose))
            --hudWindowCount_;
        else
            --windowCount_;
    }

    if (!nameToShow.empty()) {
        // hoverTest walks the top window only, so a button highlighted in a window about to be
        // covered would keep its look.
        removeHighlight();
        const bool hud = isHudWindow(nameToShow);
        if (!showNew) {
            // Shown again: not reloaded, and it keeps its place in the opening order.
            if (closeOthers)
                (hud ? hudWindowCount_ : windowCount_) = 1;
        } else {
            auto* root = static_cast<engine::ui::Widget*>(loaded.get());
            if (hud) {
                // Opening HUD window B over A hides A; the block near the end shows A again once B
                // has closed and the count is back at 1.
                for (const auto& [name, controller] : windows_)
                    if (isHudWindow(name) && controller->getRootNode())
                        controller->getRootNode()->setVisible(false);
                hudLayer_->addChild(root);
                ++hudWindowCount_;
            } else {
                windowLayer_->addChild(root);
                ++windowCount_;
            }
            // Size and layout come before the controller is made and the tree is bound, so both
            // find the tree laid out for the visible area.
            root->setContentSize(director_.getVisibleSize());
            engine::ui::doLayout(root);

            std::unique_ptr<WindowController> controller;
            if (factory_) {
                controller = factory_->createController(nameToShow, root, isSmallVariant, isMobileVariant);
            } else {
                controller = std::make_unique<StandardWindowController>(root);
                const WindowParameters parameters = WindowParameters::read(root);
                controller->continueAction = parameters.continueAction;
                controller->cancelAction = parameters.cancelAction;
                controller->tooltips = std::make_unique<TooltipCollection>(root);
            }
            std::vector<std::string> errors;
            binding_.bindNode(root, errors, *controller);
            for (const std::string& error : errors)
                logger_log(3, "In window \"%s\": %s", nameToShow.c_str(), error.c_str());
            // Binding collects the nodes that this call then widens, hence the order. A controller
            // made by the factory must bring its tooltip collection, which is dereferenced here.
            LayoutBinding::applyScrollViewWidths(*controller->tooltips);
            // Rises with each new window, so the highest value is the newest one; topWindow, the
            // update order and the closing order rest on it.
            controller->zOrder = nextZOrder_++;
            windows_[nameToShow] = std::move(controller);
            // Only a full-screen window that takes the place of another gets a record. One opened
            // on top of others needs none, since closing it uncovers them. The start menu gets
            // none either, so the ways back end there.
            const bool replacing = !hud && !replaced.empty() && !isHudWindow(replaced)
                && nameToShow != kStartMenu && (closeOthers || nameToClose == replaced);
            if (replacing)
                cameFrom_[nameToShow] = replaced;
            else
                cameFrom_.erase(nameToShow);
        }
    }

    bool switchedToMap = false;
    const bool switched = switchScene(switchedToMap);

    std::vector<std::string> toClose;
    if (closeOthers) {
        for (const auto& [name, controller] : windows_)
            if (name != nameToShow)
                toClose.push_back(name);
    } else if (!nameToClose.empty() && isWindowOpen(nameToClose)) {
        toClose.push_back(nameToClose);
    }
    if (!toClose.empty()) {
        // From here on the closed windows are no longer in windows_, so an onClose that opens a
        // window, or asks which is current, does not meet them.
        std::vector<Closing> closing = takeWindows(toClose);
        if (!switched) {
            finishClosing(closing);
        } else {
            for (Closing& window : closing) {
                logger_log(1,
                    closeOthers ? "Will unload window after transition: %s" : "Unloading window: %s",
                    window.name.c_str());
                pendingUnloads_.push_back(std::move(window));
            }
        }
    }

    if (hudWindowCount_ == 1)
        for (const auto& [name, controller] : windows_)
            if (isHudWindow(name) && controller->getRootNode())
                controller->getRootNode()->setVisible(true);
    WindowController* top = topWindow();
    keyHandler_.setWindowKeyMap(top ? top->getKeyMap() : nullptr);
    // Our scene replacement has no transition to wait for: windows closed by a switch
    // either way are finished now, so their commands can't serve a window reopened
    // later and their onClose runs at once.
    if (switched)
        unloadPendingWindows();
}

// Returns whether the running scene was replaced. The window scene gives way to the map only when
// no full-screen window is left and a HUD window is there to show; with both counters at 0 the
// window scene stays. In the map scene the first full-screen window brings the window scene.
bool WindowManager::switchScene(bool& switchedToMap)
{
    if (windowSceneRunning_) {
        if (windowCount_ == 0 && hudWindowCount_ >= 1) {
            // No time passes: the frame timers run, the simulation does not step.
            speedController_.update(false);
            director_.replaceScene(mapScene_.get());
            windowSceneRunning_ = false;
            moveOverlayLayers(*windowScene_, *mapScene_);
            switchedToMap = true;
            return true;
        }
    } else if (windowCount_ >= 1) {
        director_.replaceScene(windowScene_.get());
        windowSceneRunning_ = true;
        moveOverlayLayers(*mapScene_, *windowScene_);
        return true;
    }
    return false;
}

void WindowManager::moveOverlayLayers(engine::Scene& from, engine::Scene& to)
{
    // A layer that sits under neither scene is left where it is, and one without a parent is
    // added. It is detached without cleanup because it goes on living in the other scene.
    for (const engine::RefPtr<engine::Node>& layer : { consoleLayer_, overlayLayer_ }) {
        if (!layer || layer->getParent() == &to)
            continue;
        const engine::RefPtr<engine::Node> keep = layer;
        if (layer->getParent() == &from)
            layer->removeFromParentAndCleanup(false);
        if (!layer->getParent())
            to.addChild(layer.get());
    }
}

std::vector<WindowManager::Closing> WindowManager::takeWindows(const std::vector<std::string>& names)
{
    std::vector<Closing> closing;
    for (const std::string& name : names) {
        const auto found = windows_.find(name);
        if (found == windows_.end())
            continue;
        // Its tree goes with it: the highlight is forgotten, not undone.
        if (found->second.get() == highlightedController_) {
            // Left in place, the pointer would outlive the button, and the next removeHighlight
            // would write to it.
            highlightedButton_ = nullptr;
            highlightedController_ = nullptr;
        }
        closing.push_back(Closing { name, std::move(found->second) });
        windows_.erase(found);
    }
    // Newest first, so that windows closed together run their onClose in the same
    // order on every build.
    std::sort(closing.begin(), closing.end(),
        [](const Closing& a, const Closing& b) { return a.controller->zOrder > b.controller->zOrder; });
    return closing;
}

// Works in two passes: the whole batch runs onClose while all its roots are still attached, and
// only then are the trees detached, so an onClose can still reach the other windows' nodes.
void WindowManager::finishClosing(std::vector<Closing>& closing)
{
    for (Closing& window : closing) {
        commands_.removeCommands(window.controller.get());
        window.controller->onClose();
    }
    for (Closing& window : closing) {
        if (engine::ui::Widget* root = window.controller->getRootNode())
            root->removeFromParentAndCleanup(true);
        logger_log(1, "Unloading window: %s", window.name.c_str());
        // Not destroyed yet: the call may come from a script or button of this very window, so the
        // controller lives until the next update.
        pendingDeletes_.push_back(std::move(window.controller));
    }
    closing.clear();
}

void WindowManager::unloadPendingWindows()
{
    // Taken first: an onClose that opens or closes windows adds to a fresh list.
    std::vector<Closing> pending = std::move(pendingUnloads_);
    pendingUnloads_.clear();
    for (Closing& window : pending) {
        commands_.removeCommands(window.controller.get());
        window.controller->onClose();
    }
    for (Closing& window : pending) {
        if (engine::ui::Widget* root = window.controller->getRootNode())
            root->removeFromParentAndCleanup(true);
        pendingDeletes_.push_back(std::move(window.controller));
    }
}

WindowController* WindowManager::topWindow() const
{
    WindowController* top = nullptr;
    for (const auto& [name, controller] : windows_)
        if (!top || controller->zOrder > top->zOrder)
            top = controller.get();
    return top;
}

std::string WindowManager::currentWindowName() const
{
    const std::string* current = nullptr;
    int currentOrder = 0;
    // A full-screen window takes precedence whatever the order: with full-screen A at 3 and HUD
    // window B at 5 the answer is A, though topWindow gives B. HUD windows are considered only
    // when no full-screen one is counted.
    const bool passHud = windowCount_ > 0;
    for (const auto& [name, controller] : windows_) {
        if (passHud && isHudWindow(name))
            continue;
        if (!current || controller->zOrder > currentOrder) {
            current = &name;
            currentOrder = controller->zOrder;
        }
    }
    return current ? *current : std::string();
}

std::vector<std::string> WindowManager::getOpenWindows() const
{
    std::vector<std::pair<int, std::string>> ordered;
    for (const auto& [name, controller] : windows_)
        ordered.emplace_back(controller->zOrder, name);
    std::sort(ordered.begin(), ordered.end());
    std::vector<std::string> names;
    for (auto& [order, name] : ordered)
        names.push_back(std::move(name));
    return names;
}

void WindowManager::genericContinue()
{
    runWindowScript(true);
}

void WindowManager::genericCancel()
{
    runWindowScript(false);
}

void WindowManager::runWindowScript(bool continueScript)
{
    const WindowController* top = topWindow();
    if (!top)
        return;
    // A copy: the script may close the window.
    const std::string script = continueScript ? top->continueAction : top->cancelAction;
    if (script.empty())
        return;
    std::string error;
    // Parsed whole before the first step runs, so a script with a parse error has no partial
    // effect.
    const scripting::ScriptStepList steps = scriptParser_.parse(script, error);
    if (!error.empty()) {
        logger_log(3, continueScript ? "In window continue: %s" : "In window cancel: %s", error.c_str());
        return;
    }
    commands_.executeAll(steps, scripting::EvaluationContext {});
}

void WindowManager::update(float dt)
{
    // These closed during or since the last update. Destroying them here, before the console and
    // the controllers run, also removes the timers they still had queued.
    while (!pendingDeletes_.empty())
        pendingDeletes_.pop_back();
    if (console_)
        console_->update();
    // Pointers in opening order: an update may close windows, whose controllers then
    // wait in pendingDeletes_ until the next frame.
    std::vector<std::pair<int, WindowController*>> open;
    // Built after the console's update, so any window opened or closed there is already accounted
    // for. A window opened inside the loop below gets its first update next frame.
    for (const auto& [name, controller] : windows_)
        open.emplace_back(controller->zOrder, controller.get());
    std::sort(open.begin(), open.end());
    for (const auto& [order, controller] : open)
        controller->update(dt);
}

void WindowManager::setControlText(
    const std::string& window, const std::string& control, const std::string& text)
{
    const auto found = windows_.find(window);
    if (found == windows_.end())
        return;
    WindowController& controller = *found->second;
    auto* label = findNamedInTree<engine::ui::Text>(controller.getRootNode(), control);
    if (!label) {
        logger_log(3, "No such control in setControlText(%s, %s, %s)", window.c_str(), control.c_str(),
            text.c_str());
        return;
    }
    const float oldHeight = label->getContentSize().height;
    // The text is re-wrapped: the width is kept, the height is given as 0 to leave it open, and
    // size adaptation is on just while the text is set, so the height read below follows the new
    // text.
    if (controller.tooltips && controller.tooltips->isDynamicMultiline(label)) {
        label->setTextAreaSize(engine::Size(label->getContentSize().width, 0));
        label->ignoreContentAdaptWithSize(true);
        label->setString(text);
        label->ignoreContentAdaptWithSize(false);
    } else {
        label->setString(text);
    }
    const float newHeight = label->getContentSize().height;
    // The controller is told only when the height differs, and gets both values to work out the
    // shift.
    if (newHeight != oldHeight)
        controller.onWidgetResized(label, oldHeight, newHeight);
}

void WindowManager::setControlVisibility(const std::string& window, const std::string& control, bool visible)
{
    const auto found = windows_.find(window);
    if (found == windows_.end()) {
        logger_log(3, "No such window in setControlVisibility(%s, %s, %d)", window.c_str(), control.c_str(),
            visible ? 1 : 0);
        return;
    }
    WindowController& controller = *found->second;
    engine::Node* node = findNamedInTree<engine::Node>(controller.getRootNode(), control);
    if (!node) {
        logger_log(3, "No such control in setControlVisibility(%s, %s, %d)", window.c_str(), control.c_str(),
            visible ? 1 : 0);
        return;
    }
    if (node->isVisible() == visible)
        return;
    node->setVisible(visible);
    controller.onWidgetLayoutChanged(node);
}

} // namespace menuui

namespace menuui
{

void WindowManager::setHighlightProgramState(engine::ProgramState* state)
{
    highlightProgramState_ = engine::RefPtr<engine::ProgramState>(state);
}

void WindowManager::removeHighlight()
{
    if (highlightedButton_)
        highlightedButton_->getRendererNormal().setProgramState(nullptr);
    highlightedButton_ = nullptr;
    highlightedController_ = nullptr;
}

void WindowManager::handleMouseMove(const engine::Vec2& pointer)
{
    WindowController* top = topWindow();
    if (!top)
        return;
    int state = TooltipCollection::NONE;
    engine::ui::Button* highlighted = nullptr;
    hoverTest(top->getRootNode(), pointer, top->tooltips.get(), state, highlighted);
    // Stored only after the walk: hoverTest compares against the previous button to find the one
    // the pointer has left and restore its drawing.
    highlightedButton_ = highlighted;
    highlightedController_ = highlighted ? top : nullptr;
    if (top->tooltips)
        top->tooltips->show(static_cast<TooltipCollection::HoverState>(state), pointer);
}

void WindowManager::hoverTest(engine::Node* node, const engine::Vec2& pointer, TooltipCollection* tooltips,
    int& state, engine::ui::Button*& highlighted)
{
    if (!node || !node->isVisible())
        return;
    const engine::Vec2 local = node->convertToNodeSpace(pointer);
    const engine::Size& size = node->getContentSize();
    // The test is in the node's own space, edges included: a node 100 by 40 is hit from (0, 0) to
    // (100, 40).
    const bool under = local.x >= 0.0f && local.y >= 0.0f && local.x <= size.width && local.y <= size.height;
    auto hover = [&state, tooltips](engine::Node* hovered) {
        auto tooltipState = static_cast<TooltipCollection::HoverState>(state);
        tooltips->hover(hovered, tooltipState);
        state = tooltipState;
    };
    auto* button = dynamic_cast<engine::ui::Button*>(node);
    // An enabled button ends the descent, hit or not, so the pictures and texts inside it give no
    // tooltips of their own. A disabled one is walked through like a plain node.
    if (button && button->isEnabled()) {
        if (under) {
            if (highlightProgramState_)
                button->getRendererNormal().setProgramState(highlightProgramState_.get());
            highlighted = button;
            if (tooltips)
                hover(button);
        } else if (button == highlightedButton_) {
            // The engine's plain textured drawing.
            button->getRendererNormal().setProgramState(nullptr);
        }
        return;
    }
    if (under && tooltips) {
        if (auto* text = dynamic_cast<engine::ui::Text*>(node)) {
            if (!text->getString().empty())
                hover(node);
        } else if (dynamic_cast<engine::Sprite*>(node) || dynamic_cast<engine::ui::ImageView*>(node)) {
            hover(node);
        }
    }
    // Children are tried even when the pointer is outside their parent, as they may reach beyond
    // it. They come after the parent, so a child's tooltip replaces the parent's in the label.
    for (const engine::RefPtr<engine::Node>& child : node->getChildren())
        hoverTest(child.get(), pointer, tooltips, state, highlighted);
}

bool WindowManager::handleMouseScroll(const engine::Vec2& pointer, const engine::Vec2& delta)
{
    // The console comes first, then the top window, with the delta scaled from wheel notches to
    // points. A wheel that neither used still counts as handled when more than one window is open,
    // and as unhandled with one or none.
    if (console_ && console_->handleMouseScroll(pointer, delta))
        return true;
    WindowController* top = topWindow();
    if (top && top->onMouseScroll(pointer, delta * kWheelNotchPoints))
        return true;
    return windows_.size() > 1;
}

void WindowManager::handlePinch(const engine::Vec2& focus, float scale)
{
    if (WindowController* top = topWindow())
        top->onPinch(focus, scale);
}

} // namespace menuui
