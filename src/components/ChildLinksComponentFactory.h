// Reads and writes ChildLinks: {"l": [{"e", "p", "a", "f"}, ...], "fl", "tr",
// "lmou", "lc", "cv", "trs", "do", "leader"}, resolving the formation layout and
// the transporter specification by name.
#pragma once

#include "components/ChildLinksComponent.h"
#include "components/ComponentFactory.h"

class FormationLayoutManager;

namespace staticmodel
{
class TransporterSpecManager;
}

namespace components
{

class ChildLinksComponentFactory : public ComponentFactory
{
public:
    ChildLinksComponentFactory(
        FormationLayoutManager& layouts, const staticmodel::TransporterSpecManager& specs);

    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return ChildLinksComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool Double(double value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;
    bool StartArray() override;
    bool EndArray(size_t elementCount) override;

private:
    // The numbers appear in the messages.
    enum class Key { None, L, E, P, A, F, Fl, Tr, Lmou, Lc, Cv, Trs, Do, Leader };

    bool refuse(const char* what);
    // An element of "f": the first sets x, every later one y.
    bool facingElement(float value);
    ChildLink& lastLink() { return current_->links.back(); }

    FormationLayoutManager& layouts_;
    const staticmodel::TransporterSpecManager& specs_;
    std::unique_ptr<ChildLinksComponent> current_;
    Key key_ = Key::None;
    bool inLinks_ = false;
    // Inside one link object: the only place the link keys may stand.
    bool inLink_ = false;
    bool inFacing_ = false;
    int facingCount_ = 0;
    // Arrays opened for other keys, which carry nothing of their own.
    int otherArrays_ = 0;
};

} // namespace components
