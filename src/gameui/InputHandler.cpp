/*
 * Turns touch, mouse, wheel and pinch events into taps, pans and zooms of the map camera, and runs
 * the work of each frame. The camera itself holds the zoom: its scale is 1 / zoom, and its
 * position is the view's centre in screen pixels times that scale, so a new scale has to be set
 * before a centre is placed. Right-button events are rebuilt as touches and go through the same
 * began, moved and ended handlers. Those handlers share the touch's start time with the frame
 * update, which clears it when a long press fires so that the release adds no second tap. Drags,
 * wheel pans and zooms meet in one function that clamps, rounds and reports the new centre.
 */
#include "gameui/InputHandler.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "core/SpeedController.h"
#include "drawing/StatsDrawSystem.h"
#include "drawing/SymbolDrawSystem.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/KeyCode.h"
#include "engine/Node.h"
#include "engine/PlatformInput.h"
#include "engine/Scheduler.h"
#include "engine/View.h"
#include "gameui/InGameUI.h"
#include "menuui/KeyHandler.h"
#include "menuui/WindowManager.h"
#include "orders/OrderDispatcher.h"
#include "staticmodel/Mod.h"
#include "t2d/engineutils/PerformanceMonitor.h"

#include <algorithm>
#include <cmath>

namespace gameui
{

namespace
{

// The hex's width over its row spacing: the art tile is this much wider than the spacing.
constexpr float kTileWidthRatio = 1.1547005f;
// At most this many levels on each side of 1.
constexpr int kMostLevels = 12;
// The largest level still shows this many hexes.
constexpr float kFewestHexes = 24.0f;
// The smallest level shows at most this many hexes.
constexpr float kMostHexes = 6144.0f;
// Tiles across the screen at the initial zoom.
constexpr float kInitialTiles = 10.0f;
// Wheel notches that one event may zoom by: the zoom is clamped long before.
constexpr int kMostWheelNotches = 64;
// The smallest factor one notch may give, so a high sensitivity never turns the zoom over.
constexpr float kSmallestNotchFactor = 0.05f;

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
float nearestPixel(float value)
{
    return std::rint(value);
}

} // namespace

InputHandler::InputHandler(const Collaborators& collaborators)
    : c_(collaborators)
{
    const engine::View* view = c_.director.getView();
    const engine::Size visible = c_.director.getVisibleSize();
    // Read once: the window keeps the size it opened with.
    viewport_ = view ? view->getViewportRect().size : visible;
    halfViewport_ = engine::Vec2(viewport_.width * 0.5f, viewport_.height * 0.5f);

    const engine::Vec2 spacing = c_.mod.getHexSpacing();
    // The pixel sizes are rounded before anything is derived from them. A spacing.x of 96 gives
    // 110.85, so a tile width of 111, and halfTile_ becomes 56.
    const float tileWidth = std::rint(spacing.x * kTileWidthRatio);
    const float hexArea = tileWidth * std::rint(spacing.y);
    zoomLevels_ = buildZoomLevels(viewport_.width * viewport_.height, hexArea, kMostHexes);
    halfTile_ = std::max(1.0f, std::rint(tileWidth * 0.5f));
    const float zoom = initialZoom(viewport_.width, tileWidth, c_.largeScreenStandardArt);
    c_.mapCamera.setScale(1.0f / zoom);

    c_.mapRoot.setOnEnterCallback([this] { enableInput(); });
    c_.mapRoot.setOnExitCallback([this] { disableInput(); });
    // If the map root is already running, its enter callback has been and gone, so input is
    // switched on here.
    if (c_.mapRoot.isRunning())
        enableInput();

    mouseListener_ = engine::EventListenerMouse::create();
    mouseListener_->onMouseDown = [this](engine::EventMouse* event) { onMouseDown(event); };
    mouseListener_->onMouseUp = [this](engine::EventMouse* event) { onMouseUp(event); };
    mouseListener_->onMouseMove = [this](engine::EventMouse* event) { onMouseMove(event); };
    mouseListener_->onMouseScroll = [this](engine::EventMouse* event) { onMouseScroll(event); };
    c_.director.getEventDispatcher().addEventListenerWithFixedPriority(mouseListener_, 1);

    c_.director.getScheduler().scheduleUpdate(this, 0, [this](float dt) { update(dt); });
}

// Each registration made with a callback that captures this is undone here; one left behind would
// call into a destroyed handler. The touch listener may already be null, because leaving the map
// drops it.
InputHandler::~InputHandler()
{
    setPinchGesture(nullptr);
    c_.director.getScheduler().unscheduleAllForTarget(this);
    c_.director.getEventDispatcher().removeEventListener(mouseListener_.get());
    if (touchListener_)
        c_.director.getEventDispatcher().removeEventListener(touchListener_.get());
    c_.mapRoot.setOnEnterCallback(nullptr);
    c_.mapRoot.setOnExitCallback(nullptr);
}

void InputHandler::setPinchGesture(engine::PlatformInput* input)
{
    // The former source is detached before the pointer is replaced, otherwise it would keep a
    // callback into this handler that the destructor could no longer reach.
    if (pinchGesture_)
        pinchGesture_->setPinchHandler(nullptr);
    pinchGesture_ = input;
    if (input)
        input->setPinchHandler(
            [this](const engine::Vec2& locationInView, float scale) { pinch(locationInView, scale); });
}

// A hex drawn at some level covers level² x hexArea pixels, so the limits on visible hexes are
// compared with the square of the level. With a viewport of 2073600 pixels² and a hex of 10000,
// the upper limit is 8.64: 2.44 (squared 5.96) is kept and 3.05 (9.31) is not. With mostHexes at
// 6144 the lower limit is about 0.034, so the steps down end at 0.21.
std::vector<float> InputHandler::buildZoomLevels(float viewportArea, float hexArea, float mostHexes)
{
    std::vector<float> levels { 1.0f };
    // Without a usable hex area, NaN included, the divisions below mean nothing, so a fixed pair
    // of levels is returned. The list is thus never empty and has a level on each side of the
    // usual zoom range.
    if (!(hexArea > 0.0f)) {
        levels.insert(levels.begin(), 0.8f);
        return levels;
    }
    const float largest = viewportArea / kFewestHexes / hexArea;
    float level = 1.0f;
    // The 1 already in the list counts towards the limit, so at most 11 larger levels are added.
    while (static_cast<int>(levels.size()) < kMostLevels) {
        level *= 1.25f;
        // The negated test also stops the loop when the comparison involves NaN.
        if (!(level * level <= largest))
            break;
        levels.push_back(level);
    }
    const float smallest = viewportArea / mostHexes / hexArea;
    // 0.8 is in the list whatever the lower limit says, so zooming out by one level is possible
    // even in a small viewport.
    std::vector<float> lower { 0.8f };
    level = 0.8f;
    while (static_cast<int>(lower.size()) < kMostLevels) {
        level *= 0.8f;
        if (!(level * level >= smallest))
            break;
        lower.push_back(level);
    }
    // The lower levels were gathered from large to small; inserting them reversed keeps the whole
    // list ascending, which the clamp in zoomAt relies on.
    levels.insert(levels.begin(), lower.rbegin(), lower.rend());
    return levels;
}

float InputHandler::initialZoom(float viewportWidth, float tileWidth, bool largeScreenStandardArt)
{
    if (!(tileWidth > 0.0f))
        return 1.0f;
    const float cap = largeScreenStandardArt ? 2.0f : 1.0f;
    float zoom = std::min(viewportWidth / kInitialTiles / tileWidth, cap);
    const float half = std::max(1.0f, std::rint(tileWidth * 0.5f));
    // Rounds down to a multiple of 1 / half, so that half a tile covers whole pixels. A viewport
    // 777 wide with tiles of 100 gives 0.777, and 50 x 0.777 = 38.85 is cut to 38, so the zoom is
    // 0.76.
    zoom = std::floor(half * zoom) / half;
    // A viewport narrower than a tile still shows the map.
    return zoom > 0.0f ? zoom : 1.0f / half;
}

engine::Size InputHandler::getVisibleSize() const
{
    return c_.director.getVisibleSize();
}

// A session without a loadRunning callback counts as not loading.
bool InputHandler::loading() const
{
    return c_.loadRunning && c_.loadRunning();
}

int64_t InputHandler::nowMs() const
{
    return c_.director.getClock().nowMilliseconds();
}

void InputHandler::enableInput()
{
    // A repeated enter keeps the listener that is already registered, so no touch is delivered
    // twice.
    if (!touchListener_) {
        touchListener_ = engine::EventListenerTouchOneByOne::create();
        touchListener_->onTouchBegan
            = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
        touchListener_->onTouchMoved
            = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
        touchListener_->onTouchEnded
            = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
        c_.director.getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener_, &c_.mapRoot);
    }
    active_ = true;
}

