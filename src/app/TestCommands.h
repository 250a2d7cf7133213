// Developer commands that any command string can run (console, key bindings, window scripts):
// diagnostics written to the log, the frame-statistics toggle and a server file-list request. Also
// keeps the bookkeeping of the automatic scenario-load test that the campaign windows run.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace art
{
class Frames;
class MapCapture;
class ModelResourceManager;
} // namespace art
namespace core
{
class Config;
class PlayerManager;
} // namespace core
namespace engine
{
class Camera;
class Director;
class FileUtils;
class TextureCache;
} // namespace engine
namespace logic
{
class PositionInfo;
}
namespace net
{
class ContentInfo;
class PlayerContent;
} // namespace net
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Campaign;
class Mod;
class World;
} // namespace staticmodel

namespace scripting
{
class CommandManager;
}

namespace app
{

class TestCommands
{
public:
    // The engine pieces the reports read and the toggle switches, and the command line of the run.
    struct Engine {
        engine::Director& director;
        engine::TextureCache& textures;
        engine::FileUtils& files;
        std::string commandLine;
    };

    // Turns the automatic tests off ("auto-start-next-scenario", "auto-load-test"), so that none
    // carries over into a new run, and registers the twelve commands.
    TestCommands(scripting::CommandManager& commands, core::Config& settings,
        art::ModelResourceManager& models, const std::vector<std::string>& startupNotes,
        art::Frames& uiFrames, art::Frames& inGameFrames, const staticmodel::Mod& mod,
        engine::Camera& worldCamera, art::MapCapture& mapCapture, net::ContentInfo& contentInfo,
        net::PlayerContent& playerContent, core::PlayerManager& players, state::EntityManager& entities,
        logic::PositionInfo& positions, Engine engine);
    // Takes its commands back: the command manager outlives it.
    ~TestCommands();
    TestCommands(const TestCommands&) = delete;
    TestCommands& operator=(const TestCommands&) = delete;

    // World hooks of the session; the map capture needs neither.
    void setWorld(const staticmodel::World*) { }
    void clearWorld() { }

    // True the first time a campaign's window is seen; false once the automatic test came back to it.
    bool markCampaignVisited(const staticmodel::Campaign& campaign);
    // Turns the automatic tests off and reports the log's counts of warnings and errors.
    void finishAutoLoadTest();

    void toggleFps();
    void logTextureMemory();
    void logSystemInfo();

    // The texture cache's description with paths below the game's "art/" folder made relative and
    // the lines sorted by size, largest first; lines without a size come last, in their order.
    static std::string describeTextureMemory(
        const std::string& cacheInfo, const std::string& executableDirectory);

private:
    scripting::CommandManager& commands_;
    core::Config& settings_;
    art::ModelResourceManager& models_;
    art::Frames& uiFrames_;
    art::Frames& inGameFrames_;
    const staticmodel::Mod& mod_;
    engine::Camera& worldCamera_;
    art::MapCapture& mapCapture_;
    std::set<std::string> visitedCampaignWindows_;
    std::vector<std::string> startupNotes_;
    net::ContentInfo& contentInfo_;
    net::PlayerContent& playerContent_;
    core::PlayerManager& players_;
    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
    Engine engine_;
};

} // namespace app
