/*
 * Runs the engine's window on SDL: opens it with a GL context, feeds its events to the host and
 * its input, and shows and paces the frames. openView starts SDL video, then makes window, context
 * and renderer in that order, and closeView takes them down in reverse. Events from pollEvents go
 * through handleEvent, which converts positions to frame pixels and passes touches to
 * handleFinger. The renderer leaves out unchanged frames, so window events that may have spoiled
 * the picture must invalidate its record, and present tells it when the buffers were swapped.
 */
#include "engine/backend/window/WindowBackend.h"

#include "engine/PlatformInput.h"
#include "engine/backend/window/KeyMapping.h"
#include "engine/backend/window/WindowFit.h"
#include "t2d/utils/logger.h"

#include <SDL.h>
#include <cmath>
#include <cstring>
#include <thread>

namespace engine
{

namespace
{

const char* const NO_DISPLAY_MESSAGE
    = "cannot open a display (set SDL_VIDEODRIVER=offscreen to run without one, or use --headless)";

// SDL's drivers that show nothing: chosen by SDL itself they mean no display was found.
bool isInvisibleDriver(const char* driver)
{
    // The null test matters because SDL names no current driver while video is not running.
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Side buttons and other extras come out as BUTTON_UNSET, which handleEvent drops on press and
// release alike.
EventMouse::MouseButton buttonFromSdl(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return EventMouse::MouseButton::BUTTON_LEFT;
    case SDL_BUTTON_RIGHT:
        return EventMouse::MouseButton::BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE:
        return EventMouse::MouseButton::BUTTON_MIDDLE;
    default:
        return EventMouse::MouseButton::BUTTON_UNSET;
    }
}

} // namespace

WindowBackend::~WindowBackend()
{
    closeView();
}

// On failure after SDL has started, everything made so far is taken down through closeView, so
// openView can be called again. A call while a window is open fails without touching that window.
bool WindowBackend::openView(const ViewOptions& options)
{
    if (window_) {
        logger_log(3, "WindowBackend: a window is already open");
        return false;
    }
    if (options.width <= 0 || options.height <= 0) {
        logger_log(3, "WindowBackend: cannot open a window of %dx%d", options.width, options.height);
        return false;
    }
    // A variable that is set but empty counts as no choice, so the check for invisible drivers
    // below still applies.
    const char* chosenDriver = SDL_getenv("SDL_VIDEODRIVER");
    const bool driverChosen = chosenDriver && chosenDriver[0] != '\0';
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logger_log(4, "WindowBackend: cannot start SDL video: %s", SDL_GetError());
        if (!driverChosen)
            logger_log(4, "%s", NO_DISPLAY_MESSAGE);
        return false;
    }
    // Set before the next step that can fail: closeView stops SDL video only when this is true.
    videoStarted_ = true;
    // Without a display SDL falls back to a driver that shows nothing, and the game
    // would run unseen; only a user who asked for such a driver gets it.
    if (!driverChosen && isInvisibleDriver(SDL_GetCurrentVideoDriver())) {
        logger_log(4, "%s", NO_DISPLAY_MESSAGE);
        closeView();
        return false;
    }

    // SDL reads these when it creates the window and context, so they must be set before
    // createWindowWithContext. They hold for both of its attempts.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!createWindowWithContext(options, true) && !createWindowWithContext(options, false)) {
        closeView();
        return false;
    }
    // Vertical sync where the driver offers it; frames are paced by the clock anyway.
    SDL_GL_SetSwapInterval(1);
    // SDL starts with text entry on; the engine switches it on only for a text delegate.
    SDL_StopTextInput();

    // The drivers without a screen have a made-up display: their windows keep their size.
    if (!options.fullScreen && !isInvisibleDriver(SDL_GetCurrentVideoDriver()))
        fitToDisplay();

    // Read after the fitting, which may have changed the size. The drawable's size is in pixels,
    // while the window's own may be in larger screen units.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    frameSize_ = Size(static_cast<float>(w), static_cast<float>(h));
    // The renderer needs a current GL context, which createWindowWithContext has left on this
    // thread.
    renderer_ = std::make_unique<GLRenderer>();
    renderer_->setSkipUnchangedFrames(true);
    logger_log(1, "WindowBackend: window %dx%d, %s", w, h, renderer_->describeContext().c_str());
    return true;
}

