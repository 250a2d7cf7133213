// Reads and writes SymbolDraw: {"s": symbol name}.
#pragma once

#include "components/ComponentFactory.h"
#include "components/SymbolDrawComponent.h"

namespace components
{

class SymbolDrawComponentFactory : public ComponentFactory
{
public:
    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return SymbolDrawComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;

private:
    std::unique_ptr<SymbolDrawComponent> current_;
    bool symbolAwaited_ = false;
};

} // namespace components
