/*
 * Decides line of sight by comparing the height of the straight line between two eyes with the
 * ground and the blockers under it. reset builds one blocker height and one remnant mark per hex,
 * begin stores the geometry of a line, and the visit methods test the hexes the walk reports. bind
 * has to run before reset, and reset before begin. The hex the line starts from is not visited, so
 * its own blocker does not count.
 */
#include "gamerules/LineOfSightRule3D.h"

#include "components/RemnantComponent.h"
#include "components/SightBlockComponent.h"
#include "gamerules/StandardLineOfSightRule.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <climits>

namespace gamerules
{

namespace
{

// Lower than any other value, so std::max replaces it with the first blocker found;
// getBlockerHeight turns it into 0 for the tests.
constexpr int32_t kNoBlocker = INT32_MIN;
// Woods and blocking terrain stand this many levels high.
constexpr int32_t kTerrainBlockerHeight = 3;
constexpr float kEyeHeight = 0.95f;

} // namespace

void LineOfSightRule3D::bind(const staticmodel::Mod&, logic::PositionInfo& positions)
{
    positions_ = &positions;
}

void LineOfSightRule3D::reset(
    const staticmodel::World& world, state::EntityManager& entities, bool, bool includeRemnants)
{
    world_ = &world;
    const size_t count = static_cast<size_t>(world.getHexCount());
    blockerHeight_.assign(count, kNoBlocker);
    remnantHexes_.assign(count, 0);
    // Without bound positions just the terrain blocks, and no hex is marked as a remnant.
    if (positions_) {
        for (const auto& [id, component] : entities.getComponents(components::ComponentType::SightBlock)) {
            const int32_t hex = positions_->getHexIndex(id);
            if (hex < 0)
                continue;
            int32_t& height = blockerHeight_[static_cast<size_t>(hex)];
            height = std::max(height, static_cast<const components::SightBlockComponent&>(*component).value);
        }
        if (includeRemnants)
            for (const auto& [id, component] : entities.getComponents(components::ComponentType::Remnant)) {
                const int32_t hex = positions_->getHexIndex(id);
                if (hex >= 0 && static_cast<const components::RemnantComponent&>(*component).permanent)
                    remnantHexes_[static_cast<size_t>(hex)] = 1;
            }
    }
    for (int32_t hex = 0; hex < world.getHexCount(); ++hex) {
        int32_t& height = blockerHeight_[static_cast<size_t>(hex)];
        // Runs after the entities, because the higher blocker wins and heights are not added up.
        // In blocking terrain an entity height of 5 stays 5, while 1 or none becomes 3.
        if (hexBlocksSightByTerrain(world, hex) && !(height != kNoBlocker && height > 2))
            height = kTerrainBlockerHeight;
    }
}

int32_t LineOfSightRule3D::getBlockerHeight(int32_t hex) const
{
    if (hex < 0 || static_cast<size_t>(hex) >= blockerHeight_.size())
        return 0;
    const int32_t height = blockerHeight_[static_cast<size_t>(hex)];
    return height == kNoBlocker ? 0 : height;
}

int32_t LineOfSightRule3D::elevation(int32_t hex) const
{
    const staticmodel::Hex* h = world_->getHex(hex);
    return h ? h->getElevation() : 0;
}

bool LineOfSightRule3D::isRemnant(int32_t hex) const
{
    return hex >= 0 && static_cast<size_t>(hex) < remnantHexes_.size()
        && remnantHexes_[static_cast<size_t>(hex)];
}

LineOfSightRule* LineOfSightRule3D::begin(int32_t from, uint32_t fromLevel, int32_t to, uint32_t toLevel)
{
    from_ = from;
    to_ = to;
    fromCentre_ = world_->getGrid().getHexCentreByIndex(from);
    toCentre_ = world_->getGrid().getHexCentreByIndex(to);
    distance_ = (toCentre_ - fromCentre_).length();
    const auto from32 = static_cast<int32_t>(fromLevel);
    const auto to32 = static_cast<int32_t>(toLevel);
    // With levels 1 and 3 the eyes are at 1.95 and 3.95, minLevel_ is 1 and aboveBoth_ is 4. The
    // line stays below 4, so a top of 4 blocks without further testing, a top of 1 is passed over,
    // and 2 or 3 needs the exact test.
    eyeFrom_ = static_cast<float>(from32) + kEyeHeight;
    eyeTo_ = static_cast<float>(to32) + kEyeHeight;
    minLevel_ = std::min(from32, to32);
    fromLevel_ = from32;
    aboveBoth_ = std::max(from32, to32) + 1;
    direction_ = distance_ > 0.0f ? (toCentre_ - fromCentre_) / distance_ : t2d::utils::Vec2(0.0f, 0.0f);
    // Both ends are checked here because the walk does not report its starting hex.
    touchesRemnant_ = isRemnant(from) || isRemnant(to);
    return nullptr;
}

// The point of the line nearest to the hex's centre. The line may cross a hex well off its centre,
// and the sight height has to be taken on the line itself.
t2d::utils::Vec2 LineOfSightRule3D::project(int32_t hex) const
{
    const t2d::utils::Vec2 point = world_->getGrid().getHexCentreByIndex(hex);
    return fromCentre_ + direction_ * (point - fromCentre_).dot(direction_);
}

// Linear interpolation between the eyes, with equality counting as blocked. Halfway between eyes
// at 1.95 and 3.95 the sight is at 2.95: ground 1 with a blocker of 2 reaches 3 and blocks, a
// blocker of 1 reaches 2 and does not. distance_ must not be zero.
bool LineOfSightRule3D::sightBlockedAt(const t2d::utils::Vec2& point, int32_t blockerHeight) const
{
    const float t = (point - fromCentre_).length() / distance_;
    const float sight = eyeFrom_ * (1.0f - t) + eyeTo_ * t;
    const float ground = staticmodel::getTerrainHeight(world_->getHeightHelper(), false, point.x, point.y);
    return sight <= ground + static_cast<float>(blockerHeight);
}

bool LineOfSightRule3D::visitHex(int32_t hex)
{
    touchesRemnant_ |= isRemnant(hex);
    // Stopping on the target lets the walk report it as seen; stopping on another hex means the
    // view is blocked.
    if (hex == to_ || hex < 0)
        return true;
    const int32_t blocker = getBlockerHeight(hex);
    const int32_t top = elevation(hex) + blocker;
    if (top >= aboveBoth_)
        return true;
    if (top <= minLevel_)
        return false;
    const t2d::utils::Vec2 centre = project(hex);
    // Five points from 0.2 before to 0.2 beyond the projected centre are tested, as ground height
    // can vary within the hex. One blocked point is enough.
    for (int i = -2; i <= 2; ++i)
        if (sightBlockedAt(centre + direction_ * (0.1f * static_cast<float>(i)), blocker))
            return true;
    return false;
}

bool LineOfSightRule3D::visitHexPair(int32_t a, int32_t b)
{
    // A line between two hexes touches a remnant only if both are marked, while a single visited
    // hex is enough in visitHex.
    touchesRemnant_ |= isRemnant(a) && isRemnant(b);
    if (a == to_ || b == to_)
        return true;
    auto blocks = [this](int32_t hex) {
        // A side off the map counts as blocking, so along the map's edge the other hex alone
        // decides.
        if (hex < 0)
            return true;
        if (elevation(hex) >= aboveBoth_)
            return true;
        const int32_t blocker = getBlockerHeight(hex);
        if (elevation(hex) + blocker <= minLevel_)
            return false;
        return sightBlockedAt(project(hex), blocker);
    };
    // The line runs along the common side, so one open hex is enough to see past. Each hex is
    // tested at one point here, not at five.
    return blocks(a) && blocks(b);
}

} // namespace gamerules
