// The shared reader and writer of the component types whose value is one
// unsigned integer held as an i32 (SightBlock, Bridge). A number above the i32
// range is refused, so what is written always reads back.
#pragma once

#include "components/ComponentFactory.h"
#include "components/ComponentValues.h"

#include <memory>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace components
{

// T: the component class; Field: its one int32_t member.
template <class T, int32_t T::*Field> class IntValueComponentFactory : public ComponentFactory
{
public:
    void beginValue() override { current_.reset(); }
    std::unique_ptr<Component> component() override { return std::move(current_); }
    ComponentType type() const override { return T::kType; }

    void write(const Component& component, state::JsonWriter& writer) override
    {
        writer.Uint(static_cast<unsigned>(static_cast<const T&>(component).*Field));
    }

    bool Uint(unsigned number) override
    {
        auto made = std::make_unique<T>();
        if (!toInt32(number, (*made).*Field))
            return fail(outOfRangeMessage(name(), number));
        current_ = std::move(made);
        finish();
        return true;
    }

private:
    std::unique_ptr<T> current_;
};

} // namespace components
