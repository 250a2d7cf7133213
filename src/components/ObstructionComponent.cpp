/*
 * Describes, field by field, how an obstruction is read, written and compared. Most fields use the
 * stock helpers; the neighbour mask has its own reader and writer, and the older "l" feeds the
 * same mask through a second reader. Both readers answer NotTaken for a token kind they cannot use
 * and leave the mask alone then.
 */
#include "components/ObstructionComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace obstructionComponentFields
{

using C = ObstructionComponent;

// The neighbours' bits: the number's low 8 bits, a negative number's too.
Stored readNeighbours(const Field<C>&, C& c, const TokenValue& value)
{
    if (value.token != Token::Int && value.token != Token::Uint)
        return Stored::NotTaken;
    // The cast to 32 bits comes before the mask, so -1 becomes 0xFFFFFFFF and is kept as 255,
    // while 320 (0x140) is kept as 64. Bits 6 and 7 are kept too, although the six directions use
    // only bits 0 to 5.
    c.occupiedNeighbours = static_cast<uint8_t>(static_cast<uint32_t>(value.integer) & 0xFFu);
    return Stored::Taken;
}

void writeNeighbours(const Field<C>&, const C& c, state::JsonWriter& writer)
{
    writer.Uint(c.occupiedNeighbours);
}

// The older "l": true or 1 for all six neighbours, anything else for none.
Stored readAllNeighbours(const Field<C>&, C& c, const TokenValue& value)
{
    bool all = false;
    if (value.token == Token::Bool)
        all = value.flag;
    else if (value.token == Token::Int || value.token == Token::Uint)
        all = value.integer == 1;
    else
        return Stored::NotTaken;
    // Replaces the whole mask instead of adding to it: true gives 63, and 2 or -1 gives 0 just as
    // false does.
    c.occupiedNeighbours = all ? C::kAllNeighbours : 0;
    return Stored::Taken;
}

// The type must stay the first entry, since shortForm = 0 in the table below picks the field of a
// bare value by its position. "l" has no writer and no comparison; what it sets is saved and
// compared through "no".
constexpr Field<C> kFieldList[] = {
    // Read and written by the factory, which holds the types; no type is the empty text.
    { "it", tokens(Token::String), Written::Always, nullptr, nullptr,
        &fields::sameValue<&C::interpenetrationType>, {}, nullptr, "Unrecognised InterpenetrationType '{}'",
        nullptr },
    enumField<&C::morphTo>(
        "fe", Written::UnlessDefault, kMorphToNames, "MorphTo", "Unrecognised MorphTo '{}'"),
    enumField<&C::morphToAlternative>(
        "fee", Written::UnlessDefault, kMorphToNames, "MorphTo", "Unrecognised MorphTo '{}'"),
    { "no", tokens(Token::Int, Token::Uint), Written::UnlessDefault, &readNeighbours, &writeNeighbours,
        &fields::sameValue<&C::occupiedNeighbours>, {}, nullptr, nullptr, nullptr },
    enumField<&C::endsMovement>("em", Written::UnlessDefault, staticmodel::kTerrainEndsMovementNames,
        "TerrainEndsMovement", "Unrecognised EndsMovement '{}'"),
    flagField<&C::lt>("lt", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    flagField<&C::ro>("ro", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    { "l", tokens(Token::Bool, Token::Int, Token::Uint), Written::Dropped, &readAllNeighbours, nullptr,
        nullptr, {}, nullptr, nullptr, nullptr },
};

constexpr const char* kTokenHere = "Did not expect {} here";
// Shared by the mismatch and bare rules below, so that a Boolean or number is refused with the
// same message inside the object and in place of it.
constexpr uint32_t kScalars = tokens(Token::Bool, Token::Int, Token::Uint);

} // namespace obstructionComponentFields

// A bare name is the type.
constinit const FieldTable<ObstructionComponent> ObstructionComponent::kFields {
    .fields = fieldsOf<obstructionComponentFields::kFieldList>,
    .unknownKey = "Unrecognised string '{}'",
    .mismatch = TokenRules {}
                    .with(obstructionComponentFields::kScalars, Refusal::say(obstructionComponentFields::kTokenHere))
                    .with(tokens(Token::String), Refusal::sayWithText("Unrecognised string '{}'")),
    .shortForm = 0,
    .bare = TokenRules {}.with(obstructionComponentFields::kScalars, Refusal::say(obstructionComponentFields::kTokenHere)),
    .objectInValue = "Did not expect StartObject; already in object",
    .endBeforeValue = "Did not expect EndObject; not in object",
};

} // namespace components
