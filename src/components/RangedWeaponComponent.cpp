#include "components/RangedWeaponComponent.h"

#include "components/EntryListField.h"
#include "staticmodel/RangedWeaponSpec.h"

#include <cmath>

namespace components
{

namespace rangedWeaponComponentFields
{

using L = RangedWeaponLink;
using C = RangedWeaponComponent;

constexpr uint32_t kNumber = tokens(Token::Int, Token::Uint, Token::Double);

double numberOf(const TokenValue& value)
{
    return value.token == Token::Double ? value.number : static_cast<double>(value.integer);
}

// --- i32 numbers rounded to the nearest, ties to even.
template <auto M>
Stored readRounded(const Field<fields::ClassOf<M>>&, fields::ClassOf<M>& c, const TokenValue& value)
{
    return roundToInt32(numberOf(value), c.*M) ? Stored::Taken : Stored::OutOfRange;
}

template <auto M> constexpr Field<fields::ClassOf<M>> roundedField(const char* key, Written written)
{
    return { key, kNumber, written, &readRounded<M>, &fields::writeSigned<M>, &fields::sameValue<M>, {},
        nullptr, nullptr, nullptr };
}

// A float left out at its default: -0 is left out as 0 is, so both compare alike.
template <auto M> constexpr Field<fields::ClassOf<M>> defaultedFloatField(const char* key)
{
    Field<fields::ClassOf<M>> field = floatField<M>(key, Written::UnlessDefault);
    field.same = &fields::sameValue<M>;
    return field;
}

// The weapon is read by the factory, which holds the weapon specifications.
bool weaponSet(const L& link)
{
    return link.weaponSpec != nullptr;
}

void writeWeapon(const Field<L>&, const L& link, state::JsonWriter& writer)
{
    writeString(writer, link.weaponSpec->getName());
}

// "g": truncated toward zero.
Stored readGroup(const Field<L>&, L& link, const TokenValue& value)
{
    return truncateToInt32(numberOf(value), link.group) ? Stored::Taken : Stored::OutOfRange;
}

// "s": a number, or a flag for 1 or 0.
Stored readS(const Field<L>& field, L& link, const TokenValue& value)
{
    if (value.token != Token::Bool)
        return readRounded<&L::s>(field, link, value);
    link.s = value.flag ? 1 : 0;
    return Stored::Taken;
}

// "o": a flag, or a number that sets it when it rounds to 1.
Stored readO(const Field<L>&, L& link, const TokenValue& value)
{
    link.o = value.token == Token::Bool ? value.flag : std::nearbyint(numberOf(value)) == 1.0;
    return Stored::Taken;
}

// "m": each element of its array, rounded, is appended.
Stored readM(const Field<L>&, L& link, const TokenValue& value)
{
    if (value.element < 0)
        return Stored::NotTaken;
    int32_t rounded = 0;
    if (!roundToInt32(numberOf(value), rounded))
        return Stored::OutOfRange;
    link.m.push_back(rounded);
    return Stored::Taken;
}

void writeM(const Field<L>&, const L& link, state::JsonWriter& writer)
{
    writer.StartArray();
    for (int32_t value : link.m)
        writer.Int(value);
    writer.EndArray();
}

template <class T> constexpr Field<T> arrayField(Field<T> field)
{
    field.elements = kAnyCount;
    return field;
}

constexpr Field<L> kLinkFields[] = {
    { "w", tokens(Token::String), Written::WhenSet, nullptr, &writeWeapon, &fields::sameValue<&L::weaponSpec>,
        {}, nullptr, "Could not load ranged weapon spec: {}", &weaponSet },
    flagField<&L::fired>("f", Written::Always, FlagForm::Bool, tokens(Token::Bool)),
    floatField<&L::masm>("masm", Written::Always),
    defaultedFloatField<&L::rd>("rd"),
    defaultedFloatField<&L::sfo>("sfo"),
    defaultedFloatField<&L::arc>("as"),
    arrayField<L>({ "m", kNumber, Written::UnlessDefault, &readM, &writeM, &fields::sameValue<&L::m>, {},
        nullptr, nullptr, nullptr }),
    flagField<&L::swf>("swf", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    { "g", kNumber, Written::Always, &readGroup, &fields::writeSigned<&L::group>,
        &fields::sameValue<&L::group>, {}, nullptr, nullptr, nullptr },
    roundedField<&L::rf>("rf", Written::UnlessDefault),
    { "s", kNumber | tokens(Token::Bool), Written::UnlessDefault, &readS, &fields::writeSigned<&L::s>,
        &fields::sameValue<&L::s>, {}, nullptr, nullptr, nullptr },
    { "o", kNumber | tokens(Token::Bool), Written::UnlessDefault, &readO, &fields::writeBool<&L::o>,
        &fields::sameValue<&L::o>, {}, nullptr, nullptr, nullptr },
    roundedField<&L::li>("li", Written::UnlessDefault),
};

// "l" is written for any number of links but one.
bool notOneLink(const C& ranged)
{
    return ranged.links.size() != 1;
}

// A link object continues the link that the weapon keys before it began; its
// end begins the next.
void beginLink(C& ranged)
{
    ranged.links.push_back(L::unread());
}

constexpr Field<C> linkList()
{
    Field<C> field = entryListField<&C::links>("l", Written::WhenSet);
    field.isSet = &notOneLink;
    field.closeEntry = &beginLink;
    return field;
}

// "bs": rounded in single precision.
Stored readBs(const Field<C>&, C& ranged, const TokenValue& value)
{
    float narrowed = 0.0f;
    return toFloat32(numberOf(value), narrowed) && roundToInt32(std::nearbyint(narrowed), ranged.bs)
        ? Stored::Taken
        : Stored::OutOfRange;
}

// "at": each element of its array, rounded, joins the set.
Stored readAt(const Field<C>&, C& ranged, const TokenValue& value)
{
    if (value.element < 0)
        return Stored::NotTaken;
    int32_t rounded = 0;
    if (!roundToInt32(numberOf(value), rounded))
        return Stored::OutOfRange;
    ranged.at.insert(rounded);
    return Stored::Taken;
}

void writeAt(const Field<C>&, const C& ranged, state::JsonWriter& writer)
{
    writer.StartArray();
    for (int32_t value : ranged.at)
        writer.Int(value);
    writer.EndArray();
}

// An older key: either flag means two weapon groups.
Stored readTwoGroups(const Field<C>&, C& ranged, const TokenValue&)
{
    ranged.gc = 2;
    return Stored::Taken;
}

constexpr Field<C> kOwnFields[] = {
    linkList(),
    { "bs", kNumber, Written::UnlessDefault, &readBs, &fields::writeSigned<&C::bs>,
        &fields::sameValue<&C::bs>, {}, nullptr, nullptr, nullptr },
    defaultedFloatField<&C::hullArc>("has"),
    roundedField<&C::gc>("gc", Written::UnlessDefault),
    flagField<&C::ogpt>("ogpt", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    arrayField<C>({ "at", kNumber, Written::UnlessDefault, &readAt, &writeAt, &fields::sameValue<&C::at>, {},
        nullptr, nullptr, nullptr }),
    flagField<&C::fawog>("fawog", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    roundedField<&C::ta>("ta", Written::UnlessDefault),
    flagField<&C::targetableOffMap>("flt", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    { "tg", tokens(Token::Bool), Written::Dropped, &readTwoGroups, nullptr, nullptr, {}, nullptr, nullptr,
        nullptr },
};

// The link's keys stand in the component's object too, filling the last link
// (the single-weapon form) or, inside an object of "l", that link.
constexpr auto kFieldList = joinFields(std::to_array(kOwnFields), entryFieldsOf<&C::links, kLinkFields>());

// A value that a field does not take is refused silently, a text with its own
// message; so is a value where a key belongs.
constexpr TokenRules kMismatch
    = TokenRules {}
          .with(kNumber | tokens(Token::Bool), Refusal::silent())
          .with(tokens(Token::String), Refusal::sayWithText("Did not expect string at this point {}"));

} // namespace rangedWeaponComponentFields

// Read as fields of the component (RangedWeaponComponent::kFields).
constinit const FieldTable<RangedWeaponLink> RangedWeaponLink::kFields {
    .fields = fieldsOf<rangedWeaponComponentFields::kLinkFields>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
};

constinit const FieldTable<RangedWeaponComponent> RangedWeaponComponent::kFields {
    .fields = fieldsOf<rangedWeaponComponentFields::kFieldList>,
    .unknownKey = "Unrecognised key {}",
    .mismatch = rangedWeaponComponentFields::kMismatch,
    .withoutKey = TokenRules {}.with(rangedWeaponComponentFields::kNumber | tokens(Token::Bool), Refusal::silent()),
    .arraysRefusedSilently = true,
};

} // namespace components
