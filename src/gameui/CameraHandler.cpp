/*
 * Keeps one map centre per side in hex units, stored in that side's camera entity, and turns it
 * into the pixel position that the input handler shows. Key panning, smooth moves and
 * bringIntoView go through placeViewingCentre, which clamps, stores, places the map camera and
 * moves the sound listener. Positions in pixels come in through setCentreFromPixels instead. After
 * setWorld, the next completed applyViewingSideCamera does the pending clamp, so the grid has to
 * be set first. Until an input handler is linked the zoom counts as 1 and nothing is placed on
 * screen.
 */
#include "gameui/CameraHandler.h"

#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerManager.h"
#include "gameui/InputHandler.h"
#include "menuui/KeyHandler.h"
#include "scripting/CommandManager.h"
#include "sound/SoundManager.h"
#include "state/EntityManager.h"
#include "staticmodel/HexGrid.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/DeterministicMath.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace gameui
{

namespace
{

// The key-binding ids of the four pan actions.
constexpr int kPanUp = 1;
constexpr int kPanDown = 2;
constexpr int kPanLeft = 3;
constexpr int kPanRight = 4;
constexpr float kHalfPi = 1.57079632679f;
constexpr float kPi = 3.14159265359f;

bool isFinite(engine::Vec2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Half way towards the limit, never past it.
float towards(float speed, float limit)
{
    // From rest towards 0.3 the speeds are 0.15, 0.225, 0.2625 and so on. From -0.3 the first step
    // gives 0, so turning round passes through a stop. The min and max below keep rounding from
    // overshooting the limit.
    const float next = speed + (limit - speed) * 0.5f;
    return limit > 0 ? std::min(next, limit) : std::max(next, limit);
}

} // namespace

CameraHandler::CameraHandler(const staticmodel::Mod& mod, state::EntityManager& entities,
    core::PlayerManager& players, sound::SoundManager& sounds, menuui::KeyHandler& keys,
    scripting::CommandManager& commands)
    : mod_(mod)
    , entities_(entities)
    , players_(players)
    , sounds_(sounds)
    , keys_(keys)
    , commands_(commands)
{
    registerCommands();
}

CameraHandler::~CameraHandler()
{
    // The command lambdas hold this, so they have to go before the handler does.
    commands_.removeCommands(this);
}

void CameraHandler::registerCommands()
{
    commands_.addCommand("setZoom", [this](float zoom) { setZoom(zoom); }, {}, this);
    commands_.addCommand("changeZoom", [this](float factor) { changeZoom(factor); }, {}, this);
    // The two factors are inverses (1.25 * 0.8 = 1), so one zoomIn and one zoomOut cancel out
    // unless the input handler limits the zoom in between.
    commands_.addCommand("zoomIn", [this] { changeZoom(1.25f); }, {}, this);
    commands_.addCommand("zoomOut", [this] { changeZoom(0.8f); }, {}, this);
}

void CameraHandler::setZoom(float zoom)
{
    // Written as a negated comparison so that NaN is refused too; infinity passes the first test
    // and is caught by the second.
    if (!(zoom > 0.0f) || !std::isfinite(zoom)) {
        logger_log(3, "setZoom: %g is not a zoom, refused", static_cast<double>(zoom));
        return;
    }
    if (inputHandler_)
        inputHandler_->setZoom(zoom);
}

void CameraHandler::changeZoom(float factor)
{
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        logger_log(3, "changeZoom: %g is not a zoom factor, refused", static_cast<double>(factor));
        return;
    }
    if (inputHandler_)
        inputHandler_->zoomAtCentre(factor);
}

// Drops a running smooth move and the key speed, since both belong to the old map. The camera
// entities are left alone here; only the fallback centre is reset, to the middle of the new map or
// to zero without one.
void CameraHandler::setWorld(const staticmodel::HexGrid* grid)
{
    grid_ = grid;
    reclampPending_ = true;
    warnedMissingCamera_ = false;
    targetSide_ = kNoSide;
    keyVelocity_ = engine::Vec2();
    fallbackCentre_ = grid ? (grid->getMinCorner() + grid->getMaxCorner()) * 0.5f : engine::Vec2();
}

void CameraHandler::setPanelExtents(float left, float right)
{
    panelLeft_ = left;
    panelRight_ = right;
}

int32_t CameraHandler::getViewingSide() const
{
    // UINT32_MAX stands for no local player. The side then comes from the first turn counter, so
    // the view follows whichever side is phasing.
    const uint32_t local = players_.getLocalPlayerId();
    if (local != UINT32_MAX)
        return static_cast<int32_t>(local);
    const auto& counters = entities_.getComponents(components::ComponentType::TurnCounter);
    if (counters.begin() == counters.end())
        return kNoSide;
    return static_cast<int32_t>(
        static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).phasingSide);
}

