// The particle emitters of an entity (smoke, fire, dust), each with its effect
// file, offset, scale and the moment the emitter system runs it.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"
#include "t2d/utils/Geometry.h"
#include "t2d/utils/InternedString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace components
{

enum class EmitterActivation : uint32_t { Constant, Moving, Destruction, Hit, HitSoft, HitArmoured, COUNT };

// "COUNT" just past the table, "[Unknown EmitterActivation]" beyond.
std::string emitterActivationName(EmitterActivation activation);

struct Emitter {
    // The particle effect; required.
    t2d::utils::InternedString file;
    // Relative to the entity.
    t2d::utils::Vec3 offset;
    float scale = 1.0f;
    EmitterActivation activation = EmitterActivation::Constant;

    // pos, act, s, f: what an entry saves; offset and scale compare within
    // 1.1920929e-7, and an entry without a file is refused at its end.
    static const FieldTable<Emitter> kFields;
};

class EmittersComponent : public TableComponent<EmittersComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Emitters;

    // equals: emitter by emitter (kFields): file, offset and scale within 1.1920929e-7,
    // activation.
    // The list of entries, read and written bare.
    static const FieldTable<EmittersComponent> kFields;

    std::vector<Emitter> emitters;
};

} // namespace components
