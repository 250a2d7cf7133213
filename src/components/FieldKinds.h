// The kinds of field a component's table is made of (components/FieldTable.h):
// numbers, flags, floats, names, enumerations, texts and lists of names, each
// with its reader, writer and comparison, and the makers that put them together.
#pragma once

#include "components/ComponentValues.h"
#include "components/FieldTable.h"
#include "components/JsonWriter.h"
#include "components/TextBuffer.h"
#include "t2d/utils/EnumNames.h"

#include <bit>
#include <cstdint>
#include <span>
#include <string>

namespace components
{

namespace fields
{

template <class> struct MemberOf;
template <class C, class V> struct MemberOf<V C::*> {
    using Class = C;
    using Value = V;
};
template <auto M> using ClassOf = typename MemberOf<decltype(M)>::Class;

template <auto M> bool sameValue(const ClassOf<M>& a, const ClassOf<M>& b)
{
    return a.*M == b.*M;
}

template <auto M> bool sameFloat(const ClassOf<M>& a, const ClassOf<M>& b)
{
    return std::bit_cast<uint32_t>(a.*M) == std::bit_cast<uint32_t>(b.*M);
}

// --- i32 numbers: Uint above the i32 range is out of range; Int as it is.
template <auto M> Stored readInt32(const Field<ClassOf<M>>&, ClassOf<M>& c, const TokenValue& value)
{
    if (value.token == Token::Int) {
        c.*M = static_cast<int32_t>(value.integer);
        return Stored::Taken;
    }
    if (value.token != Token::Uint)
        return Stored::NotTaken;
    return toInt32(static_cast<unsigned>(value.integer), c.*M) ? Stored::Taken : Stored::OutOfRange;
}

template <auto M> void writeSigned(const Field<ClassOf<M>>&, const ClassOf<M>& c, state::JsonWriter& writer)
{
    writer.Int(c.*M);
}

// A count: unsigned, and signed only below zero, where the rules may take it.
template <auto M> void writeCount(const Field<ClassOf<M>>&, const ClassOf<M>& c, state::JsonWriter& writer)
{
    if (c.*M >= 0)
        writer.Uint(static_cast<unsigned>(c.*M));
    else
        writer.Int(c.*M);
}

// --- u32 numbers.
template <auto M> Stored readUint32(const Field<ClassOf<M>>&, ClassOf<M>& c, const TokenValue& value)
{
    if (value.token != Token::Uint)
        return Stored::NotTaken;
    c.*M = static_cast<uint32_t>(value.integer);
    return Stored::Taken;
}

template <auto M> void writeUint32(const Field<ClassOf<M>>&, const ClassOf<M>& c, state::JsonWriter& writer)
{
    writer.Uint(c.*M);
}

// --- flags: true and false, or a number that sets the flag exactly when it is 1.
template <auto M> Stored readFlag(const Field<ClassOf<M>>&, ClassOf<M>& c, const TokenValue& value)
{
    if (value.token == Token::Bool)
        c.*M = value.flag;
    else if (value.token == Token::Int || value.token == Token::Uint)
        c.*M = value.integer == 1;
    else
        return Stored::NotTaken;
    return Stored::Taken;
}

template <auto M> void writeBool(const Field<ClassOf<M>>&, const ClassOf<M>& c, state::JsonWriter& writer)
{
    writer.Bool(c.*M);
}

// A flag written as the number 1 (or 0).
template <auto M> void writeOne(const Field<ClassOf<M>>&, const ClassOf<M>& c, state::JsonWriter& writer)
{
    writer.Uint(c.*M ? 1 : 0);
}

// --- floats: any number that fits a float; a larger one is out of range.
template <auto M> Stored readFloat(const Field<ClassOf<M>>&, ClassOf<M>& c, const TokenValue& value)
{
    double number = 0.0;
    if (value.token == Token::Double)
        number = value.number;
    else if (value.token == Token::Int || value.token == Token::Uint)
        number = static_cast<double>(value.integer);
    else
        return Stored::NotTaken;
    return toFloat32(number, c.*M) ? Stored::Taken : Stored::OutOfRange;
}

template <auto M> void writeFloat(const Field<ClassOf<M>>&, const ClassOf<M>& c, state::JsonWriter& writer)
{
    writer.Double(c.*M);
}

// --- i32 numbers kept as the bits of an unsigned number, written back unsigned.
template <auto M> Stored readBits(const Field<ClassOf<M>>&, ClassOf<M>& c, const TokenValue& value)
{
    if (value.token != Token::Uint)
        return Stored::NotTaken;
    c.*M = static_cast<int32_t>(static_cast<uint32_t>(value.integer));
    return Stored::Taken;
}

template <auto M> void writeBits(const Field<ClassOf<M>>&, const ClassOf<M>& c, state::JsonWriter& writer)
{
    writer.Uint(static_cast<uint32_t>(c.*M));
}

// --- interned names; the empty text is no name, as the writer leaves it out.
template <auto M> Stored readName(const Field<ClassOf<M>>&, ClassOf<M>& c, const TokenValue& value)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    c.*M = value.text.empty() ? t2d::utils::InternedString()
                              : internToken(value.text.data(), value.text.size());
    return Stored::Taken;
}

template <auto M>
void writeNameValue(const Field<ClassOf<M>>&, const ClassOf<M>& c, state::JsonWriter& writer)
{
    writeName(writer, c.*M);
}

// An interned name of any text, the empty one too.
template <auto M> Stored readAnyName(const Field<ClassOf<M>>&, ClassOf<M>& c, const TokenValue& value)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    c.*M = internToken(value.text.data(), value.text.size());
    return Stored::Taken;
}