components::PositionComponent* CameraHandler::findCamera(int32_t side) const
{
    // Without this test, kNoSide would be cast to UINT32_MAX below and could match an allegiance
    // holding that value.
    if (side < 0)
        return nullptr;
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Camera)) {
        (void)component;
        const auto* allegiance = entities_.peek<components::AllegianceComponent>(id);
        if (allegiance && allegiance->side == static_cast<uint32_t>(side))
            if (auto* position = entities_.get<components::PositionComponent>(id))
                return position;
    }
    return nullptr;
}

float CameraHandler::getZoom() const
{
    // The fallback of 1 also keeps the divisions by zoom in clampCentre and centreToShow defined
    // while no handler is linked.
    return inputHandler_ ? inputHandler_->getZoom() : 1.0f;
}

// Screen pixels per hex unit on each axis. A spacing of 64 at zoom 0.5 gives 32, so 640 pixels are
// 20 hex units.
engine::Vec2 CameraHandler::hexScale() const
{
    const float zoom = getZoom();
    const engine::Vec2 spacing = mod_.getHexSpacing();
    return engine::Vec2(spacing.x * zoom, spacing.y * zoom);
}

engine::Vec2 CameraHandler::pixelsToHexUnits(engine::Vec2 pixels) const
{
    const engine::Vec2 scale = hexScale();
    // A zero scale yields 0 rather than an infinite centre, which would otherwise be stored in the
    // camera entity.
    return engine::Vec2(scale.x != 0 ? pixels.x / scale.x : 0.0f, scale.y != 0 ? pixels.y / scale.y : 0.0f);
}

engine::Vec2 CameraHandler::viewSize() const
{
    if (!inputHandler_)
        return engine::Vec2();
    const engine::Size viewport = inputHandler_->getViewportSize();
    return pixelsToHexUnits(engine::Vec2(viewport.width, viewport.height));
}

// Reads the stored centre afresh on each call, so a caller that has just used storeCentre for the
// viewing side sees the new value.
engine::Vec2 CameraHandler::getCentre() const
{
    const int32_t side = getViewingSide();
    if (const components::PositionComponent* camera = findCamera(side))
        return engine::Vec2(camera->x, camera->y);
    // A state without the side's camera: the view lives here instead.
    return side == kNoSide ? engine::Vec2() : fallbackCentre_;
}

// Limits the centre so that the view's edges stay within the map plus its borders. Does nothing
// without a grid. The borders are divided by the zoom so that they keep the same width in pixels:
// a border of 2 is 4 hex units at zoom 0.5, each half as wide on screen.
void CameraHandler::clampCentre(engine::Vec2& centre, const engine::Vec2& view) const
{
    if (!grid_)
        return;
    const staticmodel::CameraMapBorders& borders = mod_.getCameraMapBorders();
    const engine::Vec2 low = grid_->getMinCorner();
    const engine::Vec2 high = grid_->getMaxCorner();
    const engine::Vec2 half = view * 0.5f;
    const float zoom = getZoom();
    const float column = hudColumnInHexUnits();
    // For a map from x 0 to 20, a view 10 wide, zoom 1, borders of 1, a column of 2 and both panel
    // extents 0, the centre may lie from 5 + 0 - 1 - 2 = 2 to 20 - 5 + 1 = 16. With a view 30 wide
    // the same sums give 12 and 6, hence the min and max around the clamp.
    const float lowX = half.x + std::min(panelLeft_, low.x) - borders.west / zoom - column;
    const float lowY = half.y + low.y - borders.south / zoom;
    const float highX = std::max(high.x, panelRight_) - half.x + borders.east / zoom;
    const float highY = high.y - half.y + borders.north / zoom;
    // A view wider than the map swaps the bounds; the centre may lie anywhere between them.
    centre.x = std::clamp(centre.x, std::min(lowX, highX), std::max(lowX, highX));
    centre.y = std::clamp(centre.y, std::min(lowY, highY), std::max(lowY, highY));
}

