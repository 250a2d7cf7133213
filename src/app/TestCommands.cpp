/*
 * Registers commands by name with the command manager and carries out their reports and switches.
 * The handlers reach the engine, the mod and the content objects through references stored at
 * construction, and the reports end up in the log. Settings hold the switches, so a toggle reads
 * its present state from there. Apart from the commands, the class remembers which campaign
 * windows have been seen and closes the automatic load test.
 */
#include "app/TestCommands.h"

#include "art/Frames.h"
#include "art/MapCapture.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "engine/Camera.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "net/ContentInfo.h"
#include "net/PlayerContent.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/LogHistory.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace app
{

// Apart from startupNotes and the command line, which are copied or moved in, the arguments are
// kept as references and have to outlive this object. Notes added to the caller's list later don't
// show up in the report.
TestCommands::TestCommands(scripting::CommandManager& commands, core::Config& settings,
    art::ModelResourceManager& models, const std::vector<std::string>& startupNotes, art::Frames& uiFrames,
    art::Frames& inGameFrames, const staticmodel::Mod& mod, engine::Camera& worldCamera,
    art::MapCapture& mapCapture, net::ContentInfo& contentInfo, net::PlayerContent& playerContent,
    core::PlayerManager& players, state::EntityManager& entities, logic::PositionInfo& positions,
    Engine engine)
    : commands_(commands)
    , settings_(settings)
    , models_(models)
    , uiFrames_(uiFrames)
    , inGameFrames_(inGameFrames)
    , mod_(mod)
    , worldCamera_(worldCamera)
    , mapCapture_(mapCapture)
    , startupNotes_(startupNotes)
    , contentInfo_(contentInfo)
    , playerContent_(playerContent)
    , players_(players)
    , entities_(entities)
    , positions_(positions)
    , engine_(std::move(engine))
{
    settings_.setBool(core::SETTING_AUTO_START_NEXT_SCENARIO, false);
    settings_.setBool(core::SETTING_AUTO_LOAD_TEST, false);

    // The tag under which the commands are registered. The destructor removes them by the same
    // pointer; otherwise the manager would keep lambdas whose captured this is gone.
    const void* owner = this;
    commands.addCommand(
        "fps", [this] { toggleFps(); }, {}, owner);
    // The text goes through "%s" so that a percent sign in it is printed and not taken as a
    // format.
    commands.addCommand(
        "log", [](const std::string& text) { logger_log(2, "%s", text.c_str()); }, {}, owner);
    commands.addCommand(
        "test", [] {}, {}, owner);
    commands.addCommand(
        "textureMemory", [this] { logTextureMemory(); }, {}, owner);
    commands.addCommand(
        "sysInfo", [this] { logSystemInfo(); }, {}, owner);
    commands.addCommand(
        "testContentHash", [] {}, {}, owner);
    commands.addCommand(
        "mapImage", [this] { mapCapture_.captureMap(); }, {}, owner);
    commands.addCommand(
        "generateContentInfo", [this] { contentInfo_.generateContentInfo(); }, {}, owner);
    commands.addCommand(
        "generateForceBuilderInfo", [this] { contentInfo_.generateForceBuilderInfo(); }, {}, owner);
    commands.addCommand(
        "listTest", [this] { playerContent_.listSyncedFiles(); }, {}, owner);
    commands.addCommand(
        "pathMove", [](unsigned) {}, {}, owner);
    commands.addCommand(
        "uncompress", [](const std::string&) {}, {}, owner);
}

TestCommands::~TestCommands()
{
    commands_.removeCommands(this);
}

bool TestCommands::markCampaignVisited(const staticmodel::Campaign& campaign)
{
    // insert reports whether the name was new. The key is the window's name, so two campaigns that
    // share a window count as one.
    return visitedCampaignWindows_.insert(campaign.getWindow()).second;
}

void TestCommands::finishAutoLoadTest()
{
    settings_.setBool(core::SETTING_AUTO_START_NEXT_SCENARIO, false);
    settings_.setBool(core::SETTING_AUTO_LOAD_TEST, false);
    logger_log(2, "Auto-load test finished");
    // There may be no log history; the test still ends, just without a summary.
    if (const t2d::utils::LogHistory* history = t2d::utils::getLogHistory())
        history->reportSummary();
}

void TestCommands::toggleFps()
{
    // The setting is the source of the toggle, not the director, so both are written to stay in
    // step.
    const bool show = !settings_.getBool(core::SETTING_SHOW_FPS);
    settings_.setBool(core::SETTING_SHOW_FPS, show);
    engine_.director.setDisplayStats(show);
}

// Works in two passes: each line gets a number as its sort key, then the lines are sorted and
// joined. It depends on its arguments alone, which lets it run without an engine.
std::string TestCommands::describeTextureMemory(
    const std::string& cacheInfo, const std::string& executableDirectory)
{
    // The directory has to end with a slash, and the opening quote is part of the match. With
    // "/game/", a line starting "/game/art/sd/a.png" in quotes is cut to start with "sd/a.png",
    // its quote put back.
    const std::string prefix = "\"" + executableDirectory + "art/";
    const std::string ending = " KB";
    std::vector<std::pair<long long, std::string>> lines;
    const std::vector<std::string> parts = t2d::utils::split(cacheInfo, '\n');
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string line = parts[i];
        if (line.compare(0, prefix.size(), prefix) == 0)
            line = "\"" + line.substr(prefix.size());
        // Lines without a readable size keep their order after every sized line.
        long long key = -(1048576LL + static_cast<long long>(i));
        // A line has to be longer than the ending itself. The length test comes first because the
        // subtraction after it would wrap round on a shorter line.
        if (line.size() > 3 && line.compare(line.size() - ending.size(), ending.size(), ending) == 0) {
            const std::string body = line.substr(0, line.size() - ending.size());
            // The size is the last word before the ending: "a.png 512 KB" gives "512". Without a
            // space the whole body is tried, so "512 KB" gives the same.
            const size_t space = body.rfind(' ');
            const std::string number = space == std::string::npos ? body : body.substr(space + 1);
            // strtoll sets errno on overflow but doesn't clear it on success, so a value left from
            // an earlier call would make a good number look bad.
            errno = 0;
            char* end = nullptr;
            const long long size = std::strtoll(number.c_str(), &end, 10);
            // The whole word has to be a number: "12a" stops short of the end. An empty word, as
            // from two spaces before "KB", would pass that test and is refused separately.
            if (!number.empty() && *end == '\0' && errno == 0)
                key = size;
        }
        lines.emplace_back(key, std::move(line));
    }
    // Larger keys come first, and equal sizes are ordered by text, descending. Unsized lines at
    // positions 0 and 3 carry -1048576 and -1048579, so the falling order keeps 0 ahead of 3 and
    // both behind the sizes.
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    // The leading line break puts the first entry on a line of its own, below whatever the log
    // prints in front.
    std::string text = "\n";
    for (const auto& [key, line] : lines)
        text += line + "\n";
    return text;
}

