#include "components/MoveComponentFactory.h"

#include "components/ComponentValues.h"
#include "staticmodel/Mod.h"

#include <cmath>
#include <string_view>

namespace components
{

namespace
{

// The quotient can lie one float step from the quotient of its own written
// product (799.97 reads as 0x1.fffb16p+3, whose product, written and read
// again, gives 0x1.fffb18p+3), so a saved game would reload one step off.
// Moves to the value that its written form reads back as; the written form
// stays the same.
void settle(float& field, float groundScale)
{
    for (int step = 0; step < 4; ++step) {
        float again = 0.0f;
        if (!toFloat32(static_cast<double>(field * groundScale) / static_cast<double>(groundScale), again)
            || again == field)
            return;
        field = again;
    }
}

float MoveComponent::*maximum(const Field<MoveComponent>& field)
{
    return std::string_view(field.key) == "ms" ? &MoveComponent::maxSpeed : &MoveComponent::maxAcceleration;
}

} // namespace

MoveComponentFactory::MoveComponentFactory(const staticmodel::Mod& mod)
    : mod_(mod)
{
}

std::unique_ptr<MoveComponent> MoveComponentFactory::make() const
{
    return std::make_unique<MoveComponent>(mod_.getPhysicsGroundScale());
}

// "ms" and "ma": refused also when writing the value back in ground units would overflow.
Stored MoveComponentFactory::readField(
    const Field<MoveComponent>& field, MoveComponent& move, const TokenValue& value)
{
    const double number = value.token == Token::Double ? value.number : static_cast<double>(value.integer);
    const float groundScale = mod_.getPhysicsGroundScale();
    float& target = move.*maximum(field);
    if (!toFloat32(number / static_cast<double>(groundScale), target) || !std::isfinite(target * groundScale))
        return Stored::OutOfRange;
    settle(target, groundScale);
    return Stored::Taken;
}

void MoveComponentFactory::writeField(
    const Field<MoveComponent>& field, const MoveComponent& move, state::JsonWriter& writer) const
{
    writer.Double(move.*maximum(field) * mod_.getPhysicsGroundScale());
}

} // namespace components