// Works in hex units and converts back, so pixel callers get the same limits as
// placeViewingCentre. The result is handed back and not stored; setCentreFromPixels does that.
void CameraHandler::clampPixelPosition(engine::Vec2& pixels, const engine::Size& viewport)
{
    if (!grid_)
        return;
    const engine::Vec2 scale = hexScale();
    if (scale.x == 0 || scale.y == 0)
        return;
    engine::Vec2 centre(pixels.x / scale.x, pixels.y / scale.y);
    clampCentre(centre, engine::Vec2(viewport.width / scale.x, viewport.height / scale.y));
    pixels = engine::Vec2(centre.x * scale.x, centre.y * scale.y);
    updateListener();
}

// Writes the centre to each camera entity of the side that has a position, whereas findCamera
// reads the first one. The centre is stored as given, so clamping is up to the caller.
void CameraHandler::storeCentre(int32_t side, engine::Vec2 centre)
{
    if (side == kNoSide)
        return;
    bool stored = false;
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Camera)) {
        (void)component;
        const auto* allegiance = entities_.peek<components::AllegianceComponent>(id);
        if (!allegiance || allegiance->side != static_cast<uint32_t>(side))
            continue;
        if (auto* position = entities_.get<components::PositionComponent>(id)) {
            position->x = centre.x;
            position->y = centre.y;
            stored = true;
        }
    }
    // There is one fallback centre, and it belongs to the side on screen. Another side without a
    // camera must not overwrite it.
    if (!stored && side == getViewingSide())
        fallbackCentre_ = centre;
}

void CameraHandler::setCentreFromPixels(engine::Vec2 pixels)
{
    // Without a local player the view still belongs to the side on screen, so a pan made
    // while the computer plays survives the next turn start.
    storeCentre(getViewingSide(), pixelsToHexUnits(pixels));
    updateListener();
}

// Takes the position from the stored centre, so it has to run after storeCentre. Without a viewing
// side the listener stays where it was.
void CameraHandler::updateListener()
{
    const int32_t side = getViewingSide();
    if (side == kNoSide)
        return;
    const engine::Vec2 centre = getCentre();
    sounds_.setListenerPosition(engine::Vec3(centre.x, centre.y, kListenerHeight));
}

// Moves only what is shown: the centre is converted to pixels at the current zoom and the stored
// one is untouched.
void CameraHandler::placeMapCamera(engine::Vec2 centre)
{
    if (!inputHandler_)
        return;
    const engine::Vec2 scale = hexScale();
    inputHandler_->setCameraPixelPosition(engine::Vec2(centre.x * scale.x, centre.y * scale.y));
}

void CameraHandler::applyViewingSideCamera()
{
    if (!inputHandler_)
        return;
    const auto& counters = entities_.getComponents(components::ComponentType::TurnCounter);
    // Leaving here, or above without a handler, keeps reclampPending_ set, so the clamp is still
    // done once a turn counter exists.
    if (counters.begin() == counters.end())
        return;
    const engine::Vec2 view = viewSize();
    const int32_t side = getViewingSide();
    bool placed = false;
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Camera)) {
        (void)component;
        const auto* allegiance = entities_.peek<components::AllegianceComponent>(id);
        const auto* position = entities_.peek<components::PositionComponent>(id);
        if (!allegiance || !position)
            continue;
        // The view is clamped, the state is not: a loaded game goes on as if it had never been
        // saved, whatever the size of the window that shows it.
        engine::Vec2 centre(position->x, position->y);
        if (reclampPending_)
            clampCentre(centre, view);
        // The map camera follows the viewing side alone; the other sides' centres stay in their
        // entities until their turn.
        if (static_cast<int32_t>(allegiance->side) == side) {
            placeMapCamera(centre);
            placed = true;
        }
    }
    if (!placed && side != kNoSide) {
        if (!warnedMissingCamera_)
            logger_log(3, "Side %d has no camera entity: its view starts at the map's centre", side);
        // Set after the first warning so that repeated calls log it once per world; setWorld
        // clears it.
        warnedMissingCamera_ = true;
        if (reclampPending_)
            clampCentre(fallbackCentre_, view);
        placeMapCamera(fallbackCentre_);
    }
    // Later calls place the stored centre as it is until setWorld or requestReclamp asks for
    // another clamp.
    reclampPending_ = false;
    updateListener();
}

