// The shared frame of the factories whose value is one JSON object of keyed
// fields: the object's start makes a fresh component with its defaults, its
// end hands the component over, and the factory keeps the key whose value it
// awaits. Derived factories take the keys and values.
#pragma once

#include "components/ComponentFactory.h"

#include <memory>

namespace components
{

// T: the component class; Key: the factory's enumeration of awaited keys,
// whose None means that no key is awaited.
template <class T, class Key> class ObjectComponentFactory : public ComponentFactory
{
public:
    void beginValue() override
    {
        current_.reset();
        key_ = Key::None;
    }
    std::unique_ptr<Component> component() override { return std::move(current_); }
    ComponentType type() const override { return T::kType; }

    bool StartObject() override
    {
        // Only the value's own object: a nested one would end the component early.
        if (current_)
            return unexpected("StartObject");
        current_ = std::make_unique<T>();
        key_ = Key::None;
        return true;
    }
    bool EndObject(size_t) override
    {
        if (!current_)
            return unexpected("EndObject");
        key_ = Key::None;
        finish();
        return true;
    }

protected:
    // Null outside the value's object: every token handler checks it first.
    std::unique_ptr<T> current_;
    Key key_ = Key::None;
};

} // namespace components
