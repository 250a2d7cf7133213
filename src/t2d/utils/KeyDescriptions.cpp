#include "t2d/utils/KeyDescriptions.h"

#include <cstring>
#include <iterator>

namespace t2d::utils
{

namespace
{

// Indexed by key code. "scroll locak" is how the name has always been stored, so stored
// bindings keep reading back.
// clang-format off
constexpr const char* kKeyNames[] = {
    "none", "pause", "scroll locak", "print", "sysreq", "break", "escape", "backspace", "tab", "back tab",
    "return", "caps lock", "shift", "right shift", "ctrl", "right ctrl", "alt", "right alt", "menu", "hyper",
    "insert", "home", "pg up", "delete", "end", "pg down", "left arrow", "right arrow", "up arrow",
    "down arrow", "num lock",
    // The keypad.
    "+", "-", "*", "/", "kp enter", "kp home", "kp up", "kp pg up", "kp left", "kp 5", "kp right", "kp end",
    "kp down", "kp pg down", "kp insert", "kp delete",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "space", "!", "\"", "number", "$", "%", "^", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    ":", ";", "<", "=", ">", "?", "@",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "[", "\\", "]", "_", "`",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u",
    "v", "w", "x", "y", "z",
    // The euro, pound and yen signs and the middle dot, in UTF-8.
    "{", "|", "}", "~", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5", "\xC2\xB7",
    "search", "dpad left", "dpad right", "dpad up", "dpad down", "dpad centre", "enter", "play",
};
// clang-format on
static_assert(std::size(kKeyNames) == KeyDescriptions::kKeyCount, "one name per key code");

// The keypad's "+", "-", "*" and "/" share their names with the main keys, which the
// names read back as; these names reach the keypad's own codes.
struct KeypadName {
    const char* name;
    int code;
};
constexpr KeypadName kKeypadNames[] = { { "kp +", 31 }, { "kp -", 32 }, { "kp *", 33 }, { "kp /", 34 } };

} // namespace

KeyDescriptions::KeyDescriptions()
{
    // Later codes overwrite earlier ones, so a shared name stands for the higher code.
    for (int code = 0; code < kKeyCount; ++code)
        codes_[kKeyNames[code]] = code;
    for (const KeypadName& keypad : kKeypadNames)
        codes_[keypad.name] = keypad.code;
    for (const auto& [name, code] : codes_)
        if (!names_[static_cast<size_t>(code)] || name == kKeyNames[code])
            names_[static_cast<size_t>(code)] = &name;
}

std::string KeyDescriptions::getKeyName(int code)
{
    if (code < 0 || code >= kKeyCount)
        return {};
    return kKeyNames[code];
}

int KeyDescriptions::getKeyCode(const std::string& name) const
{
    const auto found = codes_.find(name);
    return found == codes_.end() ? 0 : found->second;
}

const std::string* KeyDescriptions::findKeyName(int code) const
{
    if (code < 0 || code >= kKeyCount)
        return nullptr;
    return names_[static_cast<size_t>(code)];
}

int KeyDescriptions::getBindingCode(std::string_view value) const
{
    int flags = 0;
    const size_t ctrlLength = std::strlen(kCtrlPrefix);
    const size_t commandLength = std::strlen(kCommandPrefix);
    for (bool found = true; found;) {
        found = false;
        if (!(flags & kCtrlFlag) && value.substr(0, ctrlLength) == kCtrlPrefix) {
            flags |= kCtrlFlag;
            value.remove_prefix(ctrlLength);
            found = true;
        } else if (!(flags & kCommandFlag) && value.substr(0, commandLength) == kCommandPrefix) {
            flags |= kCommandFlag;
            value.remove_prefix(commandLength);
            found = true;
        }
    }
    const auto named = codes_.find(value);
    if (named == codes_.end() || named->second == 0)
        return 0;
    return named->second + flags;
}

} // namespace t2d::utils
