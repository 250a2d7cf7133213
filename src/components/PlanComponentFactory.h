// Reads and writes Plan: {"a": lead, "p": [{"t": turn, "h": hex}, ...]}.
#pragma once

#include "components/ComponentFactory.h"
#include "components/PlanComponent.h"

namespace components
{

class PlanComponentFactory : public ComponentFactory
{
public:
    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return PlanComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;
    bool StartArray() override;
    bool EndArray(size_t elementCount) override;

private:
    enum class Key { None, A, P, T, H };

    bool entryValue(int32_t value);

    std::unique_ptr<PlanComponent> current_;
    Key key_ = Key::None;
    // Inside the "p" array, and inside one of its entries.
    bool inArray_ = false;
    bool inEntry_ = false;
};

} // namespace components
