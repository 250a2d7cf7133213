// Where each side looks on the map. A side's view is the centre of its camera entity (Camera,
// Position and Allegiance; hex units), so it is saved with the game and found again at the
// side's turn. The handler keeps the view inside the map's borders, moves it smoothly when an
// order or a script wants something shown, pans it while the pan keys are held, and owns the
// zoom commands. The map camera itself is placed through the input handler.
#pragma once

#include "engine/Math.h"
#include "engine/Types.h"
#include "orders/CameraControl.h"
#include "scripting/CameraMover.h"

#include <cstdint>
#include <vector>

namespace components
{
class PositionComponent;
}
namespace core
{
class PlayerManager;
}
namespace menuui
{
class KeyHandler;
}
namespace scripting
{
class CommandManager;
}
namespace sound
{
class SoundManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class HexGrid;
class Mod;
} // namespace staticmodel

namespace gameui
{

class InputHandler;

class CameraHandler final : public orders::CameraControl, public scripting::CameraMover
{
public:
    static constexpr int32_t kNoSide = -1;
    // Hex units per frame at most while a pan key is held.
    static constexpr float kKeySpeed = 0.3f;
    // Each frame of a smooth move advances it by this share; a move lasts 41 frames.
    static constexpr float kMoveStep = 0.025f;
    // The audio listener's height over the map, in hex units.
    static constexpr float kListenerHeight = 6.0f;

    // Registers "setZoom", "changeZoom", "zoomIn" and "zoomOut"; the destructor takes them back.
    CameraHandler(const staticmodel::Mod& mod, state::EntityManager& entities, core::PlayerManager& players,
        sound::SoundManager& sounds, menuui::KeyHandler& keys, scripting::CommandManager& commands);
    ~CameraHandler();
    CameraHandler(const CameraHandler&) = delete;
    CameraHandler& operator=(const CameraHandler&) = delete;

    // The composition root's late link; null unlinks.
    void setInputHandler(InputHandler* handler) { inputHandler_ = handler; }
    // The loaded world's grid (null when the game is unloaded); every centre is clamped again
    // at the next applyViewingSideCamera.
    void setWorld(const staticmodel::HexGrid* grid);
    // Brings the map camera to the viewing side's centre, clamping every side's first when
    // asked to.
    void applyViewingSideCamera();
    void requestReclamp() { reclampPending_ = true; }
    // Hex-unit x extents of the combat-analysis panels, which widen the scrollable area.
    void setPanelExtents(float left, float right);
    // Screen pixels that the HUD's column covers along the west edge: the map may scroll that
    // much further east, so that no unit near its west edge has to stay under the column.
    void setHudColumnWidth(float pixels) { hudColumnWidth_ = pixels; }

    // Clamps a centre in screen pixels for a viewport of that size (pixels).
    void clampPixelPosition(engine::Vec2& pixels, const engine::Size& viewport);
    // Stores a centre in screen pixels as the viewing side's view.
    void setCentreFromPixels(engine::Vec2 pixels);
    // The centre (screen pixels) after a wheel zoom that keeps the map point under the
    // pointer (visible-area coordinates, y up) where it is; the viewport is in pixels.
    engine::Vec2 zoomAnchorCentre(engine::Vec2 pointer, const engine::Size& viewport);
    // The zoom below which the map no longer fills the viewport; 0 without a map.
    float getMinimumZoom(const engine::Size& viewport) const;
    float getZoom() const;
    engine::Vec2 pixelsToHexUnits(engine::Vec2 pixels) const;
    // The viewport's size in hex units at the current zoom; zero before the input handler is linked.
    engine::Vec2 getViewSize() const { return viewSize(); }
    // The viewing side's centre in hex units.
    engine::Vec2 getCentre() const;
    // The side whose view the map shows: the local player's, else the phasing side; -1 for none.
    int32_t getViewingSide() const;

    bool isOnScreen(engine::Vec2 position) const override;
    engine::Vec2 centreToShow(const std::vector<engine::Vec2>& positions, float margin) const override;
    void moveCamera(uint32_t side, engine::Vec2 target) override;
    bool hasTarget() const override { return targetSide_ != kNoSide; }
    // Puts the viewing side's view over those points (hex units) when it shows none of them
    // beside the HUD column: centred on their bounds, or on the first of them when the bounds
    // are wider than the view. Answers whether the view moved.
    bool bringIntoView(const std::vector<engine::Vec2>& positions);

    // Once per frame: the smooth move or the key panning.
    void update(float dt);

    // The input handler's conversions, for the panels that sit beside map points.
    void mapToScreen(engine::Vec2& point) const;
    void mapLengthToScreen(engine::Vec2& length) const;
    void screenToMap(engine::Vec2& point) const;

    // The body of "setZoom" and "changeZoom": refused (with a warning) unless positive and finite.
    void setZoom(float zoom);
    void changeZoom(float factor);

    engine::Vec2 getKeyVelocity() const { return keyVelocity_; }

private:
    void registerCommands();
    // The first camera entity's position of the side, or null.
    components::PositionComponent* findCamera(int32_t side) const;
    // The view's size in hex units at the current zoom.
    engine::Vec2 viewSize() const;
    engine::Vec2 hexScale() const;
    void clampCentre(engine::Vec2& centre, const engine::Vec2& view) const;
    // Inside the view and right of the HUD column.
    bool inClearView(engine::Vec2 position) const;
    float hudColumnInHexUnits() const;
    // Clamps the viewing side's centre, stores it and places the map camera on it.
    void placeViewingCentre(engine::Vec2 centre, bool clamp);
    void storeCentre(int32_t side, engine::Vec2 centre);
    void placeMapCamera(engine::Vec2 centre);
    void updateListener();
    void readPanKeys();

    const staticmodel::Mod& mod_;
    state::EntityManager& entities_;
    core::PlayerManager& players_;
    sound::SoundManager& sounds_;
    menuui::KeyHandler& keys_;
    scripting::CommandManager& commands_;
    const staticmodel::HexGrid* grid_ = nullptr;
    InputHandler* inputHandler_ = nullptr;
    bool reclampPending_ = false;
    float panelLeft_ = 0.0f;
    float panelRight_ = 0.0f;
    float hudColumnWidth_ = 0.0f;
    engine::Vec2 keyVelocity_;
    int32_t targetSide_ = kNoSide;
    engine::Vec2 moveStart_;
    engine::Vec2 moveTarget_;
    float moveProgress_ = 0.0f;
    // The view of a side that has no camera entity: the map's centre until moved.
    engine::Vec2 fallbackCentre_;
    bool warnedMissingCamera_ = false;
};

} // namespace gameui
