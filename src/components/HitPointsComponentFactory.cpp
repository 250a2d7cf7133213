#include "components/HitPointsComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = HitPointsKey;

namespace
{
// Current and full hit points are written as unsigned numbers; a negative
// count (the rules may take more than there is) is written signed so that it
// reads back as it was.
void writeCount(state::JsonWriter& writer, int32_t value)
{
    if (value >= 0)
        writer.Uint(static_cast<unsigned>(value));
    else
        writer.Int(value);
}
} // namespace

void HitPointsComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& hp = static_cast<const HitPointsComponent&>(component);
    writer.StartObject();
    writer.Key("c");
    writeCount(writer, hp.current);
    writer.Key("f");
    writeCount(writer, hp.full);
    if (hp.held != HitPointsComponent::kNoneHeld) {
        writer.Key("m");
        writer.Int(hp.held);
    }
    if (hp.zoc) {
        writer.Key("zoc");
        writer.Uint(1);
    }
    writer.EndObject();
}

bool HitPointsComponentFactory::store(int32_t value)
{
    switch (key_) {
    case Key::C:
        current_->current = value;
        break;
    case Key::F:
        current_->full = value;
        break;
    case Key::M:
        current_->held = value;
        break;
    case Key::Zoc:
        current_->zoc = value == 1;
        break;
    case Key::None:
        return false;
    }
    key_ = Key::None;
    return true;
}

bool HitPointsComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    if (key_ == Key::None)
        return false;
    if (key_ == Key::Zoc)
        return store(value == 1 ? 1 : 0);
    int32_t count = 0;
    if (!toInt32(value, count))
        return fail(outOfRangeMessage(key_ == Key::C ? "c" : key_ == Key::F ? "f" : "m", value));
    return store(count);
}

bool HitPointsComponentFactory::Int(int value)
{
    // Negative counts: the held value's markers, and what the writer gives for
    // current and full hit points below zero.
    if (!current_)
        return unexpected("Int");
    if (key_ != Key::M && key_ != Key::C && key_ != Key::F)
        return false;
    return store(value);
}

bool HitPointsComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    if (key_ != Key::Zoc)
        return false;
    current_->zoc = value;
    key_ = Key::None;
    return true;
}

bool HitPointsComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    // A text where a number belongs is passed over; the key still awaits its value.
    if (key_ != Key::None)
        return true;
    std::string_view key(text, length);
    if (key == "c")
        key_ = Key::C;
    else if (key == "f")
        key_ = Key::F;
    else if (key == "m")
        key_ = Key::M;
    else if (key == "zoc")
        key_ = Key::Zoc;
    else
        return fail("HitPointsComponent unrecognised key " + std::string(key));
    return true;
}

} // namespace components
