#include "components/InventoryComponent.h"

#include "components/ComponentValues.h"
#include "components/FieldKinds.h"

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

constexpr Field<C> kFieldList[] = {
    // The names object is read by the factory.
    { "a", 0, Written::Always, nullptr, &writeAmmunition, &fields::sameValue<&C::ammunition>, {}, nullptr,
        nullptr, nullptr },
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
