// The map camera as the rest of the game asks about it: whether a map point is in
// view, and where the camera would have to stand to show a set of points. Moving the
// camera towards a unit is not done yet: a move request changes nothing.
#pragma once

#include "engine/Math.h"
#include "engine/Types.h"
#include "orders/CameraControl.h"

#include <cstdint>
#include <vector>

namespace engine
{
class Camera;
}
namespace staticmodel
{
class HexGrid;
class Mod;
} // namespace staticmodel

namespace gameui
{

class CameraHandler final : public orders::CameraControl
{
public:
    // camera: the map camera, which outlives the handler.
    CameraHandler(const staticmodel::Mod& mod, const engine::Camera& camera);
    CameraHandler(const CameraHandler&) = delete;
    CameraHandler& operator=(const CameraHandler&) = delete;
    ~CameraHandler() = default;

    // Map positions are in hex-grid units; the visible area is the camera's view
    // (window size divided by the zoom) around its centre.
    bool isOnScreen(engine::Vec2 position) const override;
    engine::Vec2 centreToShow(const std::vector<engine::Vec2>& positions, float margin) const override;
    void moveCamera(uint32_t side, engine::Vec2 position) override;
    bool hasTarget() const override { return false; }

    // What the in-game interface tells the camera; the view is not driven by them yet.
    void setWorld(const staticmodel::HexGrid* grid) { grid_ = grid; }
    void applyViewingSideCamera() { }
    void requestReclamp() { }
    void setPanelExtents(float, float) { }
    void update(float) { }
    // The smallest zoom that keeps the map filling the viewport; 0 until zooming is built.
    float getMinimumZoom(const engine::Size&) const { return 0.0f; }
    // The centre, in screen pixels, that a wheel zoom about the pointer moves to; the
    // pointer itself until zooming is built.
    engine::Vec2 zoomAnchorCentre(engine::Vec2 pointer, const engine::Size&) const { return pointer; }

private:
    // The camera's centre and half its view, in map units.
    engine::Vec2 centre() const;
    engine::Vec2 halfView() const;

    const staticmodel::Mod& mod_;
    const engine::Camera& camera_;
    const staticmodel::HexGrid* grid_ = nullptr;
};

} // namespace gameui
