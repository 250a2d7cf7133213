/*
 * Ties a facing to its JSON form, an array of two floats, with x listed before y in the field
 * table.
 */
#include "components/FacingComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace facingComponentFields
{

using C = FacingComponent;

constexpr Field<C> kFieldList[] = {
    floatField<&C::x>("x", Written::Always),
    floatField<&C::y>("y", Written::Always),
};

} // namespace facingComponentFields

constinit const FieldTable<FacingComponent> FacingComponent::kFields {
    .fields = fieldsOf<facingComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
    .form = ValueForm::Array,
};

// Takes the values in the order elements() returns them, so a round trip restores the same facing.
void FacingComponent::setElements(const std::array<float, 2>& values)
{
    x = values[0];
    y = values[1];
}

} // namespace components
