// What a component saves, said once: one table per component type lists each
// field's key, member, kind, when it is written and what a token it does not
// take does. The table drives the reader (TableComponentFactory), the writer
// and the component's equality, so a field cannot be read without being
// written, written without being compared, or compared without being read.
// The kinds of field that tables are made of are in components/FieldKinds.h,
// lists of entries in components/EntryListField.h.
#pragma once

#include "components/JsonWriter.h"
#include "components/TextBuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <rapidjson/writer.h>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace components
{

// The kinds of token a component's value is read from.
enum class Token : uint8_t { Null, Bool, Int, Uint, Int64, Uint64, Double, String, Count };

constexpr size_t kTokenCount = static_cast<size_t>(Token::Count);

// The token's name in the reader's "Did not expect <token> here." messages.
constexpr const char* tokenName(Token token)
{
    constexpr std::array<const char*, kTokenCount> kNames
        = { "Null", "Bool", "Int", "Uint", "Int64", "Uint64", "Double", "String" };
    return kNames[static_cast<size_t>(token)];
}

constexpr uint32_t tokenBit(Token token)
{
    return uint32_t { 1 } << static_cast<uint32_t>(token);
}
template <class... Tokens> constexpr uint32_t tokens(Tokens... list)
{
    return (uint32_t { 0 } | ... | tokenBit(list));
}

// One scalar token: integer holds Int, Uint and Int64 values, number the
// Double's, flag the Bool's and text the String's characters (valid only
// during the call).
struct TokenValue {
    Token token = Token::Null;
    int64_t integer = 0;
    double number = 0.0;
    bool flag = false;
    std::string_view text;
    // The token's place in the array of an array field; -1 for a value that is
    // no element.
    int element = -1;
};

// What the reader does with a token that the awaited field does not take.
struct Refusal {
    enum class Kind : uint8_t {
        // "Did not expect <token> here.", the reader's own refusal.
        Unexpected,
        // Refused with the reader's generic message only.
        Silent,
        // Passed over: the key still awaits its value.
        PassOver,
        // Taken as the key's value and dropped: the field keeps what it held.
        Ignore,
        // Refused with message; "{}" in it stands for the token's name.
        Message,
        // Refused with message; "{}" in it stands for the text of a String.
        MessageWithText,
        // A String is read as the next key, though a value was awaited.
        Key,
        // Refused with message; its first "{}" stands for the token as "a
        // bool", its second for the awaited field's place from 1 (0 for none).
        InState,
    };
    Kind kind = Kind::Unexpected;
    const char* message = nullptr;

    static constexpr Refusal unexpected() { return { Kind::Unexpected, nullptr }; }
    static constexpr Refusal silent() { return { Kind::Silent, nullptr }; }
    static constexpr Refusal passOver() { return { Kind::PassOver, nullptr }; }
    static constexpr Refusal ignore() { return { Kind::Ignore, nullptr }; }
    static constexpr Refusal say(const char* text) { return { Kind::Message, text }; }
    static constexpr Refusal sayWithText(const char* text) { return { Kind::MessageWithText, text }; }
    static constexpr Refusal asKey() { return { Kind::Key, nullptr }; }
    static constexpr Refusal inState(const char* text) { return { Kind::InState, text }; }
};

// A refusal per token kind; every kind not named otherwise is refused as unexpected.
struct TokenRules {
    std::array<Refusal, kTokenCount> byToken {};

    constexpr TokenRules with(uint32_t tokenSet, Refusal refusal) const
    {
        TokenRules rules = *this;
        for (size_t t = 0; t < kTokenCount; ++t)
            if (tokenSet & tokenBit(static_cast<Token>(t)))
                rules.byToken[t] = refusal;
        return rules;
    }
    constexpr const Refusal& operator[](Token token) const { return byToken[static_cast<size_t>(token)]; }
};

// When a field's key and value are written.
enum class Written : uint8_t {
    Always,
    // Left out while it holds the value of a fresh component.
    UnlessDefault,
    // Written only while Field::isSet says so (a name that is not empty).
    WhenSet,
    // Never written nor compared: a key that older files hold, whose value
    // is read and dropped.
    Dropped,
};

// What reading a token into a field came to.
enum class Stored : uint8_t {
    Taken,
    // The field takes no token of this kind: the table's mismatch rules decide.
    NotTaken,
    // "Value out of range for '<key>': <value>".
    OutOfRange,
    // The field's own refusal of the text (Field::invalid).
    Invalid,
    // The field's own refusal of the number (Field::invalidNumber).
    InvalidNumber,
    // Passed over: the field still awaits its value.
    PassedOver,
    // The field has no reader of its own: the factory's hook reads it
    // (TableComponentFactory::readField).
    ByFactory,
};

template <class T> class EntryList;

// A field whose value is an object of names nested `levels` deep ({name: {name:
// value}} for two): a name above the last level opens an object of the next, and
// each name of the last level takes one scalar.
template <class T> struct NameMap {
    int levels;
    // The tokens a value may be; a String that is not one is the next name.
    uint32_t accepts;
    // An object where a value belongs is passed over whole; false: refused with the
    // reader's generic message only.
    bool skipsObjects;
    // A name above the last level, its object to come; path ends with it. Null: none.
    void (*open)(T& component, std::span<const std::string> path);
    // The value of a last-level name; path ends with that name.
    Stored (*value)(T& component, std::span<const std::string> path, const TokenValue& value);
};

template <class T> struct Field {
    const char* key;
    // The tokens the field takes (tokens(...)); any other goes to the mismatch rules.
    uint32_t accepts;
    Written written;
    // Null: the factory's own hook reads the field (TableComponentFactory::readField).
    Stored (*read)(const Field& field, T& component, const TokenValue& value);
    // Writes the value; the caller has written the key.
    void (*write)(const Field& field, const T& component, state::JsonWriter& writer);
    // Bit for bit: a float that reads back one step off is a different value.
    bool (*same)(const T& a, const T& b);
    // An enumeration's names, in the order of its values.
    std::span<const char* const> names {};
    // An enumeration's name in "[Unknown <enumName>]".
    const char* enumName = nullptr;
    // The refusal of a text that names no value; "{}" stands for the text.
    const char* invalid = nullptr;
    // For Written::WhenSet.
    bool (*isSet)(const T& component) = nullptr;
    // The refusal of a number that names no value.
    const char* invalidNumber = nullptr;
    // The field's own out-of-range refusal; "{}" stands for the number. Null:
    // "Value out of range for '<key>': <value>".
    const char* outOfRange = nullptr;
    // What equality counts as the same where it is looser than the saved bits
    // (a timer within a rounding step); null: the bits.
    bool (*alike)(const T& a, const T& b) = nullptr;
    // A field whose value is an array: the most elements it holds, or
    // kAnyCount; 0 for a scalar. read takes each element, TokenValue::element
    // giving its place, and also a scalar in place of the array.
    int elements = 0;
    // Called at the start of the field's array (a vector that starts over);
    // null: the elements are added to what the field holds.
    void (*beginArray)(T& component) = nullptr;
    // A list whose elements are objects, each an entry read by its own field
    // table (entryListField); null for any other field.
    const EntryList<T>* entries = nullptr;
    // The field's own refusal of an element past its count. Null: "More than
    // <count> numbers in '<key>'".
    const char* surplus = nullptr;
    // A list whose objects are read by the component's own table, whose
    // entry fields (ofEntry) fill the list's last entry: called at the start
    // and at the end of each object.
    void (*openEntry)(T& component) = nullptr;
    void (*closeEntry)(T& component) = nullptr;
    // Read into the last entry of the table's list that closeEntry names.
    bool ofEntry = false;
    // An object of names (NameMap) read by its hooks; null for any other field.
    const NameMap<T>* map = nullptr;
};

// Field::elements of a list of any length.
inline constexpr int kAnyCount = -1;

// How a component's value appears in the JSON.
enum class ValueForm : uint8_t {
    // An object of keyed fields, or a bare value for the short form where the table has one.
    Object,
    // The short-form field's value alone, read and written bare; an object is refused.
    Bare,
    // One array of the fields' values in their order, without keys; the
    // elements left out keep the fresh component's values.
    Array,
    // The array of the short-form field, a list, alone.
    List,
};

// Where an entry's reader reports a refusal: the factory reading the value.
class EntryReporter
{
public:
    virtual bool refuseWith(const std::string& message) = 0;
    // "Did not expect <token> here."
    virtual bool unexpectedToken(Token token) = 0;

protected:
    ~EntryReporter() = default;
};

// The entries of a list field of T whose elements are objects: each is read
// into an entry appended to the list, by the entry type's field table.
template <class T> class EntryList
{
public:
    // Appends a fresh entry, which the next keys and values fill.
    virtual void add(T& component) const = 0;
    // A key of the entry: field is the entry's field whose value comes next.
    virtual bool key(std::string_view text, int& field, EntryReporter& reporter) const = 0;
    // The value of the entry's field, into the last entry; an element of the
    // field's array carries its place (TokenValue::element).
    virtual bool value(T& component, int field, const TokenValue& token, EntryReporter& reporter) const = 0;
    // The entry's field takes an array: its elements come next. False when it
    // takes none.
    virtual bool startArray(T& component, int field) const = 0;
    // The refusal of an array where the entry's field takes none; null: the
    // list's own.
    virtual const char* arrayRefused() const = 0;
    // The last entry is read whole: false refuses it, the reporter saying why.
    virtual bool complete(const T& component, EntryReporter& reporter) const = 0;

protected:
    ~EntryList() = default;
};

// Writes the fields whose Field::write is null: the factory, which holds what
// they need.
template <class T> class FieldWriter
{
public:
    virtual void writeField(const Field<T>& field, const T& component, state::JsonWriter& writer) const = 0;

protected:
    ~FieldWriter() = default;
};

// Compares one member of two components.
template <class T> using Comparison = bool (*)(const T& a, const T& b);

// A table's fields in the order they are written. Built by fieldsOf, it also
// holds their equality compiled in one pass, each field's comparer inlined;
// built from an array alone, the fields are compared one call at a time.
template <class T> struct FieldList : std::span<const Field<T>> {
    constexpr FieldList() = default;
    // Implicit, so that `.fields = kList` reads as a span did.
    template <size_t N>
    constexpr FieldList(const Field<T> (&list)[N])
        : std::span<const Field<T>>(list)
    {
    }
    constexpr FieldList(std::span<const Field<T>> list, Comparison<T> same)
        : std::span<const Field<T>>(list)
        , sameAll(same)
    {
    }

    // Every compared field, as the table's equality compares them; null:
    // none compiled.
    Comparison<T> sameAll = nullptr;
};

// The fields of T in the order they are written, and the factory's messages.
template <class T> struct FieldTable {
    FieldList<T> fields;
    // The refusal of a key not in the table; "{}" stands for the key. Null:
    // refused with the reader's generic message only.
    const char* unknownKey;
    // A value token that the awaited field does not take. (In an object a key
    // always comes before a value, so no rule is needed for a value without one.)
    TokenRules mismatch;
    // The field that a bare value stands for (the short form), or -1 for none.
    int shortForm = -1;
    // The name in the short form's out-of-range refusal; null for the field's key.
    const char* shortFormName = nullptr;
    // A key not in the table is passed over with its whole value instead.
    bool skipsUnknownKeys = false;
    // Members that equality compares beside the fields though they are never
    // saved: state a component holds while the rules or the drawing use it.
    std::span<const Comparison<T>> alsoCompared {};
    ValueForm form = ValueForm::Object;
    // A value token where a key belongs (after a key that was dropped).
    TokenRules withoutKey {};
    // A key not in the table is dropped, and the next token is again taken
    // where a key belongs: a text there is read as a key.
    bool dropsUnknownKeys = false;
    // The field that a key not in the table names, or -1 for none.
    int unknownKeyField = -1;
    // The tokens the value of a key not in the table may be; it is passed
    // over. 0: such a key is refused (unknownKey).
    uint32_t unknownKeyValue = 0;
    // The field that a key not in the table is read into, as a text, before
    // its value is passed over; a key that field refuses is refused
    // (unknownKey). -1 for none.
    int keyAsValue = -1;
    // A bare value that the short form does not take, or any bare value where
    // there is none; PassOver ends the value without a component.
    TokenRules bare {};
    // The refusal of an array inside the value where none belongs; null: the
    // reader's own ("Did not expect StartArray here.").
    const char* arrayRefused = nullptr;
    // Such an array is refused with the reader's generic message only.
    bool arraysRefusedSilently = false;
    // An array where no array field is awaited is read through: its values
    // stand where the array does. The array of a list (Field::openEntry) is
    // read so too, an object in it being an entry.
    bool arraysReadThrough = false;
    // The refusal of an entry's key (Field::ofEntry) outside an object of the
    // list; "{}" stands for the key. Null: read into the list's last entry.
    const char* entryKeyOutside = nullptr;
    // A value, or an entry of a list, read whole that still lacks what it
    // needs: the refusal's message, or null when it is complete.
    const char* (*incomplete)(const T& value) = nullptr;
    // Refusals of the type's own where the reader's ("Did not expect <token>
    // here.") is not the type's; null: the reader's. An object that would
    // begin a value of another form; an object inside the value that is no
    // entry; the end of an object before the value began; an array before the
    // value began; an array inside an array.
    const char* objectBeforeValue = nullptr;
    const char* objectInValue = nullptr;
    const char* endBeforeValue = nullptr;
    const char* arrayBeforeValue = nullptr;
    const char* arrayInArray = nullptr;
    // One entity of a state at most holds the type.
    bool unique = false;

    int find(std::string_view key) const
    {
        // Keys are short and mostly differ in their first character: that
        // passes over the others without measuring them. The empty key's
        // first character is its terminator.
        const char first = key.empty() ? '\0' : key.front();
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].key[0] == first && key == fields[i].key)
                return static_cast<int>(i);
        return -1;
    }

    bool equal(const T& a, const T& b) const
    {
        if (fields.sameAll) {
            if (!fields.sameAll(a, b))
                return false;
        } else {
            for (const Field<T>& field : fields)
                if (field.written != Written::Dropped
                    && !(field.alike ? field.alike(a, b) : field.same(a, b)))
                    return false;
        }
        for (Comparison<T> same : alsoCompared)
            if (!same(a, b))
                return false;
        return true;
    }

    // Every saved field bit for bit, whatever equality counts as the same:
    // what a saved value must reload to.
    bool sameSaved(const T& a, const T& b) const
    {
        for (const Field<T>& field : fields)
            if (field.written != Written::Dropped && !field.same(a, b))
                return false;
        return true;
    }

    // hook: writes the fields without a write of their own.
    void write(const T& component, state::JsonWriter& writer, const FieldWriter<T>* hook = nullptr) const;
    // The keys and values of the object form without its braces, for a form
    // that writes another table's fields in the same object.
    void writeMembers(
        const T& component, state::JsonWriter& writer, const FieldWriter<T>* hook = nullptr) const;
};

