// Reads and writes Morphable: {"b": blueprint, "mt" (or "m"), "ps", "mtd"
// (repeated, one kind each), "dv", "ml"}; "b" is required.
#pragma once

#include "components/ComponentFactory.h"
#include "components/MorphableComponent.h"

namespace components
{

class MorphableComponentFactory : public ComponentFactory
{
public:
    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return MorphableComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;

private:
    enum class Key { None, B, M, Mt, Ps, Mtd, Dv, Ml };

    std::unique_ptr<MorphableComponent> current_;
    Key key_ = Key::None;
    bool hasBlueprint_ = false;
};

} // namespace components
