// layoutcheck: loads every window layout ("*.layout.json") below a data folder, as the
// game would, and prints each fault (unknown classes, missing frames, images and fonts,
// malformed files and values, sounds that a click plays and the art does not define)
// with the file and the node. For mod authors and CI.
//
//   layoutcheck [--resources DIR] [DATA_DIR]
//
// DIR holds the art (art/sd/, the sound definitions art/sounds/sounds.json) and fonts/
// (default: this executable's folder); DATA_DIR defaults to DIR/data/. Exit status 0 when every layout loads cleanly, 1 when any has
// a fault, 2 for a usage error.
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/LayoutLoader.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/WidgetResources.h"
#include "menuui/LayoutBinding.h"
#include "sound/SoundDefinition.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <rapidjson/document.h>
#include <string>
#include <vector>

namespace
{

const char* const USAGE = "usage: layoutcheck [--resources DIR] [DATA_DIR]\n";

int usage()
{
    std::fputs(USAGE, stderr);
    return 2;
}

std::string withSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// The sounds the game defines, read as the game reads them; none when the file is missing.
std::map<std::string, sound::SoundDefinition> readSounds(const std::string& resources)
{
    std::map<std::string, sound::SoundDefinition> sounds;
    const std::string preferred = resources + "art/sounds/sounds.json";
    const std::string path = t2d::utils::isRegularFile(preferred) ? preferred : resources + "sounds/sounds.json";
    rapidjson::Document document;
    if (t2d::utils::isRegularFile(path) && t2d::utils::parseJsonFile(document, path, "layoutcheck"))
        sound::readSoundDefinitions(document, path, sounds);
    return sounds;
}

// Whether a click on the node runs commands, and so plays the button sound: a script with
// something besides the directives that the binding reads once.
bool runsCommands(const engine::Node& node)
{
    const bool clickable = dynamic_cast<const engine::ui::Button*>(&node)
        || dynamic_cast<const engine::ui::CheckBox*>(&node)
        || (dynamic_cast<const engine::ui::ImageView*>(&node) && node.getName().rfind("auto_", 0) != 0);
    const auto* data
        = dynamic_cast<const engine::ExtensionData*>(node.getComponent(engine::ExtensionData::NAME));
    if (!clickable || !data)
        return false;
    for (const std::string& step : t2d::utils::split(data->getCustomProperty(), ';')) {
        std::string name = step.substr(0, step.find('('));
        name.erase(0, name.find_first_not_of(" \t\r\n"));
        name.erase(name.find_last_not_of(" \t\r\n") + 1);
        if (!name.empty() && name != "tooltip" && name != "dynamicMultiline" && name != "useScrollViewWidth")
            return true;
    }
    return false;
}

// The clicking nodes below node, by their paths from the root.
void findClickingNodes(engine::Node& node, const std::string& path, std::vector<std::string>& found)
{
    if (runsCommands(node))
        found.push_back(path);
    for (const engine::RefPtr<engine::Node>& child : node.getChildren())
        findClickingNodes(*child, path + "/" + child->getName(), found);
}

} // namespace

int main(int argc, char** argv)
{
    logger_initConsoleLogger(stderr);
    // Faults are printed below; only errors of the engine go to the console too.
    logger_setLevel(4);
    std::string resources = t2d::utils::getExecutableDirectory();
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg == "--resources" && i + 1 < argc)
            resources = withSlash(std::filesystem::absolute(argv[++i]).string());
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else if (dataDir.empty())
            dataDir = std::filesystem::absolute(arg).string();
        else
            return usage();
    }
    if (dataDir.empty())
        dataDir = resources + "data";
    std::error_code error;
    if (!std::filesystem::is_directory(dataDir, error)) {
        std::fprintf(stderr, "layoutcheck: no folder %s\n", dataDir.c_str());
        return 2;
    }

    std::vector<std::string> refused;
    const std::vector<std::string> layouts
        = t2d::utils::listFilesBelow(dataDir, engine::LAYOUT_EXTENSION, &refused);

    engine::FileUtils files(resources);
    files.setSearchPaths({ "art/sd/" });
    engine::TextureCache textures(files);
    engine::SpriteFrameCache frames(files, textures);
    engine::FontCache fonts(files);
    engine::ui::WidgetResources widgets(files, textures, frames, fonts);
    size_t problems = refused.size();
    for (const std::string& path : refused)
        std::printf("Layout '%s': refused: a symlink that leads out of the folder\n", path.c_str());
    const std::map<std::string, sound::SoundDefinition> sounds = readSounds(resources);
    const std::string clickSound = menuui::LayoutBinding::kButtonSound;
    for (const std::string& path : layouts) {
        engine::LayoutLoader loader(widgets);
        const engine::RefPtr<engine::Node> root = loader.loadFile(path);
        for (const std::string& line : loader.getProblems())
            std::printf("%s\n", line.c_str());
        problems += loader.getProblems().size();
        std::vector<std::string> clicking;
        if (root)
            findClickingNodes(*root, root->getName(), clicking);
        // Once a layout: every button of it plays the same sound.
        if (!clicking.empty() && sounds.count(clickSound) == 0) {
            const std::string more
                = clicking.size() > 1 ? " and " + std::to_string(clicking.size() - 1) + " more" : std::string();
            std::printf("Layout '%s': node '%s'%s: missing sound '%s' for a click\n", path.c_str(),
                clicking[0].c_str(), more.c_str(), clickSound.c_str());
            ++problems;
        }
    }
    std::printf("layoutcheck: %zu layouts, %zu problems\n", layouts.size(), problems);
    return problems == 0 ? 0 : 1;
}
