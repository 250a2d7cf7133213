// Reads and writes Allegiance: a bare side number, the bare text "none", or an
// object with the side ("s"), the nation's display name ("n") and the
// counting flags ("i", "iic"); always written as the object.
#pragma once

#include "components/AllegianceComponent.h"
#include "components/ComponentFactory.h"

namespace staticmodel
{
class SideSpecList;
}

namespace components
{

class AllegianceComponentFactory : public ComponentFactory
{
public:
    explicit AllegianceComponentFactory(const staticmodel::SideSpecList& sides);

    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return AllegianceComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;

private:
    enum class Key { None, S, N, I, Iic, C };

    const staticmodel::SideSpecList& sides_;
    std::unique_ptr<AllegianceComponent> current_;
    bool inObject_ = false;
    Key key_ = Key::None;
};

} // namespace components