void InputHandler::disableInput()
{
    active_ = false;
    c_.director.getEventDispatcher().removeEventListenersForTarget(&c_.mapRoot);
    // Clearing the pointer is what makes the next enableInput create and register a new listener.
    touchListener_ = nullptr;
}

void InputHandler::update(float dt)
{
    c_.performanceMonitor.startFrame();
    if (!loading()) {
        // The kNoTouch test comes first because that value is a marker and not a time. The limit
        // itself is not enough: a touch begun at 1000 ms is still waiting at 1500 ms and fires on
        // a frame at 1516 ms.
        if (touchStartMs_ != kNoTouch && !moved_
            && static_cast<double>(nowMs() - touchStartMs_) * 0.001 > kLongPress) {
            engine::Vec2 point = touchStart_;
            screenToMap(point);
            const float seconds = static_cast<float>(static_cast<double>(nowMs() - touchStartMs_) * 0.001);
            // Cleared before the tap is handled, so onTouchEnded finds no touch to finish and the
            // release does not tap again.
            touchStartMs_ = kNoTouch;
            c_.inGameUI.handleTap(point, false, rightButton_, seconds);
            // The right button's touch ends with its long press: later mouse moves are plain
            // pointer moves again, and the button's release does nothing more.
            rightButton_ = false;
        }
        // The game steps whether or not its map is on screen: a run without a window shows none.
        const bool game = c_.gameLoaded && c_.gameLoaded();
        // Orders that waited for the camera to show their hexes go on.
        if (game)
            c_.orderDispatcher.update();
        // The frame timers (a check box's command) run without a game too.
        c_.speedController.update(game);
        if (active_) {
            // The UI updates first, so nodes it adds to the map are marked for the camera in the
            // same frame.
            c_.inGameUI.update(dt);
            markForMapCamera();
        }
    }
    c_.performanceMonitor.endFrame();
}

