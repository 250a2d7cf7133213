// What the emitter system asks of one effect on the map, whatever draws it: an engine
// 2-D particle system, a 3-D one, or a trail of fading sprites. The particle-system
// manager makes, pools and owns every emitter; callers borrow them by effect name.
#pragma once

#include "t2d/utils/InternedString.h"

#include <cstdint>

namespace engine
{
class Node;
}

namespace art
{

class AbstractEmitter
{
public:
    virtual ~AbstractEmitter() = default;

    // Stops emitting; particles already out live on.
    virtual void stop() = 0;
    // Runs again for that entity, when the emitter is taken from a free pool.
    virtual void start(uint32_t entityId) = 0;
    // The effect name the emitter was made from: the key of the pools.
    virtual t2d::utils::InternedString getName() const = 0;
    // A stopped emitter with nothing left on screen, ready for reuse.
    virtual bool isFinished(float stepTime) = 0;
    // The node shown on the unit layer; null for a sprite trail.
    virtual engine::Node* getNode() = 0;

protected:
    AbstractEmitter() = default;
    AbstractEmitter(const AbstractEmitter&) = default;
    AbstractEmitter& operator=(const AbstractEmitter&) = default;
};

} // namespace art
