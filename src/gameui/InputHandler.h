// What the player does on the map screen, turned into map actions: a touch (the left button)
// that stays put is a tap, one held still for more than half a second a long press, one that
// travels a drag that pans the map; the right button is a finger too; the wheel zooms or pans,
// and pinches (ctrl + wheel, touchpad gestures) zoom about the centre. Moves, the wheel and
// pinches go to the windows first. The map camera's zoom and position belong to this class.
// It also owns the game's frame update, which steps the simulation and the hub.
#pragma once

#include "engine/EventListener.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Types.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace core
{
class Config;
class SpeedController;
} // namespace core
namespace drawing
{
class StatsDrawSystem;
class SymbolDrawSystem;
} // namespace drawing
namespace engine
{
class Camera;
class Director;
class Event;
class EventMouse;
class Node;
class PlatformInput;
class Touch;
} // namespace engine
namespace menuui
{
class KeyHandler;
class WindowManager;
} // namespace menuui
namespace orders
{
class OrderDispatcher;
}
namespace staticmodel
{
class Mod;
}
namespace t2d::utils
{
class PerformanceMonitor;
}

namespace gameui
{

class InGameUI;

class InputHandler
{
public:
    // None is owned. The drawing systems are absent in a run that draws nothing; loadRunning
    // answers whether the session is loading, gameLoaded whether a scenario is in play.
    struct Collaborators {
        engine::Director& director;
        engine::Node& mapRoot;
        InGameUI& inGameUI;
        menuui::WindowManager& windowManager;
        core::SpeedController& speedController;
        orders::OrderDispatcher& orderDispatcher;
        engine::Camera& mapCamera;
        core::Config& config;
        const staticmodel::Mod& mod;
        bool largeScreenStandardArt;
        t2d::utils::PerformanceMonitor& performanceMonitor;
        drawing::SymbolDrawSystem* symbolDrawSystem;
        drawing::StatsDrawSystem* statsDrawSystem;
        menuui::KeyHandler& keyHandler;
        std::function<bool()> loadRunning;
        std::function<bool()> gameLoaded;
    };

    // Design units a touch may travel and still be a tap.
    static constexpr float kTapSlop = 16.0f;
    // Seconds a still touch is held before it is a long press.
    static constexpr double kLongPress = 0.5;
    static constexpr int64_t kNoTouch = std::numeric_limits<int64_t>::max();
    // The map camera's flag: the map's nodes carry it so that it draws them.
    static constexpr unsigned short kMapCameraMask = 2;

    // Builds the zoom levels, sets the initial zoom, attaches input to the map root's enter
    // and exit, registers the mouse listener and schedules the frame update.
    explicit InputHandler(const Collaborators& collaborators);
    ~InputHandler();
    InputHandler(const InputHandler&) = delete;
    InputHandler& operator=(const InputHandler&) = delete;

    // The platform's pinches (touch gestures, ctrl + wheel) come here until the handler goes;
    // null detaches them.
    void setPinchGesture(engine::PlatformInput* input);

    // The frame: long presses, the order dispatcher, the simulation's step, the hub.
    void update(float dt);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onMouseDown(engine::EventMouse* event);
    void onMouseUp(engine::EventMouse* event);
    void onMouseMove(engine::EventMouse* event);
    void onMouseScroll(engine::EventMouse* event);
    // A pinch at a point of the view (pixels from the top left), scale since the last call.
    void pinch(const engine::Vec2& locationInView, float scale);

    float getZoom() const;
    void setZoom(float zoom);
    void zoomAtCentre(float factor);
    // point: visible-area coordinates (y down unless a pinch, whose point is ignored).
    void zoomAt(engine::Vec2 point, bool isPinch, float factor);
    // Pans by a delta in screen pixels.
    void scrollBy(engine::Vec2 delta);
    // Places the map camera on a centre in screen pixels, on whole pixels.
    void setCameraPixelPosition(engine::Vec2 pixels);

    void screenToMap(engine::Vec2& point) const;
    void mapToScreen(engine::Vec2& point) const;
    void mapLengthToScreen(engine::Vec2& length) const;
    void screenLengthToMap(engine::Vec2& length) const;

    const std::vector<float>& getZoomLevels() const { return zoomLevels_; }
    const engine::Size& getViewportSize() const { return viewport_; }
    engine::Size getVisibleSize() const;
    // The map point under the pointer before the wheel zoom in progress.
    engine::Vec2 getZoomAnchor() const { return zoomAnchor_; }
    bool isActive() const { return active_; }
    bool isTouchInProgress() const { return touchStartMs_ != kNoTouch; }

    // The zoom that shows about ten tiles across a viewport that wide, never above the cap.
    static float initialZoom(float viewportWidth, float tileWidth, bool largeScreenStandardArt);
    // Ascending levels for a viewport of that area and a hex of that art area (pixels²).
    static std::vector<float> buildZoomLevels(float viewportArea, float hexArea, float mostHexes);

private:
    void enableInput();
    void disableInput();
    bool loading() const;
    int64_t nowMs() const;
    // The touch is for the map: delivered in the map camera's pass, or the right button's.
    bool isMapTouch() const;
    // Clamps a centre in screen pixels, rounds it, stores it and places the camera.
    void placeCentre(engine::Vec2 pixels);
    engine::Vec2 pointerFromMouse(const engine::EventMouse& event) const;
    void markForMapCamera();
    float wheelZoomFactor(float sensitivity, float steps) const;

    Collaborators c_;
    engine::PlatformInput* pinchGesture_ = nullptr;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    engine::RefPtr<engine::EventListenerMouse> mouseListener_;
    std::vector<float> zoomLevels_;
    engine::Vec2 touchStart_;
    engine::Vec2 lastTouch_;
    engine::Vec2 pointer_;
    engine::Vec2 zoomAnchor_;
    bool rightButton_ = false;
    bool active_ = false;
    int64_t touchStartMs_ = kNoTouch;
    bool moved_ = false;
    engine::Size viewport_;
    engine::Vec2 halfViewport_;
    // Half a tile in pixels: zooms stay on multiples of its inverse.
    float halfTile_ = 1.0f;
};

} // namespace gameui
