// A field whose value is a list of objects, each an entry read, written and
// compared by the entry type's own field table (E::kFields).
#pragma once

#include "components/ComponentValues.h"
#include "components/FieldKinds.h"
#include "components/FieldTable.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <utility>

namespace components
{

namespace fields
{

template <auto M> using EntryOf = typename MemberOf<decltype(M)>::Value::value_type;

template <auto M> void writeEntries(const Field<ClassOf<M>>&, const ClassOf<M>& c, state::JsonWriter& writer)
{
    writer.StartArray();
    for (const EntryOf<M>& entry : c.*M)
        EntryOf<M>::kFields.write(entry, writer);
    writer.EndArray();
}

// The same entries in the same order, each by its table's equality.
template <auto M> bool sameEntries(const ClassOf<M>& a, const ClassOf<M>& b)
{
    const auto& u = a.*M;
    const auto& v = b.*M;
    if (u.size() != v.size())
        return false;
    for (size_t i = 0; i < u.size(); ++i)
        if (!EntryOf<M>::kFields.equal(u[i], v[i]))
            return false;
    return true;
}

// The list member M's entries, read by the entry type's table (E::kFields):
// its keys, its fields' readers and messages, its array fields, its
// unknown-key message, its mismatch rules (a rule that passes a token over
// refuses it here; one that ignores it takes it) and its check at an entry's
// end.
template <auto M> class EntriesOf final : public EntryList<ClassOf<M>>
{
    using T = ClassOf<M>;
    using E = EntryOf<M>;

public:
    constexpr EntriesOf() = default;

    void add(T& component) const override { (component.*M).emplace_back(); }

    bool key(std::string_view text, int& field, EntryReporter& reporter) const override
    {
        field = E::kFields.find(text);
        if (field >= 0)
            return true;
        return E::kFields.unknownKey
            && reporter.refuseWith(fmt::format(fmt::runtime(E::kFields.unknownKey), text));
    }

    bool value(T& component, int index, const TokenValue& token, EntryReporter& reporter) const override
    {
        const Field<E>& field = E::kFields.fields[static_cast<size_t>(index)];
        if (token.element >= 0 && field.elements != kAnyCount && token.element >= field.elements)
            return reporter.refuseWith(field.surplus
                    ? std::string(field.surplus)
                    : surplusElementMessage(field.key, static_cast<size_t>(field.elements)));
        const Stored stored = (field.accepts & tokenBit(token.token))
            ? field.read(field, (component.*M).back(), token)
            : Stored::NotTaken;
        switch (stored) {
        case Stored::Taken:
        case Stored::PassedOver:
            return true;
        case Stored::Invalid:
            return reporter.refuseWith(fmt::format(fmt::runtime(field.invalid), token.text));
        case Stored::InvalidNumber:
            return reporter.refuseWith(field.invalidNumber);
        case Stored::OutOfRange: {
            double number = token.token == Token::Double ? token.number : static_cast<double>(token.integer);
            return reporter.refuseWith(field.outOfRange ? fmt::format(fmt::runtime(field.outOfRange), number)
                                                        : outOfRangeMessage(field.key, number));
        }
        case Stored::NotTaken:
        case Stored::ByFactory:
            break;
        }
        const Refusal& refusal = E::kFields.mismatch[token.token];
        switch (refusal.kind) {
        case Refusal::Kind::Ignore:
            return true;
        case Refusal::Kind::Silent:
            return false;
        case Refusal::Kind::Message:
            return reporter.refuseWith(fmt::format(fmt::runtime(refusal.message), tokenName(token.token)));
        case Refusal::Kind::MessageWithText:
            return reporter.refuseWith(fmt::format(fmt::runtime(refusal.message), token.text));
        default:
            return reporter.unexpectedToken(token.token);
        }
    }

    bool startArray(T& component, int index) const override
    {
        const Field<E>& field = E::kFields.fields[static_cast<size_t>(index)];
        if (field.elements == 0)
            return false;
        if (field.beginArray)
            field.beginArray((component.*M).back());
        return true;
    }

    const char* arrayRefused() const override { return E::kFields.arrayRefused; }

    bool complete(const T& component, EntryReporter& reporter) const override
    {
        const char* missing = E::kFields.incomplete ? E::kFields.incomplete((component.*M).back()) : nullptr;
        return !missing || reporter.refuseWith(missing);
    }
};

template <auto M> inline constexpr EntriesOf<M> kEntriesOf {};

// An entry's field without a reader of its own is left to the factory. Asked
// when reading, never in a constant expression: where null checks are kept
// (the sanitized build), a function's address is no constant to test against
// null.
template <class E> Stored readOwn(const Field<E>& field, E& entry, const TokenValue& value)
{
    return field.read ? field.read(field, entry, value) : Stored::ByFactory;
}

template <auto M, const auto& List, size_t I>
Stored readInLastEntry(const Field<ClassOf<M>>&, ClassOf<M>& c, const TokenValue& value)
{
    return readOwn(List[I], (c.*M).back(), value);
}

} // namespace fields

// The fields of the entry table List as fields of the component, each read
// into the last entry of list M: an entry's keys that stand in the
// component's own object. Only read; the list writes and compares the entries.
// A field without a reader of its own is the factory's (readField, through
// Stored::ByFactory).
template <auto M, const auto& List> constexpr auto entryFieldsOf()
{
    return []<size_t... I>(std::index_sequence<I...>)
    {
        std::array<Field<fields::ClassOf<M>>, sizeof...(I)> lifted {};
        ((lifted[I] = { List[I].key, List[I].accepts, Written::Dropped,
              &fields::readInLastEntry<M, List, I>, nullptr, nullptr,
              List[I].names, List[I].enumName, List[I].invalid, nullptr, List[I].invalidNumber,
              List[I].outOfRange, nullptr, List[I].elements }),
            ...);
        for (auto& field : lifted)
            field.ofEntry = true;
        return lifted;
    }
    (std::make_index_sequence<std::size(List)> {});
}

// The fields of the parts in their order, as one table's list.
template <class T, size_t... N> constexpr auto joinFields(const std::array<Field<T>, N>&... parts)
{
    std::array<Field<T>, (N + ...)> all {};
    size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return all;
}

// A list of entries, each an object that the entry type's own field table
// (E::kFields) reads, writes and compares; accepts: the scalar elements
// that the table's mismatch rules take instead of an entry.
template <auto M>
constexpr Field<fields::ClassOf<M>> entryListField(const char* key, Written written, uint32_t accepts = 0)
{
    Field<fields::ClassOf<M>> field { key, accepts, written, nullptr, &fields::writeEntries<M>,
        &fields::sameEntries<M>, {}, nullptr, nullptr, nullptr };
    field.elements = kAnyCount;
    field.entries = &fields::kEntriesOf<M>;
    return field;
}
} // namespace components
