// The die's state as saved games and network turns carry it.
#include "gamerules/Die.h"

#include <gtest/gtest.h>

TEST(Die, StateTravelsAsDecimalText)
{
    gamerules::Die die;
    EXPECT_EQ(die.getState(), 1u);
    EXPECT_EQ(die.getStateText(), "1");
    struct Case {
        const char* text;
        bool read;
        uint32_t state;
    };
    for (const Case& c : {
             Case { "12345", true, 12345 },
             Case { " \t42", true, 42 },
             // Reading stops at the first character that is no digit.
             Case { "77abc", true, 77 },
             Case { "2147483646", true, 2147483646 },
             // 0 would stick at 0, and the generator never reaches 2^31 - 1 or more.
             Case { "0", false, 77 },
             Case { "2147483647", false, 77 },
             Case { "4294967297", false, 77 },
             Case { "-5", false, 77 },
             Case { "+5", false, 77 },
             Case { "", false, 77 },
             Case { "abc", false, 77 },
         }) {
        ASSERT_TRUE(die.setStateText("77"));
        EXPECT_EQ(die.setStateText(c.text), c.read) << c.text;
        EXPECT_EQ(die.getState(), c.state) << c.text;
        EXPECT_EQ(die.getStateText(), std::to_string(c.state)) << c.text;
    }
}
