/*
 * Writes both cover levels as numbers and reads them back from numbers or names. The pending key
 * waits in key_ until a value is stored, which resets it to None. Many tokens that do not suit the
 * pending key are accepted without effect, but an unknown cover name fails, and a token that comes
 * while current_ is null goes to unexpected.
 */
#include "components/CoverComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = CoverKey;
using staticmodel::TerrainCover;

void CoverComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& cover = static_cast<const CoverComponent&>(component);
    writer.StartObject();
    writer.Key("s");
    writer.Uint(static_cast<uint32_t>(cover.s));
    writer.Key("h");
    writer.Uint(static_cast<uint32_t>(cover.h));
    writeFlag(writer, "ch", cover.ch);
    writer.EndObject();
}

bool CoverComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    switch (key_) {
    case Key::S:
        // No range check is made: the number is cast straight to the enumeration, by way of a
        // signed value.
        current_->s = static_cast<TerrainCover>(static_cast<int32_t>(value));
        break;
    case Key::H:
        current_->h = static_cast<TerrainCover>(static_cast<int32_t>(value));
        break;
    case Key::Ch:
        // Only 1 sets the flag; 0, 2 and any other number clear it.
        current_->ch = value == 1;
        break;
    case Key::None:
        // Passed over, like every number that comes without a key.
        return true;
    }
    key_ = Key::None;
    return true;
}

// RapidJSON reports non-negative integers as Uint, so a negative number lands here and is passed
// over only while no key is pending.
bool CoverComponentFactory::Int(int)
{
    if (!current_ || key_ != Key::None)
        return unexpected("Int");
    return true;
}

bool CoverComponentFactory::Double(double)
{
    if (!current_ || key_ != Key::None)
        return unexpected("Double");
    return true;
}

bool CoverComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    // Only "ch" takes a flag; any other key goes on waiting for its value.
    if (key_ == Key::Ch) {
        current_->ch = value;
        key_ = Key::None;
    }
    return true;
}

bool CoverComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    switch (key_) {
    case Key::S:
    case Key::H:
        // The matching level is handed over as the output, so one call serves both keys.
        if (!findEnumValue(
                staticmodel::kTerrainCoverNames, value, key_ == Key::S ? current_->s : current_->h))
            return fail("Invalid value in CoverComponent: '" + std::string(value) + "'");
        key_ = Key::None;
        return true;
    case Key::Ch:
        // A text for the flag is passed over; the flag still awaits its value.
        return true;
    case Key::None:
        break;
    }
    // An unknown key leaves key_ at None, so its value is treated as coming without a key: the 5
    // in {"x":5} is dropped, but the text in {"x":"h"} selects H.
    if (value == "s")
        key_ = Key::S;
    else if (value == "h")
        key_ = Key::H;
    else if (value == "ch")
        key_ = Key::Ch;
    // Any other key is passed over.
    return true;
}

} // namespace components