template <auto M> bool nameIsHeld(const ClassOf<M>& c)
{
    return static_cast<bool>(c.*M);
}

template <auto M> bool nameIsSet(const ClassOf<M>& c)
{
    return (c.*M) && !(c.*M).cell()->text->empty();
}

// --- enumerations, by their exact names.
template <auto M> Stored readEnum(const Field<ClassOf<M>>& field, ClassOf<M>& c, const TokenValue& value)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    int index = t2d::utils::findEnumName(field.names, value.text);
    if (index < 0)
        return Stored::Invalid;
    c.*M = static_cast<typename MemberOf<decltype(M)>::Value>(index);
    return Stored::Taken;
}

template <auto M>
void writeEnum(const Field<ClassOf<M>>& field, const ClassOf<M>& c, state::JsonWriter& writer)
{
    writeString(writer, t2d::utils::enumValueName(field.names, static_cast<long long>(c.*M), field.enumName));
}

// --- enumerations by name or by number, written as the number; a number is
// kept as it is, inside the names or not.
template <auto M>
Stored readNumberedEnum(const Field<ClassOf<M>>& field, ClassOf<M>& c, const TokenValue& value)
{
    using Enum = typename MemberOf<decltype(M)>::Value;
    if (value.token == Token::Uint) {
        c.*M = static_cast<Enum>(static_cast<uint32_t>(value.integer));
        return Stored::Taken;
    }
    if (value.token != Token::String)
        return Stored::NotTaken;
    int index = t2d::utils::findEnumName(field.names, value.text);
    if (index < 0)
        return Stored::Invalid;
    c.*M = static_cast<Enum>(index);
    return Stored::Taken;
}

template <auto M>
void writeEnumNumber(const Field<ClassOf<M>>&, const ClassOf<M>& c, state::JsonWriter& writer)
{
    writer.Uint(static_cast<uint32_t>(c.*M));
}

// --- texts, kept whole.
template <auto M> Stored readText(const Field<ClassOf<M>>&, ClassOf<M>& c, const TokenValue& value)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    (c.*M).assign(value.text);
    return Stored::Taken;
}

template <auto M> void writeText(const Field<ClassOf<M>>&, const ClassOf<M>& c, state::JsonWriter& writer)
{
    writeString(writer, c.*M);
}

// --- lists of interned names: each element is appended; a name outside the
// array is refused (Field::invalid).
template <auto M> Stored readNameElement(const Field<ClassOf<M>>&, ClassOf<M>& c, const TokenValue& value)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    if (value.element < 0)
        return Stored::Invalid;
    (c.*M).push_back(internToken(value.text.data(), value.text.size()));
    return Stored::Taken;
}

template <auto M> void writeNameList(const Field<ClassOf<M>>&, const ClassOf<M>& c, state::JsonWriter& writer)
{
    writer.StartArray();
    for (t2d::utils::InternedString name : c.*M)
        writeName(writer, name);
    writer.EndArray();
}

} // namespace fields

namespace fields
{
template <class T> Stored dropValue(const Field<T>&, T&, const TokenValue&)
{
    return Stored::Taken;
}
} // namespace fields

// A key whose value is read and dropped; accepts: the tokens it may be.
template <class T> constexpr Field<T> droppedField(const char* key, uint32_t accepts)
{
    return { key, accepts, Written::Dropped, &fields::dropValue<T>, nullptr, nullptr, {}, nullptr, nullptr,
        nullptr };
}

// How an i32 field is written.
enum class IntForm : uint8_t {
    Signed,
    // Unsigned when not negative.
    Count,
    // The bits of an unsigned number, also when negative.
    Bits,
};

