// What the application needs of a platform: an output surface with its renderer, the
// platform's events, a steady clock and the pacing of frames. Two kinds exist: headless
// (no window, no GL; time moves one frame interval per frame) and window (SDL2 + GL).
#pragma once

#include "engine/Types.h"

#include <string>

namespace engine
{

class PlatformInput;
class Renderer;
class SteadyClock;

// The output surface to open: a window of that size in pixels, not resizable; or, with
// fullScreen, a window covering the desktop (the size is then the desktop's, and only a
// backend without a screen uses width and height).
struct ViewOptions {
    std::string title;
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
};

// How a backend hands platform events to the application.
class BackendHost
{
public:
    virtual PlatformInput& getInput() = 0;
    virtual void onQuitRequested() = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;
    virtual void onMemoryWarning() = 0;
    virtual void onFrameResized(const Size& frameSizeInPixels) = 0;

protected:
    ~BackendHost() = default;
};

class Backend
{
public:
    virtual ~Backend() = default;

    // "headless" or "window".
    virtual const char* getName() const = 0;
    virtual SteadyClock& getClock() = 0;

    // Opens the output surface; false (logged) when it cannot be made.
    virtual bool openView(const ViewOptions& options) = 0;
    virtual void closeView() = 0;
    virtual Size getFrameSize() const = 0;
    // The renderer that draws into the view; null means nothing is drawn.
    virtual Renderer* getRenderer() = 0;

    // Hands every pending platform event to the host.
    virtual void pollEvents(BackendHost& host) = 0;
    // Shows the frame just drawn.
    virtual void present() = 0;
    // Waits until the next frame is due after one that started `interval` seconds earlier.
    virtual void waitForNextFrame(double interval) = 0;
    // Switches the platform's text entry (and its input method) on or off.
    virtual void setTextInputActive(bool active) { (void)active; }
    // Gives the open view a new size or full-screen state, as the settings ask; the window
    // is fitted to its display as the first one is. False (logged) when there is no view.
    virtual bool resizeView(int width, int height, bool fullScreen) = 0;
    // The size of the display the view lies on, in pixels; zero when unknown (no screen).
    virtual Size getDisplaySize() const { return Size::ZERO; }
    // The text on the platform's clipboard, as UTF-8; empty when it holds no text or the
    // backend has no clipboard.
    virtual std::string getClipboardText() const { return {}; }
};

} // namespace engine
