// States and saved games come from data folders, other players' turns and old
// save files: any bytes must load or be refused with a message, never crash or
// leak, and whatever loads must write a text that loads back and writes the
// same again, so a saved game resumes as it was left.
#include "app/HeadlessSimulation.h"
#include "fuzz/FuzzTarget.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

const std::string kCrossroadsStateLoader = "data/scenarios/crossroads/state.json";

struct FuzzedStates {
    // Data is looked up from the working folder: the source tree for the
    // fuzzer, the build folder for the tests.
    std::string root = std::filesystem::current_path().string() + "/";
    app::HeadlessSimulation objects { root };
};

FuzzedStates& fuzzedStateLoader()
{
    fuzzsupport::isolateDataHome();
    static FuzzedStates all;
    return all;
}

} // namespace

TESSEL_FUZZ_TARGET(StateLoader)
{
    fuzzsupport::QuietLog quiet;
    FuzzedStates& f = fuzzedStateLoader();
    const std::string folder = f.root + "data/scenarios/crossroads/";
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!f.objects.loadText(text, "fuzzed.json", kCrossroadsStateLoader, folder, false))
        return 0;
    const std::string written = f.objects.writeText();
    if (!f.objects.loadText(written, "written.json", kCrossroadsStateLoader, folder, false)
        || f.objects.writeText() != written)
        std::abort();
    f.objects.unload();
    return 0;
}
