#include "components/CameraComponent.h"

#include "components/FieldKinds.h"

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

} // namespace components
