#include "components/PlanComponent.h"

#include "components/EntryListField.h"

namespace components
{

namespace planComponentFields
{

// A key of the plan where it does not belong is refused by name.
template <class T> Stored misplaced(const Field<T>&, T&, const TokenValue&)
{
    return Stored::Invalid;
}

template <class T> constexpr Field<T> misplacedKey(const char* key, const char* message)
{
    return { key,
        tokens(Token::Null, Token::Bool, Token::Int, Token::Uint, Token::Int64, Token::Uint64, Token::Double,
            Token::String),
        Written::Dropped, &misplaced<T>, nullptr, nullptr, {}, nullptr, message, nullptr };
}

constexpr Field<PlanEntry> kEntryFields[] = {
    int32Field<&PlanEntry::turn>("t", Written::Always),
    int32Field<&PlanEntry::hex>("h", Written::Always),
    misplacedKey<PlanEntry>("a", "Key 'a' inside a plan entry"),
    misplacedKey<PlanEntry>("p", "Key 'p' inside a plan entry"),
};

using C = PlanComponent;

// The lead is written too: a plan that differs only in it must not be left
// out of a saved game as equal to its blueprint's.
constexpr Field<C> kFieldList[] = {
    int32Field<&C::lead>("a", Written::Always, IntForm::Signed, tokens(Token::Uint)),
    entryListField<&C::entries>("p", Written::Always),
    // Only an entry of "p" has a turn and a hex.
    misplacedKey<C>("t", "Key 't' outside a plan entry"),
    misplacedKey<C>("h", "Key 'h' outside a plan entry"),
};

constexpr const char* kStringHere = "Did not expect String here";
constexpr const char* kUnknownKey = "Unrecognised String '{}'";

} // namespace planComponentFields

constinit const FieldTable<PlanEntry> PlanEntry::kFields {
    .fields = fieldsOf<planComponentFields::kEntryFields>,
    .unknownKey = planComponentFields::kUnknownKey,
    .mismatch = TokenRules {}.with(tokens(Token::String), Refusal::say(planComponentFields::kStringHere)),
};

constinit const FieldTable<PlanComponent> PlanComponent::kFields {
    .fields = fieldsOf<planComponentFields::kFieldList>,
    .unknownKey = planComponentFields::kUnknownKey,
    .mismatch = TokenRules {}.with(
        tokens(Token::Int, Token::Uint, Token::String), Refusal::say("Did not expect {} here")),
    // An array is taken only after "p".
    .arrayRefused = "Array not after plan key",
    .arrayBeforeValue = "Array not after plan key",
    .arrayInArray = "Already in array",
};

int32_t PlanComponent::getHexForTurn(int32_t turn) const
{
    for (const PlanEntry& entry : entries)
        if (entry.turn == turn)
            return entry.hex;
    return kNoHex;
}

} // namespace components