namespace fields
{

template <class> struct FieldOf;
template <class T> struct FieldOf<Field<T>> {
    using Class = T;
};
template <const auto& List> using ListClass = typename FieldOf<std::remove_cvref_t<decltype(List[0])>>::Class;

// A call through a constant, which the compiler makes direct and inlines.
template <auto Same, class T> bool sameBy(const T& a, const T& b)
{
    return Same(a, b);
}

// Whether the field has a looser equality of its own. Asked when called, never
// in a constant expression: where null checks are kept (the sanitized build),
// a function's address is no constant to test against null.
template <class T> bool hasAlike(const Field<T>& field)
{
    return field.alike != nullptr;
}

// Field I of List as FieldTable::equal compares it.
template <const auto& List, size_t I> bool sameAt(const ListClass<List>& a, const ListClass<List>& b)
{
    constexpr const auto& field = List[I];
    if constexpr (field.written == Written::Dropped)
        return true;
    else if (hasAlike(field))
        return field.alike(a, b);
    else
        return sameBy<field.same>(a, b);
}

// The fields of List in their order, stopping at the first that differs.
template <const auto& List> bool sameFields(const ListClass<List>& a, const ListClass<List>& b)
{
    return [&]<size_t... I>(std::index_sequence<I...>)
    {
        return (sameAt<List, I>(a, b) && ...);
    }
    (std::make_index_sequence<std::size(List)> {});
}

} // namespace fields

