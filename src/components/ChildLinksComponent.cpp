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

// A link's entity: a number, or "none"; any other text is no entity.
Stored readEntity(const Field<L>&, L& link, const TokenValue& value)
{
    if (value.token == Token::Uint)
        link.entity = static_cast<uint32_t>(value.integer);
    else if (value.token == Token::String && value.text == "none")
        link.entity = 0xFFFFFFFFu;
    else
        return Stored::NotTaken;
    return Stored::Taken;
}

// An element of the facing: the first sets x, every later one y.
Stored readFacing(const Field<L>&, L& link, const TokenValue& value)
{
    float number = 0.0f;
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

// The formation layout and the transporter specification are read by the
// factory, which resolves their names.
constexpr Field<C> kFieldList[] = {
    entryListField<&C::links>("l", Written::Always),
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

} // namespace childLinksComponentFields

// The factory reads both tables with rules of its own (ChildLinksComponentFactory).
constinit const FieldTable<ChildLink> ChildLink::kFields {
    .fields = fieldsOf<childLinksComponentFields::kLinkFields>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
};

constinit const FieldTable<ChildLinksComponent> ChildLinksComponent::kFields {
    .fields = fieldsOf<childLinksComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
};

} // namespace components
