// The settings file is the player's own and may be edited by hand or cut short by a crash: any bytes
// as config.json must give settings (the defaults where the file gives none) or a logged refusal,
// never a crash. Each input is the config.json of a scratch Library folder.
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "fuzz/FuzzTarget.h"
#include "t2d/utils/Files.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// Points the Library folder at a scratch folder while it lives.
class ScratchLibrary
{
public:
    ScratchLibrary()
    {
        const char* before = std::getenv("XDG_DATA_HOME");
        if (before)
            previous_ = before;
        hadPrevious_ = before != nullptr;
        setenv("XDG_DATA_HOME", folder_.root().c_str(), 1);
        std::error_code error;
        std::filesystem::create_directories(t2d::utils::getLibraryDirectory(), error);
    }
    ~ScratchLibrary()
    {
        if (hadPrevious_)
            setenv("XDG_DATA_HOME", previous_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    ScratchLibrary(const ScratchLibrary&) = delete;
    ScratchLibrary& operator=(const ScratchLibrary&) = delete;
    std::string file(const char* name) const { return t2d::utils::getLibraryDirectory() + name; }

private:
    fuzzsupport::ScratchFolder folder_ { "configfile" };
    std::string previous_;
    bool hadPrevious_ = false;
};

} // namespace

TESSEL_FUZZ_TARGET(ConfigFile)
{
    fuzzsupport::QuietLog quiet;
    ScratchLibrary library;
    if (!t2d::utils::writeFileAtomically(library.file("config.json"), data, size))
        return 0;
    core::LaunchOptions options;
    core::Config config(options);
    // Every typed read of a value the file gave, and one of a key it may not have.
    for (const char* key : { "game-speed", "music-enabled", "screen-size", "language", "no-such-key" }) {
        config.getBool(key);
        config.getInt(key);
        config.getFloat(key);
        config.getString(key);
    }
    return 0;
}
