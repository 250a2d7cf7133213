// What the game asks of the machine it runs on: memory, the user's language, the
// kind of screen, the system's version, the clipboard, and URL text for file paths.
// Each answer is read afresh from the system; none fails, each has a neutral value.
#pragma once

#include <cstdint>
#include <string>

namespace engine
{
class Backend;
}

namespace platform
{

// Bytes of physical memory; 0 when the system does not say.
uint64_t getPhysicalMemory();

// The user's language as a plain code ("en", "de") from LANGUAGE, LC_ALL, LC_MESSAGES
// and LANG, in that order; the first that names a language wins. Empty when none does
// (the "C" and "POSIX" locales name none).
std::string getPreferredLanguage();
// The language code of one locale text: "en_GB.UTF-8" and "en-GB" give "en", a list
// such as "de_AT:de" its first usable entry; empty for "C", "POSIX" and anything else
// that is no language.
std::string languageFromLocale(const std::string& locale);

// A desktop is never a tablet and has no screen cut-outs.
bool isIPad();
bool hasLargeSafeAreaInsets();

// The major number of the running kernel's release ("6.1.0-18-amd64" gives 6); 0 when
// it cannot be read.
int getOSMajorVersion();
// The major number of a release text; 0 when it does not begin with digits.
int parseMajorVersion(const std::string& release);

// The text on the clipboard, as UTF-8; empty when it holds none (always, headless).
std::string getClipboardText(const engine::Backend& backend);

// The path with every byte outside the characters allowed in a URL path (letters,
// digits, "-", ".", "_", "~", "/" and the sub-delimiters "!$&'()*+,;=" with ":" and "@")
// written as "%" and two upper-case hexadecimal digits.
std::string percentEncodeUrlPath(const std::string& path);

} // namespace platform
