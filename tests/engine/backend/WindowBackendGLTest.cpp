#include "engine/Application.h"
#include "engine/backend/window/WindowBackend.h"

#include <SDL.h>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{

struct Launch : ApplicationDelegate {
    bool applicationDidFinishLaunching(Application& app) override
    {
        if (!app.createView(ViewOptions { "tessel test", 320, 200 }))
            return false;
        // A wide design area: black borders above and below the viewport.
        app.getView()->setDesignResolutionSize(320, 100, ResolutionPolicy::ShowAll);
        app.getDirector().runWithScene(Scene::create());
        return true;
    }
};

std::vector<uint8_t> pixelAt(WindowBackend& backend, int x, int y)
{
    return backend.getGLRenderer()->readPixels(x, y, 1, 1);
}

void push(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

} // namespace

TEST(WindowBackend, OpensDrawsTakesInputAndClosesAnOffscreenWindow)
{
    // SDL probes other drivers (and prints noise) unless told.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto owned = std::make_unique<WindowBackend>();
    WindowBackend& backend = *owned;
    Application app(std::move(owned));
    Launch launch;
    ASSERT_TRUE(launch.applicationDidFinishLaunching(app));
    ASSERT_TRUE(backend.isOpen());
    EXPECT_EQ(backend.getFrameSize(), Size(320, 200));
    EXPECT_EQ(app.getView()->getViewportRect(), Rect(0, 50, 320, 100));

    backend.getGLRenderer()->setClearColor(Color4F(1.0f, 0.0f, 0.0f, 1.0f));
    app.getDirector().startAnimation();
    ASSERT_TRUE(app.runFrame());
    // Read before the swap shows up: draw once more without presenting.
    app.getDirector().mainLoop();
    EXPECT_EQ(pixelAt(backend, 160, 100), (std::vector<uint8_t> { 255, 0, 0, 255 }));
    EXPECT_EQ(pixelAt(backend, 160, 10), (std::vector<uint8_t> { 0, 0, 0, 255 }));

    // SDL input reaches the engine: left shift is key 12, a left click is a touch in
    // design units with y up (pixel row 60 is 10 units below the viewport's top).
    std::vector<std::string> log;
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed
        = [&](KeyCode code, Event*) { log.push_back("key " + std::to_string(static_cast<int>(code))); };
    app.getDirector().getEventDispatcher().addEventListenerWithFixedPriority(keys, 1);
    auto touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](Touch* t, Event*) {
        log.push_back("touch " + std::to_string(static_cast<int>(t->getLocation().x)) + ","
            + std::to_string(static_cast<int>(t->getLocation().y)));
        return true;
    };
    app.getDirector().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        touches, app.getDirector().getRunningScene());

    SDL_Event key {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LSHIFT;
    push(key);
    SDL_Event click {};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 40;
    click.button.y = 60;
    push(click);
    ASSERT_TRUE(app.runFrame());
    EXPECT_EQ(log, (std::vector<std::string> { "key 12", "touch 40,90" }));

    SDL_Event quit {};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(app.runFrame());

    backend.closeView();
    EXPECT_FALSE(backend.isOpen());
}

TEST(WindowBackend, SteppedTimeMovesOneFrameIntervalPerFrameWhateverTheWait)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto owned = std::make_unique<WindowBackend>(FrameTime::Stepped);
    WindowBackend& backend = *owned;
    Application app(std::move(owned));
    Launch launch;
    ASSERT_TRUE(launch.applicationDidFinishLaunching(app));
    app.getDirector().startAnimation();
    const int64_t interval = std::llround(app.getDirector().getAnimationInterval() * 1e9);
    const int64_t start = backend.getClock().nowNanoseconds();
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(app.runFrame());
        // A slow frame: real time runs on, the game's time does not.
        SDL_Delay(30);
    }
    EXPECT_EQ(backend.getClock().nowNanoseconds() - start, 5 * interval);
    // Every frame after the first saw exactly one interval.
    EXPECT_FLOAT_EQ(app.getDirector().getDeltaTime(), static_cast<float>(interval * 1e-9));
    backend.closeView();
}
