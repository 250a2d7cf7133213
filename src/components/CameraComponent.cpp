#include "components/CameraComponent.h"

#include "components/FieldTable.h"

namespace components
{

namespace cameraComponentFields
{

using C = CameraComponent;

constexpr Field<C> kFieldList[] = {
    floatField<&C::value>("value", Written::Always),
};

} // namespace cameraComponentFields

constinit const FieldTable<CameraComponent> CameraComponent::kFields {
    .fields = fieldsOf<cameraComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
    .shortForm = 0,
    .shortFormName = "Camera",
    .form = ValueForm::Bare,
};

std::unique_ptr<Component> CameraComponent::clone() const
{
    return std::make_unique<CameraComponent>(*this);
}

bool CameraComponent::equals(const Component& other) const
{
    return kFields.equal(*this, static_cast<const CameraComponent&>(other));
}

} // namespace components
