// Single DES for the old scores file: what is enciphered deciphers again under the
// same key only, and a missing legacy provider is told apart from a failure.
#include "platform/LegacyCipher.h"

#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using platform::LegacyCipher;

TEST(LegacyCipher, DeciphersWhatItEnciphersUnderTheSameKeyOnly)
{
    for (const std::string& plain : { std::string(), std::string("1234567"), std::string("12345678"),
             std::string("<localplayer>\n\0binary\xff</localplayer>", 34) }) {
        std::string enciphered;
        ASSERT_EQ(LegacyCipher::encipher("abcdefgh-and-more", plain, enciphered), LegacyCipher::Result::Done);
        // Whole blocks, padded.
        EXPECT_EQ(enciphered.size(), (plain.size() / 8 + 1) * 8);
        EXPECT_EQ(enciphered.find(plain.empty() ? std::string("\x01") : plain), std::string::npos);
        std::string deciphered;
        ASSERT_EQ(LegacyCipher::decipher("abcdefgh", enciphered, deciphered), LegacyCipher::Result::Done);
        EXPECT_EQ(deciphered, plain);
    }
    std::string enciphered;
    ASSERT_EQ(LegacyCipher::encipher("key", "a longer text of several blocks", enciphered),
        LegacyCipher::Result::Done);
    std::string deciphered;
    // A shorter key is filled with zero bytes.
    EXPECT_EQ(LegacyCipher::decipher(std::string("key\0\0\0\0\0", 8), enciphered, deciphered),
        LegacyCipher::Result::Done);
    EXPECT_EQ(deciphered, "a longer text of several blocks");
    for (const std::string& bytes : { std::string("short"), enciphered.substr(0, 12) })
        EXPECT_EQ(LegacyCipher::decipher("key", bytes, deciphered), LegacyCipher::Result::Failed)
            << bytes.size();
}

TEST(LegacyCipher, WithoutTheLegacyProviderItIsUnavailable)
{
    testsupport::TempDir noModules;
    testsupport::ScopedEnv modules("OPENSSL_MODULES", noModules.str().c_str());
    std::string out = "left over";
    EXPECT_EQ(LegacyCipher::encipher("key", "text", out), LegacyCipher::Result::Unavailable);
    EXPECT_EQ(LegacyCipher::decipher("key", "12345678", out), LegacyCipher::Result::Unavailable);
    EXPECT_TRUE(out.empty());
}
