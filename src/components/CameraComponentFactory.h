// Reads and writes Camera: one number.
#pragma once

#include "components/CameraComponent.h"
#include "components/ComponentFactory.h"

namespace components
{

class CameraComponentFactory : public ComponentFactory
{
public:
    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return CameraComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool Double(double value) override;

private:
    bool take(double value);

    std::unique_ptr<CameraComponent> current_;
};

} // namespace components
