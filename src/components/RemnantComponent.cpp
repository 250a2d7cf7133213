/*
 * Builds the constant table that tells how a remnant's timer, permanent flag and side are read,
 * written and compared. The timer's descriptor starts from the general float field and gets its
 * own range message and comparison; the other two are used as the helpers make them. The Bool and
 * Double refusals share their texts between the mismatch and keyless rules.
 */
#include "components/RemnantComponent.h"

#include "components/FieldKinds.h"

#include <cmath>

namespace components
{

namespace remnantComponentFields
{

using C = RemnantComponent;

// A timer that counts down by float steps is the same within one rounding step.
bool nearTimer(const C& a, const C& b)
{
    // The tolerance is absolute: 1.0 and the next float above it match, but above 2.0 neighbouring
    // floats lie about 2.4e-7 apart, so only equal timers do. A NaN timer matches nothing.
    return std::fabs(a.timer - b.timer) <= 1.1920929e-7f;
}

constexpr Field<C> timerField()
{
    Field<C> field = floatField<&C::timer>("c", Written::Always, tokens(Token::Double));
    field.outOfRange = "Timer {} is out of range";
    field.alike = &nearTimer;
    return field;
}

// The timer must stay first, since shortForm picks its field by position 0.
constexpr Field<C> kFieldList[] = {
    timerField(),
    flagField<&C::permanent>("s", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    int32Field<&C::side>("sd", Written::UnlessDefault),
};

constexpr const char* kBoolHere = "Unrecognised itemKey on receiving Bool";
constexpr const char* kDoubleHere = "Unrecognised itemKey on receiving Double";

} // namespace remnantComponentFields

// A bare fraction number is the timer. An unknown key's plain value is passed over.
constinit const FieldTable<RemnantComponent> RemnantComponent::kFields {
    .fields = fieldsOf<remnantComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {}
                    .with(tokens(Token::Bool), Refusal::say(remnantComponentFields::kBoolHere))
                    .with(tokens(Token::Double), Refusal::say(remnantComponentFields::kDoubleHere))
                    .with(tokens(Token::String), Refusal::say("itemKey was not none on receiving String")),
    .shortForm = 0,
    .withoutKey = TokenRules {}
                      .with(tokens(Token::Bool), Refusal::say(remnantComponentFields::kBoolHere))
                      .with(tokens(Token::Double), Refusal::say(remnantComponentFields::kDoubleHere)),
    .unknownKeyValue = tokens(Token::Bool, Token::Int, Token::Uint, Token::Double, Token::String),
};

} // namespace components
