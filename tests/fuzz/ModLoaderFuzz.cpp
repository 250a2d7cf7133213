// "data/mod.json" is written by hand: any text must give a loaded mod or one
// refused with a reason, never a crash, and a loaded mod must answer its
// accessors. Each input is written as the mod file of one scratch folder.
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/FileUtils.h"
#include "fuzz/FuzzTarget.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "t2d/utils/Files.h"

#include <string>

namespace
{

// One scratch folder per process: the mod file is rewritten for every input.
struct Scratch {
    Scratch()
    {
        files = std::make_unique<engine::FileUtils>(root);
        config = std::make_unique<core::Config>(options);
        sides = std::make_unique<staticmodel::SideSpecList>(*files);
    }
    fuzzsupport::ScratchFolder folder { "modloader" };
    std::string root = folder.root();
    core::LaunchOptions options;
    std::unique_ptr<engine::FileUtils> files;
    std::unique_ptr<core::Config> config;
    std::unique_ptr<staticmodel::SideSpecList> sides;
};

} // namespace

TESSEL_FUZZ_TARGET(ModLoader)
{
    fuzzsupport::QuietLog quiet;
    static Scratch scratch;
    if (!t2d::utils::writeFileAtomically(scratch.root + staticmodel::Mod::FILE_NAME, data, size))
        return 0;
    staticmodel::Mod mod(*scratch.files, *scratch.sides, size % 2 == 0, *scratch.config, 2.0f, 1.5f);
    if (mod.isLoaded()) {
        mod.heightToLevel(static_cast<float>(size) * 0.37f);
        mod.getDetailedViewThreshold();
        mod.getLossesMeter(1);
        mod.getStatMaximum("Speed");
        mod.getAllianceColour("allies");
    }
    return 0;
}
