/*
 * Describes a position as a JSON array of three numbers, and sets all three coordinates from an
 * array at once.
 */
#include "components/PositionComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace positionComponentFields
{

using C = PositionComponent;

// The order here is the order of the array: [1, 2, 3] gives x = 1, y = 2, z = 3, so moving an
// entry would change what saved positions mean.
constexpr Field<C> kFieldList[] = {
    floatField<&C::x>("x", Written::Always),
    floatField<&C::y>("y", Written::Always),
    floatField<&C::z>("z", Written::Always),
};

} // namespace positionComponentFields

constinit const FieldTable<PositionComponent> PositionComponent::kFields {
    .fields = fieldsOf<positionComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
    .form = ValueForm::Array,
};

void PositionComponent::setElements(const std::array<float, 3>& values)
{
    x = values[0];
    y = values[1];
    z = values[2];
}

} // namespace components
