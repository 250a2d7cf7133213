/*
 * Builds a StaticDraw component from parser events and writes one back as a JSON object. A text is
 * a key or a value depending on key_, which holds the key whose value is due and returns to None
 * once that value is taken. The component being read stays in current_ from StartObject until
 * component() moves it out, and beginValue() clears both for the next value.
 */
#include "components/StaticDrawComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

namespace
{
// In the order of Key, from B on.
constexpr const char* kKeys[] = { "b", "m", "t", "h" };
} // namespace

void StaticDrawComponentFactory::beginValue()
{
    current_.reset();
    key_ = Key::None;
}

std::unique_ptr<Component> StaticDrawComponentFactory::component()
{
    return std::move(current_);
}

void StaticDrawComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& draw = static_cast<const StaticDrawComponent&>(component);
    writer.StartObject();
    const std::pair<const char*, t2d::utils::InternedString> images[]
        = { { "b", draw.bottomImage }, { "m", draw.middleImage }, { "t", draw.topImage } };
    for (const auto& [key, image] : images) {
        // An unset image leaves out its key, and "h" is written only when true, so a visible
        // component without images becomes {}.
        if (!image)
            continue;
        writer.Key(key);
        writeName(writer, image);
    }
    if (draw.hidden) {
        writer.Key("h");
        writer.Bool(true);
    }
    writer.EndObject();
}

bool StaticDrawComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    // A flag is taken only as the value of "h"; after an unknown key it is refused, unlike a text.
    if (key_ != Key::H)
        return false;
    current_->hidden = value;
    key_ = Key::None;
    return true;
}

bool StaticDrawComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    switch (key_) {
    case Key::None:
        // Other drops the next text: in {"x": "y", "b": "z"}, y is discarded and b is still read
        // as a key.
        if (!findKey(kKeys, value, key_))
            key_ = Key::Other;
        return true;
    case Key::B:
        current_->bottomImage = internToken(text, length);
        break;
    case Key::M:
        current_->middleImage = internToken(text, length);
        break;
    case Key::T:
        current_->topImage = internToken(text, length);
        break;
    case Key::H:
        return false;
    case Key::Other:
        break;
    }
    key_ = Key::None;
    return true;
}

bool StaticDrawComponentFactory::StartObject()
{
    if (current_)
        return unexpected("StartObject");
    current_ = std::make_unique<StaticDrawComponent>();
    key_ = Key::None;
    return true;
}

bool StaticDrawComponentFactory::EndObject(size_t)
{
    finish();
    return true;
}

} // namespace components
