// The single entry of keyboard input. It listens to the engine's keyboard events, keeps the
// keys held down, and hands each key press to exactly one consumer: the key capture (the
// keyboard settings while they wait for a key), the console's key map, the top window's key
// map with the global key map behind it, or the global key map alone. The camera asks it for
// held pan keys and the input handler for shift. One exists for the whole run.
#pragma once

#include "engine/Ref.h"

#include <cstdint>
#include <functional>
#include <set>

namespace engine
{
class EventDispatcher;
class EventListenerCustom;
class EventListenerKeyboard;
} // namespace engine

namespace menuui
{

class KeyMap;

class KeyHandler
{
public:
    // The custom event that carries one typed 16-bit code unit as its user data.
    static constexpr const char* kCharacterEvent = "iOSKeyboard";
    // The fixed priority both listeners are registered with.
    static constexpr int kListenerPriority = 1;
    // The only keys that act as modifiers; right shift, right ctrl and alt are ordinary keys.
    static constexpr int kCtrlKey = 14;
    static constexpr int kCommandKey = 19;
    static constexpr int kShiftKey = 12;

    // (key code, ctrl held, command held)
    using KeyCapture = std::function<void(int, bool, bool)>;

    // Registers the listeners with the dispatcher, which must outlive the handler.
    explicit KeyHandler(engine::EventDispatcher& dispatcher);
    ~KeyHandler();
    KeyHandler(const KeyHandler&) = delete;
    KeyHandler& operator=(const KeyHandler&) = delete;

    // Code 0 is ignored. The modifiers are read before the key joins the held set, so a
    // modifier's own press goes out without its flag; an auto-repeated key goes out each time.
    void keyPressed(int key);
    // Only forgets the key; nothing is dispatched.
    void keyReleased(int key);
    // Backspace, tab, enter and the grave key become a press and release of their key; other
    // printable characters go to the console's key map as text, when the console is shown.
    void characterTyped(uint16_t codeUnit);

    bool isKeyDown(int key) const { return heldKeys_.count(key) != 0; }
    // Whether the primary or the alternate key of the held-key id is down in the window key
    // map; false while the console is shown or no window key map is set, so the map stops
    // panning while another window is on top.
    bool isConfigurableKeyDown(int heldKeyId) const;

    // Each stores the pointer (null clears); the key maps must outlive their being set.
    void setGlobalKeyMap(KeyMap* keyMap) { globalKeyMap_ = keyMap; }
    void setWindowKeyMap(KeyMap* keyMap) { windowKeyMap_ = keyMap; }
    void setConsoleKeyMap(KeyMap* keyMap) { consoleKeyMap_ = keyMap; }
    // An empty capture clears it.
    void setKeyCapture(KeyCapture capture) { keyCapture_ = std::move(capture); }

    KeyMap* getGlobalKeyMap() const { return globalKeyMap_; }
    KeyMap* getWindowKeyMap() const { return windowKeyMap_; }
    KeyMap* getConsoleKeyMap() const { return consoleKeyMap_; }

private:
    bool isHeldKey(int key) const;

    engine::EventDispatcher& dispatcher_;
    engine::RefPtr<engine::EventListenerKeyboard> keyboardListener_;
    engine::RefPtr<engine::EventListenerCustom> characterListener_;
    KeyMap* globalKeyMap_ = nullptr;
    KeyMap* windowKeyMap_ = nullptr;
    KeyMap* consoleKeyMap_ = nullptr;
    KeyCapture keyCapture_;
    std::set<int> heldKeys_;
};

} // namespace menuui