// Makes window and context together or neither: a failed attempt destroys its window, so the
// second attempt starts clean with the other profile. On success the context is current.
bool WindowBackend::createWindowWithContext(const ViewOptions& options, bool openGLES)
{
    // OpenGL ES 3.0 first (what the renderer is written against); desktop 3.3 core else.
    SDL_GL_SetAttribute(
        SDL_GL_CONTEXT_PROFILE_MASK, openGLES ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, openGLES ? 0 : 3);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    // The desktop's own mode: no change of the display's resolution.
    if (options.fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int width = options.width;
    int height = options.height;
    SDL_Rect usable;
    // A first fit against display 0, made before the window exists and so without its borders;
    // fitToDisplay repeats it with them. If the bounds cannot be read, the requested size stands.
    if (!options.fullScreen && !isInvisibleDriver(SDL_GetCurrentVideoDriver())
        && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        const WindowFit fit = fitWindowSize(width, height, usable.w, usable.h);
        width = fit.width;
        height = fit.height;
    }
    window_ = SDL_CreateWindow(
        options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        logger_log(4, "WindowBackend: cannot create the window: %s", SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ && SDL_GL_MakeCurrent(window_, context_) == 0)
        return true;
    // A missing ES context is logged at a lower level, since openView goes on to try the desktop
    // profile. The error text is read before the clean-up calls below, which could replace it.
    logger_log(openGLES ? 2 : 4, "WindowBackend: no %s context: %s",
        openGLES ? "OpenGL ES 3.0" : "OpenGL 3.3 core", SDL_GetError());
    if (context_) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
}

// Shrinks and centres the window by the display it really opened on, falling back to display 0
// when SDL cannot tell. If the usable bounds are unknown, it leaves the window as it is.
void WindowBackend::fitToDisplay()
{
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0)
        return;
    // The frame (title bar and borders) is known once the window exists: the whole
    // window, title bar included, must lie on the screen.
    int top = 0, left = 0, bottom = 0, right = 0;
    // Not every platform reports borders; without them the fit treats the window as frameless.
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    // SDL's window size leaves out the borders, so they come off the room first. With 1920x1040
    // usable, a title bar of 30 and other borders of 1, the content may take 1918x1009.
    const WindowFit fit = fitWindowSize(width, height, usable.w - left - right, usable.h - top - bottom);
    if (fit.width != width || fit.height != height) {
        SDL_SetWindowSize(window_, fit.width, fit.height);
        // The position is that of the content, hence the added left and top borders. In the
        // example above, a fitted 1600x900 on a display starting at 0,0 goes to x = 1 + 318 / 2 =
        // 160 and y = 30 + 109 / 2 = 84, with the half dropped.
        SDL_SetWindowPosition(window_, usable.x + left + (usable.w - left - right - fit.width) / 2,
            usable.y + top + (usable.h - top - bottom - fit.height) / 2);
    }
    logger_log(2, "WindowBackend: window of %dx%d on a display with %dx%d usable", fit.width, fit.height,
        usable.w, usable.h);
}

bool WindowBackend::resizeView(int width, int height, bool fullScreen)
{
    if (!window_ || width <= 0 || height <= 0) {
        logger_log(3, "WindowBackend: cannot resize to %dx%d: no window or no size", width, height);
        return false;
    }
    // The desktop's own mode again, as at the start: the display's resolution never changes.
    if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logger_log(
            3, "WindowBackend: cannot switch full screen %s: %s", fullScreen ? "on" : "off", SDL_GetError());
        return false;
    }
    // In full screen the desktop's mode decides the size, so width and height only had to be
    // positive. Leaving full screen comes first, so that the new size applies to a normal window.
    if (!fullScreen) {
        SDL_SetWindowSize(window_, width, height);
        if (isInvisibleDriver(SDL_GetCurrentVideoDriver()))
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        else
            fitToDisplay();
    }
    // The frame size follows with the window's size-changed event.
    logger_log(
        2, "WindowBackend: window resized to %dx%d%s", width, height, fullScreen ? ", full screen" : "");
    return true;
}

