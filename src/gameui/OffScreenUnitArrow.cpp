/*
 * Works the arrow's opacity, place and angle out afresh on each update. update collects the local
 * side's candidate units, gives up as soon as one of them is on screen, and otherwise blends the
 * positions of the nearest into one target. The angle from the camera's centre to that target then
 * sets both the arrow's spot near the view's edge and its rotation. Without a world from setWorld,
 * or without a turn counter, the arrow stays hidden.
 */
#include "gameui/OffScreenUnitArrow.h"

#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerManager.h"
#include "engine/Node.h"
#include "engine/Program.h"
#include "gameui/CameraHandler.h"
#include "gameui/PulseValue.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/engineutils/ShaderManager.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace gameui
{

namespace
{

constexpr float kHalfPi = 1.5707964f;

// The first turn counter in the store, or null when there is none, which makes update hide the
// arrow.
const components::TurnCounterComponent* arrowTurnCounter(state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(components::ComponentType::TurnCounter);
    return counters.empty()
        ? nullptr
        : static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
}

} // namespace

OffScreenUnitArrow::OffScreenUnitArrow(const staticmodel::Mod& mod, state::EntityManager& entities,
    CameraHandler& camera, PulseValue& pulse, art::Frames& mapFrames, engine::Node& node,
    t2d::utils::ShaderManager& shaders, core::PlayerManager& players, logic::EntityInfo& entityInfo,
    logic::CombatInfo& combatInfo)
    : mod_(mod)
    , entities_(entities)
    , camera_(camera)
    , pulse_(pulse)
    , players_(players)
    , entityInfo_(entityInfo)
    , combatInfo_(combatInfo)
{
    arrow_ = mapFrames.createSpriteIfExists(kArrowFrame);
    if (!arrow_) {
        // Headless runs read no sheets; a game in a window without the picture plays on.
        logger_log(2, "OffScreenUnitArrow: no frame %s, no arrow is drawn", kArrowFrame);
        return;
    }
    program_ = engine::RefPtr<engine::Program>(shaders.getProgram(t2d::utils::ShaderManager::COLOR));
    state_ = engine::ProgramState::create(program_.get());
    if (state_) {
        opacity_ = state_->getUniformLocation("u_opacity");
        arrow_->setProgramState(state_.get());
    }
    arrow_->setColor(engine::Color3B(0, 0, 255));
    arrow_->setVisible(false);
    node.addChild(arrow_.get());
}

void OffScreenUnitArrow::hide()
{
    // Uses arrow_ unchecked, so call it only after update's test for a missing sprite. The last
    // angle and target are kept.
    visible_ = false;
    arrow_->setVisible(false);
}

void OffScreenUnitArrow::update()
{
    if (!arrow_)
        return;
    const components::TurnCounterComponent* counter = arrowTurnCounter(entities_);
    if (!world_ || !counter) {
        hide();
        return;
    }
    const float value = pulse_.value;
    if (state_ && opacity_)
        state_->setUniform(opacity_, &value, sizeof value);
    // Provisional: the exits below undo it through hide. The sprite itself is switched on only at
    // the end, once it has been placed.
    visible_ = true;

    const engine::Vec2 centre = camera_.getCentre();
    const float zoom = camera_.getZoom() > 0.0f ? camera_.getZoom() : 1.0f;
    const engine::Vec2 view = camera_.getViewSize();
    const float width = view.x;
    // Takes a strip of 1.3 / zoom off the height. The 0.65 / zoom added to y further down is half
    // of it, so the strip left free lies at the bottom.
    const float height = view.y - 1.3f / zoom;
    const uint32_t local = players_.getLocalPlayerId();
    if (counter->phasingSide != local) {
        hide();
        return;
    }

    // The nearest candidates, ascending by distance.
    std::array<float, kNearest> distances;
    std::array<engine::Vec2, kNearest> positions;
    // Empty slots hold the largest float, so real distances sort ahead of them.
    distances.fill(std::numeric_limits<float>::max());
    int count = 0;
    const uint64_t required = components::componentMask(components::ComponentType::Position,
        components::ComponentType::Allegiance, components::ComponentType::BehaviourTree);
    const uint64_t armed = components::componentMask(
        components::ComponentType::Mobility, components::ComponentType::CloseWeapon);
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Selectable)) {
        (void)component;
        // Has to come before the peeks below, which use the allegiance and the position without a
        // null check.
        if (!entities_.hasComponents(id, required))
            continue;
        if (!entities_.hasAnyComponent(id, armed) && !combatInfo_.getRangedWeaponComponent(id))
            continue;
        if (entities_.peek<components::AllegianceComponent>(id)->side != local)
            continue;
        const auto* link = entities_.peek<components::ParentLinkComponent>(id);
        // A parent of 0xFFFFFFFF counts as no parent; a unit linked to a real one is passed over.
        if (link && link->parent != 0xFFFFFFFFu)
            continue;
        if (entityInfo_.getTurnActivityState(id) != 0)
            continue;
        const auto* position = entities_.peek<components::PositionComponent>(id);
        const engine::Vec2 at(position->x, position->y);
        // Tested before the screen check, so that a unit off the map can neither attract the arrow
        // nor hide it.
        if (!world_->getHexAt(at))
            continue;
        if (camera_.isOnScreen(at)) {
            hide();
            return;
        }
        const float dx = at.x - centre.x;
        const float dy = at.y - centre.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        ++count;
        // Insertion into the sorted list; a tie keeps the earlier entity first.
        int slot = kNearest;
        // With 3 and 5 stored, a distance of 4 moves down past the empty slots and the 5 and stops
        // at slot 1; the 5 then shifts to slot 2. A slot still at kNearest means the list is full
        // of units at least as near.
        while (slot > 0 && distances[static_cast<size_t>(slot - 1)] > d)
            --slot;
        if (slot >= kNearest)
            continue;
        for (int k = kNearest - 1; k > slot; --k) {
            distances[static_cast<size_t>(k)] = distances[static_cast<size_t>(k - 1)];
            positions[static_cast<size_t>(k)] = positions[static_cast<size_t>(k - 1)];
        }
        distances[static_cast<size_t>(slot)] = d;
        positions[static_cast<size_t>(slot)] = at;
    }
    if (count == 0) {
        hide();
        return;
    }
    // count runs on past kNearest, but the arrays hold no more than that.
    const int n = std::min(count, kNearest);
    const float range = distances[static_cast<size_t>(n - 1)] - distances[0];
    engine::Vec2 target = positions[0];
    // With one unit, or all at the same distance, the range is about zero and cannot be divided
    // by; the nearest position is then the target.
    if (range >= 1e-5f) {
        // The nearest weighs 1, the n-th nothing.
        float total = 0.0f;
        engine::Vec2 sum;
        for (int i = 0; i < n; ++i) {
            // Distances 4, 6 and 8 give a range of 4 and r of 1, 0.5 and 0, so the weights are 1,
            // 0.0625 and 0: the fourth power keeps the target close to the nearest units.
            const float r = (range - (distances[static_cast<size_t>(i)] - distances[0])) / range;
            const float w = r * r * r * r;
            sum = sum + positions[static_cast<size_t>(i)] * w;
            total += w;
        }
        if (total > 0.0f)
            target = sum * (1.0f / total);
    }
    target_ = target;
    const float theta = std::atan2(target.y - centre.y, target.x - centre.x);
    angle_ = theta;
    const float c = std::cos(theta);
    const float s = std::sin(theta);

    // Where the ray from the view's centre leaves the inner frame.
    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    const float inf = std::numeric_limits<float>::infinity();
    // Steps along the ray to the side edge it heads for; ty does the same for the top or bottom,
    // and the smaller step is the edge met first. A zero cosine or sine gives infinity instead of
    // a division by zero, and the two are never zero together.
    const float tx = c > 0.0f ? (width - 0.38f * hw - hw) / c : (c < 0.0f ? (0.38f * hw - hw) / c : inf);
    const float ty = s > 0.0f ? (height - 0.24f * hh - hh) / s : (s < 0.0f ? (0.06f * hh - hh) / s : inf);
    const float t = std::min(tx, ty);
    const float ix = hw + t * c;
    const float iy = hh + t * s;
    const float m = std::min(hw, hh);
    const engine::Vec2 spacing = mod_.getHexSpacing();
    // Two thirds of the frame point plus one third of a point on a circle of radius m, which
    // rounds the frame's corners. Heading east in a view 20 wide and 12 high (after the strip), t
    // is 6.2 and m is 6, so x lies (12.4 + 6) / 3, about 6.13, right of the centre.
    const float x = centre.x + (2.0f * (ix - hw) + m * c) * 0.333333f;
    const float y = centre.y + (2.0f * (iy - hh) + m * s) * 0.333333f + 0.65f / zoom;
    arrow_->setPosition(std::nearbyint(x * spacing.x), std::nearbyint(y * spacing.y));

    // The picture points up; flattened like the map, constant in size on screen.
    const float flatten = spacing.x != 0.0f ? spacing.y / spacing.x : 1.0f;
    const engine::Vec2 anchor = arrow_->getAnchorPointInPoints();
    // Read from right to left: the anchor goes to the origin, the picture turns, is flattened, and
    // goes back. Flattening after the turn keeps the squash vertical at every angle.
    arrow_->setAdditionalTransform(engine::Mat4::createTranslation(anchor.x, anchor.y, 0.0f)
        * engine::Mat4::createScale(1.0f, flatten, 1.0f) * engine::Mat4::createRotationZ(theta - kHalfPi)
        * engine::Mat4::createTranslation(-anchor.x, -anchor.y, 0.0f));
    arrow_->setScale(1.0f / zoom);
    arrow_->setVisible(visible_);
}

} // namespace gameui
