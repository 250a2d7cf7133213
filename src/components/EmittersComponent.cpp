#include "components/EmittersComponent.h"

#include "staticmodel/EnumNames.h"

#include <array>
#include <cmath>

namespace components
{

namespace
{
constexpr std::array<const char*, 6> kNames
    = { "Constant", "Moving", "Destruction", "Hit", "HitSoft", "HitArmoured" };
constexpr float kTolerance = 1.1920929e-7f;
} // namespace

std::string emitterActivationName(EmitterActivation activation)
{
    return staticmodel::enumValueName(kNames, static_cast<long long>(activation), "EmitterActivation");
}

bool findEmitterActivation(std::string_view name, EmitterActivation& out)
{
    return staticmodel::findEnumValue(kNames, name, out);
}

std::unique_ptr<Component> EmittersComponent::clone() const
{
    return std::make_unique<EmittersComponent>(*this);
}

bool EmittersComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const EmittersComponent&>(other);
    if (emitters.size() != o.emitters.size())
        return false;
    for (size_t i = 0; i < emitters.size(); ++i) {
        const Emitter& a = emitters[i];
        const Emitter& b = o.emitters[i];
        if (a.file != b.file || (a.offset - b.offset).length() > kTolerance
            || std::fabs(a.scale - b.scale) > kTolerance || a.activation != b.activation)
            return false;
    }
    return true;
}

} // namespace components
