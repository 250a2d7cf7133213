// A version as major.minor.patch: the application's own, a mod's multiplayer
// content version, versions named in the change log and by the game server.
#pragma once

#include <string>

namespace t2d::utils
{

class VersionNumber
{
public:
    VersionNumber(int major, int minor, int patch);
    // "1.2.3", "v2.3", "1.2.3-beta"; the empty text and "v" give 1.0.0, a piece
    // without leading digits gives 0. Never fails.
    explicit VersionNumber(const std::string& text);

    int getMajor() const { return major_; }
    int getMinor() const { return minor_; }
    int getPatch() const { return patch_; }

    bool operator<(const VersionNumber& other) const;
    bool operator==(const VersionNumber& other) const = default;
    std::string toString() const;

    // The version the build was made as.
    static VersionNumber appVersion();
    // appVersion, then "+" and the build number when there is one.
    static std::string appVersionString();
    // The number after the last "+" of "data/build.txt" beside the executable,
    // read once per process; INT_MIN when there is none.
    static int buildNumber();
    // The digits after the last "+" of a build text; INT_MIN when there are none.
    static int parseBuildNumber(const std::string& text);
    // The commit the build was made from, as the build recorded it ("unknown"
    // when it was not built from a git checkout).
    static std::string commitText();

private:
    int major_ = 0;
    int minor_ = 0;
    int patch_ = 0;
};

} // namespace t2d::utils
