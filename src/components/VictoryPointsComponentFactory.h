// Reads and writes VictoryPoints: a bare number (the value), or an object of
// the value ("v"), merged value ("mv"), merged count ("mc") and army points
// ("ap"); always written as the object. Unknown keys are passed over with
// their values.
#pragma once

#include "components/ComponentFactory.h"
#include "components/ValueSkipper.h"
#include "components/VictoryPointsComponent.h"

namespace components
{

class VictoryPointsComponentFactory : public ComponentFactory
{
public:
    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return VictoryPointsComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Uint(unsigned value) override;
    bool Double(double value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;

private:
    enum class Key { None, V, Mv, Mc, Ap };

    bool number(double value, const char* token);

    std::unique_ptr<VictoryPointsComponent> current_;
    bool inObject_ = false;
    Key key_ = Key::None;
    ValueSkipper skipper_;
};

} // namespace components