engine::Vec2 CameraHandler::zoomAnchorCentre(engine::Vec2 pointer, const engine::Size& viewport)
{
    if (!inputHandler_)
        return pointer;
    // The map point that was under the pointer before the zoom stays under it.
    const engine::Vec2 anchor = inputHandler_->getZoomAnchor();
    const engine::Size visible = inputHandler_->getVisibleSize();
    const float zoom = getZoom();
    const float kx = visible.width != 0 ? viewport.width / visible.width : 1.0f;
    const float ky = visible.height != 0 ? viewport.height / visible.height : 1.0f;
    // The anchor times the zoom is the map point in pixels, and the bracket is the pointer's
    // distance from the viewport's middle. With anchor 400, zoom 2, a viewport 1000 wide and the
    // pointer at 700 after scaling by kx, the centre is 800 - 200 = 600. This needs the new zoom
    // to be in force already.
    const engine::Vec2 centre(anchor.x * zoom - (pointer.x * kx - viewport.width * 0.5f),
        anchor.y * zoom - (pointer.y * ky - viewport.height * 0.5f));
    // A centre that is not finite is returned but not stored, since the camera entity is saved
    // with the game.
    if (isFinite(centre))
        setCentreFromPixels(centre);
    return centre;
}

float CameraHandler::getMinimumZoom(const engine::Size& viewport) const
{
    if (!grid_ || !inputHandler_)
        return 0.0f;
    const staticmodel::CameraMapBorders& borders = mod_.getCameraMapBorders();
    const engine::Vec2 spacing = mod_.getHexSpacing();
    const engine::Vec2 extent = grid_->getMaxCorner() - grid_->getMinCorner();
    const engine::Size design = inputHandler_->getVisibleSize();
    // Solves for the zoom at which the map's extent equals the viewport less its borders, which
    // are scaled from design size to viewport size. A viewport of 1000, a border of 50, a design
    // size of 500 and an extent of 1800 give (1000 - 100) / 1800 = 0.5. An axis without a size
    // answers -1, which the tests below read as having no say.
    auto axis = [](float vp, float border, float designSize, float mapExtent) {
        if (!(mapExtent > 0.0f) || !(designSize > 0.0f))
            return -1.0f;
        return (vp - border * vp / designSize) / mapExtent;
    };
    // A map one hex wide (or tall) has no extent on that axis: the other one decides.
    const float x = axis(viewport.width, (borders.west + borders.east) * spacing.x, design.width,
        extent.x * spacing.x);
    const float y = axis(viewport.height, (borders.south + borders.north) * spacing.y, design.height,
        extent.y * spacing.y);
    if (x < 0.0f && y < 0.0f)
        return 0.0f;
    if (x < 0.0f)
        return std::max(y, 0.0f);
    if (y < 0.0f)
        return std::max(x, 0.0f);
    // At the smaller of the two zooms both extents fit: of 0.5 and 0.3 the result is 0.3. Borders
    // larger than the viewport would make it negative, so it stops at 0.
    return std::max(std::min(x, y), 0.0f);
}

// Tests against the whole view, including the part under the HUD column; inClearView is the
// stricter test.
bool CameraHandler::isOnScreen(engine::Vec2 position) const
{
    const engine::Vec2 half = viewSize() * 0.5f;
    const engine::Vec2 centre = getCentre();
    return std::abs(position.x - centre.x) <= half.x && std::abs(position.y - centre.y) <= half.y;
}

