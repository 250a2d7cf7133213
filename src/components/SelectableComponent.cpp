#include "components/SelectableComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace selectableComponentFields
{

using C = SelectableComponent;

// An empty help name is written as none, so it is read as none.
constexpr Field<C> kFieldList[] = {
    textField<&C::name>("name", Written::Always),
    nameField<&C::help>("help"),
};

} // namespace selectableComponentFields

// An unknown key is refused without a message of its own.
constinit const FieldTable<SelectableComponent> SelectableComponent::kFields {
    .fields = fieldsOf<selectableComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = {},
};

} // namespace components
