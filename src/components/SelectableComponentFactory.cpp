#include "components/SelectableComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

namespace
{
// In the order of Key, from Name on.
constexpr const char* kKeys[] = { "name", "help" };
} // namespace

void SelectableComponentFactory::beginValue()
{
    current_.reset();
    key_ = Key::None;
}

std::unique_ptr<Component> SelectableComponentFactory::component()
{
    return std::move(current_);
}

void SelectableComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& selectable = static_cast<const SelectableComponent&>(component);
    writer.StartObject();
    writer.Key("name");
    writeString(writer, selectable.name);
    if (selectable.help && !selectable.help.cell()->text->empty()) {
        writer.Key("help");
        writeName(writer, selectable.help);
    }
    writer.EndObject();
}

bool SelectableComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    switch (key_) {
    case Key::None:
        // An unknown key is refused without a message of its own.
        return findKey(kKeys, value, key_);
    case Key::Name:
        current_->name.assign(value);
        break;
    case Key::Help:
        // An empty help name is written as none, so it is read as none.
        current_->help = value.empty() ? t2d::utils::InternedString() : internToken(text, length);
        break;
    }
    key_ = Key::None;
    return true;
}

bool SelectableComponentFactory::StartObject()
{
    if (current_)
        return unexpected("StartObject");
    current_ = std::make_unique<SelectableComponent>();
    key_ = Key::None;
    return true;
}

bool SelectableComponentFactory::EndObject(size_t)
{
    finish();
    return true;
}

} // namespace components
