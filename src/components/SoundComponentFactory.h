// Reads and writes Sound: {"move", "lturn", "dest", "t-hit": arrays of sound
// names, "vm", "mt": flags, "msed": move sound end delay}.
#pragma once

#include "components/ComponentFactory.h"
#include "components/SoundComponent.h"

namespace components
{

class SoundComponentFactory : public ComponentFactory
{
public:
    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return SoundComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Double(double value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;
    bool StartArray() override;
    bool EndArray(size_t elementCount) override;

private:
    enum class Key { None, Move, LTurn, Dest, THit, Vm, Mt, Msed };

    // The list a key fills, or null for the other keys.
    std::vector<t2d::utils::InternedString>* list(Key key) const;

    std::unique_ptr<SoundComponent> current_;
    Key key_ = Key::None;
    // A list key stays awaited while its array is open.
    bool inArray_ = false;
};

} // namespace components
