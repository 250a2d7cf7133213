/*
 * Reads facts about the machine from sysconf, uname and the environment, keeping no state between
 * calls. Language detection works in layers: a variable's text is split at colons and each entry
 * is cut to its leading letters, so a rejected entry only moves the search on.
 */
#include "platform/Device.h"

#include "engine/backend/Backend.h"
#include "t2d/utils/TextUtils.h"

#include <cstdlib>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform
{

namespace
{

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "en_GB.UTF-8@euro" -> "en"; empty when the entry names no language.
std::string languageOfEntry(const std::string& entry)
{
    // The count of leading letters decides: "en_GB" stops at 2 and passes, "POSIX" at 5 and "C" at
    // 1 do not.
    size_t end = 0;
    while (end < entry.size() && isAsciiLetter(entry[end]))
        ++end;
    // Language codes have two or three letters; "C" and "POSIX" are no languages.
    if (end < 2 || end > 3)
        return {};
    // The letters must end the entry or meet a locale separator, so "en1" is rejected instead of
    // being cut to "en".
    if (end < entry.size() && entry[end] != '_' && entry[end] != '-' && entry[end] != '.'
        && entry[end] != '@')
        return {};
    std::string code = entry.substr(0, end);
    for (char& c : code)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return code;
}

} // namespace

uint64_t getPhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Widened before multiplying, so a 32-bit long cannot overflow. The check above keeps
    // sysconf's -1 from becoming a huge unsigned number.
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

std::string languageFromLocale(const std::string& locale)
{
    for (const std::string& entry : t2d::utils::split(locale, ':')) {
        std::string code = languageOfEntry(entry);
        if (!code.empty())
            return code;
    }
    return {};
}

std::string getPreferredLanguage()
{
    for (const char* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        if (!value)
            continue;
        std::string code = languageFromLocale(value);
        if (!code.empty())
            return code;
    }
    return {};
}

bool isIPad()
{
    return false;
}

bool hasLargeSafeAreaInsets()
{
    return false;
}

int parseMajorVersion(const std::string& release)
{
    int major = 0;
    size_t i = 0;
    // Six digits at most keep the sum within an int.
    for (; i < release.size() && release[i] >= '0' && release[i] <= '9' && i < 6; ++i)
        major = major * 10 + (release[i] - '0');
    return i == 0 ? 0 : major;
}

int getOSMajorVersion()
{
    utsname names {};
    if (uname(&names) != 0)
        return 0;
    return parseMajorVersion(names.release);
}

std::string getClipboardText(const engine::Backend& backend)
{
    return backend.getClipboardText();
}

std::string percentEncodeUrlPath(const std::string& path)
{
    // "%" is not among the kept characters, so an already encoded "%20" becomes "%2520": pass
    // plain paths.
    return t2d::utils::percentEncode(path, "-._~/!$&'()*+,;=:@");
}

} // namespace platform
