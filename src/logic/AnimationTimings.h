// How long a unit's model animations last, which the attack actions wait for, and how
// many facings its standing frames show, which set its turn rate. The simulation's
// behaviours::FigureTimings answers from the figures of the units' blueprints, windowed
// or headless; the rules only see this narrow interface.
#pragma once

#include <cstdint>

namespace logic
{

class AnimationTimings
{
public:
    // Seconds of the entity's animation of that model action (its own model's, else the
    // longest of its attached children's), 0 without one; eventTime: when the shot or
    // blow lands within it.
    virtual float getAnimationDuration(uint32_t entity, int32_t action, float& eventTime) const = 0;
    // Frames of the standing animation of the entity's own model (one per facing
    // the model can show), as the catalogue counts them; 0 without a model or
    // without such an animation.
    virtual int getStandingFrameCount(uint32_t entity) const = 0;

protected:
    AnimationTimings() = default;
    AnimationTimings(const AnimationTimings&) = default;
    AnimationTimings& operator=(const AnimationTimings&) = default;
    ~AnimationTimings() = default;
};

} // namespace logic