// Shifts the current centre by the least that brings each point inside the margin and borders. The
// points are taken in turn against the centre already shifted, so when they do not all fit, the
// later ones win. Nothing is moved or clamped here.
engine::Vec2 CameraHandler::centreToShow(const std::vector<engine::Vec2>& positions, float margin) const
{
    engine::Vec2 centre = getCentre();
    const engine::Vec2 half = viewSize() * 0.5f;
    const staticmodel::CameraMapBorders& borders = mod_.getCameraMapBorders();
    const float zoom = getZoom();
    for (const engine::Vec2& p : positions) {
        // With the centre at 0, a half width of 5, a margin of 1 and no borders, the right limit
        // is 4; a point at 6 moves the centre to 2.
        const float left = centre.x - half.x + margin + borders.west / zoom;
        const float right = centre.x + half.x - margin - borders.east / zoom;
        const float bottom = centre.y - half.y + margin + borders.south / zoom;
        const float top = centre.y + half.y - margin - borders.north / zoom;
        if (p.x < left)
            centre.x += p.x - left;
        else if (p.x > right)
            centre.x += p.x - right;
        if (p.y < bottom)
            centre.y += p.y - bottom;
        else if (p.y > top)
            centre.y += p.y - top;
    }
    return centre;
}

// Starts a smooth move that update carries out, replacing one already running. hasTarget stays
// true until the move ends, which lets an order wait for it.
void CameraHandler::moveCamera(uint32_t side, engine::Vec2 target)
{
    if (!isFinite(target)) {
        logger_log(3, "moveCamera: side %u's target (%g, %g) is not a map point", side,
            static_cast<double>(target.x), static_cast<double>(target.y));
        return;
    }
    // A side too large for int32_t would turn negative in the cast, so it is mapped to kNoSide and
    // refused below.
    const int32_t wanted = side > static_cast<uint32_t>(INT32_MAX) ? kNoSide : static_cast<int32_t>(side);
    const components::PositionComponent* camera = findCamera(wanted);
    // The viewing side may lack a camera entity because its view lives in fallbackCentre_; for
    // another side there would be nowhere to store the target.
    if (!camera && (wanted == kNoSide || wanted != getViewingSide())) {
        logger_log(3, "moveCamera: side %u has no camera", side);
        return;
    }
    // With the map off screen no frame would carry the move on, and an order waiting for it
    // would wait for ever: the view jumps instead.
    if (!inputHandler_ || !inputHandler_->isActive()) {
        storeCentre(wanted, target);
        return;
    }
    targetSide_ = wanted;
    moveTarget_ = target;
    moveProgress_ = 0.0f;
    // The start is fixed here, so the ease in update runs between two constant points rather than
    // from a centre that shifts each frame.
    moveStart_ = camera ? engine::Vec2(camera->x, camera->y) : fallbackCentre_;
}

// With the centre at 10, a half width of 5 and a column of 2, the clear x range is 7 to 15.
bool CameraHandler::inClearView(engine::Vec2 position) const
{
    const engine::Vec2 half = viewSize() * 0.5f;
    const engine::Vec2 centre = getCentre();
    const float column = hudColumnInHexUnits();
    return position.x >= centre.x - half.x + column && position.x <= centre.x + half.x
        && std::abs(position.y - centre.y) <= half.y;
}

float CameraHandler::hudColumnInHexUnits() const
{
    return hexScale().x > 0 ? hudColumnWidth_ / hexScale().x : 0.0f;
}

