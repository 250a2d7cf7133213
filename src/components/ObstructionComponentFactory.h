// Reads and writes Obstruction: a bare interpenetration type name, or an
// object with "it", "fe", "fee", "no" (or the older "l"), "em", "lt" and "ro";
// always written as the object.
#pragma once

#include "components/ComponentFactory.h"
#include "components/ObstructionComponent.h"

namespace staticmodel
{
class InterpenetrationTypeList;
}

namespace components
{

class ObstructionComponentFactory : public ComponentFactory
{
public:
    explicit ObstructionComponentFactory(const staticmodel::InterpenetrationTypeList& types);

    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return ObstructionComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;

private:
    enum class Key { None, It, Fe, Fee, L, No, Lt, Em, Ro };

    // The type of that name into out (null for the empty text); false when no type has it.
    bool findType(std::string_view name, const staticmodel::InterpenetrationType*& out);
    bool text(std::string_view value);

    const staticmodel::InterpenetrationTypeList& types_;
    std::unique_ptr<ObstructionComponent> current_;
    bool inObject_ = false;
    Key key_ = Key::None;
};

} // namespace components
