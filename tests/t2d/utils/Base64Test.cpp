#include "t2d/utils/Base64.h"

#include <gtest/gtest.h>
#include <vector>

TEST(Base64, PaddingAndPrefixDecoding)
{
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
    };
    for (const Case& c : {
             Case { {}, "" },
             Case { { 0 }, "AA==" },
             Case { { 0x0D, 0 }, "DQA=" },
             Case { { 0, 1, 0 }, "AAEA" },
             Case { { 0xFF, 0xFE, 0xFD, 0xFC }, "//79/A==" },
         }) {
        EXPECT_EQ(t2d::utils::encodeBase64(c.bytes.data(), c.bytes.size()), c.text);
        std::vector<uint8_t> decoded;
        t2d::utils::decodeBase64Prefix(c.text, decoded);
        EXPECT_EQ(decoded, c.bytes) << c.text;
    }
    // Decoding stops at the first "=" or character outside the alphabet.
    for (const char* text : { "DQ==AAAA", "DQ!AAAA", "DQ AAAA" }) {
        std::vector<uint8_t> decoded;
        t2d::utils::decodeBase64Prefix(text, decoded);
        EXPECT_EQ(decoded, std::vector<uint8_t> { 0x0D }) << text;
    }
}
