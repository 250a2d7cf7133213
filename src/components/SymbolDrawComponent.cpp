#include "components/SymbolDrawComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace symbolDrawComponentFields
{

using C = SymbolDrawComponent;

constexpr Field<C> kFieldList[] = {
    textField<&C::symbol>("s", Written::Always),
};

// A component the symbol-draw system has still to redraw differs from one it has drawn.
constexpr Comparison<C> kAlsoCompared[] = { &fields::sameValue<&C::changed> };

} // namespace symbolDrawComponentFields

// A flag is dropped wherever it comes, also in place of the symbol.
constinit const FieldTable<SymbolDrawComponent> SymbolDrawComponent::kFields {
    .fields = fieldsOf<symbolDrawComponentFields::kFieldList>,
    .unknownKey = "SymbolDrawComponent: Unrecognised key '{}'",
    .mismatch = TokenRules {}.with(tokens(Token::Bool), Refusal::ignore()),
    .alsoCompared = symbolDrawComponentFields::kAlsoCompared,
    .withoutKey = TokenRules {}.with(tokens(Token::Bool), Refusal::passOver()),
};

} // namespace components
