#include "components/SoundComponent.h"

#include "components/FieldKinds.h"

#include <cmath>

namespace components
{

namespace soundComponentFields
{

using C = SoundComponent;

constexpr float kDelayStep = 1.1920929e-7f;

constexpr const char* kNamesOnly = "Expected an array of sound names";

// A delay within one rounding step of 0 is no delay: it is not written.
bool delaySet(const C& c)
{
    return std::fabs(c.moveSoundEndDelay) > kDelayStep;
}

bool nearDelay(const C& a, const C& b)
{
    return std::fabs(a.moveSoundEndDelay - b.moveSoundEndDelay) <= kDelayStep;
}

constexpr Field<C> delayField()
{
    Field<C> field = floatField<&C::moveSoundEndDelay>("msed", Written::WhenSet, tokens(Token::Double));
    field.isSet = &delaySet;
    field.outOfRange = "Move sound end delay {} is out of range";
    field.alike = &nearDelay;
    return field;
}

// The flags are written so that a Sound differing from its blueprint's only
// in a flag keeps it in a saved game.
constexpr Field<C> kFieldList[] = {
    nameListField<&C::moveSounds>("move", kNamesOnly),
    nameListField<&C::lturnSounds>("lturn", kNamesOnly),
    nameListField<&C::destructionSounds>("dest", kNamesOnly),
    nameListField<&C::tHitSounds>("t-hit", kNamesOnly),
    flagField<&C::vm>("vm", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    flagField<&C::mt>("mt", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    delayField(),
};

} // namespace soundComponentFields

// Two arrays of one key both append.
constinit const FieldTable<SoundComponent> SoundComponent::kFields {
    .fields = fieldsOf<soundComponentFields::kFieldList>,
    .unknownKey = "Invalid value '{}'",
    .mismatch = TokenRules {}
                    .with(tokens(Token::Bool), Refusal::say("Did not expect {} here"))
                    .with(tokens(Token::Double), Refusal::silent()),
    .arrayRefused = "Did not expect StartArray here",
};

} // namespace components
