// The settings windows as the game opens them, headless: the sample mod, the game's own
// layouts (cs/), a factory with every collaborator the four settings controllers take
// (the key handler, key names, configurable keys, the in-game key map and the backend),
// and the wheel reaching the window manager. Input goes through the platform input; the
// settings are read back from "config.json" itself.
#pragma once

#include "app/WindowPointerListener.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "core/SettingsKeys.h"
#include "engine/PlatformInput.h"
#include "engine/View.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/ui/Widget.h"
#include "menuui/ConfigurableKeys.h"
#include "menuui/KeyMap.h"
#include "support/ParseJson.h"
#include "support/SampleModFactories.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "support/WindowRig.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/WindowControllerFactory.h"

#include <filesystem>
#include <string>

namespace settingswindowstest
{

struct SettingsWindows {
    // root: the folder that holds "data/" and "art/", with a closing slash.
    explicit SettingsWindows(const std::string& root = testsupport::binaryDir().string() + "/")
        : sample(root)
    {
        std::filesystem::create_directories(home.path() / "tessel");
        // The windows' own size, shown whole in the rig's small frame.
        rig.app.getView()->setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ShowAll);
        rig.windows.setWindowControllerFactory(factory);
        factory.setHud(nullptr, &inGameKeys);
    }

    // Opens the window and runs a frame, so it is laid out and its scripts are bound.
    void open(const std::string& window)
    {
        rig.windows.showWindow(window);
        frame();
    }
    bool run(const std::string& script) { return sample.commands.run(script); }
    template <typename T> T* controller(const std::string& window)
    {
        return rig.windows.getWindowController<T>(window);
    }
    template <typename T> T* node(const std::string& window, const std::string& name)
    {
        auto* open = rig.windows.getWindowController<menuui::WindowController>(window);
        return open ? dynamic_cast<T*>(t2d::utils::findNodeByName(open->getRootNode(), name)) : nullptr;
    }

    // The frame pixel (y down) of a design point (y up).
    engine::Vec2 pixel(const engine::Vec2& design) const
    {
        const engine::View& view = *rig.app.getView();
        return engine::Vec2(view.getViewportRect().origin.x + design.x * view.getScaleX(),
            view.getViewportRect().origin.y
                + (view.getDesignResolutionSize().height - design.y) * view.getScaleY());
    }
    void tapAt(const engine::Vec2& design)
    {
        engine::PlatformInput& input = rig.app.getInput();
        input.handleMouseMove(pixel(design));
        input.handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel(design));
        input.handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel(design));
        // A check box's script runs a frame after the tap.
        frame();
        frame();
    }
    // A frame of the game: the scheduler, then the frame's timers.
    void frame()
    {
        rig.frame();
        sample.timer.tickFrame();
    }
    // Pressed at one point, moved to another and released there (a slider's ball dragged).
    void drag(const engine::Vec2& from, const engine::Vec2& to)
    {
        engine::PlatformInput& input = rig.app.getInput();
        input.handleMouseMove(pixel(from));
        input.handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel(from));
        input.handleMouseMove(pixel(to));
        input.handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel(to));
        frame();
    }
    void tap(engine::Node& target) { tapAt(testsupport::WindowRig::centreOf(target)); }
    void key(engine::KeyCode code) { rig.pressKey(code); }
    void wheelOver(const engine::Vec2& design, float steps)
    {
        rig.app.getInput().handleMouseMove(pixel(design));
        rig.app.getInput().handleMouseWheel(0, steps);
    }

    // What "config.json" holds for the key; "<absent>" when it holds nothing, "<no file>"
    // when there is no file.
    std::string stored(const std::string& key) const
    {
        if (!std::filesystem::exists(sample.config.getPath()))
            return "<no file>";
        const rapidjson::Document document
            = testsupport::parseJson(testsupport::readFile(sample.config.getPath()));
        if (!document.IsObject() || !document.HasMember(key.c_str()))
            return "<absent>";
        return document[key.c_str()].GetString();
    }
    std::string storedFile() const
    {
        return std::filesystem::exists(sample.config.getPath())
            ? testsupport::readFile(sample.config.getPath())
            : std::string("<no file>");
    }

    engine::HeadlessBackend& backend() { return static_cast<engine::HeadlessBackend&>(rig.app.getBackend()); }

    // Settings of this test alone: every test starts from the defaults and no file.
    testsupport::TempDir home;
    testsupport::ScopedEnv env { "XDG_DATA_HOME", home.str().c_str() };
    testsupport::SampleModFactories sample;
    testsupport::WindowRig rig { sample.graph, sample.config,
        { (testsupport::binaryDir() / "cs").string() + "/" } };
    app::WindowPointerListener pointer { rig.app.getDirector(), rig.app.getInput(), rig.windows };
    menuui::ConfigurableKeys configurableKeys { sample.mod };
    menuui::KeyMap inGameKeys { sample.scriptMethods, sample.commands, core::SETTING_BIND_INGAME_PREFIX,
        core::SETTING_BIND_INGAME_ALTERNATE_PREFIX, sample.config, &configurableKeys, rig.keyDescriptions };
    wincontrollers::WindowControllerFactory factory { sample.mod,
        wincontrollers::WindowControllerFactory::Collaborators { sample.commands, rig.windows,
            sample.blueprints, sample.sides, rig.localPlayers, sample.config, sample.timer,
            sample.graph.session, sample.graph.armySession, rig.artFrames, sample.graph.launcherHandler,
            sample.graph.files(), sample.weapons, sample.graph.fixedArmies, rig.helpUnitImages, {}, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, std::string(), nullptr, &rig.keyHandler,
            &rig.keyDescriptions, &configurableKeys, &rig.app.getBackend() } };
};

} // namespace settingswindowstest
