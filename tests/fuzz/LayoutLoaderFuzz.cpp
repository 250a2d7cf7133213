// Window layouts come from mod data: any bytes must give a tree or located faults,
// never a crash.
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/LayoutLoader.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/WidgetResources.h"
#include "fuzz/FuzzTarget.h"
#include "t2d/utils/Files.h"

#include <string>

namespace
{
// Parses each input as layout text with a loader whose resources are built once and kept for the
// process, so an input can meet what an earlier one loaded. Members are constructed in the order
// declared, and later ones take references to earlier ones.
struct FuzzResources {
    engine::FileUtils files { t2d::utils::getExecutableDirectory() };
    engine::TextureCache textures { files };
    engine::SpriteFrameCache frames { files, textures };
    engine::FontCache fonts { files };
    engine::ui::WidgetResources widgets { files, textures, frames, fonts };

    FuzzResources() { files.setSearchPaths({ "art/sd/" }); }
};
} // namespace

TESSEL_FUZZ_TARGET(LayoutLoader)
{
    fuzzsupport::QuietLog quiet;
    static FuzzResources resources;
    engine::LayoutLoader loader(resources.widgets);
    // The size is passed along because the input has no closing zero and may hold zero bytes.
    engine::RefPtr<engine::Node> root
        = loader.loadFromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    if (root)
        (void)root->getChildrenCount();
    return 0;
}
