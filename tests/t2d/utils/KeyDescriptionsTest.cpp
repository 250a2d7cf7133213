// Key names: the one table of names by code, the codes names read back as (a name two codes
// share stands for the main key; the keypad has names of its own), and stored bindings with
// their ctrl and command prefixes.
#include "t2d/utils/KeyDescriptions.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using t2d::utils::KeyDescriptions;

TEST(KeyDescriptions, NamesReadBackAsTheirCodes)
{
    const KeyDescriptions keys;
    struct Case {
        const char* name;
        int code;
    };
    for (const Case& c : {
             Case { "enter", 164 },
             Case { "return", 10 },
             Case { "kp 5", 40 },
             // Shared with the keypad's 31: the main key's code.
             Case { "+", 71 },
             Case { "-", 73 },
             Case { "*", 70 },
             Case { "/", 75 },
             // The keypad's own names.
             Case { "kp +", 31 },
             Case { "kp -", 32 },
             Case { "kp *", 33 },
             Case { "kp /", 34 },
             // Names are case-sensitive: the capital letters are codes of their own.
             Case { "Enter", 0 },
             Case { "A", 93 },
             Case { "a", 124 },
             Case { "none", 0 },
             Case { "scroll locak", 2 },
             Case { "scroll lock", 0 },
             Case { "\xE2\x82\xAC", 154 },
             Case { "\xC2\xB7", 157 },
             Case { "\"", 61 },
             Case { "\\", 120 },
             Case { "", 0 },
             Case { "ctrl + x", 0 },
         })
        EXPECT_EQ(keys.getKeyCode(c.name), c.code) << c.name;
}

TEST(KeyDescriptions, EachCodeHasItsFixedName)
{
    struct Case {
        int code;
        const char* name;
    };
    for (const Case& c : {
             Case { -1, "" },
             Case { 166, "" },
             Case { 0, "none" },
             Case { 2, "scroll locak" },
             Case { 19, "hyper" },
             // The keypad's table names stay as they are, shared with the main keys.
             Case { 31, "+" },
             Case { 34, "/" },
             Case { 47, "f1" },
             Case { 58, "f12" },
             Case { 62, "number" },
             Case { 67, "'" },
             Case { 92, "@" },
             Case { 118, "Z" },
             Case { 123, "`" },
             Case { 149, "z" },
             Case { 154, "\xE2\x82\xAC" },
             Case { 155, "\xC2\xA3" },
             Case { 156, "\xC2\xA5" },
             Case { 157, "\xC2\xB7" },
             Case { 163, "dpad centre" },
             Case { 165, "play" },
         })
        EXPECT_EQ(KeyDescriptions::getKeyName(c.code), c.name) << c.code;
    // No two codes but the keypad's four share a name.
    std::set<std::string> names;
    for (int code = 0; code < KeyDescriptions::kKeyCount; ++code) {
        if (code < 31 || code > 34) {
            EXPECT_TRUE(names.insert(KeyDescriptions::getKeyName(code)).second) << code;
        }
    }
}

TEST(KeyDescriptions, EveryKeyHasANameThatReadsBackAsIt)
{
    const KeyDescriptions keys;
    for (int code = 1; code < KeyDescriptions::kKeyCount; ++code) {
        const std::string* name = keys.findKeyName(code);
        ASSERT_NE(name, nullptr) << code;
        EXPECT_EQ(keys.getKeyCode(*name), code) << code;
        EXPECT_EQ(keys.getBindingCode(*name), code) << code;
    }
    EXPECT_EQ(*keys.findKeyName(31), "kp +");
    EXPECT_EQ(*keys.findKeyName(71), "+");
    EXPECT_EQ(*keys.findKeyName(0), "none");
    EXPECT_EQ(keys.findKeyName(-1), nullptr);
    EXPECT_EQ(keys.findKeyName(166), nullptr);
}

TEST(KeyDescriptions, StoredBindingsCarryTheirModifiers)
{
    const KeyDescriptions keys;
    struct Case {
        const char* value;
        int code;
    };
    for (const Case& c : {
             Case { "x", 147 },
             Case { "ctrl + x", 147 + 4096 },
             Case { "cmd + x", 147 + 8192 },
             // The keyboard settings write ctrl first; the other order reads alike.
             Case { "ctrl + cmd + x", 147 + 12288 },
             Case { "cmd + ctrl + x", 147 + 12288 },
             Case { "ctrl + +", 71 + 4096 },
             Case { "ctrl + kp +", 31 + 4096 },
             Case { "ctrl + enter", 164 + 4096 },
             // A prefix counts once; the rest must name a key.
             Case { "ctrl + ctrl + x", 0 },
             Case { "ctrl + ", 0 },
             Case { "ctrl + none", 0 },
             Case { "ctrl + nothing", 0 },
             Case { "ctrl", 14 },
             Case { "ctrl +x", 0 },
             Case { "Ctrl + x", 0 },
             Case { "shift + x", 0 },
             Case { "none", 0 },
             Case { "", 0 },
         })
        EXPECT_EQ(keys.getBindingCode(c.value), c.code) << c.value;
}
