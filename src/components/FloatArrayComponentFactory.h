// The shared reader and writer of the component types whose value is one JSON
// array of N numbers (Position, Facing): the array's start makes a fresh
// component, each number fills the next element, the array's end hands the
// component over. Fewer numbers leave the rest at 0; more are refused.
#pragma once

#include "components/ComponentFactory.h"
#include "components/FloatBuffer.h"

#include <memory>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace components
{

// T: the component class, with setElements(const std::array<float, N>&) and
// elements() giving them back in the same order.
template <class T, size_t N> class FloatArrayComponentFactory : public ComponentFactory
{
public:
    void beginValue() override { current_.reset(); }
    std::unique_ptr<Component> component() override { return std::move(current_); }
    ComponentType type() const override { return T::kType; }

    void write(const Component& component, state::JsonWriter& writer) override
    {
        writer.StartArray();
        for (float value : static_cast<const T&>(component).elements())
            writer.Double(value);
        writer.EndArray();
    }

    bool StartArray() override
    {
        if (current_)
            return unexpected("StartArray");
        current_ = std::make_unique<T>();
        buffer_.clear();
        return true;
    }
    bool EndArray(size_t) override
    {
        if (!current_)
            return unexpected("EndArray");
        current_->setElements(buffer_.values);
        finish();
        return true;
    }
    bool Int(int value) override { return current_ ? add(value) : unexpected("Int"); }
    bool Uint(unsigned value) override { return current_ ? add(value) : unexpected("Uint"); }
    bool Double(double value) override { return current_ ? add(value) : unexpected("Double"); }

private:
    bool add(double value)
    {
        std::string error;
        return buffer_.add(value, name(), error) || fail(error);
    }

    // Null outside the value's array.
    std::unique_ptr<T> current_;
    FloatBuffer<N> buffer_;
};

} // namespace components
