// Reads and writes Move: {"a": [x, y, z], "v": [x, y, z], "ms": top speed,
// "ma": top acceleration}, the two maxima in ground units (hex-grid units times
// the mod's physics ground scale).
#pragma once

#include "components/ComponentFactory.h"
#include "components/FloatBuffer.h"
#include "components/MoveComponent.h"

namespace staticmodel
{
class Mod;
}

namespace components
{

class MoveComponentFactory : public ComponentFactory
{
public:
    explicit MoveComponentFactory(const staticmodel::Mod& mod);

    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return MoveComponent::kType; }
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
    // The key stays awaited after its value, until the next key.
    enum class Key { None, A, V, Ms, Ma };

    bool number(double value, const char* token);

    const staticmodel::Mod& mod_;
    std::unique_ptr<MoveComponent> current_;
    Key key_ = Key::None;
    bool inArray_ = false;
    FloatBuffer<3> buffer_;
};

} // namespace components
