/*
 * Judges whether sight between two hexes is cut, by terrain, by entities that block sight and by
 * the rise of the ground. bind and then reset prepare one byte of flags per hex, and begin sets up
 * a single line and may hand back a finder for a first walk along it. finishPrePass turns the hill
 * found there into a dividing line, and visitHex and visitHexPair then test hexes against that
 * line, or against plain elevation when there is none. The state of the current line lives in
 * members, so one object handles one line at a time.
 */
#include "gamerules/StandardLineOfSightRule.h"

#include "components/PositionComponent.h"
#include "components/RemnantComponent.h"
#include "components/SightBlockComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"
#include "t2d/utils/DeterministicMath.h"

#include <algorithm>

namespace gamerules
{

namespace
{

constexpr float kPi = 3.14159265f;

// The unit argument must have length 1, or the projected point lands at the wrong distance.
t2d::utils::Vec2 projectOntoLine(
    const t2d::utils::Vec2& origin, const t2d::utils::Vec2& unit, const t2d::utils::Vec2& point)
{
    return origin + unit * (point - origin).dot(unit);
}

} // namespace

bool hexBlocksSightByTerrain(const staticmodel::World& world, int32_t hex)
{
    const staticmodel::Hex* h = world.getHex(hex);
    // An index without a hex counts as blocking, so a pair with one member off the map depends on
    // the other alone.
    return !h || h->getTerrain().blocksLineOfSight() || h->getSecondaryTerrain().blocksLineOfSight();
}

void StandardLineOfSightRule::bind(const staticmodel::Mod&, logic::PositionInfo& positions)
{
    positions_ = &positions;
}

void StandardLineOfSightRule::reset(const staticmodel::World& world, state::EntityManager& entities,
    bool includeAllBlockers, bool includeRemnants)
{
    // The finder is built on one world, so it is dropped when the world changes and begin makes a
    // new one.
    if (world_ != &world)
        hillFinder_.reset();
    world_ = &world;
    if (hillFinder_)
        hillFinder_->begin(-1, 0, -1, 0);
    flags_.assign(static_cast<size_t>(world.getHexCount()), 0);
    if (!positions_)
        return;
    for (const auto& [id, component] : entities.getComponents(components::ComponentType::SightBlock)) {
        const int32_t hex = positions_->getHexIndex(id);
        if (hex < 0)
            continue;
        if (static_cast<const components::SightBlockComponent&>(*component).value > 0)
            flags_[static_cast<size_t>(hex)] |= kBlocker;
        else if (includeAllBlockers)
            flags_[static_cast<size_t>(hex)] |= kLowBlocker;
    }
    if (includeRemnants)
        for (const auto& [id, component] : entities.getComponents(components::ComponentType::Remnant)) {
            const int32_t hex = positions_->getHexIndex(id);
            // The "s" flag marks smoke, the only remnant that hides what lies behind it.
            if (hex >= 0 && static_cast<const components::RemnantComponent&>(*component).permanent)
                flags_[static_cast<size_t>(hex)] |= kRemnant;
        }
}

int32_t StandardLineOfSightRule::elevation(int32_t hex) const
{
    const staticmodel::Hex* h = world_->getHex(hex);
    return h ? h->getElevation() : 0;
}

t2d::utils::Vec2 StandardLineOfSightRule::centre(int32_t hex) const
{
    return world_->getGrid().getHexCentreByIndex(hex);
}

LineOfSightRule* StandardLineOfSightRule::begin(int32_t from, uint32_t, int32_t to, uint32_t)
{
    from_ = from;
    to_ = to;
    coneMode_ = false;
    targetBelowCone_ = false;
    fromElevation_ = elevation(from);
    const int32_t toElevation = elevation(to);
    minElevation_ = std::min(fromElevation_, toElevation);
    // With ends at 2 and 4 this is 5: a hex at 4 leaves the line open, one at 5 cuts it.
    aboveBoth_ = std::max(fromElevation_, toElevation) + 1;
    // Nothing can rise above two ends on the highest ground of the map.
    const int32_t top = world_->getMaxElevation();
    hillCheck_ = !(fromElevation_ == top && toElevation == top);
    // 0 means the target is not lower than the viewer, 1 that it is lower, 2 that the line has
    // already dipped below the viewer.
    descent_ = toElevation < fromElevation_ ? 1 : 0;
    touchesRemnant_ = has(from, kRemnant) || has(to, kRemnant);
    if (!hillCheck_)
        return nullptr;
    const t2d::utils::Vec2 line = centre(to) - centre(from);
    // The two hexes must differ here, as the line is divided by its own length.
    direction_ = line / line.length();
    if (!hillFinder_)
        hillFinder_ = std::make_unique<FirstHillFinder>(*world_, flags_, kLowBlocker);
    return hillFinder_.get();
}

bool StandardLineOfSightRule::blocksOutright(int32_t hex) const
{
    // A low blocker counts only on ground at least as high as the lower end: with ends at 2 and 4
    // it blocks at 2 but not at 1.
    return hexBlocksSightByTerrain(*world_, hex) || has(hex, kBlocker)
        || (has(hex, kLowBlocker) && elevation(hex) >= minElevation_);
}

bool StandardLineOfSightRule::blocksByElevation(int32_t hex) const
{
    // Blocks when the centre, moved one unit towards the target, is no longer on the viewer's side
    // of the dividing line.
    if (coneMode_)
        return staticmodel::orientation(coneP_, coneQ_, centre(hex) + direction_) != 1;
    return elevation(hex) >= aboveBoth_;
}

bool StandardLineOfSightRule::visitHex(int32_t hex)
{
    touchesRemnant_ |= has(hex, kRemnant);
    if (hex == to_) {
        if (coneMode_)
            targetBelowCone_ = staticmodel::orientation(coneP_, coneQ_, centre(to_) + direction_) != 1;
        return true;
    }
    if (blocksOutright(hex))
        return true;
    bool blocked = blocksByElevation(hex);
    if (hillCheck_ && !blocked) {
        // After a dip, ground back at the viewer's height blocks even below aboveBoth_: from 3
        // down to 1, the heights 3, 2, 3 block at the second 3.
        if (descent_ == 2)
            blocked = elevation(hex) >= fromElevation_;
        else if (descent_ == 1 && elevation(hex) < fromElevation_)
            descent_ = 2;
    }
    return blocked;
}

bool StandardLineOfSightRule::visitHexPair(int32_t a, int32_t b)
{
    touchesRemnant_ |= has(a, kRemnant) && has(b, kRemnant);
    if (a == to_ || b == to_)
        return true;
    // The line passes between two hexes here, so one open hex is enough to see through.
    const bool blockA = blocksOutright(a) || blocksByElevation(a);
    const bool blockB = blocksOutright(b) || blocksByElevation(b);
    const bool both = blockA && blockB;
    if (!hillCheck_ || both)
        return both;
    if (descent_ == 2) {
        if (a >= 0 && elevation(a) < fromElevation_)
            return both;
        if (b < 0 || elevation(b) >= fromElevation_)
            return true;
        return both;
    }
    if (descent_ == 1) {
        // One hex still at the viewer's height delays the dip: for a viewer at 3, the pair 2 and 3
        // changes nothing, 2 and 2 does.
        if ((a >= 0 && elevation(a) >= fromElevation_) || (b >= 0 && elevation(b) >= fromElevation_))
            return both;
        descent_ = 2;
    }
    return both;
}

void StandardLineOfSightRule::finishPrePass()
{
    if (!hillFinder_)
        return;
    const auto* reverse = static_cast<const ReverseHillFinder*>(hillFinder_->getFollowUpRule());
    const int32_t nearEdge = reverse ? reverse->getResult() : hillFinder_->getHillStart();
    // Without a hill coneMode_ stays false from begin, and elevation alone decides.
    if (nearEdge < 0)
        return;
    const int32_t farEdge = hillFinder_->getHillEnd();
    const t2d::utils::Vec2 from = centre(from_);
    const t2d::utils::Vec2 to = centre(to_);
    const t2d::utils::Vec2 near = projectOntoLine(from, direction_, centre(nearEdge));
    const t2d::utils::Vec2 far = projectOntoLine(from, direction_, centre(farEdge));
    t2d::utils::Vec2 p = (near + far) * 0.5f;
    if (hillFinder_->isOffMap())
        p = p + direction_ * 1.1547005f;
    else if (reverse && reverse->isOffMap())
        p = p - direction_ * 1.1547005f;
    // A point lying on an end is nudged towards the other end, since a viewer on the dividing line
    // would fail the side test below.
    if ((p - from).length() <= 0.001f)
        p = p + direction_ * 0.1f;
    else if ((p - to).length() <= 0.001f)
        p = p - direction_ * 0.1f;
    const t2d::utils::Vec2 back = from - to;
    // Three quarters of a turn from the way back sets the dividing line square to the sight line:
    // from (0,0) to (4,0) with p at (2,0), coneQ_ is (2,0.8).
    const float phi = t2d::utils::detAtan2(back.y, back.x) + kPi / 2.0f + kPi;
    coneP_ = p;
    coneQ_ = p + t2d::utils::Vec2(t2d::utils::detCos(phi), t2d::utils::detSin(phi)) * 0.8f;
    coneMode_ = staticmodel::orientation(coneP_, coneQ_, from) == 1;
}

} // namespace gamerules