// Gives the whole desktop mode, with no room taken off for task bars or borders. Zero means there
// is no window or SDL could not tell.
Size WindowBackend::getDisplaySize() const
{
    if (!window_)
        return Size::ZERO;
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return Size::ZERO;
    return Size(static_cast<float>(mode.w), static_cast<float>(mode.h));
}

// The order matters: the renderer frees its GL objects while the context still lives, and the
// context goes before its window. Each step checks what exists, so this also serves a
// half-finished openView and a repeated call.
void WindowBackend::closeView()
{
    renderer_.reset();
    if (context_) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
    frameSize_ = Size::ZERO;
    // Fingers still down will send no release to a closed window; a leftover entry would upset the
    // count of two that a pinch needs.
    fingers_.clear();
}

// Scales window units to frame pixels, with y still running down from the top. In an 800x600
// window with a 1600x1200 frame, (100, 50) becomes (200, 100). A window without size leaves the
// point unscaled, which avoids dividing by zero.
Vec2 WindowBackend::toFramePixel(float x, float y) const
{
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww <= 0 || wh <= 0)
        return Vec2(x, y);
    return Vec2(
        x * frameSize_.width / static_cast<float>(ww), y * frameSize_.height / static_cast<float>(wh));
}

void WindowBackend::pollEvents(BackendHost& host)
{
    if (!videoStarted_)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event, host);
}

