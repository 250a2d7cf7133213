#include "components/SoundComponent.h"

#include <cmath>

namespace components
{

std::unique_ptr<Component> SoundComponent::clone() const
{
    return std::make_unique<SoundComponent>(*this);
}

bool SoundComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const SoundComponent&>(other);
    return moveSounds == o.moveSounds && lturnSounds == o.lturnSounds
        && destructionSounds == o.destructionSounds && tHitSounds == o.tHitSounds && vm == o.vm && mt == o.mt
        && std::fabs(moveSoundEndDelay - o.moveSoundEndDelay) <= 1.1920929e-7f;
}

} // namespace components
