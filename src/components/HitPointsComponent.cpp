#include "components/HitPointsComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace hitPointsComponentFields
{

using C = HitPointsComponent;

constexpr Field<C> kFieldList[] = {
    // Current and full hit points are written as counts: the rules may take
    // more than there is, and a negative count must read back as it was.
    int32Field<&C::current>("c", Written::Always, IntForm::Count),
    int32Field<&C::full>("f", Written::Always, IntForm::Count),
    int32Field<&C::held>("m", Written::UnlessDefault),
    flagField<&C::zoc>("zoc", Written::UnlessDefault, FlagForm::One, tokens(Token::Bool, Token::Uint)),
};

} // namespace hitPointsComponentFields

constinit const FieldTable<HitPointsComponent> HitPointsComponent::kFields {
    .fields = fieldsOf<hitPointsComponentFields::kFieldList>,
    .unknownKey = "HitPointsComponent unrecognised key {}",
    // A text where a number belongs is passed over; the key still awaits its value.
    .mismatch = TokenRules {}
                    .with(tokens(Token::String), Refusal::passOver())
                    .with(tokens(Token::Bool, Token::Int), Refusal::silent()),
};

} // namespace components
