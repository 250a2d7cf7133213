#include "components/ChildLinksComponent.h"

#include "art/FormationLayout.h"
#include "components/EntryListField.h"
#include "staticmodel/TransporterSpec.h"

namespace components
{

namespace childLinksComponentFields
{

using L = ChildLink;
using C = ChildLinksComponent;

// A link's entity: a number, or "none"; any other text is passed over.
Stored readEntity(const Field<L>&, L& link, const TokenValue& value)
{
    if (value.token == Token::String && value.text != "none")
        return Stored::PassedOver;
    link.entity = value.token == Token::Uint ? static_cast<uint32_t>(value.integer) : 0xFFFFFFFFu;
    return Stored::Taken;
}

// An element of the facing: the first sets x, every later one y.
Stored readFacing(const Field<L>&, L& link, const TokenValue& value)
{
    float number = 0.0f;
    if (value.element < 0)
        return Stored::NotTaken;
    if (value.token == Token::Double) {
        if (!toFloat32(value.number, number))
            return Stored::OutOfRange;
    } else if (value.token == Token::Int || value.token == Token::Uint)
        number = static_cast<float>(value.integer);
    else
        return Stored::NotTaken;
    (value.element == 0 ? link.f.x : link.f.y) = number;
    return Stored::Taken;
}

void writeFacing(const Field<L>&, const L& link, state::JsonWriter& writer)
{
    writer.StartArray();
    writer.Double(link.f.x);
    writer.Double(link.f.y);
    writer.EndArray();
}

bool sameFacing(const L& a, const L& b)
{
    return std::bit_cast<uint32_t>(a.f.x) == std::bit_cast<uint32_t>(b.f.x)
        && std::bit_cast<uint32_t>(a.f.y) == std::bit_cast<uint32_t>(b.f.y);
}

constexpr Field<L> withOutOfRange(Field<L> field, const char* message)
{
    field.outOfRange = message;
    return field;
}

constexpr Field<L> facingField()
{
    Field<L> field { "f", tokens(Token::Int, Token::Uint, Token::Double), Written::Always, &readFacing,
        &writeFacing, &sameFacing, {}, nullptr, nullptr, nullptr };
    field.outOfRange = "Facing {} is out of range";
    field.elements = kAnyCount;
    return field;
}

constexpr Field<L> kLinkFields[] = {
    { "e", tokens(Token::Uint, Token::String), Written::Always, &readEntity, &fields::writeUint32<&L::entity>,
        &fields::sameValue<&L::entity>, {}, nullptr, nullptr, nullptr },
    flagField<&L::permanent>("p", Written::Always, FlagForm::Bool, tokens(Token::Bool)),
    // Written back as a signed number: a larger one would come back negative.
    withOutOfRange(int32Field<&L::a>("a", Written::Always), "Figure index {} is out of range"),
    facingField(),
};

bool layoutSet(const C& links)
{
    return links.formationLayout != nullptr;
}

void writeLayout(const Field<C>&, const C& links, state::JsonWriter& writer)
{
    writeString(writer, links.formationLayout->name);
}

bool specSet(const C& links)
{
    return links.transporterSpec != nullptr;
}

void writeSpec(const Field<C>&, const C& links, state::JsonWriter& writer)
{
    writeString(writer, links.transporterSpec->getName());
}

// An object of "l" is the next link.
void addLink(C& links)
{
    links.links.emplace_back();
}

constexpr Field<C> linkList()
{
    Field<C> field = entryListField<&C::links>("l", Written::Always);
    field.openEntry = &addLink;
    return field;
}

// The formation layout and the transporter specification are read by the
// factory, which resolves their names.
constexpr Field<C> kOwnFields[] = {
    { "fl", tokens(Token::String), Written::WhenSet, nullptr, &writeLayout,
        &fields::sameValue<&C::formationLayout>, {}, nullptr, nullptr, &layoutSet },
    flagField<&C::transporter>(
        "tr", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool, Token::Uint)),
    flagField<&C::lmou>("lmou", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool, Token::Uint)),
    uint32Field<&C::lc>("lc", Written::UnlessDefault),
    flagField<&C::cv>("cv", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    { "trs", tokens(Token::String), Written::WhenSet, nullptr, &writeSpec,
        &fields::sameValue<&C::transporterSpec>, {}, nullptr, nullptr, &specSet },
    flagField<&C::doorOpen>("do", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    uint32Field<&C::leader>("leader", Written::UnlessDefault),
};

// The link's keys stand in the objects of "l", read by the component's table
// so that the component's keys may stand there too. A refusal names the
// awaited key by its place in this order.
constexpr auto kFieldList = joinFields(
    std::to_array({ linkList() }), entryFieldsOf<&C::links, kLinkFields>(), std::to_array(kOwnFields));

constexpr uint32_t kValues = tokens(Token::Bool, Token::Int, Token::Uint, Token::Double);
constexpr Refusal kInState = Refusal::inState("Did not expect {} in state {}");

} // namespace childLinksComponentFields

// Read as fields of the component (ChildLinksComponent::kFields).
constinit const FieldTable<ChildLink> ChildLink::kFields {
    .fields = fieldsOf<childLinksComponentFields::kLinkFields>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
};

// Older rules: a text where a value belongs is passed over and one where a key
// belongs that names none is dropped, so a key may stand wherever a text does;
// an array under a single-value key is read through.
constinit const FieldTable<ChildLinksComponent> ChildLinksComponent::kFields {
    .fields = fieldsOf<childLinksComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {}
                    .with(tokens(Token::String), Refusal::passOver())
                    .with(childLinksComponentFields::kValues, childLinksComponentFields::kInState),
    .withoutKey = TokenRules {}.with(childLinksComponentFields::kValues, childLinksComponentFields::kInState),
    .dropsUnknownKeys = true,
    .arraysReadThrough = true,
    .entryKeyOutside = "Link key '{}' outside a link object",
};

} // namespace components
