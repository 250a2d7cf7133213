#include "components/SightBlockComponent.h"

#include "components/FieldTable.h"

namespace components
{

namespace sightBlockComponentFields
{

using C = SightBlockComponent;

// A number above the i32 range is refused, so what is written always reads back.
constexpr Field<C> kFieldList[] = {
    int32Field<&C::value>("value", Written::Always, IntForm::Bits, tokens(Token::Uint)),
};

} // namespace sightBlockComponentFields

constinit const FieldTable<SightBlockComponent> SightBlockComponent::kFields {
    .fields = fieldsOf<sightBlockComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
    .shortForm = 0,
    .shortFormName = "SightBlock",
    .form = ValueForm::Bare,
};

std::unique_ptr<Component> SightBlockComponent::clone() const
{
    return std::make_unique<SightBlockComponent>(*this);
}

bool SightBlockComponent::equals(const Component& other) const
{
    return kFields.equal(*this, static_cast<const SightBlockComponent&>(other));
}

} // namespace components
