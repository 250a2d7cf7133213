// Reads and writes StaticDraw: {"b", "m", "t": image names, "h": hidden};
// other keys and their text values are passed over.
#pragma once

#include "components/ComponentFactory.h"
#include "components/StaticDrawComponent.h"

namespace components
{

class StaticDrawComponentFactory : public ComponentFactory
{
public:
    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return StaticDrawComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;

private:
    enum class Key { None, B, M, T, H, Other };

    std::unique_ptr<StaticDrawComponent> current_;
    Key key_ = Key::None;
};

} // namespace components
