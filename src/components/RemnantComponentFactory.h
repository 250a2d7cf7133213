// Reads and writes Remnant: a bare number (the timer), or {"c": timer, "s":
// permanent}; the timer is written with a fraction part. Other keys and their
// plain values are passed over.
#pragma once

#include "components/ComponentFactory.h"
#include "components/RemnantComponent.h"

namespace components
{

class RemnantComponentFactory : public ComponentFactory
{
public:
    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return RemnantComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool Double(double value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;

private:
    // Other: the value after an unknown key, passed over.
    enum class Key { None, C, S, Other };

    std::unique_ptr<RemnantComponent> current_;
    Key key_ = Key::None;
};

} // namespace components
