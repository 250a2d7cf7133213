// Reads and writes CoreForce: {"p": the force's name}; a unit without a name
// is written with the empty text, which reads back as no name.
#pragma once

#include "components/ComponentFactory.h"
#include "components/CoreForceComponent.h"

namespace components
{

class CoreForceComponentFactory : public ComponentFactory
{
public:
    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return CoreForceComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;

private:
    std::unique_ptr<CoreForceComponent> current_;
    bool inObject_ = false;
    bool nameAwaited_ = false;
};

} // namespace components
