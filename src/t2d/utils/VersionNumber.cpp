/*
 * Reads, compares and prints three-part versions, and gives the application's own version, build
 * number and commit. Text goes through split and parseInt; appVersionString joins the built-in
 * version with a build number read from a file, where INT_MIN stands for none.
 */
#include "t2d/utils/VersionNumber.h"

#include "BuildInfo.h"
#include "CommitInfo.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace t2d::utils
{

VersionNumber::VersionNumber(int major, int minor, int patch)
    : major_(major)
    , minor_(minor)
    , patch_(patch)
{
}

VersionNumber::VersionNumber(const std::string& text)
{
    std::string rest = text;
    if (!rest.empty() && (rest[0] == 'v' || rest[0] == 'V'))
        rest.erase(0, 1);
    if (rest.empty()) {
        major_ = 1;
        return;
    }
    // split gives at least one piece, so pieces[0] exists. parseInt leaves the 0 in place for a
    // piece it can't read, so "1.x.3-beta" gives 1.0.3; a fourth piece is ignored.
    std::vector<std::string> pieces = split(rest, '.');
    parseInt(major_, pieces[0]);
    if (pieces.size() >= 2)
        parseInt(minor_, pieces[1]);
    if (pieces.size() >= 3)
        parseInt(patch_, pieces[2]);
}

bool VersionNumber::operator<(const VersionNumber& other) const
{
    // Compares numbers, not text: 1.9.0 comes before 1.10.0.
    return std::tie(major_, minor_, patch_) < std::tie(other.major_, other.minor_, other.patch_);
}

std::string VersionNumber::toString() const
{
    return std::to_string(major_) + "." + std::to_string(minor_) + "." + std::to_string(patch_);
}

VersionNumber VersionNumber::appVersion()
{
    return VersionNumber(TESSEL_VERSION_STRING);
}

std::string VersionNumber::appVersionString()
{
    std::string text = appVersion().toString();
    int build = buildNumber();
    // INT_MIN rather than 0 marks a missing number, as 0 can be read from the file.
    if (build != INT_MIN)
        text += "+" + std::to_string(build);
    return text;
}

int VersionNumber::buildNumber()
{
    // A missing file reads as an empty text, which holds no build number.
    static const int cached = parseBuildNumber(readTextFile(getExecutableDirectory() + "data/build.txt"));
    return cached;
}

int VersionNumber::parseBuildNumber(const std::string& text)
{
    size_t plus = text.rfind('+');
    if (plus == std::string::npos || plus + 1 >= text.size())
        return INT_MIN;
    // The scan stops at the first non-digit, so "1.2.3+45\n" gives 45. A sign is no digit, so a
    // number found here is never negative.
    size_t end = plus + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end == plus + 1)
        return INT_MIN;
    errno = 0;
    long value = std::strtol(text.substr(plus + 1, end - plus - 1).c_str(), nullptr, 10);
    // A number too large for an int is no build number rather than a wrapped one.
    if (errno == ERANGE || value > INT_MAX)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string VersionNumber::commitText()
{
    return TESSEL_COMMIT;
}

} // namespace t2d::utils
