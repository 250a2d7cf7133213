/*
 * Finds the facings of an action in the art catalogue and serves their frames by direction,
 * loading a facing's animation only when it is asked for. A direction goes through chooseFacing to
 * an index, load fills that slot, and the use is stamped in a parallel vector of times.
 * collectUsage reports those times, and dropFreed empties the slots whose animations are to be
 * freed. A null slot means not loaded, failed or dropped, and the next request tries again.
 */
#include "art/ModelActionAnimation.h"

#include "art/catalogue/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "engine/Clock.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <fmt/format.h>

namespace art
{

ModelActionAnimation::ModelActionAnimation(const std::string& baseTextureName, const std::string& actionName,
    FrameAnimationManager& animations, ArtInfo& artInfo, const engine::SteadyClock& clock)
    : animations_(animations)
    , clock_(clock)
    , baseTextureName_(baseTextureName)
    , actionName_(actionName)
{
    // Facing numbers must run without a gap: facings 0, 1 and 3 in the catalogue give a count of
    // 2.
    for (size_t f = 0;; ++f) {
        const std::string name = getFacingAnimationName(static_cast<int>(f));
        const int count = artInfo.getFrameCount(name);
        if (count <= 0)
            break;
        if (f == 0) {
            frameCount_ = count;
            duration_ = artInfo.getDuration(name);
        } else if (count != frameCount_) {
            // A differing count is only logged; the facing is still added and facing 0's timing
            // stands.
            logger_log(3, "Model %s, action %s: facing 0 had %d frames, but facing %lu has %d frames",
                baseTextureName_.c_str(), actionName_.c_str(), frameCount_, static_cast<unsigned long>(f),
                count);
        }
        facings_.push_back(nullptr);
        lastUse_.push_back(0);
    }
}

std::string ModelActionAnimation::getFacingAnimationName(int facing) const
{
    return fmt::format("{}_{}-{}/", baseTextureName_, actionName_, facing);
}

std::string ModelActionAnimation::getFacingAnimationName(const engine::Vec2& direction) const
{
    const int facing = chooseFacing(direction, getFacingCount());
    return facing < 0 ? std::string() : getFacingAnimationName(facing);
}

// Gives the nearest facing, wrapped into 0 to facingCount - 1. With 6 facings, 180 degrees turns
// to 120, gives v = -2 and wraps to 4.
int ModelActionAnimation::chooseFacing(const engine::Vec2& direction, int facingCount)
{
    if (facingCount <= 0)
        return -1;
    const float theta = std::atan2(direction.y, direction.x);
    // Facing 0 lies half a hex side (30 degrees) past straight up, and facings run clockwise.
    const float turned
        = static_cast<float>(static_cast<double>(theta) - 1.5707963267948966 + 0.5235987901687622);
    const float v = static_cast<float>(static_cast<double>(turned) / -6.283185307179586 * facingCount);
    const float rounded = std::nearbyint(v);
    // A NaN direction ends here, before the cast to int, which is undefined for such values.
    if (!std::isfinite(rounded))
        return -1;
    int index = static_cast<int>(rounded);
    // The angle spans -180 to 180 degrees, so v stays between -n/3 and 2n/3 and one addition is
    // enough. The upper wrap serves a single facing: -150 degrees gives 0.58, which rounds to 1
    // and becomes 0.
    if (index < 0)
        index += facingCount;
    else if (index >= facingCount)
        index %= facingCount;
    return index >= 0 && index < facingCount ? index : -1;
}

FrameAnimation* ModelActionAnimation::load(int facing)
{
    FrameAnimation*& slot = facings_[static_cast<size_t>(facing)];
    if (!slot)
        slot = animations_.getAnimation(getFacingAnimationName(facing));
    return slot;
}

FrameAnimation* ModelActionAnimation::getFacingAnimation(int facing)
{
    if (facing < 0 || facing >= getFacingCount())
        return nullptr;
    FrameAnimation* animation = load(facing);
    // Stamped even when the load failed, unlike in the two frame getters.
    lastUse_[static_cast<size_t>(facing)] = clock_.nowMilliseconds();
    return animation;
}

engine::SpriteFrame* ModelActionAnimation::getFrameByDirection(const engine::Vec2& direction, int frame)
{
    const int facing = chooseFacing(direction, getFacingCount());
    if (facing < 0)
        return nullptr;
    FrameAnimation* animation = load(facing);
    if (!animation) {
        logger_log(3, "Missing frame animation art files: '%s'", getFacingAnimationName(facing).c_str());
        return nullptr;
    }
    lastUse_[static_cast<size_t>(facing)] = clock_.nowMilliseconds();
    return animation->getFrame(frame);
}

engine::SpriteFrame* ModelActionAnimation::getFrameAtTime(const engine::Vec2& direction, float t)
{
    const int facing = chooseFacing(direction, getFacingCount());
    if (facing < 0)
        return nullptr;
    FrameAnimation* animation = load(facing);
    if (!animation)
        return nullptr;
    lastUse_[static_cast<size_t>(facing)] = clock_.nowMilliseconds();
    return animation->getFrameAtTime(t);
}

void ModelActionAnimation::collectUsage(std::map<std::string, int64_t>& usage) const
{
    for (size_t f = 0; f < facings_.size(); ++f) {
        if (!facings_[f])
            continue;
        // The map may already hold the name from an earlier call; the later time wins.
        auto [it, inserted] = usage.emplace(facings_[f]->getName(), lastUse_[f]);
        if (!inserted && it->second < lastUse_[f])
            it->second = lastUse_[f];
    }
}

void ModelActionAnimation::dropFreed(const std::set<std::string>& freed)
{
    // Reads the name through the slot's pointer, so it must run before the animations are freed.
    for (FrameAnimation*& slot : facings_)
        if (slot && freed.count(slot->getName()))
            slot = nullptr;
}

} // namespace art
