// The reader and writer of a component type whose value is one JSON object of
// keyed fields, driven by the type's field table (T::kFields): the object's
// start makes a fresh component, a key names the field whose value comes
// next, the object's end hands the component over. A bare value stands for
// the table's short-form field, where it has one. Types with nested or odd
// forms derive from it and add their hooks.
#pragma once

#include "components/ComponentFactory.h"
#include "components/FieldTable.h"
#include "components/ValueSkipper.h"

#include <fmt/format.h>
#include <memory>

namespace components
{

template <class T> class TableComponentFactory : public ComponentFactory
{
public:
    void beginValue() override
    {
        current_.reset();
        field_ = nullptr;
    }
    std::unique_ptr<Component> component() override { return std::move(current_); }
    ComponentType type() const override { return T::kType; }

    void write(const Component& component, state::JsonWriter& writer) override
    {
        T::kFields.write(static_cast<const T&>(component), writer);
    }

    bool StartObject() override
    {
        // Only the value's own object: a nested one would end the component early.
        if (current_ || table().form == ValueForm::Bare)
            return unexpected("StartObject");
        current_ = std::make_unique<T>();
        field_ = nullptr;
        return true;
    }
    bool EndObject(size_t) override
    {
        if (!current_)
            return unexpected("EndObject");
        field_ = nullptr;
        if (!completes(*current_)) {
            current_.reset();
            return false;
        }
        finish();
        return true;
    }

    bool Null() override { return value(of(Token::Null)); }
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
    bool Uint64(uint64_t) override { return value(of(Token::Uint64)); }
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
    // Reads a field whose value needs what only the factory holds.
    virtual Stored readField(const Field<T>&, T&, const TokenValue&) { return Stored::NotTaken; }
    // Completes the object just read; false refuses it, the hook saying why.
    virtual bool completes(T&) { return true; }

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

    bool value(const TokenValue& token)
    {
        if (!current_)
            return shortForm(token);
        if (!field_) {
            if (token.token == Token::String)
                return key(token.text);
            return refuse(table().withoutKey[token.token], token);
        }
        if (!(field_->accepts & tokenBit(token.token)))
            return refuse(table().mismatch[token.token], token);
        if (!store(*current_, *field_, token, field_->key))
            return false;
        field_ = nullptr;
        return true;
    }

    bool key(std::string_view text)
    {
        int index = table().find(text);
        if (index < 0) {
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
        field_ = &table().fields[static_cast<size_t>(index)];
        return true;
    }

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
        auto made = std::make_unique<T>();
        if (!store(*made, *field, token, table().shortFormName ? table().shortFormName : field->key))
            return false;
        current_ = std::move(made);
        finish();
        return true;
    }

    Stored read(const Field<T>& field, T& component, const TokenValue& token)
    {
        return field.read ? field.read(field, component, token) : readField(field, component, token);
    }

    // name: the field's name in an out-of-range refusal.
    bool store(T& component, const Field<T>& field, const TokenValue& token, const char* name)
    {
        switch (read(field, component, token)) {
        case Stored::Taken:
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
            break;
        }
        return refuse(table().mismatch[token.token], token);
    }

    bool refuse(const Refusal& refusal, const TokenValue& token)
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
        case Refusal::Kind::Unexpected:
            break;
        }
        return unexpected(tokenName(token.token));
    }

    // Null outside the value's object.
    std::unique_ptr<T> current_;
    // The field whose value comes next; null while a key is awaited.
    const Field<T>* field_ = nullptr;
    // Takes the value of a key the table does not know, where it skips them.
    ValueSkipper skipper_;
    // The value of a key the table does not know, where it passes over one token.
    Field<T> passed_ = droppedField<T>("", 0);
};

} // namespace components
