// The 48 kinds of component an entity can have, in their fixed order, with the
// names used as keys in entity JSON and in messages, and the 64-bit masks that
// the entity store keeps per entity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace components
{

// The order is part of the saved-game format and of the state hash: never reorder.
enum class ComponentType : uint32_t {
    Position,
    Facing,
    ModelDraw,
    Move,
    Side,
    Allegiance,
    BehaviourTree,
    Mobility,
    Obstruction,
    TurnCounter,
    RangedWeapon,
    CloseWeapon,
    HitPoints,
    Projectile,
    SightBlock,
    ScriptUI,
    Camera,
    Objective,
    VictoryPoints,
    Selectable,
    ControlPoint,
    Vision,
    TankDefence,
    Quality,
    StaticDraw,
    Cover,
    ChildLinks,
    ParentLink,
    Morphable,
    Bridge,
    Emitters,
    Sound,
    Remnant,
    NapoleonicDefence,
    SpaceDefence,
    Buff,
    AI,
    CoreForce,
    ActionPoints,
    MoralePoints,
    ScenarioPoints,
    Deployment,
    Inventory,
    AncientDefence,
    AirSupport,
    SymbolDraw,
    ElectronicWarfare,
    Plan,
    COUNT
};

constexpr size_t kComponentTypeCount = static_cast<size_t>(ComponentType::COUNT);
static_assert(kComponentTypeCount <= 64, "an entity's component set is a 64-bit mask");

constexpr size_t typeIndex(ComponentType type)
{
    return static_cast<size_t>(type);
}

// The name of the type: "COUNT" for the value 48, "[Unknown ComponentType]" above it.
std::string componentTypeName(ComponentType type);
// The type of an exact, case-sensitive name; false for "COUNT" and any other text.
bool findComponentType(std::string_view name, ComponentType& out);

// The mask bit of one type, and of several: componentMask(ComponentType::Position, ComponentType::Move).
constexpr uint64_t componentMask(ComponentType type)
{
    return uint64_t { 1 } << static_cast<uint32_t>(type);
}
template <class... Types> constexpr uint64_t componentMask(ComponentType first, Types... rest)
{
    return (componentMask(first) | ... | componentMask(rest));
}

} // namespace components
