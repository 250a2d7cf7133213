/*
 * Forwards the emitter calls to one engine particle system, whose particle count alone decides
 * when the effect is finished.
 */
#include "art/Emitter2D.h"

namespace art
{

Emitter2D::Emitter2D(engine::RefPtr<engine::ParticleSystem> system, t2d::utils::InternedString name)
    : system_(std::move(system))
    , name_(name)
{
}

void Emitter2D::stop()
{
    system_->stopSystem();
}

void Emitter2D::start(uint32_t)
{
    system_->resetSystem();
}

bool Emitter2D::isFinished(float)
{
    return system_->getParticleCount() == 0;
}

} // namespace art
