// A trail of fading sprites dropped at fixed distances along the path of a moving unit
// (exhaust smoke, dust). Its owner updates it every step with the unit's point; a unit
// that stands still for one step finishes it. The particles live on the particle layer
// under the sprite-particle manager, so the emitter has no node of its own.
#pragma once

#include "art/AbstractEmitter.h"
#include "engine/Math.h"

namespace state
{
class EntityManager;
}

namespace art
{

class SpriteParticleManager;
struct SpriteEmitterParticles;

class SpriteEmitter : public AbstractEmitter
{
public:
    // Looks its parameters up by name; without them it emits nothing.
    SpriteEmitter(SpriteParticleManager& particles, state::EntityManager& entities,
        t2d::utils::InternedString name, uint32_t entityId);

    void stop() override { active_ = false; }
    void start(uint32_t entityId) override;
    t2d::utils::InternedString getName() const override { return name_; }
    bool isFinished(float) override { return !active_; }
    engine::Node* getNode() override { return nullptr; }

    // The unit's point (hex-grid units) and its 2-D direction. The first call after a
    // start only records the point.
    void update(const engine::Vec3& point, const engine::Vec2& direction);

    uint32_t getEntityId() const { return entityId_; }
    const SpriteEmitterParticles* getParameters() const { return parameters_; }
    float getTravelled() const { return travelled_; }
    float getNextEmission() const { return nextEmission_; }

private:
    SpriteParticleManager& particles_;
    state::EntityManager& entities_;
    uint32_t entityId_;
    t2d::utils::InternedString name_;
    const SpriteEmitterParticles* parameters_;
    engine::Vec3 lastPosition_;
    bool active_ = true;
    float travelled_ = 0.0f;
    float nextEmission_ = 0.0f;
    engine::Vec3 lastEmission_;
};

} // namespace art
