/*
 * Defines how a side, its nation and the counting flags are read, written and compared, as a
 * constant table instead of parser code. An entry gives the key, the tokens it accepts, when it is
 * written and the functions that handle it. kFields joins these entries with the replies to a
 * number or flag that fits nowhere.
 */
#include "components/AllegianceComponent.h"

#include "components/FieldKinds.h"
#include "components/SideComponent.h"
#include "staticmodel/SideSpec.h"

namespace components
{

namespace allegianceComponentFields
{

using C = AllegianceComponent;

// A side's number, or "none" for a neutral entity.
Stored readSide(const Field<C>&, C& c, const TokenValue& value)
{
    if (value.token == Token::Uint) {
        c.side = static_cast<uint32_t>(value.integer);
        return Stored::Taken;
    }
    if (value.token != Token::String)
        return Stored::NotTaken;
    // The match is exact, so "None" is Invalid: the right kind of token with wrong content. A
    // token of another kind is NotTaken instead.
    if (value.text != "none")
        return Stored::Invalid;
    c.side = kNoSide;
    return Stored::Taken;
}

// Guards writeNation, which follows the pointer without a test; a null nation leaves "n" out.
bool hasNation(const C& c)
{
    return c.nation != nullptr;
}

void writeNation(const Field<C>&, const C& c, state::JsonWriter& writer)
{
    // The factory's readField finds the nation by display name, so this must be the text written.
    writeString(writer, c.nation->getDisplayName());
}

// The side has to stay first: shortForm picks it by index 0, so that a bare 3 reads like {"s": 3}.
constexpr Field<C> kFieldList[] = {
    { "s", tokens(Token::Uint, Token::String), Written::Always, &readSide, &fields::writeUint32<&C::side>,
        &fields::sameValue<&C::side>, {}, nullptr, "Invalid value in AllegianceComponent: {}", nullptr },
    // Read by the factory, which holds the sides.
    { "n", tokens(Token::String), Written::WhenSet, nullptr, &writeNation, &fields::sameValue<&C::nation>, {},
        nullptr, nullptr, &hasNation },
    flagField<&C::uncounted>("i", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool, Token::Uint)),
    flagField<&C::inInitialCount>(
        "iic", Written::UnlessDefault, FlagForm::One, tokens(Token::Bool, Token::Uint)),
    droppedField<C>("c", tokens(Token::Bool, Token::Uint)),
};

// Used for both mismatch and withoutKey, so the message is the same whether or not a key is
// pending.
constexpr const char* kUintHere = "Did not expect Uint here";
constexpr const char* kBoolHere = "Did not expect Bool here";

} // namespace allegianceComponentFields

// An unknown key is passed over without a word, and the next token is again
// taken where a key belongs.
constinit const FieldTable<AllegianceComponent> AllegianceComponent::kFields {
    .fields = fieldsOf<allegianceComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {}
                    .with(tokens(Token::Uint), Refusal::say(allegianceComponentFields::kUintHere))
                    .with(tokens(Token::Bool), Refusal::say(allegianceComponentFields::kBoolHere)),
    .shortForm = 0,
    .withoutKey = TokenRules {}
                      .with(tokens(Token::Uint), Refusal::say(allegianceComponentFields::kUintHere))
                      .with(tokens(Token::Bool), Refusal::say(allegianceComponentFields::kBoolHere)),
    .dropsUnknownKeys = true,
};

} // namespace components