void InputHandler::markForMapCamera()
{
    // Nodes added to the map during the frame are drawn by the map camera from now on.
    c_.mapRoot.setCameraMask(kMapCameraMask, true);
}

// A right-button touch comes from the mouse handlers and not from a camera's pass, so it counts
// only while no camera is visiting. A touch seen in another camera's pass is refused even with the
// right button down.
bool InputHandler::isMapTouch() const
{
    const engine::Camera* visiting = c_.director.getEventDispatcher().getVisitingCamera();
    return visiting == &c_.mapCamera || (!visiting && rightButton_);
}

bool InputHandler::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    // Returning true claims the touch, so its moves and its end are still delivered; those
    // handlers repeat this test themselves. No start time is recorded here, so a refused touch
    // starts no tap or long press.
    if (loading() || !isMapTouch())
        return true;
    touchStart_ = lastTouch_ = touch->getLocation();
    moved_ = false;
    touchStartMs_ = nowMs();
    return true;
}

void InputHandler::onTouchMoved(engine::Touch* touch, engine::Event*)
{
    if (loading() || !isMapTouch())
        return;
    const engine::Vec2 location = touch->getLocation();
    const engine::Vec2 fromStart = location - touchStart_;
    // Once set, this stays set until the next touch begins: a finger that travels 20 units and
    // returns to its start is still a drag.
    moved_ = moved_ || std::sqrt(fromStart.x * fromStart.x + fromStart.y * fromStart.y) > kTapSlop;
    const engine::Vec2 delta = location - lastTouch_;
    const engine::Size visible = getVisibleSize();
    const float k = visible.width > 0 ? viewport_.width / visible.width : 1.0f;
    const engine::Vec3 camera = c_.mapCamera.getPosition3D();
    // The delta is subtracted so that the map follows the finger. The factor k turns design units
    // into viewport pixels: with 960 visible units over 1920 pixels, a drag of 10 to the right
    // moves the centre 20 pixels to the left.
    const engine::Vec2 target(camera.x / c_.mapCamera.getScaleX() - delta.x * k,
        camera.y / c_.mapCamera.getScaleY() - delta.y * k);
    // A window that scrolls takes the drag, and so does any second window.
    if (c_.windowManager.handleMouseScroll(location, delta))
        return;
    placeCentre(target);
    // This advances even when the clamp held the camera at the map's edge, so dragging back moves
    // the map at once.
    lastTouch_ = location;
}

