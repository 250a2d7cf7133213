// Reads and writes ParentLink: the parent's id as an unsigned number.
#pragma once

#include "components/ComponentFactory.h"
#include "components/ParentLinkComponent.h"

namespace components
{

class ParentLinkComponentFactory : public ComponentFactory
{
public:
    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return ParentLinkComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Uint(unsigned value) override;

private:
    std::unique_ptr<ParentLinkComponent> current_;
};

} // namespace components
