// Reads and writes Buff: an array of {"t": buff type, "v": value} objects in
// list order; an empty list is [].
#pragma once

#include "components/BuffComponent.h"
#include "components/ComponentFactory.h"

namespace components
{

class BuffComponentFactory : public ComponentFactory
{
public:
    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return BuffComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;
    bool StartArray() override;
    bool EndArray(size_t elementCount) override;

private:
    enum class Key { None, T, V };

    std::unique_ptr<BuffComponent> current_;
    bool inEntry_ = false;
    Buff entry_;
    Key key_ = Key::None;
};

} // namespace components
