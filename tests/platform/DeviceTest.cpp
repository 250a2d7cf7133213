// The device queries of the desktop: language from the locale variables, memory, the
// kernel's version, the headless clipboard and URL text for file paths.
#include "platform/Device.h"

#include "engine/backend/HeadlessBackend.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using testsupport::ScopedEnv;

// The code ends at the first of _ - . @ or a colon and comes back in small letters, so FR_fr gives
// fr. An empty first entry is passed over, as in :fr_FR. C and POSIX name no language, and neither
// english nor e1_x passes for a code.
TEST(Device, LanguageIsThePlainCodeOfTheLocale)
{
    struct Case {
        const char* locale;
        const char* code;
    };
    for (const Case& c :
        { Case { "en_GB.UTF-8", "en" }, Case { "de", "de" }, Case { "pt-BR", "pt" }, Case { "FR_fr", "fr" },
            Case { "sr@latin", "sr" }, Case { "ast_ES.UTF-8", "ast" }, Case { "de_AT:de", "de" },
            Case { ":fr_FR", "fr" }, Case { "C", "" }, Case { "POSIX", "" }, Case { "C.UTF-8", "" },
            Case { "", "" }, Case { "../../etc", "" }, Case { "english", "" }, Case { "e1_x", "" } })
        EXPECT_EQ(platform::languageFromLocale(c.locale), c.code) << c.locale;
}

TEST(Device, PreferredLanguageComesFromTheFirstVariableThatNamesOne)
{
    {
        // LANGUAGE is asked first, so a value from the surrounding environment would win over
        // those set below. LC_ALL is then passed over because C names no language, and LC_MESSAGES
        // comes before LANG.
        ScopedEnv language("LANGUAGE", nullptr);
        ScopedEnv all("LC_ALL", "C");
        ScopedEnv messages("LC_MESSAGES", "fr_FR.UTF-8");
        ScopedEnv lang("LANG", "de_DE.UTF-8");
        EXPECT_EQ(platform::getPreferredLanguage(), "fr");
    }
    {
        // The list gives its first entry. LC_ALL and LC_MESSAGES can stay as they are, since
        // LANGUAGE goes before them.
        ScopedEnv language("LANGUAGE", "it:en");
        ScopedEnv lang("LANG", "de_DE.UTF-8");
        EXPECT_EQ(platform::getPreferredLanguage(), "it");
    }
    ScopedEnv language("LANGUAGE", nullptr);
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", nullptr);
    ScopedEnv lang("LANG", "POSIX");
    EXPECT_EQ(platform::getPreferredLanguage(), "");
}

TEST(Device, PhysicalMemoryIsTheKernelsTotal)
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t kilobytes = 0;
    // Reads the first word of each line and drops the rest, so the stream stops right before the
    // number.
    while (meminfo >> key && key != "MemTotal:")
        meminfo.ignore(256, '\n');
    meminfo >> kilobytes;
    ASSERT_GT(kilobytes, 0u);
    // The kernel's kB here are units of 1024 bytes.
    EXPECT_EQ(platform::getPhysicalMemory(), kilobytes * 1024);
}

TEST(Device, OSVersionIsTheKernelReleasesMajorNumber)
{
    // Only leading digits count; a release that does not start with one gives 0.
    for (const auto& [release, major] : { std::pair { "6.1.0-18-amd64", 6 }, std::pair { "12", 12 },
             std::pair { "5", 5 }, std::pair { "x6.1", 0 }, std::pair { "", 0 } })
        EXPECT_EQ(platform::parseMajorVersion(release), major) << release;

    std::ifstream file("/proc/sys/kernel/osrelease");
    std::string release;
    std::getline(file, release);
    EXPECT_EQ(platform::getOSMajorVersion(), platform::parseMajorVersion(release));
    // Needed besides the comparison, which would also hold if both sides were 0.
    EXPECT_GT(platform::getOSMajorVersion(), 0);
}

TEST(Device, HeadlessClipboardIsEmpty)
{
    engine::HeadlessBackend backend;
    EXPECT_EQ(platform::getClipboardText(backend), "");
}

TEST(Device, PercentEncodingKeepsPathCharactersAndEncodesTheRest)
{
    struct Case {
        const char* path;
        const char* encoded;
    };
    // Encoding goes byte by byte, so a two-byte UTF-8 letter becomes two escapes. The percent sign
    // is itself encoded, which means that encoding a path twice changes it again.
    for (const Case& c :
        { Case { "/usr/share/tessel/sounds/gun-1.2_x~.wav", "/usr/share/tessel/sounds/gun-1.2_x~.wav" },
            Case { "/my music/a b.ogg", "/my%20music/a%20b.ogg" }, Case { "100%", "100%25" },
            Case { "a#b?c", "a%23b%3Fc" }, Case { "\xC3\xBC", "%C3%BC" }, Case { "x:y@z+1", "x:y@z+1" },
            Case { "", "" } })
        EXPECT_EQ(platform::percentEncodeUrlPath(c.path), c.encoded) << c.path;
}
