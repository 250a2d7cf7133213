#include "components/ComponentType.h"

#include "staticmodel/EnumNames.h"

#include <array>

namespace components
{

namespace
{

constexpr std::array<const char*, kComponentTypeCount> kNames = { "Position", "Facing", "ModelDraw", "Move",
    "Side", "Allegiance", "BehaviourTree", "Mobility", "Obstruction", "TurnCounter", "RangedWeapon",
    "CloseWeapon", "HitPoints", "Projectile", "SightBlock", "ScriptUI", "Camera", "Objective",
    "VictoryPoints", "Selectable", "ControlPoint", "Vision", "TankDefence", "Quality", "StaticDraw", "Cover",
    "ChildLinks", "ParentLink", "Morphable", "Bridge", "Emitters", "Sound", "Remnant", "NapoleonicDefence",
    "SpaceDefence", "Buff", "AI", "CoreForce", "ActionPoints", "MoralePoints", "ScenarioPoints", "Deployment",
    "Inventory", "AncientDefence", "AirSupport", "SymbolDraw", "ElectronicWarfare", "Plan" };

} // namespace

std::string componentTypeName(ComponentType type)
{
    return staticmodel::enumValueName(kNames, static_cast<long long>(type), "ComponentType");
}

bool findComponentType(std::string_view name, ComponentType& out)
{
    int index = staticmodel::findEnumName(kNames, name);
    if (index < 0)
        return false;
    out = static_cast<ComponentType>(index);
    return true;
}

} // namespace components