bool CameraHandler::bringIntoView(const std::vector<engine::Vec2>& positions)
{
    if (!inputHandler_ || positions.empty() || getViewingSide() == kNoSide)
        return false;
    const auto anyInView = [&] {
        return std::any_of(
            positions.begin(), positions.end(), [&](engine::Vec2 p) { return inClearView(p); });
    };
    // One point in clear view is enough to leave the view alone, so selecting something already
    // visible does not make the map jump.
    if (anyInView())
        return false;
    engine::Vec2 low = positions.front();
    engine::Vec2 high = positions.front();
    for (const engine::Vec2& p : positions) {
        low = engine::Vec2(std::min(low.x, p.x), std::min(low.y, p.y));
        high = engine::Vec2(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    // The middle of the part of the window the HUD column leaves free goes over the points.
    const engine::Vec2 shift(hudColumnInHexUnits() * 0.5f, 0.0f);
    // With the points' middle at 10 and a column of 2, the centre becomes 9. A view 10 wide then
    // spans 4 to 14, and its clear part, 6 to 14, has 10 in the middle.
    placeViewingCentre((low + high) * 0.5f - shift, true);
    // Widely spread points can all lie outside a view centred on their bounds, so the first point
    // is tried instead. The lambda reads the centre that was just stored.
    if (!anyInView())
        placeViewingCentre(positions.front() - shift, true);
    return true;
}

// The clamp comes first so that the stored centre and the shown one agree, and the listener last
// because it reads the stored centre.
void CameraHandler::placeViewingCentre(engine::Vec2 centre, bool clamp)
{
    if (clamp)
        clampCentre(centre, viewSize());
    storeCentre(getViewingSide(), centre);
    placeMapCamera(centre);
    updateListener();
}

// Each axis is handled by itself, so diagonal panning works. Up wins over down and left over right
// when both are held. Without a key the speed halves each frame, so the view glides to a stop.
void CameraHandler::readPanKeys()
{
    if (keys_.isConfigurableKeyDown(kPanUp))
        keyVelocity_.y = towards(keyVelocity_.y, kKeySpeed);
    else if (keys_.isConfigurableKeyDown(kPanDown))
        keyVelocity_.y = towards(keyVelocity_.y, -kKeySpeed);
    else
        keyVelocity_.y *= 0.5f;
    if (keys_.isConfigurableKeyDown(kPanLeft))
        keyVelocity_.x = towards(keyVelocity_.x, -kKeySpeed);
    else if (keys_.isConfigurableKeyDown(kPanRight))
        keyVelocity_.x = towards(keyVelocity_.x, kKeySpeed);
    else
        keyVelocity_.x *= 0.5f;
}

// The time step is ignored: moves and key panning advance by a fixed amount per call, so their
// speed follows the frame rate.
void CameraHandler::update(float)
{
    const int32_t viewing = getViewingSide();
    bool moving = false;
    if (targetSide_ != kNoSide && targetSide_ != viewing) {
        // Nobody watches that side: its view jumps.
        storeCentre(targetSide_, moveTarget_);
        targetSide_ = kNoSide;
        moveTarget_ = engine::Vec2();
    } else if (targetSide_ != kNoSide) {
        moving = true;
        // The sine turns the linear progress into a slow start and end: progress 0.25 gives an
        // ease of about 0.15, 0.5 gives 0.5 and 0.75 about 0.85.
        moveProgress_ = std::min(moveProgress_ + kMoveStep, 1.0f);
        // The position is saved with the game: the ease comes from the deterministic sine.
        const float ease = (t2d::utils::detSin(moveProgress_ * kPi - kHalfPi) + 1.0f) * 0.5f;
        // The last frame lands on the target itself, not on a rounding of it.
        placeViewingCentre(
            moveProgress_ >= 1.0f ? moveTarget_ : moveStart_ + (moveTarget_ - moveStart_) * ease, true);
        if (moveProgress_ >= 1.0f) {
            targetSide_ = kNoSide;
            moveTarget_ = engine::Vec2();
        }
    }
    // The move owns the view while it runs; a speed left from before waits for the keys.
    if (moving)
        return;
    readPanKeys();
    if (keyVelocity_.x != 0.0f || keyVelocity_.y != 0.0f)
        placeViewingCentre(getCentre() + keyVelocity_, true);
}

void CameraHandler::mapToScreen(engine::Vec2& point) const
{
    if (inputHandler_)
        inputHandler_->mapToScreen(point);
}

void CameraHandler::mapLengthToScreen(engine::Vec2& length) const
{
    if (inputHandler_)
        inputHandler_->mapLengthToScreen(length);
}

void CameraHandler::screenToMap(engine::Vec2& point) const
{
    if (inputHandler_)
        inputHandler_->screenToMap(point);
}

} // namespace gameui
