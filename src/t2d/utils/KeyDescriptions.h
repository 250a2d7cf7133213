// The names of the keyboard's key codes 0 to 165: what the settings store holds for a
// key binding and what the keyboard settings show. Built once by the composition root;
// the key maps read bindings through it.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace t2d::utils
{

class KeyDescriptions
{
public:
    // The number of key codes, 0 ("none") to 165.
    static constexpr int kKeyCount = 166;
    // Added to a key code for a binding made with ctrl or with command held.
    static constexpr int kCtrlFlag = 4096;
    static constexpr int kCommandFlag = 8192;
    // What a stored binding begins with when it was made with ctrl or command held.
    static constexpr const char* kCtrlPrefix = "ctrl + ";
    static constexpr const char* kCommandPrefix = "cmd + ";

    KeyDescriptions();

    // The fixed name of the code; empty outside 0 to 165. Codes that share a name (the
    // keypad's "+", "-", "*", "/" and the main keys') give the same name here.
    static std::string getKeyName(int code);
    // The code a name stands for; 0 for "none" and for any text that names no key. A name
    // two codes share stands for the main key's code; the keypad's own are "kp +" and so on.
    int getKeyCode(const std::string& name) const;
    // The name that reads back as the code, or null when none does.
    const std::string* findKeyName(int code) const;

    // A stored binding's code: a key name, optionally after "ctrl + " and "cmd + " (either
    // order), which add 4096 and 8192. 0 when the rest names no key (or is "none"), so a
    // binding that names nothing never fires.
    int getBindingCode(std::string_view value) const;

private:
    std::map<std::string, int, std::less<>> codes_;
    // For each code the name that reads back as it, when there is one.
    std::array<const std::string*, kKeyCount> names_ {};
};

} // namespace t2d::utils
