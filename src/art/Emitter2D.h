// An effect drawn by one of the engine's 2-D particle systems, read from a property
// list. It runs from its creation; stopped, it is finished once its last particle died.
#pragma once

#include "art/AbstractEmitter.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"

namespace art
{

class Emitter2D : public AbstractEmitter
{
public:
    Emitter2D(engine::RefPtr<engine::ParticleSystem> system, t2d::utils::InternedString name);

    void stop() override;
    void start(uint32_t entityId) override;
    t2d::utils::InternedString getName() const override { return name_; }
    // The step time is not needed: the system counts its own particles.
    bool isFinished(float stepTime) override;
    engine::Node* getNode() override { return system_.get(); }

    engine::ParticleSystem& getSystem() const { return *system_; }

private:
    engine::RefPtr<engine::ParticleSystem> system_;
    t2d::utils::InternedString name_;
};

} // namespace art
