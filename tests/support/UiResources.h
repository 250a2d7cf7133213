// The widget resources of the tests: files rooted in the build folder (the generated
// art under art/sd/, the fonts under fonts/), their caches, and a layout loader; plus
// the test window's layout file and a headless application to run it in.
#pragma once

#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/LayoutLoader.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/ui/WidgetResources.h"
#include "support/TestSupport.h"

#include <string>

namespace testsupport
{

constexpr int WINDOW_WIDTH = 480;
constexpr int WINDOW_HEIGHT = 320;

inline std::string testLayoutPath(const std::string& name = "test-window")
{
    return fixturePath("layouts/" + name + ".layout.json").string();
}

struct UiResources {
    engine::FileUtils files { binaryDir().string() };
    engine::TextureCache textures { files };
    engine::SpriteFrameCache frames { files, textures };
    engine::FontCache fonts { files };
    engine::ui::WidgetResources widgets { files, textures, frames, fonts };
    engine::LayoutLoader loader { widgets };

    UiResources() { files.setSearchPaths({ "art/sd/" }); }
};

// A headless application with a view of the test window's size running one scene.
struct HeadlessWindow {
    engine::Application app { engine::createHeadlessBackend() };
    engine::RefPtr<engine::Scene> scene;

    HeadlessWindow()
    {
        app.createView(engine::ViewOptions { "test", WINDOW_WIDTH, WINDOW_HEIGHT });
        app.getView()->setDesignResolutionSize(
            WINDOW_WIDTH, WINDOW_HEIGHT, engine::ResolutionPolicy::ShowAll);
        scene = engine::Scene::create();
        app.getDirector().runWithScene(scene);
        app.getDirector().startAnimation();
    }
    // A frame pixel (y down) of a design point (y up); the view is 1:1.
    static engine::Vec2 pixel(const engine::Vec2& designPoint)
    {
        return engine::Vec2(designPoint.x, WINDOW_HEIGHT - designPoint.y);
    }
    void tap(const engine::Vec2& designPoint)
    {
        app.getInput().handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel(designPoint));
        app.getInput().handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel(designPoint));
    }
};

} // namespace testsupport
