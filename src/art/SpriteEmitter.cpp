/*
 * Turns the movement of a point into evenly spaced sprite particles. An update adds the distance
 * moved to a running total, then walks from the last drop towards the new point, spawning through
 * the particle manager until less than one spacing is left. That remainder carries over to later
 * updates. A start resets the path, so the same emitter can serve another entity.
 */
#include "art/SpriteEmitter.h"

#include "art/SpriteParticleManager.h"

#include <cmath>

namespace art
{

namespace
{

// The largest float: no point recorded yet.
constexpr float kNoPoint = 3.4028235e38f;
constexpr float kStandingStill = 1.1920929e-07f;
// A jump in one step (a unit placed elsewhere) drops no more particles than this; the
// trail goes on from where the jump ends.
constexpr int kMaxParticlesPerUpdate = 256;

} // namespace

SpriteEmitter::SpriteEmitter(SpriteParticleManager& particles, state::EntityManager& entities,
    t2d::utils::InternedString name, uint32_t entityId)
    : particles_(particles)
    , entities_(entities)
    , entityId_(entityId)
    , name_(name)
    , parameters_(particles.getParticles(name))
    , lastPosition_(kNoPoint, 0.0f, 0.0f)
{
    (void)entities_;
}

void SpriteEmitter::start(uint32_t entityId)
{
    entityId_ = entityId;
    // The marker makes the next update record its point first, so a restarted emitter draws no
    // trail from its old place to the new one.
    lastPosition_ = engine::Vec3(kNoPoint, 0.0f, 0.0f);
    travelled_ = 0.0f;
    nextEmission_ = 0.0f;
    active_ = true;
}

void SpriteEmitter::update(const engine::Vec3& point, const engine::Vec2& direction)
{
    if (lastPosition_.x == kNoPoint) {
        lastPosition_ = point;
        lastEmission_ = point;
        return;
    }
    if (!parameters_)
        return;
    const engine::Vec3 moved = point - lastPosition_;
    const float d = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
    lastPosition_ = point;
    if (d <= kStandingStill) {
        active_ = false;
        return;
    }
    travelled_ += d;
    engine::Vec3 towards = point - lastEmission_;
    const float length = std::sqrt(towards.x * towards.x + towards.y * towards.y + towards.z * towards.z);
    if (length > 0.0f)
        towards = towards * (1.0f / length);
    const float step = parameters_->emitDistance;
    int spawned = 0;
    // With a step of 0.08 and 0.2 travelled since the start, particles drop at 0.08 and 0.16; the
    // last 0.04 waits.
    while (nextEmission_ <= travelled_ - step) {
        if (spawned == kMaxParticlesPerUpdate) {
            // Writes off the rest of the jump, which would otherwise spill into the following
            // updates.
            nextEmission_ = travelled_;
            lastEmission_ = point;
            break;
        }
        lastEmission_ = lastEmission_ + towards * step;
        particles_.spawnParticle(lastEmission_, direction, parameters_);
        nextEmission_ += step;
        ++spawned;
    }
}

} // namespace art
