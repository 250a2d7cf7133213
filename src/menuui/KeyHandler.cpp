/*
 * Routes each key press to its receiver and remembers which keys are down. A press goes to the key
 * capture if one is set, else to the console's map, else to the window's map and, if that leaves
 * it unhandled, the global one. Character events that stand for a key take the same path as a
 * press followed by a release. The held keys serve both as modifiers for a press and for polling
 * by isConfigurableKeyDown().
 */
#include "menuui/KeyHandler.h"

#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/KeyCode.h"
#include "menuui/KeyMap.h"

#include <string>

namespace menuui
{

KeyHandler::KeyHandler(engine::EventDispatcher& dispatcher)
    : dispatcher_(dispatcher)
{
    keyboardListener_ = engine::EventListenerKeyboard::create();
    keyboardListener_->onKeyPressed
        = [this](engine::KeyCode code, engine::Event*) { keyPressed(static_cast<int>(code)); };
    keyboardListener_->onKeyReleased
        = [this](engine::KeyCode code, engine::Event*) { keyReleased(static_cast<int>(code)); };
    dispatcher_.addEventListenerWithFixedPriority(keyboardListener_, kListenerPriority);
    characterListener_
        = engine::EventListenerCustom::create(kCharacterEvent, [this](engine::EventCustom* event) {
              if (const auto* codeUnit = static_cast<const uint16_t*>(event->getUserData()))
                  characterTyped(*codeUnit);
          });
    dispatcher_.addEventListenerWithFixedPriority(characterListener_, kListenerPriority);
}

KeyHandler::~KeyHandler()
{
    // The callbacks capture this, so the dispatcher must not keep them any longer.
    dispatcher_.removeEventListener(keyboardListener_.get());
    dispatcher_.removeEventListener(characterListener_.get());
}

void KeyHandler::keyPressed(int key)
{
    if (key == 0)
        return;
    // Read before the key itself is recorded below, so pressing Ctrl alone reports ctrl as false.
    const bool ctrl = isKeyDown(kCtrlKey);
    const bool command = isKeyDown(kCommandKey);
    const bool shift = isKeyDown(kShiftKey);
    if (keyCapture_) {
        // A copy: the capture may clear itself (its window closes) while it runs.
        const KeyCapture capture = keyCapture_;
        capture(key, ctrl, command);
    } else if (consoleKeyMap_) {
        consoleKeyMap_->handleKey(key, ctrl, command, shift);
    } else if (windowKeyMap_) {
        // The window's map may close its window and so replace the window key map; the
        // global map is read after it.
        if (!windowKeyMap_->handleKey(key, ctrl, command, shift) && globalKeyMap_)
            globalKeyMap_->handleKey(key, ctrl, command, shift);
    } else if (globalKeyMap_) {
        globalKeyMap_->handleKey(key, ctrl, command, shift);
    }
    heldKeys_.insert(key);
}

void KeyHandler::keyReleased(int key)
{
    heldKeys_.erase(key);
}

void KeyHandler::characterTyped(uint16_t codeUnit)
{
    int key = 0;
    switch (codeUnit) {
    case 8:
        key = static_cast<int>(engine::KeyCode::KEY_BACKSPACE);
        break;
    case 9:
        key = static_cast<int>(engine::KeyCode::KEY_TAB);
        break;
    case 10:
    case 13:
        key = static_cast<int>(engine::KeyCode::KEY_ENTER);
        break;
    case 167:
        key = static_cast<int>(engine::KeyCode::KEY_GRAVE);
        break;
    default:
        if (codeUnit >= 32 && codeUnit <= 126 && consoleKeyMap_)
            consoleKeyMap_->handleText(std::string(1, static_cast<char>(codeUnit)));
        // Printable characters go only to an open console and never count as key presses.
        return;
    }
    keyPressed(key);
    // A character event has no release of its own; without this the key would stay held.
    keyReleased(key);
}

bool KeyHandler::isConfigurableKeyDown(int heldKeyId) const
{
    // Typing W into the console must not pan the camera.
    if (consoleKeyMap_ || !windowKeyMap_)
        return false;
    return isHeldKey(windowKeyMap_->getHeldKey(heldKeyId))
        || isHeldKey(windowKeyMap_->getAlternateHeldKey(heldKeyId));
}

bool KeyHandler::isHeldKey(int key) const
{
    // Numbers outside the key codes, negative ones included, count as not held.
    return key >= 0 && key < engine::KEY_CODE_COUNT && isKeyDown(key);
}

} // namespace menuui
