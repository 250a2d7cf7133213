/*
 * Writes a control point as a JSON object and reads one back token by token. The pending key is
 * kept in key_ between calls: while it is None a string is looked up as a key, otherwise the next
 * value goes to the field that key selects and key_ returns to None. Values are stored directly in
 * current_, and a token that comes while it is null goes to unexpected.
 */
#include "components/ControlPointComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = ControlPointKey;

namespace
{
// In the order of ControlPointKey, from Bmn on.
constexpr const char* kKeys[] = { "bmn", "bsdn", "btlsdn", "nwv", "cbt" };
} // namespace

void ControlPointComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& point = static_cast<const ControlPointComponent&>(component);
    writer.StartObject();
    const std::pair<const char*, t2d::utils::InternedString> names[] = { { "bmn", point.baseModelName },
        { "bsdn", point.baseImageName }, { "btlsdn", point.topLayerImageName } };
    // Unset names are left out entirely, so they produce no key.
    for (const auto& [key, name] : names) {
        if (!name)
            continue;
        writer.Key(key);
        writeName(writer, name);
    }
    writeFlag(writer, "nwv", point.neutralWhenVacated);
    writeFlag(writer, "cbt", point.cannotBeTaken);
    writer.EndObject();
}

// A flag with no key pending, or with a name key pending, is refused and key_ stays as it was.
bool ControlPointComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    if (key_ == Key::Nwv)
        current_->neutralWhenVacated = value;
    else if (key_ == Key::Cbt)
        current_->cannotBeTaken = value;
    else
        return false;
    key_ = Key::None;
    return true;
}

bool ControlPointComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    switch (key_) {
    case Key::None:
        // Keys and text values both arrive here: in {"bmn":"flag"}, "bmn" selects Bmn and "flag"
        // is then interned as baseModelName.
        return findKey(kKeys, std::string_view(text, length), key_);
    case Key::Bmn:
        current_->baseModelName = internToken(text, length);
        break;
    case Key::Bsdn:
        current_->baseImageName = internToken(text, length);
        break;
    case Key::Btlsdn:
        current_->topLayerImageName = internToken(text, length);
        break;
    default:
        return false;
    }
    key_ = Key::None;
    return true;
}

} // namespace components
