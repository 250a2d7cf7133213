/*
 * Describes the parent link as one unsigned number that stands alone, without an object around it.
 */
#include "components/ParentLinkComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace parentLinkComponentFields
{

using C = ParentLinkComponent;

constexpr Field<C> kFieldList[] = {
    uint32Field<&C::parent>("parent", Written::Always),
};

} // namespace parentLinkComponentFields

// shortForm = 0 points at the only field, the parent, and Bare makes its number the whole value.
constinit const FieldTable<ParentLinkComponent> ParentLinkComponent::kFields {
    .fields = fieldsOf<parentLinkComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
    .shortForm = 0,
    .form = ValueForm::Bare,
};

} // namespace components
