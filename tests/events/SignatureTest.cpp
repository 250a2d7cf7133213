/*
 * Checks the packing of an argument list into one word, in both directions: from letters, back to
 * letters, and from C++ parameter types. Equal lists have to give equal words, whichever way they
 * were made.
 */
#include "events/Signature.h"

#include <gtest/gtest.h>

using namespace scripting;

TEST(Signature, WordsOfEventsAndCommands)
{
    struct Case {
        const char* letters;
        Signature word;
    };
    // The count stands from bit 25 up, then two bits per argument from bit 24 down: u 0, i 1, f 2,
    // s 3. For uii that is 3 << 25, 1 << 21 and 1 << 19, together 0x06280000. As u is zero, only
    // the count separates "u" from "".
    for (const Case& c : {
             Case { "", 0x00000000 },
             Case { "u", 0x02000000 },
             Case { "uu", 0x04000000 },
             Case { "uii", 0x06280000 },
             Case { "uui", 0x06080000 },
             Case { "uus", 0x06180000 },
             Case { "uuus", 0x08060000 },
             Case { "uusii", 0x0A1A8000 },
             Case { "uusiii", 0x0C1AA000 },
             Case { "iuuiii", 0x0C82A000 },
             Case { "uusiuufffui", 0x161A1508 },
             Case { "s", 0x03800000 },
             Case { "f", 0x03000000 },
             Case { "sss", 0x07F80000 },
             Case { "ui", 0x04200000 },
             Case { "ss", 0x05E00000 },
             Case { "isu", 0x06E00000 },
             Case { "uff", 0x06500000 },
             Case { "us", 0x04600000 },
             Case { "uf", 0x04400000 },
             Case { "sf", 0x05C00000 },
             Case { "isus", 0x08E60000 },
         }) {
        EXPECT_EQ(makeSignature(c.letters), c.word) << c.letters;
        EXPECT_EQ(signatureLetters(c.word), c.letters) << c.letters;
    }
    // One unknown letter spoils the whole word: all bits are set, unlike any row above.
    EXPECT_EQ(makeSignature("ux"), ~Signature(0));
}

TEST(Signature, FromParameterTypes)
{
    // The extra parentheses keep the commas of the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((signatureOf<>()), makeSignature(""));
    EXPECT_EQ((signatureOf<unsigned, const std::string&, int, float>()), makeSignature("usif"));
    EXPECT_EQ((signatureOf<std::string, std::string>()), makeSignature("ss"));
    EXPECT_EQ(signatureArgumentCount(makeSignature("isus")), 4u);
    // Arguments are numbered from 0.
    EXPECT_EQ(signatureArgument(makeSignature("isus"), 1), ArgumentKind::String);
    EXPECT_EQ(signatureArgument(makeSignature("isus"), 2), ArgumentKind::Unsigned);
}
