/*
 * Passes start and stop to a driver and decides from its live particle count when a stopped effect
 * is finished. The stop timer carries the state between calls: negative while running, otherwise
 * the step time passed without a live particle. It advances only inside isFinished, so a stopped
 * emitter must be polled to finish.
 */
#include "art/Emitter3D.h"

namespace art
{

namespace
{

class EngineDriver : public Emitter3D::Driver
{
public:
    explicit EngineDriver(engine::RefPtr<engine::ParticleSystem3D> system)
        : system_(std::move(system))
    {
    }
    void start() override { system_->startParticleSystem(); }
    void stop() override { system_->stopParticleSystem(); }
    int aliveParticleCount() const override { return system_->getAliveParticleCount(); }
    engine::Node* node() override { return system_.get(); }

private:
    engine::RefPtr<engine::ParticleSystem3D> system_;
};

} // namespace

std::unique_ptr<Emitter3D::Driver> Emitter3D::engineDriver(engine::RefPtr<engine::ParticleSystem3D> system)
{
    return std::make_unique<EngineDriver>(std::move(system));
}

Emitter3D::Emitter3D(std::unique_ptr<Driver> driver, t2d::utils::InternedString name)
    : driver_(std::move(driver))
    , name_(name)
{
    driver_->start();
}

void Emitter3D::stop()
{
    driver_->stop();
    stopTimer_ = 0.0f;
}

void Emitter3D::start(uint32_t)
{
    driver_->start();
    stopTimer_ = -1.0f;
}

bool Emitter3D::isFinished(float stepTime)
{
    if (stopTimer_ < -0.01f)
        return false;
    if (driver_->aliveParticleCount() > 0) {
        stopTimer_ = 0.0f;
        return false;
    }
    // With the quiet time at 50, steps of 20 finish on the third empty call (20, 40, 60); a live
    // particle in between starts the count again.
    stopTimer_ += stepTime;
    if (stopTimer_ >= kQuietTime) {
        // Back to the running value, so true is given once per stop; later calls give false until
        // stop is called again.
        stopTimer_ = -1.0f;
        return true;
    }
    return false;
}

} // namespace art
