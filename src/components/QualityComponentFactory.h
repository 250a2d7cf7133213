// Reads and writes Quality: a bare quality number or name, or an object with
// "q" (number or name), "l" (leader) and "cv".
#pragma once

#include "components/ComponentFactory.h"
#include "components/QualityComponent.h"

namespace components
{

class QualityComponentFactory : public ComponentFactory
{
public:
    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return QualityComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;

private:
    // Passed: the value after a quality name that stood where a key belongs.
    enum class Key { None, Q, L, Cv, Passed };

    bool number(int64_t value);

    std::unique_ptr<QualityComponent> current_;
    bool inObject_ = false;
    Key key_ = Key::None;
};

} // namespace components
