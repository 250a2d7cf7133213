#include "components/CoreForceComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace coreForceComponentFields
{

using C = CoreForceComponent;

// No name is written as the empty text, which reads back as no name.
void writeForceName(const Field<C>&, const C& c, state::JsonWriter& writer)
{
    if (c.name)
        writeName(writer, c.name);
    else
        writeString(writer, "");
}

constexpr Field<C> kFieldList[] = {
    { "p", tokens(Token::String), Written::Always, &fields::readName<&C::name>, &writeForceName,
        &fields::sameValue<&C::name>, {}, nullptr, nullptr, nullptr },
};

} // namespace coreForceComponentFields

// A bare text is no core force: it is passed over, and the entity's other
// keys are read as usual.
constinit const FieldTable<CoreForceComponent> CoreForceComponent::kFields {
    .fields = fieldsOf<coreForceComponentFields::kFieldList>,
    .unknownKey = "Unrecognised string '{}'",
    .mismatch = TokenRules {},
    .bare = TokenRules {}.with(tokens(Token::String), Refusal::passOver()),
    .objectInValue = "Did not expect StartObject; already in object",
    .endBeforeValue = "Did not expect EndObject; not in object",
};

} // namespace components
