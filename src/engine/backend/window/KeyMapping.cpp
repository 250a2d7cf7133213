/*
 * Turns an SDL key symbol into the engine's key code with no state and no side effects, so the
 * same key gives the same code on press and release. Letters, digits and F1 to F12 are computed by
 * their distance from the first key of their run, and the remaining keys go through one switch. A
 * key found in neither comes out as KEY_NONE, which the window backend takes as a sign to drop the
 * event.
 */
#include "engine/backend/window/KeyMapping.h"

namespace engine
{

namespace
{

// Steps through the enumeration by plain arithmetic, so the engine's letters, digits and function
// keys must each stay consecutive and in SDL's order. SDLK_c is 2 past SDLK_a, which gives the
// code two after KEY_A; a code inserted within such a run would shift the keys behind it.
KeyCode offset(KeyCode first, int steps)
{
    return static_cast<KeyCode>(static_cast<int>(first) + steps);
}

} // namespace

KeyCode keyCodeFromSdl(SDL_Keycode key)
{
    // Letters and digits arrive as their lower-case ASCII symbols.
    if (key >= SDLK_a && key <= SDLK_z)
        return offset(KeyCode::KEY_A, key - SDLK_a);
    // The ASCII digits run from 48 to 57, so SDLK_7 (55) lies 7 steps after SDLK_0 (48). Keypad
    // digits have symbols of their own and are not caught here.
    if (key >= SDLK_0 && key <= SDLK_9)
        return offset(KeyCode::KEY_0, key - SDLK_0);
    // SDL numbers these twelve keys in sequence, so F5 is 4 steps from F1. F13 and above are not
    // part of that run and end as KEY_NONE.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return offset(KeyCode::KEY_F1, key - SDLK_F1);

    switch (key) {
    case SDLK_PAUSE:
        return KeyCode::KEY_PAUSE;
    case SDLK_SCROLLLOCK:
        return KeyCode::KEY_SCROLL_LOCK;
    case SDLK_PRINTSCREEN:
        return KeyCode::KEY_PRINT;
    case SDLK_SYSREQ:
        return KeyCode::KEY_SYSREQ;
    case SDLK_ESCAPE:
        return KeyCode::KEY_ESCAPE;
    case SDLK_BACKSPACE:
        return KeyCode::KEY_BACKSPACE;
    case SDLK_TAB:
        return KeyCode::KEY_TAB;
    // Three keys that confirm keep three codes: the main Return key gives KEY_ENTER, SDL's second
    // return symbol gives KEY_RETURN, and the keypad's gives KEY_KP_ENTER. A listener that wants
    // them alike must test for all three.
    case SDLK_RETURN:
        return KeyCode::KEY_ENTER;
    case SDLK_RETURN2:
        return KeyCode::KEY_RETURN;
    case SDLK_CAPSLOCK:
        return KeyCode::KEY_CAPS_LOCK;
    case SDLK_LSHIFT:
        return KeyCode::KEY_LEFT_SHIFT;
    case SDLK_RSHIFT:
        return KeyCode::KEY_RIGHT_SHIFT;
    case SDLK_LCTRL:
        return KeyCode::KEY_LEFT_CTRL;
    case SDLK_RCTRL:
        return KeyCode::KEY_RIGHT_CTRL;
    case SDLK_LALT:
        return KeyCode::KEY_LEFT_ALT;
    case SDLK_RALT:
        return KeyCode::KEY_RIGHT_ALT;
    case SDLK_MENU:
    case SDLK_APPLICATION:
        return KeyCode::KEY_MENU;
    // Left and right share one code here, unlike Shift, Ctrl and Alt. With both held, releasing
    // one reports the shared code as up while the other is still down.
    case SDLK_LGUI:
    case SDLK_RGUI:
        return KeyCode::KEY_HYPER;
    case SDLK_INSERT:
        return KeyCode::KEY_INSERT;
    case SDLK_HOME:
        return KeyCode::KEY_HOME;
    case SDLK_PAGEUP:
        return KeyCode::KEY_PG_UP;
    case SDLK_DELETE:
        return KeyCode::KEY_DELETE;
    case SDLK_END:
        return KeyCode::KEY_END;
    case SDLK_PAGEDOWN:
        return KeyCode::KEY_PG_DOWN;
    case SDLK_LEFT:
        return KeyCode::KEY_LEFT_ARROW;
    case SDLK_RIGHT:
        return KeyCode::KEY_RIGHT_ARROW;
    case SDLK_UP:
        return KeyCode::KEY_UP_ARROW;
    case SDLK_DOWN:
        return KeyCode::KEY_DOWN_ARROW;
    case SDLK_NUMLOCKCLEAR:
        return KeyCode::KEY_NUM_LOCK;
    // The keypad by its navigation meaning, as the key names have it.
    case SDLK_KP_PLUS:
        return KeyCode::KEY_KP_PLUS;
    case SDLK_KP_MINUS:
        return KeyCode::KEY_KP_MINUS;
    case SDLK_KP_MULTIPLY:
        return KeyCode::KEY_KP_MULTIPLY;
    case SDLK_KP_DIVIDE:
        return KeyCode::KEY_KP_DIVIDE;
    case SDLK_KP_ENTER:
        return KeyCode::KEY_KP_ENTER;
    case SDLK_KP_7:
        return KeyCode::KEY_KP_HOME;
    case SDLK_KP_8:
        return KeyCode::KEY_KP_UP;
    case SDLK_KP_9:
        return KeyCode::KEY_KP_PG_UP;
    case SDLK_KP_4:
        return KeyCode::KEY_KP_LEFT;
    case SDLK_KP_5:
        return KeyCode::KEY_KP_FIVE;
    case SDLK_KP_6:
        return KeyCode::KEY_KP_RIGHT;
    case SDLK_KP_1:
        return KeyCode::KEY_KP_END;
    case SDLK_KP_2:
        return KeyCode::KEY_KP_DOWN;
    case SDLK_KP_3:
        return KeyCode::KEY_KP_PG_DOWN;
    case SDLK_KP_0:
        return KeyCode::KEY_KP_INSERT;
    case SDLK_KP_PERIOD:
        return KeyCode::KEY_KP_DELETE;
    case SDLK_SPACE:
        return KeyCode::KEY_SPACE;
    // SDL's key symbols do not follow Shift: Shift+1 on a US layout still arrives as SDLK_1 and
    // becomes KEY_1. The symbol cases here serve layouts that have the character on a key of its
    // own, so typed text should be taken from text input events instead.
    case SDLK_EXCLAIM:
        return KeyCode::KEY_EXCLAM;
    case SDLK_QUOTEDBL:
        return KeyCode::KEY_QUOTE;
    case SDLK_HASH:
        return KeyCode::KEY_NUMBER;
    case SDLK_DOLLAR:
        return KeyCode::KEY_DOLLAR;
    case SDLK_PERCENT:
        return KeyCode::KEY_PERCENT;
    case SDLK_CARET:
        return KeyCode::KEY_CIRCUMFLEX;
    case SDLK_AMPERSAND:
        return KeyCode::KEY_AMPERSAND;
    case SDLK_QUOTE:
        return KeyCode::KEY_APOSTROPHE;
    case SDLK_LEFTPAREN:
        return KeyCode::KEY_LEFT_PARENTHESIS;
    case SDLK_RIGHTPAREN:
        return KeyCode::KEY_RIGHT_PARENTHESIS;
    case SDLK_ASTERISK:
        return KeyCode::KEY_ASTERISK;
    case SDLK_PLUS:
        return KeyCode::KEY_PLUS;
    case SDLK_COMMA:
        return KeyCode::KEY_COMMA;
    case SDLK_MINUS:
        return KeyCode::KEY_MINUS;
    case SDLK_PERIOD:
        return KeyCode::KEY_PERIOD;
    case SDLK_SLASH:
        return KeyCode::KEY_SLASH;
    case SDLK_COLON:
        return KeyCode::KEY_COLON;
    case SDLK_SEMICOLON:
        return KeyCode::KEY_SEMICOLON;
    case SDLK_LESS:
        return KeyCode::KEY_LESS_THAN;
    case SDLK_EQUALS:
        return KeyCode::KEY_EQUAL;
    case SDLK_GREATER:
        return KeyCode::KEY_GREATER_THAN;
    case SDLK_QUESTION:
        return KeyCode::KEY_QUESTION;
    case SDLK_AT:
        return KeyCode::KEY_AT;
    case SDLK_LEFTBRACKET:
        return KeyCode::KEY_LEFT_BRACKET;
    case SDLK_BACKSLASH:
        return KeyCode::KEY_BACK_SLASH;
    case SDLK_RIGHTBRACKET:
        return KeyCode::KEY_RIGHT_BRACKET;
    case SDLK_UNDERSCORE:
        return KeyCode::KEY_UNDERSCORE;
    case SDLK_BACKQUOTE:
        return KeyCode::KEY_GRAVE;
    case SDLK_AC_SEARCH:
        return KeyCode::KEY_SEARCH;
    case SDLK_AUDIOPLAY:
        return KeyCode::KEY_PLAY;
    // Also reached by letters outside a to z, such as an accented letter with its own key.
    default:
        return KeyCode::KEY_NONE;
    }
}

} // namespace engine
