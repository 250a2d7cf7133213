// The description of the installed content that the game server keeps for multiplayer games:
// the scenario details document (every campaign and pack scenario, with the entries of a base
// file that the server knew before, those no longer present marked inactive) and the
// force-builder document (its scenarios, eras and nations). Both are built only in the
// info-update run. It also keeps the content-hash list of the running content, which goes to
// the server as a new content version. One for the whole run, built by the composition root.
#pragma once

#include <memory>
#include <string>

namespace armies
{
class ArmyBuilderScenarioList;
}
namespace core
{
class DataPackScenarioList;
}
namespace engine
{
class FileUtils;
}
namespace staticmodel
{
class Mod;
}

namespace net
{

class ContentHash;

class ContentInfo
{
public:
    // files: the look-up of the mod's data; its resource root holds "data/" (the executable's
    // folder in the game, a test tree in tests).
    ContentInfo(const staticmodel::Mod& mod, armies::ArmyBuilderScenarioList& armyBuilderScenarios,
        const core::DataPackScenarioList& dataPackScenarios, const engine::FileUtils& files);
    ~ContentInfo();
    ContentInfo(const ContentInfo&) = delete;
    ContentInfo& operator=(const ContentInfo&) = delete;

    // Both leave everything as it is.
    void generateContentInfo() { }
    void generateForceBuilderInfo() { }

    // The list over all content, built on the first call and kept for the run.
    ContentHash& getContentHashes();

    // {"UpdateScenarioDetails": [...]}, pretty-printed with four blanks per level. The base
    // file is the Library's "content-info-<product>-base.json", when there is one.
    std::string getScenarioDetailsJson() const;
    // {"UpdateForceBuilderScenarios": [...], "Eras": [...], "Nations": [...]}; the first is
    // left out without "data/data-packs/core/data-pack.json". Folders are listed byte-wise,
    // so the same content describes itself the same on every file system.
    std::string getForceBuilderInfoJson() const;

private:
    const staticmodel::Mod& mod_;
    armies::ArmyBuilderScenarioList& armyBuilderScenarios_;
    const core::DataPackScenarioList& dataPackScenarios_;
    const engine::FileUtils& files_;
    std::unique_ptr<ContentHash> contentHashes_;
};

} // namespace net
