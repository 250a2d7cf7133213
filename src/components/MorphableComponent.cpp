#include "components/MorphableComponent.h"

#include "staticmodel/EnumNames.h"

#include <array>

namespace components
{

namespace
{
constexpr std::array<const char*, 6> kTypeNames
    = { "Mount", "Dismount", "Formation", "MergeUnmerge", "Move", "Scripting" };
constexpr std::array<const char*, 3> kLockNames = { "Never", "OnTurnEnd", "Locked" };

} // namespace

std::string morphTypeName(MorphType type)
{
    return staticmodel::enumValueName(kTypeNames, static_cast<long long>(type), "MorphType");
}

std::string morphLockName(MorphLock lock)
{
    return staticmodel::enumValueName(kLockNames, static_cast<long long>(lock), "MorphLock");
}

bool findMorphType(std::string_view name, MorphType& out)
{
    return staticmodel::findEnumValue(kTypeNames, name, out);
}

bool findMorphLock(std::string_view name, MorphLock& out)
{
    return staticmodel::findEnumValue(kLockNames, name, out);
}

std::unique_ptr<Component> MorphableComponent::clone() const
{
    return std::make_unique<MorphableComponent>(*this);
}

bool MorphableComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const MorphableComponent&>(other);
    return morphType == o.morphType && blueprint == o.blueprint && ps == o.ps
        && morphTypesDone == o.morphTypesDone && dv == o.dv && morphLock == o.morphLock;
}

bool MorphableComponent::hasMorphedThisTurn() const
{
    for (MorphType done : morphTypesDone)
        if (done != MorphType::MergeUnmerge && done != MorphType::Scripting)
            return true;
    return false;
}

} // namespace components
