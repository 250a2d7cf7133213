// Reads and writes ChildLinks: {"l": [{"e", "p", "a", "f"}, ...], "fl", "tr",
// "lmou", "lc", "cv", "trs", "do", "leader"}, as the component's and the
// link's field tables say, resolving the formation layout and the
// transporter specification by name. The reader keeps older rules of its own:
// a key may stand wherever a text does, a text it does not know is passed
// over, an array under a single-value key is read through, and a refusal names
// the awaited key by its number.
#pragma once

#include "components/ChildLinksComponent.h"
#include "components/ComponentFactory.h"
#include "components/FieldTable.h"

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
    // A value token; what: its name in a refusal ("a bool").
    bool value(const TokenValue& token, const char* what);
    // A text where a key is awaited.
    bool key(std::string_view text);
    // Reads the value into the awaited field of the component or of the last link.
    Stored read(const TokenValue& token);
    // The fields whose values name what the factory resolves.
    Stored readField(const Field<ChildLinksComponent>& field, const TokenValue& token);
    // "Did not expect <what> in state <n>", n numbering the awaited key.
    bool refuse(const char* what);
    // The awaited key's number: 0 for none, "l" 1, the link's keys from 2, the
    // component's other keys after them.
    int keyNumber() const;
    void awaitKey();

    FormationLayoutManager& layouts_;
    const staticmodel::TransporterSpecManager& specs_;
    std::unique_ptr<ChildLinksComponent> current_;
    // The field whose value comes next: the component's or the last link's;
    // both null while a key is awaited.
    const Field<ChildLinksComponent>* field_ = nullptr;
    const Field<ChildLink>* linkField_ = nullptr;
    bool inLinks_ = false;
    // Inside one link object: the only place the link keys may stand.
    bool inLink_ = false;
    bool inFacing_ = false;
    int facingCount_ = 0;
    // Arrays opened for other keys, which carry nothing of their own.
    int otherArrays_ = 0;
};

} // namespace components