void InputHandler::onTouchEnded(engine::Touch* touch, engine::Event*)
{
    // The start time is kNoTouch if a long press has already used this touch. A drag does reach
    // handleTap, with moved_ telling it apart from a tap.
    if (!loading() && isMapTouch() && touchStartMs_ != kNoTouch) {
        engine::Vec2 point = touch->getLocation();
        screenToMap(point);
        const float seconds = static_cast<float>(static_cast<double>(nowMs() - touchStartMs_) * 0.001);
        touchStartMs_ = kNoTouch;
        c_.inGameUI.handleTap(point, moved_, rightButton_, seconds);
    }
    rightButton_ = false;
}

// The cursor's y is measured from the opposite edge to a touch's, so it is flipped: with a height
// of 540, a cursor y of 40 becomes 500.
engine::Vec2 InputHandler::pointerFromMouse(const engine::EventMouse& event) const
{
    return engine::Vec2(event.getCursorX(), getVisibleSize().height - event.getCursorY());
}

void InputHandler::onMouseDown(engine::EventMouse* event)
{
    if (event->getMouseButton() != engine::EventMouse::MouseButton::BUTTON_RIGHT || !active_)
        return;
    pointer_ = pointerFromMouse(*event);
    // Has to be set before onTouchBegan, because isMapTouch reads it to accept a touch that has no
    // visiting camera.
    rightButton_ = true;
    engine::Touch touch(0, pointer_);
    onTouchBegan(&touch, event);
}

void InputHandler::onMouseUp(engine::EventMouse* event)
{
    if (rightButton_) {
        pointer_ = pointerFromMouse(*event);
        engine::Touch touch(0, pointer_);
        onTouchEnded(&touch, event);
    }
    rightButton_ = false;
}

void InputHandler::onMouseMove(engine::EventMouse* event)
{
    pointer_ = pointerFromMouse(*event);
    // While the right button is held, a move is part of a drag, so neither the windows nor the map
    // get it as a hover.
    if (rightButton_) {
        engine::Touch touch(0, pointer_);
        onTouchMoved(&touch, event);
        return;
    }
    c_.windowManager.handleMouseMove(pointer_);
    if (!active_)
        return;
    engine::Vec2 point = pointer_;
    screenToMap(point);
    c_.inGameUI.pointerMoved(point);
}

float InputHandler::wheelZoomFactor(float sensitivity, float steps) const
{
    // One notch zooms by 1 - 0.01 x sensitivity; a fraction of a notch by that share of it,
    // and several notches (some mice send 120 a notch) by the notch's factor that many times.
    const float direction = steps < 0 ? -1.0f : 1.0f;
    const float notches = std::abs(steps);
    const float whole = std::floor(notches);
    // Positive steps give a factor below 1 and zoom out, negative ones zoom in. At sensitivity 10,
    // 1.5 steps give 0.95 x 0.9 = 0.855, and -3 steps give 1.1 three times over, 1.331.
    const float perNotch = std::max(1.0f - 0.01f * sensitivity * direction, kSmallestNotchFactor);
    float factor = std::max(1.0f - 0.01f * sensitivity * direction * (notches - whole), kSmallestNotchFactor);
    for (int i = 0; i < static_cast<int>(std::min(whole, static_cast<float>(kMostWheelNotches))); ++i)
        factor *= perNotch;
    return factor;
}