template <auto M>
constexpr Field<fields::ClassOf<M>> int32Field(const char* key, Written written,
    IntForm form = IntForm::Signed, uint32_t accepts = tokens(Token::Int, Token::Uint))
{
    return { key, accepts, written, &fields::readInt32<M>,
        form == IntForm::Count      ? &fields::writeCount<M>
            : form == IntForm::Bits ? &fields::writeBits<M>
                                    : &fields::writeSigned<M>,
        &fields::sameValue<M>, {}, nullptr, nullptr, nullptr };
}

template <auto M> constexpr Field<fields::ClassOf<M>> uint32Field(const char* key, Written written)
{
    return { key, tokens(Token::Uint), written, &fields::readUint32<M>, &fields::writeUint32<M>,
        &fields::sameValue<M>, {}, nullptr, nullptr, nullptr };
}

template <auto M>
constexpr Field<fields::ClassOf<M>> floatField(
    const char* key, Written written, uint32_t accepts = tokens(Token::Int, Token::Uint, Token::Double))
{
    return { key, accepts, written, &fields::readFloat<M>, &fields::writeFloat<M>, &fields::sameFloat<M>, {},
        nullptr, nullptr, nullptr };
}

// An i32 read from and written as the bits of an unsigned number.
template <auto M> constexpr Field<fields::ClassOf<M>> bitsField(const char* key, Written written)
{
    return { key, tokens(Token::Uint), written, &fields::readBits<M>, &fields::writeBits<M>,
        &fields::sameValue<M>, {}, nullptr, nullptr, nullptr };
}

// An interned name, written while it is set and not empty.
template <auto M> constexpr Field<fields::ClassOf<M>> nameField(const char* key)
{
    return { key, tokens(Token::String), Written::WhenSet, &fields::readName<M>, &fields::writeNameValue<M>,
        &fields::sameValue<M>, {}, nullptr, nullptr, &fields::nameIsSet<M> };
}

// An interned name of any text, the empty one too, written while one is held.
template <auto M> constexpr Field<fields::ClassOf<M>> heldNameField(const char* key)
{
    return { key, tokens(Token::String), Written::WhenSet, &fields::readAnyName<M>,
        &fields::writeNameValue<M>, &fields::sameValue<M>, {}, nullptr, nullptr, &fields::nameIsHeld<M> };
}

// names: the enumeration's names in the order of its values; invalid: the
// refusal of any other text, "{}" standing for it.
template <auto M>
constexpr Field<fields::ClassOf<M>> enumField(const char* key, Written written,
    std::span<const char* const> names, const char* enumName, const char* invalid)
{
    return { key, tokens(Token::String), written, &fields::readEnum<M>, &fields::writeEnum<M>,
        &fields::sameValue<M>, names, enumName, invalid, nullptr };
}

// An enumeration read by name or by unsigned number and written as the number.
template <auto M>
constexpr Field<fields::ClassOf<M>> numberedEnumField(const char* key, Written written,
    std::span<const char* const> names, const char* invalid,
    uint32_t accepts = tokens(Token::Uint, Token::String))
{
    return { key, accepts, written, &fields::readNumberedEnum<M>, &fields::writeEnumNumber<M>,
        &fields::sameValue<M>, names, nullptr, invalid, nullptr };
}

// A text, written whole.
template <auto M> constexpr Field<fields::ClassOf<M>> textField(const char* key, Written written)
{
    return { key, tokens(Token::String), written, &fields::readText<M>, &fields::writeText<M>,
        &fields::sameValue<M>, {}, nullptr, nullptr, nullptr };
}

// A list of interned names, its array's elements appended to what it holds;
// written while it holds any. bare: the refusal of a name outside the array.
template <auto M> constexpr Field<fields::ClassOf<M>> nameListField(const char* key, const char* bare)
{
    Field<fields::ClassOf<M>> field { key, tokens(Token::String), Written::UnlessDefault,
        &fields::readNameElement<M>, &fields::writeNameList<M>, &fields::sameValue<M>, {}, nullptr, bare,
        nullptr };
    field.elements = kAnyCount;
    return field;
}

// How a flag is written.
enum class FlagForm : uint8_t {
    Bool,
    // The number 1 or 0.
    One,
};

template <auto M>
constexpr Field<fields::ClassOf<M>> flagField(const char* key, Written written,
    FlagForm form = FlagForm::Bool, uint32_t accepts = tokens(Token::Bool, Token::Int, Token::Uint))
{
    return { key, accepts, written, &fields::readFlag<M>,
        form == FlagForm::One ? &fields::writeOne<M> : &fields::writeBool<M>, &fields::sameValue<M>, {},
        nullptr, nullptr, nullptr };
}

} // namespace components
