// statecheck [--saved-game] STATE [--bin OUT]: loads a scenario state or a saved
// game (".bin" containers too) of the mod whose data/ folder holds it, writes it,
// loads the written text back and writes it again, printing the state hash after
// each load. Exits with 0 only when both written texts are byte-identical and the
// hashes equal: a state that does not survive a save and load is a broken saved
// game waiting to happen. A ".json" whose text names its "originalstate" is a saved
// game (--saved-game says so for any file); a saved game that does not lie below a
// data/ folder (one from the Library's savedgames/) is checked against the mod beside
// statecheck. --bin also saves the reloaded state as a ".bin" container at OUT.
// Before loading a state's text it reports unknown top-level keys (warnings),
// entity ids given twice and blueprints no folder holds (errors, exit status 1),
// each with its line; after loading it, what modcheck reports of the load too
// (LoadAudit.h: a warning the load logs, a unit off the map or of a side the
// scenario lacks, an "aiSides" entry naming no side), as errors.
#include "../modcheck/LoadAudit.h"
#include "StateScan.h"
#include "app/HeadlessSimulation.h"
#include "scripting/StateBuilder.h"
#include "state/EntityManager.h"
#include "state/StateWriter.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <rapidjson/document.h>
#include <string>
#include <xxhash.h>

namespace
{

const char* const USAGE
    = "usage: statecheck [--saved-game] STATE [--bin OUT]  (a scenario STATE lies below a mod's "
      "data/ folder; a saved game may lie anywhere)\n";

int usage()
{
    std::fputs(USAGE, stderr);
    return 2;
}

// Splits an absolute path at its last "/data/": the mod root (ending with "/")
// and the path from "data/" on.
bool splitAtData(const std::string& path, std::string& root, std::string& relative)
{
    const size_t at = path.rfind("/data/");
    if (at == std::string::npos)
        return false;
    root = path.substr(0, at + 1);
    relative = path.substr(at + 1);
    return true;
}

// A saved game names the scenario it was started from; a scenario's own state does not.
bool namesOriginalState(const std::string& text)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    return !document.HasParseError() && document.IsObject() && document.HasMember("originalstate");
}

} // namespace

