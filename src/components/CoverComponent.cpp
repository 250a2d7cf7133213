#include "components/CoverComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace coverComponentFields
{

using C = CoverComponent;

constexpr Field<C> kFieldList[] = {
    numberedEnumField<&C::s>(
        "s", Written::Always, staticmodel::kTerrainCoverNames, "Invalid value in CoverComponent: '{}'"),
    numberedEnumField<&C::h>(
        "h", Written::Always, staticmodel::kTerrainCoverNames, "Invalid value in CoverComponent: '{}'"),
    flagField<&C::ch>("ch", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool, Token::Uint)),
};

} // namespace coverComponentFields

// The reader passes over what it does not know instead of refusing it: a flag
// or text for a key that does not take it (the key goes on waiting), a number
// or flag where a key belongs, and an unknown key, after which a text is read
// as the next key.
constinit const FieldTable<CoverComponent> CoverComponent::kFields {
    .fields = fieldsOf<coverComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {}.with(tokens(Token::Bool, Token::String), Refusal::passOver()),
    .withoutKey
    = TokenRules {}.with(tokens(Token::Bool, Token::Int, Token::Uint, Token::Double), Refusal::passOver()),
    .dropsUnknownKeys = true,
};

} // namespace components
