// One action of one model ("tank" walking): its facings, each a frame animation loaded
// on first use, and the time each facing was last used, by which the model resources'
// budget frees the animations used least recently. Owned by ModelResources.
#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine
{
class SpriteFrame;
class SteadyClock;
} // namespace engine

namespace art
{

class ArtInfo;
class FrameAnimation;
class FrameAnimationManager;

class ModelActionAnimation
{
public:
    // Counts the facings the art catalogue lists ("tank_Walk-0/", "tank_Walk-1/", ...
    // up to the first one missing); loads nothing. clock: milliseconds of last use.
    ModelActionAnimation(const std::string& baseTextureName, const std::string& actionName,
        FrameAnimationManager& animations, ArtInfo& artInfo, const engine::SteadyClock& clock);

    int getFacingCount() const { return static_cast<int>(facings_.size()); }
    // Frame count and duration of facing 0 as the catalogue lists them: the timings the
    // rules read, whatever the loaded sheets hold.
    int getFrameCount() const { return frameCount_; }
    float getDuration() const { return duration_; }
    // The facing's animation, loaded when needed; null out of range or when it does not
    // load. Stamps the facing's last use.
    FrameAnimation* getFacingAnimation(int facing);
    // The frame of that index of the facing that fits the direction; null (logged) when
    // the facing does not load.
    engine::SpriteFrame* getFrameByDirection(const engine::Vec2& direction, int frame);
    // The frame shown t seconds into the facing that fits the direction, or null.
    engine::SpriteFrame* getFrameAtTime(const engine::Vec2& direction, float t);
    // Empty when the action has no facing.
    std::string getFacingAnimationName(const engine::Vec2& direction) const;
    std::string getFacingAnimationName(int facing) const;
    // Raises usage[name] to the last use of every loaded facing.
    void collectUsage(std::map<std::string, int64_t>& usage) const;
    // Forgets the loaded facings whose names were freed, so that they load again.
    void dropFreed(const std::set<std::string>& freed);
    int64_t getLastUse(int facing) const { return lastUse_[static_cast<size_t>(facing)]; }

    // The facing of n that fits the direction: with 6, facing k points along hex side k
    // (facing 0 at 60 degrees, 1 at 0, 4 at 180); -1 when there is none.
    static int chooseFacing(const engine::Vec2& direction, int facingCount);

private:
    FrameAnimation* load(int facing);

    FrameAnimationManager& animations_;
    const engine::SteadyClock& clock_;
    std::string baseTextureName_;
    std::string actionName_;
    int frameCount_ = 0;
    float duration_ = 0;
    std::vector<FrameAnimation*> facings_;
    std::vector<int64_t> lastUse_;
};

} // namespace art