int main(int argc, char** argv)
{
    logger_initConsoleLogger(stderr);
    std::string statePath;
    std::string binPath;
    bool savedGame = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--bin") == 0 && i + 1 < argc)
            binPath = argv[++i];
        else if (std::strcmp(argv[i], "--saved-game") == 0)
            savedGame = true;
        else if (argv[i][0] != '-' && statePath.empty())
            statePath = argv[i];
        else
            return usage();
    }
    if (statePath.empty())
        return usage();

    std::error_code error;
    const std::string absolute = std::filesystem::weakly_canonical(statePath, error).string();
    if (error) {
        std::fprintf(stderr, "statecheck: can't find %s\n", statePath.c_str());
        return 2;
    }
    const bool packed = absolute.size() > 4 && absolute.compare(absolute.size() - 4, 4, ".bin") == 0;
    const std::string text = packed ? std::string() : t2d::utils::readTextFile(absolute);
    if (packed || namesOriginalState(text))
        savedGame = true;
    std::string root;
    std::string relative;
    if (!splitAtData(absolute, root, relative)) {
        if (!savedGame) {
            std::fprintf(stderr, "statecheck: %s does not lie below a data/ folder\n", statePath.c_str());
            return 2;
        }
        // A saved game of the Library: it names its scenario, which the mod beside us holds.
        root = t2d::utils::getExecutableDirectory();
        relative = absolute.substr(absolute.rfind('/') + 1);
    }

    app::HeadlessSimulation objects(root);
    if (!objects.isModLoaded()) {
        std::fprintf(stderr, "statecheck: the mod in %sdata/ is invalid\n", root.c_str());
        return 1;
    }
    statecheck::StateFindings findings;
    if (!packed)
        findings = statecheck::scanState(text, relative, root);
    for (const std::string& warning : findings.warnings)
        std::fprintf(stderr, "statecheck: warning: %s\n", warning.c_str());
    for (const std::string& error : findings.errors)
        std::fprintf(stderr, "statecheck: error: %s\n", error.c_str());
    // A saved game's text names its scenario, which then gives the folder of its world.
    std::vector<loadaudit::Finding> audit;
    {
        // The load's own warnings are reported below as findings, each once and placed where the text
        // allows, so the mistake comes first rather than after what follows from it.
        loadaudit::WarningRecorder recorder;
        const unsigned level = logger_getLevel();
        logger_setLevel(4);
        const bool loaded = objects.loadFile(absolute, savedGame ? std::string() : relative, !savedGame);
        logger_setLevel(level);
        if (!loaded) {
            for (const loadaudit::WarningRecorder::Warning& warning : recorder.warnings())
                std::fprintf(stderr, "statecheck: error: %s\n", warning.text.c_str());
            std::fprintf(stderr, "statecheck: %s does not load\n", statePath.c_str());
            return 1;
        }
        audit = loadaudit::auditLoadedState(text, recorder, objects);
    }
    // What the game's load warns about, or places where the game drops it, would play another game
    // than the file describes.
    for (const loadaudit::Finding& finding : audit) {
        const std::string message = fmt::format("{}: line {}: {}", relative, finding.line, finding.text);
        std::fprintf(stderr, "statecheck: error: %s\n", message.c_str());
        findings.errors.push_back(message);
    }
    const uint64_t loadedHash = objects.stateHash();
    fmt::print("load   {}: {} entities, hash {:016x}\n", relative, objects.entities().size(), loadedHash);
    std::string written = objects.writeText();
    // From here on the first text is compared by its size and digest only, so a
    // large state is not held twice while it is loaded and written again.
    const size_t writtenBytes = written.size();
    const uint64_t writtenDigest = XXH64(written.data(), written.size(), 0);

    const std::string folder
        = savedGame ? t2d::utils::getDirectory(absolute) : root + relative.substr(0, relative.rfind('/') + 1);
    const bool reloaded = objects.loadText(written, "written state", objects.originalState(), folder, false);
    std::string().swap(written);
    if (!reloaded) {
        std::fprintf(stderr, "statecheck: the written state does not load\n");
        return 1;
    }
    const uint64_t reloadedHash = objects.stateHash();
    fmt::print("reload {}: {} entities, hash {:016x}\n", relative, objects.entities().size(), reloadedHash);
    std::string rewritten = objects.writeText();

    int status = findings.errors.empty() ? 0 : 1;
    const bool sameText
        = rewritten.size() == writtenBytes && XXH64(rewritten.data(), rewritten.size(), 0) == writtenDigest;
    if (!binPath.empty()
        && !objects.writer().write(binPath, objects.originalState(), objects.builder().getWorldFile(),
            objects.builder().getScriptFile(), true)) {
        std::fprintf(stderr, "statecheck: could not write %s\n", binPath.c_str());
        status = 1;
    }
    if (!sameText) {
        // The first text again, from the state as first loaded, to name the first byte that differs.
        if (objects.loadFile(absolute, savedGame ? std::string() : relative, !savedGame))
            written = objects.writeText();
        size_t at = 0;
        while (at < written.size() && at < rewritten.size() && written[at] == rewritten[at])
            ++at;
        fmt::print("FAIL: the second write differs from the first at byte {}\n", at);
        status = 1;
    }
    if (loadedHash != reloadedHash) {
        fmt::print("FAIL: the hash changed on reload\n");
        status = 1;
    }
    if (status == 0)
        fmt::print("OK: {} bytes written twice alike{}\n", writtenBytes,
            findings.warnings.empty() ? "" : fmt::format(" ({} warnings above)", findings.warnings.size()));
    return status;
}
