#include "components/StaticDrawComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace staticDrawComponentFields
{

using C = StaticDrawComponent;

// An image named by the empty text is still an image, written as "".
constexpr Field<C> kFieldList[] = {
    heldNameField<&C::bottomImage>("b"),
    heldNameField<&C::middleImage>("m"),
    heldNameField<&C::topImage>("t"),
    flagField<&C::hidden>("h", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
};

} // namespace staticDrawComponentFields

// A flag or text that a key does not take, or a flag where a key belongs, is
// refused without a message of its own; an unknown key takes a text value
// only, which is passed over.
constinit const FieldTable<StaticDrawComponent> StaticDrawComponent::kFields {
    .fields = fieldsOf<staticDrawComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {}.with(tokens(Token::Bool, Token::String), Refusal::silent()),
    .withoutKey = TokenRules {}.with(tokens(Token::Bool), Refusal::silent()),
    .unknownKeyValue = tokens(Token::String),
};

} // namespace components