void TestCommands::logTextureMemory()
{
    const std::string text = describeTextureMemory(
        engine_.textures.getCachedTextureInfo(), t2d::utils::getExecutableDirectory());
    logger_log(2, "%s", text.c_str());
}

void TestCommands::logSystemInfo()
{
    const engine::Director& director = engine_.director;
    const t2d::utils::Size points = director.getWinSize();
    const t2d::utils::Size pixels = director.getWinSizeInPixels();
    const engine::View* view = director.getView();
    // Without a view the report goes on with a default Size in place of the design resolution.
    const t2d::utils::Size design = view ? view->getDesignResolutionSize() : t2d::utils::Size();
    const t2d::utils::Vec2 tileSize = mod_.getTileSize();
    const t2d::utils::Vec2 spacing = mod_.getHexSpacing();
    // Used as a divisor for the pixel figures below: going from scale 1 to 2 halves them.
    const float cameraScale = worldCamera_.getScale();
    const std::vector<std::string> lines = {
        fmt::format("Director: Win size points: {}x{}", points.width, points.height),
        fmt::format("Director: Win size: {}x{}", pixels.width, pixels.height),
        fmt::format("Director: Design resolution size: {}x{}", design.width, design.height),
        fmt::format("Director: Content scale factor: {}", director.getContentScaleFactor()),
        fmt::format("FileUtils: Search paths: {}", t2d::utils::join(engine_.files.getSearchPaths(), ", ")),
        fmt::format("UI general scale: {}", uiFrames_.getGeneralScale()),
        fmt::format("UI content scale: {}", uiFrames_.getScale()),
        fmt::format("In-Game general scale: {}", inGameFrames_.getGeneralScale()),
        fmt::format("In-Game content scale: {}", inGameFrames_.getScale()),
        fmt::format("Mod: Hex spacing: {}x{}", tileSize.x, tileSize.y),
        fmt::format("Mod: Scale: {}x{}", spacing.x, spacing.y),
        fmt::format("World Camera: Scale: {}", cameraScale),
        fmt::format(
            "Hex spacing pixels: {}x{}", spacing.x * 1.1547005f / cameraScale, spacing.y / cameraScale),
        fmt::format("Command line:{}", engine_.commandLine),
    };
    // The start-up notes come before the live values. The joined texts are temporaries that last
    // until the call ends, so their c_str pointers hold for the logging but must not be kept
    // beyond this statement.
    logger_log(2, "System Information:\n%s\n%s", t2d::utils::join(startupNotes_, "\n").c_str(),
        t2d::utils::join(lines, "\n").c_str());
}

} // namespace app
