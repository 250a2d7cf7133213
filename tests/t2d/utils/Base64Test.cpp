#include "t2d/utils/Base64.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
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

// The prefix decoder reads exactly what decoding the alphabet's longest prefix
// reads, whatever follows it: texts drawn from letters, padding, blanks, a NUL
// and characters outside the alphabet.
TEST(Base64, ThePrefixDecoderReadsTheLongestRunOfLetters)
{
    static const char kPool[] = "ABCxyz019+/=  \t!-\0\xff";
    const std::string pool(kPool, sizeof kPool - 1);
    uint64_t s = 12345;
    auto next = [&s](uint32_t below) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>((s >> 33) % below);
    };
    int stoppedEarly = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const uint32_t length = next(24);
        for (uint32_t i = 0; i < length; ++i)
            text += next(4) == 0 ? pool[next(static_cast<uint32_t>(pool.size()))] : "QUJD"[next(4)];
        const size_t letters
            = std::strspn(text.c_str(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
        std::vector<uint8_t> expected;
        ASSERT_TRUE(t2d::utils::decodeBase64(text.substr(0, letters), expected));
        std::vector<uint8_t> decoded { 7 };
        t2d::utils::decodeBase64Prefix(text, decoded);
        // Appended to what the vector held.
        expected.insert(expected.begin(), 7);
        EXPECT_EQ(decoded, expected) << text;
        stoppedEarly += letters < text.size() ? 1 : 0;
    }
    EXPECT_GT(stoppedEarly, 500);
}
