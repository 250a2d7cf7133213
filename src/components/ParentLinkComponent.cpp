#include "components/ParentLinkComponent.h"

#include "components/FieldTable.h"

namespace components
{

namespace parentLinkComponentFields
{

using C = ParentLinkComponent;

constexpr Field<C> kFieldList[] = {
    uint32Field<&C::parent>("parent", Written::Always),
};

} // namespace parentLinkComponentFields

constinit const FieldTable<ParentLinkComponent> ParentLinkComponent::kFields {
    .fields = fieldsOf<parentLinkComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
    .shortForm = 0,
    .form = ValueForm::Bare,
};

std::unique_ptr<Component> ParentLinkComponent::clone() const
{
    return std::make_unique<ParentLinkComponent>(*this);
}

bool ParentLinkComponent::equals(const Component& other) const
{
    return kFields.equal(*this, static_cast<const ParentLinkComponent&>(other));
}

} // namespace components
