// Window layouts and their node scripts come from mod data: any layout text is loaded
// and bound to commands, tooltips and directives without a crash, however its scripts
// are broken.
#include "app/HeadlessSimulation.h"
#include "art/Frames.h"
#include "engine/FontCache.h"
#include "engine/LayoutLoader.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetResources.h"
#include "fuzz/FuzzTarget.h"
#include "menuui/LayoutBinding.h"
#include "menuui/StandardWindowController.h"
#include "menuui/TooltipCollection.h"
#include "menuui/WindowParameters.h"
#include "platform/AudioDevice.h"
#include "scripting/CommandManager.h"
#include "sound/SoundManager.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{

struct FuzzedWindows {
    // Data is looked up from the working folder: the source tree for the fuzzer, the build folder for
    // the tests.
    std::string root = std::filesystem::current_path().string() + "/";
    app::HeadlessSimulation objects { root };
    engine::FontCache fonts { objects.files() };
    engine::ui::WidgetResources widgets { objects.files(), objects.textures(), objects.spriteFrames(),
        fonts };
    platform::AudioDevice audio { platform::AudioDevice::Kind::None };
    scripting::CommandManager soundCommands { objects.objects().scriptMethodFactory };
    sound::SoundManager sounds { objects.settings(), soundCommands, audio, true, root };
    art::Frames frames { objects.spriteFrames(), 1.0f, 1.0f };
    menuui::LayoutBinding binding { objects.objects().commandManager, objects.objects().scriptMethodFactory,
        sounds, objects.objects().timer, frames, objects.objects().mod };
};

FuzzedWindows& fuzzedWindows()
{
    fuzzsupport::isolateDataHome();
    static FuzzedWindows all;
    return all;
}

} // namespace

TESSEL_FUZZ_TARGET(WindowBind)
{
    fuzzsupport::QuietLog quiet;
    FuzzedWindows& f = fuzzedWindows();
    engine::LayoutLoader loader(f.widgets);
    engine::RefPtr<engine::Node> root
        = loader.loadFromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    auto* widget = dynamic_cast<engine::ui::Widget*>(root.get());
    if (!widget)
        return 0;
    menuui::StandardWindowController controller(widget);
    const menuui::WindowParameters parameters = menuui::WindowParameters::read(widget);
    controller.continueAction = parameters.continueAction;
    controller.cancelAction = parameters.cancelAction;
    controller.tooltips = std::make_unique<menuui::TooltipCollection>(widget);
    std::vector<std::string> errors;
    f.binding.bindNode(widget, errors, controller);
    menuui::LayoutBinding::applyScrollViewWidths(*controller.tooltips);
    return 0;
}
