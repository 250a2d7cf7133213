// The reader and writer of a component type whose value is one JSON object of
// keyed fields, driven by the type's field table (T::kFields): the object's
// start makes a fresh component, a key names the field whose value comes
// next, the object's end hands the component over. A bare value stands for
// the table's short-form field, where it has one; an array field's value is
// an array of elements; a table of the array form reads one array of the
// fields' values in order. Types with nested or odd forms derive from it and
// add their hooks.
#pragma once

#include "components/ComponentFactory.h"
#include "components/FieldKinds.h"
#include "components/ValueSkipper.h"

#include <array>
#include <fmt/format.h>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace components
{

template <class T>
class TableComponentFactory : public ComponentFactory, private FieldWriter<T>, private EntryReporter
{
public:
    void beginValue() override
    {
        current_.reset();
        field_ = nullptr;
        inArray_ = false;
        inEntry_ = false;
        inEntryArray_ = false;
        list_ = nullptr;
        listArray_ = nullptr;
        through_ = 0;
        mapLevel_ = -1;
        mapPath_.clear();
    }
    std::unique_ptr<Component> component() override { return std::move(current_); }
    ComponentType type() const override { return T::kType; }
    bool unique() const override { return table().unique; }

    void write(const Component& component, state::JsonWriter& writer) override
    {
        T::kFields.write(static_cast<const T&>(component), writer, this);
    }

    bool StartObject() override
    {
        if (mapLevel_ >= 0) [[unlikely]]
            return mapObject();
        if (current_ && field_ && field_->map && !inArray_) {
            mapLevel_ = 0;
            mapNamed_ = false;
            return true;
        }
        if (inArray_ && field_ && field_->closeEntry)
            return openEntry(*field_);
        if (listArray_ && !list_ && through_ == 0)
            return openEntry(*listArray_);
        if (inArray_ && !inEntry_ && field_ && field_->entries) {
            field_->entries->add(*current_);
            inEntry_ = true;
            entryField_ = -1;
            return true;
        }
        // Only the value's own object: a nested one would end the component early.
        if (current_ || table().form != ValueForm::Object)
            return refuseObject();
        current_ = make();
        field_ = nullptr;
        return true;
    }
    bool EndObject(size_t) override
    {
        if (mapLevel_ >= 0) [[unlikely]]
            return mapEnd();
        if (inEntry_) {
            if (inEntryArray_)
                return unexpected("EndObject");
            inEntry_ = false;
            return field_->entries->complete(*current_, *this);
        }
        if (list_ && !inArray_) {
            if (list_->closeEntry)
                list_->closeEntry(*current_);
            // Back in the list's array; one read through awaits a key.
            field_ = listArray_ ? nullptr : list_;
            inArray_ = !listArray_;
            list_ = nullptr;
            return true;
        }
        if (!current_ && table().endBeforeValue)
            return fail(table().endBeforeValue);
        if (!current_ || inArray_ || table().form != ValueForm::Object)
            return unexpected("EndObject");
        field_ = nullptr;
        return complete();
    }
    bool StartArray() override
    {
        if (!current_ && table().form == ValueForm::Array) {
            current_ = make();
            field_ = nullptr;
            startArray();
            return true;
        }
        if (!current_ && table().form == ValueForm::List) {
            current_ = make();
            field_ = &table().fields[static_cast<size_t>(table().shortForm)];
            startArray();
            return true;
        }
        if (!current_)
            return table().arrayBeforeValue ? fail(table().arrayBeforeValue) : unexpected("StartArray");
        if (inArray_ && table().arrayInArray)
            return fail(table().arrayInArray);
        // The array of an entry's field, where the entry's table has one.
        if (inEntry_ && entryField_ >= 0) {
            if (!inEntryArray_ && field_->entries->startArray(*current_, entryField_)) {
                inEntryArray_ = true;
                entryElement_ = 0;
                return true;
            }
            if (const char* refused = field_->entries->arrayRefused())
                return fail(refused);
        }
        if (table().arraysReadThrough && !inArray_) {
            if (field_ && field_->openEntry) {
                if (listArray_)
                    return unexpected("StartArray");
                listArray_ = std::exchange(field_, nullptr);
                return true;
            }
            if (!field_ || field_->elements == 0) {
                ++through_;
                return true;
            }
        }
        // Only an array field's own array: none nests in another, and in an
        // object of a list only the entry's fields take one.
        if (inArray_ || !field_ || field_->elements == 0 || (list_ && !field_->ofEntry)) {
            if (table().arraysRefusedSilently)
                return false;
            return table().arrayRefused ? fail(table().arrayRefused) : unexpected("StartArray");
        }
        startArray();
        if (field_->beginArray)
            field_->beginArray(*current_);
        return true;
    }
    bool EndArray(size_t) override
    {
        if (inEntryArray_) {
            inEntryArray_ = false;
            entryField_ = -1;
            return true;
        }
        if (!inArray_ && through_ > 0) {
            --through_;
            return true;
        }
        if (!inArray_ && listArray_) {
            listArray_ = nullptr;
            return true;
        }
        if (!inArray_ || inEntry_)
            return unexpected("EndArray");
        inArray_ = false;
        if (field_ && table().form != ValueForm::List) {
            field_ = nullptr;
            return true;
        }
        return complete();
    }

    bool Null() override
    {
        TokenValue token = of(Token::Null);
        return value(token);
    }
    bool Bool(bool flag) override
    {
        TokenValue token = of(Token::Bool);
        token.flag = flag;
        return value(token);
    }
    bool Int(int number) override { return integer(Token::Int, number); }
    bool Uint(unsigned number) override { return integer(Token::Uint, number); }
    bool Int64(int64_t number) override { return integer(Token::Int64, number); }
    // No field takes a number this large, so only its kind is passed on.
    bool Uint64(uint64_t) override
    {
        TokenValue token = of(Token::Uint64);
        return value(token);
    }
    bool Double(double number) override
    {
        TokenValue token = of(Token::Double);
        token.number = number;
        return value(token);
    }
    bool String(const char* text, size_t length, bool) override
    {
        TokenValue token = of(Token::String);
        token.text = std::string_view(text, length);
        return value(token);
    }

protected:
    // Inside the value's object (or a bare value being read).
    bool reading() const { return current_ != nullptr; }
    // The component being read; null outside the value.
    T* current() const { return current_.get(); }
    // Reads a field whose value needs what only the factory holds.
    virtual Stored readField(const Field<T>&, T&, const TokenValue&) { return Stored::NotTaken; }
    // Inside an array field's array (or the array of the whole value).
    bool inArray() const { return inArray_; }
    // Inside an entry of a list of entries.
    bool inEntry() const { return inEntry_; }
    // The field whose value comes next; null while a key is awaited.
    const Field<T>* awaited() const { return field_; }
    // The awaited value was read by the factory's own handlers: a key comes next.
    void valueTaken() { field_ = nullptr; }
    // Completes the object just read; false refuses it, the hook saying why.
    virtual bool completes(T&) { return true; }
    // A fresh component, before its first field is read; a type made from
    // what only its factory holds has the factory make it.
    virtual std::unique_ptr<T> make() const
    {
        if constexpr (std::is_default_constructible_v<T>)
            return std::make_unique<T>();
        else
            return nullptr;
    }
    // Writes a field whose value needs what only the factory holds.
    void writeField(const Field<T>&, const T&, state::JsonWriter&) const override { }

private:
    static constexpr const FieldTable<T>& table() { return T::kFields; }

    static TokenValue of(Token kind)
    {
        TokenValue token;
        token.token = kind;
        return token;
    }
    bool integer(Token kind, int64_t number)
    {
        TokenValue token = of(kind);
        token.integer = number;
        return value(token);
    }

    // An object of a list read by this table (Field::openEntry, closeEntry).
    bool openEntry(const Field<T>& list)
    {
        list_ = &list;
        inArray_ = false;
        field_ = nullptr;
        if (list.openEntry)
            list.openEntry(*current_);
        return true;
    }

    void startArray()
    {
        inArray_ = true;
        element_ = 0;
    }

    bool complete()
    {
        const char* missing = table().incomplete ? table().incomplete(*current_) : nullptr;
        if (missing || !completes(*current_)) {
            if (missing)
                fail(missing);
            current_.reset();
            return false;
        }
        finish();
        return true;
    }

    // Every scalar token and key of the value. The refusals and messages lie
    // in helpers of their own, so the paths that take a token stay short.
    bool value(TokenValue& token)
    {
        if (!current_) [[unlikely]]
            return shortForm(token);
        if (mapLevel_ >= 0) [[unlikely]]
            return mapToken(token);
        if (inEntry_) [[unlikely]]
            return entryToken(token);
        if (inArray_)
            return element(token);
        if (!field_) {
            if (token.token == Token::String) [[likely]]
                return key(token.text);
            return refuse(table().withoutKey[token.token], token);
        }
        if (!(field_->accepts & tokenBit(token.token))) [[unlikely]]
            return refuse(table().mismatch[token.token], token);
        const Stored stored = read(*field_, *current_, token);
        if (stored == Stored::PassedOver) [[unlikely]]
            return true;
        // A refusal that lets the read go on still ends the field.
        if (stored != Stored::Taken && !report(stored, *field_, token, field_->key)) [[unlikely]]
            return false;
        field_ = nullptr;
        return true;
    }

    bool key(std::string_view text)
    {
        int index = table().find(text);
        if (index >= 0) [[likely]] {
            field_ = &table().fields[static_cast<size_t>(index)];
            if (field_->ofEntry && !list_ && table().entryKeyOutside) [[unlikely]] {
                field_ = nullptr;
                return fail(fmt::format(fmt::runtime(table().entryKeyOutside), text));
            }
            return true;
        }
        return unknownKey(text);
    }

    [[gnu::noinline]] bool unknownKey(std::string_view text)
    {
        if (table().skipsUnknownKeys) {
            skipper_.skipNextValue(*this);
            return true;
        }
        if (table().dropsUnknownKeys)
            return true;
        if (table().unknownKeyField >= 0) {
            field_ = &table().fields[static_cast<size_t>(table().unknownKeyField)];
            return true;
        }
        if (table().unknownKeyValue != 0 && keyTakenAsValue(text)) {
            passed_.accepts = table().unknownKeyValue;
            field_ = &passed_;
            return true;
        }
        return table().unknownKey && fail(fmt::format(fmt::runtime(table().unknownKey), text));
    }

    [[gnu::noinline]] bool refuseObject()
    {
        const char* own = current_ ? table().objectInValue : table().objectBeforeValue;
        return own ? fail(own) : unexpected("StartObject");
    }

    // An element of an array field, or of the array that is the whole value.
    bool element(TokenValue& token)
    {
        const bool whole = field_ == nullptr;
        const size_t count = whole ? table().fields.size() : static_cast<size_t>(field_->elements);
        if ((whole || field_->elements != kAnyCount) && static_cast<size_t>(element_) >= count) [[unlikely]]
            return surplusElement(whole, count);
        const Field<T>& field = whole ? table().fields[static_cast<size_t>(element_)] : *field_;
        token.element = element_;
        if (!(field.accepts & tokenBit(token.token))) [[unlikely]]
            return refuseElement(token);
        const Stored stored = read(field, *current_, token);
        if (stored == Stored::Taken) [[likely]] {
            ++element_;
            return true;
        }
        if (stored == Stored::NotTaken)
            return refuseElement(token);
        return reportElement(stored, field, token, whole);
    }

    // The whole value's array names the type in its messages, a field's array its key.
    [[gnu::noinline]] bool surplusElement(bool whole, size_t count)
    {
        return fail(surplusElementMessage(whole ? name() : std::string(field_->key), count));
    }
    [[gnu::noinline]] bool reportElement(
        Stored stored, const Field<T>& field, const TokenValue& token, bool whole)
    {
        return report(stored, field, token, whole ? name().c_str() : field.key);
    }

    // No token inside an array is taken as a key.
    [[gnu::noinline]] bool refuseElement(const TokenValue& token)
    {
        const Refusal& refusal = table().mismatch[token.token];
        if (refusal.kind == Refusal::Kind::Key)
            return unexpected(tokenName(token.token));
        return refuse(refusal, token);
    }

    // A key or a value inside an entry.
    bool entryToken(TokenValue token)
    {
        if (inEntryArray_) {
            token.element = entryElement_++;
            return field_->entries->value(*current_, entryField_, token, *this);
        }
        if (entryField_ < 0) {
            if (token.token != Token::String)
                return unexpected(tokenName(token.token));
            return field_->entries->key(token.text, entryField_, *this);
        }
        const int field = entryField_;
        entryField_ = -1;
        return field_->entries->value(*current_, field, token, *this);
    }

    // A name or a value inside a field's object of names (Field::map): a name of the
    // last level awaits a value, one above it an object; a text in place of that
    // object is dropped with its name.
    bool mapToken(const TokenValue& token)
    {
        const NameMap<T>& map = *field_->map;
        const bool last = mapLevel_ == map.levels - 1;
        if (mapNamed_ && last && (map.accepts & tokenBit(token.token))) {
            mapNamed_ = false;
            const Stored stored = map.value(*current_, mapPath_, token);
            const bool taken = report(stored, *field_, token, mapPath_.back().c_str());
            mapPath_.pop_back();
            return taken;
        }
        if (token.token != Token::String)
            return refuse(table().mismatch[token.token], token);
        if (mapNamed_)
            mapPath_.pop_back();
        mapNamed_ = !mapNamed_ || last;
        if (mapNamed_) {
            mapPath_.emplace_back(token.text);
            if (!last && map.open)
                map.open(*current_, mapPath_);
        }
        return true;
    }
    // An object in a field's object of names: the named one of the next level, or one
    // where a value belongs.
    bool mapObject()
    {
        const NameMap<T>& map = *field_->map;
        if (mapNamed_ && mapLevel_ < map.levels - 1) {
            ++mapLevel_;
            mapNamed_ = false;
            return true;
        }
        if (!map.skipsObjects)
            return false;
        if (mapNamed_)
            mapPath_.pop_back();
        mapNamed_ = false;
        skipper_.skipNextValue(*this);
        return skipper_.StartObject();
    }
    bool mapEnd()
    {
        if (mapNamed_)
            mapPath_.pop_back();
        mapNamed_ = false;
        if (mapLevel_-- == 0) {
            valueTaken();
            return true;
        }
        // The object just closed is its name's value.
        mapPath_.pop_back();
        return true;
    }

    bool unexpectedToken(Token token) override { return unexpected(tokenName(token)); }
    bool refuseWith(const std::string& message) override { return fail(message); }

    // A key not in the table read as the value of the table's keyAsValue field, where it has one.
    bool keyTakenAsValue(std::string_view text)
    {
        if (table().keyAsValue < 0)
            return true;
        const Field<T>& field = table().fields[static_cast<size_t>(table().keyAsValue)];
        TokenValue token = of(Token::String);
        token.text = text;
        return read(field, *current_, token) == Stored::Taken;
    }

    bool shortForm(const TokenValue& token)
    {
        const Field<T>* field
            = table().shortForm < 0 ? nullptr : &table().fields[static_cast<size_t>(table().shortForm)];
        if (!field || !(field->accepts & tokenBit(token.token))) {
            const Refusal& refusal = table().bare[token.token];
            if (refusal.kind != Refusal::Kind::PassOver)
                return refuse(refusal, token);
            finish();
            return true;
        }
        std::unique_ptr<T> made = make();
        if (!store(*made, *field, token, table().shortFormName ? table().shortFormName : field->key))
            return false;
        current_ = std::move(made);
        finish();
        return true;
    }

    Stored read(const Field<T>& field, T& component, const TokenValue& token)
    {
        const Stored stored = field.read ? field.read(field, component, token) : Stored::ByFactory;
        return stored == Stored::ByFactory ? readField(field, component, token) : stored;
    }

    // name: the field's name in an out-of-range refusal.
    bool store(T& component, const Field<T>& field, const TokenValue& token, const char* name)
    {
        return report(read(field, component, token), field, token, name);
    }

    // What reading the token came to: true when it was taken, else refused.
    [[gnu::noinline]] bool report(
        Stored stored, const Field<T>& field, const TokenValue& token, const char* name)
    {
        switch (stored) {
        case Stored::Taken:
        case Stored::PassedOver:
            return true;
        case Stored::Invalid:
            return fail(fmt::format(fmt::runtime(field.invalid), token.text));
        case Stored::InvalidNumber:
            return fail(field.invalidNumber);
        case Stored::OutOfRange: {
            double number = token.token == Token::Double ? token.number : static_cast<double>(token.integer);
            return fail(field.outOfRange ? fmt::format(fmt::runtime(field.outOfRange), number)
                                         : outOfRangeMessage(name, number));
        }
        case Stored::NotTaken:
        case Stored::ByFactory:
            break;
        }
        return refuse(table().mismatch[token.token], token);
    }

    [[gnu::noinline]] bool refuse(const Refusal& refusal, const TokenValue& token)
    {
        switch (refusal.kind) {
        case Refusal::Kind::PassOver:
            return true;
        case Refusal::Kind::Ignore:
            field_ = nullptr;
            return true;
        case Refusal::Kind::Silent:
            return false;
        case Refusal::Kind::Message:
            return fail(fmt::format(fmt::runtime(refusal.message), tokenName(token.token)));
        case Refusal::Kind::MessageWithText:
            return fail(fmt::format(fmt::runtime(refusal.message), token.text));
        case Refusal::Kind::Key:
            field_ = nullptr;
            return key(token.text);
        case Refusal::Kind::InState: {
            constexpr std::array<const char*, kTokenCount> kAs
                = { "null", "a bool", "an int", "a uint", "an int64", "a uint64", "a double", "a string" };
            const int place = field_ ? static_cast<int>(field_ - table().fields.data()) + 1 : 0;
            return fail(fmt::format(
                fmt::runtime(refusal.message), kAs[static_cast<size_t>(token.token)], place));
        }
        case Refusal::Kind::Unexpected:
            break;
        }
        return unexpected(tokenName(token.token));
    }

    // Null outside the value's object (or array).
    std::unique_ptr<T> current_;
    // Inside an array field's array (field_ the field), or the array of the whole value.
    bool inArray_ = false;
    // The place of the array's next element.
    int element_ = 0;
    // Inside an entry of field_'s list.
    bool inEntry_ = false;
    // The entry's field whose value comes next; -1 while a key is awaited.
    int entryField_ = -1;
    // Inside the array of the entry's field entryField_, at element
    // entryElement_.
    bool inEntryArray_ = false;
    int entryElement_ = 0;
    // The field whose value comes next; null while a key is awaited.
    const Field<T>* field_ = nullptr;
    // Inside an object of this list, read by the table (Field::closeEntry).
    const Field<T>* list_ = nullptr;
    // Inside the array of this list, read through (arraysReadThrough).
    const Field<T>* listArray_ = nullptr;
    // Arrays read through that are open.
    int through_ = 0;
    // Inside field_'s object of names: the level of its names next, -1 outside.
    int mapLevel_ = -1;
    // A name awaits its value (or its object).
    bool mapNamed_ = false;
    // The names of the objects open inside it, and the one awaiting its value.
    std::vector<std::string> mapPath_;
    // Takes the value of a key the table does not know, where it skips them.
    ValueSkipper skipper_;
    // The value of a key the table does not know, where it passes over one token.
    Field<T> passed_ = droppedField<T>("", 0);
};

} // namespace components
