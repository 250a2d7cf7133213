// Reads and writes Selectable: {"name": shown name, "help": help entry}.
#pragma once

#include "components/ComponentFactory.h"
#include "components/SelectableComponent.h"

namespace components
{

class SelectableComponentFactory : public ComponentFactory
{
public:
    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return SelectableComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;

private:
    enum class Key { None, Name, Help };

    std::unique_ptr<SelectableComponent> current_;
    Key key_ = Key::None;
};

} // namespace components
