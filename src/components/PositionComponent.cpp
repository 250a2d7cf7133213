#include "components/PositionComponent.h"

namespace components
{

namespace positionComponentFields
{

using C = PositionComponent;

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

std::unique_ptr<Component> PositionComponent::clone() const
{
    return std::make_unique<PositionComponent>(*this);
}

bool PositionComponent::equals(const Component& other) const
{
    return kFields.equal(*this, static_cast<const PositionComponent&>(other));
}

void PositionComponent::setElements(const std::array<float, 3>& values)
{
    x = values[0];
    y = values[1];
    z = values[2];
}

} // namespace components
