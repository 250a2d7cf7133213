// Reads and writes Emitters: [{"f": effect file, "pos": [x, y, z], "act":
// activation, "s": scale}, ...]; every emitter needs its file.
#pragma once

#include "components/ComponentFactory.h"
#include "components/EmittersComponent.h"

namespace components
{

class EmittersComponentFactory : public ComponentFactory
{
public:
    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return EmittersComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool Double(double value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;
    bool StartArray() override;
    bool EndArray(size_t elementCount) override;

private:
    enum class Key { None, F, Pos, Act, S };

    bool number(double value);

    std::unique_ptr<EmittersComponent> current_;
    // The emitter under construction.
    Emitter emitter_;
    Key key_ = Key::None;
    bool inEmitter_ = false;
    bool inOffset_ = false;
    int offsetCount_ = 0;
};

} // namespace components
