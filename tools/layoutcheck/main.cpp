// layoutcheck: loads every window layout ("*.layout.json") below a data folder, as the
// game would, and prints each fault (unknown classes, missing frames, images and fonts,
// malformed files and values) with the file and the node. For mod authors and CI.
//
//   layoutcheck [--resources DIR] [DATA_DIR]
//
// DIR holds the art (art/sd/) and fonts/ (default: this executable's folder); DATA_DIR
// defaults to DIR/data/. Exit status 0 when every layout loads cleanly, 1 when any has
// a fault, 2 for a usage error.
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/LayoutLoader.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/WidgetResources.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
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
    for (const std::string& path : layouts) {
        engine::LayoutLoader loader(widgets);
        loader.loadFile(path);
        for (const std::string& line : loader.getProblems())
            std::printf("%s\n", line.c_str());
        problems += loader.getProblems().size();
    }
    std::printf("layoutcheck: %zu layouts, %zu problems\n", layouts.size(), problems);
    return problems == 0 ? 0 : 1;
}
