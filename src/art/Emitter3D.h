// An effect drawn by a 3-D particle system. The engine loads no 3-D particle scripts, so
// the particle-system manager never makes one over the engine today; the emitter keeps
// the rule that a stopped 3-D effect is finished only after its particles have stayed
// gone for a while, behind a small driver that the tests replace with a probe.
#pragma once

#include "art/AbstractEmitter.h"
#include "engine/ParticleSystem3D.h"
#include "engine/Ref.h"

#include <memory>

namespace art
{

class Emitter3D : public AbstractEmitter
{
public:
    // What the emitter drives.
    class Driver
    {
    public:
        virtual ~Driver() = default;
        virtual void start() = 0;
        virtual void stop() = 0;
        virtual int aliveParticleCount() const = 0;
        virtual engine::Node* node() = 0;
    };
    // The engine's system behind the driver interface.
    static std::unique_ptr<Driver> engineDriver(engine::RefPtr<engine::ParticleSystem3D> system);

    // Step time that must pass without a live particle before a stopped emitter is finished.
    static constexpr float kQuietTime = 50.0f;

    // Starts the driver.
    Emitter3D(std::unique_ptr<Driver> driver, t2d::utils::InternedString name);

    void stop() override;
    void start(uint32_t entityId) override;
    t2d::utils::InternedString getName() const override { return name_; }
    // While stopped: a live particle starts the quiet time again; enough quiet time ends it.
    bool isFinished(float stepTime) override;
    engine::Node* getNode() override { return driver_->node(); }

private:
    std::unique_ptr<Driver> driver_;
    t2d::utils::InternedString name_;
    // Below zero while running; the quiet step time so far once stopped.
    float stopTimer_ = -1.0f;
};

} // namespace art
