// The offscreen window of the picture tests that draw a scene of their own (no game
// around it): a window of the given size, its design resolution the same, cleared to a
// plain colour.
#pragma once

#include "engine/Application.h"
#include "engine/backend/window/WindowBackend.h"

#include <cstdlib>
#include <memory>

namespace testsupport
{

struct OffscreenWindow {
    OffscreenWindow(int width, int height, engine::Color4F clearColor)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto owned = std::make_unique<engine::WindowBackend>();
        backend = owned.get();
        app = std::make_unique<engine::Application>(std::move(owned));
        opened = app->createView(engine::ViewOptions { "tessel test", width, height });
        if (!opened)
            return;
        app->getView()->setDesignResolutionSize(
            static_cast<float>(width), static_cast<float>(height), engine::ResolutionPolicy::ShowAll);
        renderer().setClearColor(clearColor);
    }

    engine::Director& director() { return app->getDirector(); }
    engine::GLRenderer& renderer() { return *backend->getGLRenderer(); }

    engine::WindowBackend* backend = nullptr;
    std::unique_ptr<engine::Application> app;
    bool opened = false;
};

} // namespace testsupport
