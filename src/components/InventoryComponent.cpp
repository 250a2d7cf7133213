#include "components/InventoryComponent.h"

#include "components/ComponentValues.h"
#include "components/FieldKinds.h"

#include <cstdint>
#include <span>
#include <string>

namespace components
{

namespace inventoryComponentFields
{

using C = InventoryComponent;

// Counts of 0 and below are written too: a reload must give back an empty or
// overdrawn store as it was, not drop its entry. No name is ever empty.
void writeAmmunition(const Field<C>&, const C& c, state::JsonWriter& writer)
{
    writer.StartObject();
    for (const auto& [name, amount] : c.ammunition) {
        if (name.empty())
            continue;
        writeString(writer, name);
        writer.Int(amount);
    }
    writer.EndObject();
}

// A count of the empty name is refused, as is one past the int32 range.
Stored readCount(C& c, std::span<const std::string> path, const TokenValue& value)
{
    if (path[0].empty())
        return Stored::NotTaken;
    if (value.integer > INT32_MAX)
        return Stored::OutOfRange;
    c.ammunition[path[0]] = static_cast<int32_t>(value.integer);
    return Stored::Taken;
}

constexpr NameMap<C> kCountNames { 1, tokens(Token::Int, Token::Uint), false, nullptr, &readCount };

constexpr Field<C> kFieldList[] = {
    { .key = "a", .accepts = 0, .written = Written::Always, .read = nullptr, .write = &writeAmmunition,
        .same = &fields::sameValue<&C::ammunition>, .map = &kCountNames },
};

} // namespace inventoryComponentFields

// Other keys are passed over with their values, whatever they hold.
constinit const FieldTable<InventoryComponent> InventoryComponent::kFields {
    .fields = fieldsOf<inventoryComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {}.with(tokens(Token::Int, Token::Uint), Refusal::silent()),
    .skipsUnknownKeys = true,
};

} // namespace components