void InputHandler::onMouseScroll(engine::EventMouse* event)
{
    if (loading() || event->getMouseEventType() != engine::EventMouse::MouseEventType::MOUSE_SCROLL)
        return;
    float sx = event->getScrollX();
    float sy = event->getScrollY();
    if (c_.config.getBool(core::SETTING_INVERT_SCROLL_X))
        sx = -sx;
    if (c_.config.getBool(core::SETTING_INVERT_SCROLL_Y))
        sy = -sy;
    const float sensitivityX = c_.config.getFloat(core::SETTING_SCROLL_SENSITIVITY_X);
    const float sensitivityY = c_.config.getFloat(core::SETTING_SCROLL_SENSITIVITY_Y);
    const engine::Vec2 delta(sensitivityX * sx, sensitivityY * sy);
    // The windows scroll by notches, y up (turned away is positive).
    const engine::Vec2 pointer = pointerFromMouse(*event);
    // The windows get the raw wheel values: inversion and sensitivity apply to the map alone. A
    // scroll that a window takes goes no further.
    if (c_.windowManager.handleMouseScroll(pointer, engine::Vec2(event->getScrollX(), -event->getScrollY()))) {
        event->stopPropagation();
        return;
    }
    if (!active_)
        return;
    const bool shift = c_.keyHandler.isKeyDown(static_cast<int>(engine::KeyCode::KEY_LEFT_SHIFT));
    // Shift swaps the wheel's two uses. With the zoom setting on, the plain wheel zooms and shift
    // pans; with it off, the plain wheel pans and shift zooms.
    if (c_.config.getBool(core::SETTING_MOUSE_WHEEL_ZOOM) == shift)
        scrollBy(delta);
    else
        zoomAt(event->getLocation(), false, wheelZoomFactor(sensitivityY, sy));
}

void InputHandler::pinch(const engine::Vec2& locationInView, float scale)
{
    if (loading())
        return;
    const engine::Size visible = getVisibleSize();
    // Converts view pixels to visible units: x 1440 in a viewport 1920 wide with 960 visible units
    // becomes 720. An empty viewport gives 0 instead of a division by zero.
    const engine::Vec2 point(viewport_.width > 0 ? visible.width * locationInView.x / viewport_.width : 0.0f,
        viewport_.height > 0 ? visible.height * locationInView.y / viewport_.height : 0.0f);
    if (active_)
        zoomAt(point, true, scale);
    else
        // The windows take points y up.
        c_.windowManager.handlePinch(engine::Vec2(point.x, visible.height - point.y), scale);
}

float InputHandler::getZoom() const
{
    return 1.0f / c_.mapCamera.getScaleX();
}

// Goes through the ordinary zoom path as a ratio, so the result is still limited, snapped and
// rounded and may differ from the zoom asked for.
void InputHandler::setZoom(float zoom)
{
    zoomAtCentre(zoom / getZoom());
}

void InputHandler::zoomAtCentre(float factor)
{
    const engine::Size visible = getVisibleSize();
    zoomAt(engine::Vec2(visible.width * 0.5f, visible.height * 0.5f), false, factor);
}

void InputHandler::zoomAt(engine::Vec2 point, bool isPinch, float factor)
{
    // A zero, negative, NaN or infinite factor would spoil the camera's scale, and the clamp needs
    // at least one level.
    if (!(factor > 0.0f) || !std::isfinite(factor) || zoomLevels_.empty())
        return;
    if (!isPinch) {
        point.y = getVisibleSize().height - point.y;
        zoomAnchor_ = point;
        // The anchor has to be taken while the camera still has its old scale, since screenToMap
        // reads it.
        screenToMap(zoomAnchor_);
    }
    float zoom = std::clamp(getZoom() * factor, zoomLevels_.front(), zoomLevels_.back());
    for (float level : zoomLevels_)
        if (std::abs(1.0f - level / zoom) < 0.01f) {
            zoom = level;
            break;
        }
    // Applied after the clamp, so the UI's minimum wins even over the largest level.
    zoom = std::max(zoom, c_.inGameUI.getMinimumZoom(viewport_));
    // Half a tile stays a whole number of pixels, and the zoom never reaches 0.
    zoom = std::max(std::floor(zoom * halfTile_) / halfTile_, 1.0f / halfTile_);
    if (!std::isfinite(zoom))
        return;
    // The new scale goes in first, because the pinch centre below and placeCentre both work with
    // it.
    c_.mapCamera.setScale(1.0f / zoom);
    engine::Vec2 centre;
    if (isPinch) {
        const engine::Vec3 camera = c_.mapCamera.getPosition3D();
        // Dividing the unchanged position by the new scale keeps the same map point in the middle.
        // A camera at x 300 whose scale goes to 0.5 has its centre at pixel 600, and placeCentre
        // turns that back into 300.
        centre = engine::Vec2(camera.x / c_.mapCamera.getScaleX(), camera.y / c_.mapCamera.getScaleY());
    } else {
        centre = c_.inGameUI.zoomAnchorCentre(point, viewport_);
    }
    placeCentre(centre);
    if (c_.symbolDrawSystem)
        c_.symbolDrawSystem->updateZoom();
    if (c_.statsDrawSystem)
        c_.statsDrawSystem->updateZoom();
}