// The fields of a constant array with their equality compiled in one pass:
// `.fields = fieldsOf<kFieldList>`.
template <const auto& List>
inline constexpr FieldList<fields::ListClass<List>> fieldsOf { List, &fields::sameFields<List> };

// The fresh component whose values UnlessDefault fields leave out.
template <class T> const T& freshComponent()
{
    static const T fresh {};
    return fresh;
}

template <class T>
void FieldTable<T>::write(const T& component, state::JsonWriter& writer, const FieldWriter<T>* hook) const
{
    auto value = [&](const Field<T>& field) {
        if (field.write)
            field.write(field, component, writer);
        else
            hook->writeField(field, component, writer);
    };
    if (form == ValueForm::Bare || form == ValueForm::List) {
        value(fields[static_cast<size_t>(shortForm)]);
        return;
    }
    if (form == ValueForm::Array) {
        writer.StartArray();
        for (const Field<T>& field : fields)
            value(field);
        writer.EndArray();
        return;
    }
    writer.StartObject();
    writeMembers(component, writer, hook);
    writer.EndObject();
}

template <class T>
void FieldTable<T>::writeMembers(
    const T& component, state::JsonWriter& writer, const FieldWriter<T>* hook) const
{
    for (const Field<T>& field : fields) {
        if constexpr (std::is_default_constructible_v<T>) {
            if (field.written == Written::UnlessDefault && field.same(component, freshComponent<T>()))
                continue;
        }
        if (field.written == Written::WhenSet && !field.isSet(component))
            continue;
        if (field.written == Written::Dropped)
            continue;
        writer.Key(field.key);
        if (field.write)
            field.write(field, component, writer);
        else
            hook->writeField(field, component, writer);
    }
}

} // namespace components