void WindowBackend::handleEvent(const SDL_Event& event, BackendHost& host)
{
    PlatformInput& input = host.getInput();
    switch (event.type) {
    case SDL_QUIT:
        host.onQuitRequested();
        break;
    case SDL_APP_LOWMEMORY:
        host.onMemoryWarning();
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            // The flag pairs the two calls: repeated minimize events report the background once,
            // and maximizing a window that was never minimized reports no return to the
            // foreground.
            if (!background_) {
                background_ = true;
                host.onEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (renderer_)
                renderer_->invalidateFrame();
            if (background_) {
                background_ = false;
                host.onEnterForeground();
            }
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            if (renderer_)
                renderer_->invalidateFrame();
            break;
        // SDL sends this for resizing by the user and by the program alike, so it also completes
        // resizeView. The frame size is updated before the host is told, and later pointer
        // positions are scaled by it.
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            if (renderer_)
                renderer_->invalidateFrame();
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(window_, &w, &h);
            frameSize_ = Size(static_cast<float>(w), static_cast<float>(h));
            host.onFrameResized(frameSize_);
            break;
        }
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        auto button = buttonFromSdl(event.button.button);
        if (button == EventMouse::MouseButton::BUTTON_UNSET)
            break;
        Vec2 p = toFramePixel(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        if (event.type == SDL_MOUSEBUTTONDOWN)
            input.handleMouseDown(button, p);
        else
            input.handleMouseUp(button, p);
        break;
    }
    case SDL_MOUSEMOTION:
        input.handleMouseMove(
            toFramePixel(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        break;
    case SDL_MOUSEWHEEL: {
        float x = event.wheel.preciseX;
        float y = event.wheel.preciseY;
        // A flipped wheel reports reversed values; negating them gives the input one direction
        // whatever the system's scroll setting.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            x = -x;
            y = -y;
        }
        input.handleMouseWheel(x, y);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        KeyCode code = keyCodeFromSdl(event.key.keysym.sym);
        if (code == KeyCode::KEY_NONE)
            break;
        // Repeats from a held key are not filtered here, so handleKeyDown can be called several
        // times before one handleKeyUp.
        if (event.type == SDL_KEYDOWN)
            input.handleKeyDown(code);
        else
            input.handleKeyUp(code);
        break;
    }
    case SDL_TEXTINPUT:
        input.handleTextInput(event.text.text);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        handleFinger(event, host);
        break;
    default:
        break;
    }
}

void WindowBackend::handleFinger(const SDL_Event& event, BackendHost& host)
{
    // Single fingers reach the game as the mouse SDL makes of them; two make a pinch.
    const int64_t id = static_cast<int64_t>(event.tfinger.fingerId);
    // SDL gives touch positions as fractions of the window, so they scale straight to the frame:
    // 0.5 across a frame 1280 wide is 640.
    const Vec2 p(event.tfinger.x * frameSize_.width, event.tfinger.y * frameSize_.height);
    if (event.type == SDL_FINGERUP) {
        fingers_.erase(id);
        return;
    }
    // These cases only store the position. A pinch needs exactly two known fingers, so a third one
    // down suspends it while positions are kept up to date.
    if (event.type == SDL_FINGERDOWN || fingers_.size() != 2 || !fingers_.count(id)) {
        fingers_[id] = p;
        return;
    }
    // With two entries, one of them this finger, the other is either the first or the one after
    // it.
    auto other = fingers_.begin();
    if (other->first == id)
        ++other;
    // The scale is relative to the previous motion, not to the start of the gesture: fingers 100
    // pixels apart that move to 150 report 1.5, and going on to 300 reports 2. The host must
    // multiply the steps to get the total.
    const float before = fingers_[id].distance(other->second);
    const float after = p.distance(other->second);
    fingers_[id] = p;
    // A starting distance of a pixel or less would give wild ratios, and an end distance of zero a
    // scale of 0. The new position is stored before this test, so the next motion measures from it
    // either way.
    if (before > 1.0f && after > 0.0f)
        host.getInput().handlePinch((p + other->second) * 0.5f, after / before);
}

void WindowBackend::present()
{
    // An unchanged frame was not drawn: the screen already shows it.
    if (!window_ || (renderer_ && renderer_->wasLastFrameSkipped()))
        return;
    SDL_GL_SwapWindow(window_);
    // After the swap the back buffer's content is undefined, so the renderer must not read the
    // last frame from it.
    if (renderer_)
        renderer_->framePresented();
}

// Sleeps until the next due time, then moves the stepped clock on. With a step of 16.7 ms and a
// due time of 100 ms, a call at 110 ms sets 116.7 and sleeps 6.7, catching up the delay. A call at
// 130 ms is more than a step late and sets 146.7. A due time of 0 marks the first call.
void WindowBackend::waitForNextFrame(double interval)
{
    const int64_t now = clock_.nowNanoseconds();
    const auto step = static_cast<int64_t>(std::llround(interval * 1e9));
    // Keep a steady cadence; after a long stall start counting afresh instead of racing.
    if (nextFrameDueNs_ == 0 || now - nextFrameDueNs_ > step)
        nextFrameDueNs_ = now + step;
    else
        nextFrameDueNs_ += step;
    const int64_t wait = nextFrameDueNs_ - now;
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    // Advances by the nominal step, not by the time that passed, so a stall does not make this
    // clock jump.
    steppedClock_.advanceNanoseconds(step);
}

void WindowBackend::setTextInputActive(bool active)
{
    if (!videoStarted_)
        return;
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

std::string WindowBackend::getClipboardText() const
{
    if (!videoStarted_ || !SDL_HasClipboardText())
        return {};
    // SDL answers an empty text, never null, on failure; the copy is ours to free.
    char* text = SDL_GetClipboardText();
    // Copied before SDL's buffer is freed on the next line.
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

// The caller owns the backend and must still call openView to get a window.
std::unique_ptr<Backend> createWindowBackend(FrameTime frameTime)
{
    return std::make_unique<WindowBackend>(frameTime);
}

} // namespace engine