void InputHandler::scrollBy(engine::Vec2 delta)
{
    const engine::Vec3 camera = c_.mapCamera.getPosition3D();
    placeCentre(engine::Vec2(
        camera.x / c_.mapCamera.getScaleX() - delta.x, camera.y / c_.mapCamera.getScaleY() - delta.y));
}

void InputHandler::placeCentre(engine::Vec2 pixels)
{
    if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y))
        return;
    // The order matters: the centre is clamped in place, then rounded, and the UI is told the same
    // whole-pixel centre that the camera is given.
    c_.inGameUI.clampCameraPosition(pixels, viewport_);
    pixels = engine::Vec2(nearestPixel(pixels.x), nearestPixel(pixels.y));
    c_.inGameUI.cameraMoved(pixels);
    c_.mapCamera.setPosition3D(
        engine::Vec3(pixels.x * c_.mapCamera.getScaleX(), pixels.y * c_.mapCamera.getScaleY(), 0.0f));
}

// Unlike placeCentre, this neither clamps the centre nor reports it to the UI, so the caller has
// to pass a centre that is already valid.
void InputHandler::setCameraPixelPosition(engine::Vec2 pixels)
{
    if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y))
        return;
    c_.mapCamera.setPosition3D(engine::Vec3(nearestPixel(pixels.x) * c_.mapCamera.getScaleX(),
        nearestPixel(pixels.y) * c_.mapCamera.getScaleY(), 0.0f));
}

// Scales the point to viewport pixels, measures it from the viewport's middle and applies the
// camera's scale. With 960 visible units over 1920 pixels, scale 0.5 and the camera at x 0, the
// point 580 gives (1160 - 960) x 0.5 = 100.
void InputHandler::screenToMap(engine::Vec2& point) const
{
    const engine::Size visible = getVisibleSize();
    const engine::Vec3 camera = c_.mapCamera.getPosition3D();
    const float kx = visible.width > 0 ? viewport_.width / visible.width : 1.0f;
    const float ky = visible.height > 0 ? viewport_.height / visible.height : 1.0f;
    point = engine::Vec2(camera.x + c_.mapCamera.getScaleX() * (point.x * kx - halfViewport_.x),
        camera.y + c_.mapCamera.getScaleY() * (point.y * ky - halfViewport_.y));
}

// The inverse of screenToMap: with the same numbers, map x 100 gives 480 + 960 / (0.5 x 1920) x
// 100 = 580.
void InputHandler::mapToScreen(engine::Vec2& point) const
{
    const engine::Size visible = getVisibleSize();
    const engine::Vec3 camera = c_.mapCamera.getPosition3D();
    point = engine::Vec2(
        visible.width * 0.5f + visible.width / (c_.mapCamera.getScaleX() * viewport_.width) * (point.x - camera.x),
        visible.height * 0.5f
            + visible.height / (c_.mapCamera.getScaleY() * viewport_.height) * (point.y - camera.y));
}

// A length has no origin, so the camera's position plays no part. At scale 0.25, with 960 visible
// units over 1920 pixels, 10 map units become 20.
void InputHandler::mapLengthToScreen(engine::Vec2& length) const
{
    const engine::Size visible = getVisibleSize();
    length = engine::Vec2(length.x * visible.width / (c_.mapCamera.getScaleX() * viewport_.width),
        length.y * visible.height / (c_.mapCamera.getScaleY() * viewport_.height));
}

// Undoes mapLengthToScreen, so 20 becomes 10 again with the same numbers. An axis with no visible
// size gives 0.
void InputHandler::screenLengthToMap(engine::Vec2& length) const
{
    const engine::Size visible = getVisibleSize();
    length = engine::Vec2(visible.width > 0 ? length.x * viewport_.width * c_.mapCamera.getScaleX() / visible.width : 0.0f,
        visible.height > 0 ? length.y * viewport_.height * c_.mapCamera.getScaleY() / visible.height : 0.0f);
}

} // namespace gameui
