#include "components/BuffComponentFactory.h"

#include "components/ComponentValues.h"

#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

void BuffComponentFactory::beginValue()
{
    current_.reset();
    inEntry_ = false;
    key_ = Key::None;
}

std::unique_ptr<Component> BuffComponentFactory::component()
{
    return std::move(current_);
}

void BuffComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    writer.StartArray();
    for (const Buff& buff : static_cast<const BuffComponent&>(component).getBuffs()) {
        writer.StartObject();
        writer.Key("t");
        writer.Uint(static_cast<uint32_t>(buff.type));
        writer.Key("v");
        writer.Int(buff.value);
        writer.EndObject();
    }
    writer.EndArray();
}

bool BuffComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    if (inEntry_ && key_ == Key::T)
        // Kept as the number's bits, which the writer gives back unsigned.
        entry_.type = static_cast<int32_t>(value);
    else if (inEntry_ && key_ == Key::V) {
        // Written signed, and negative values are refused: a larger one would not read back.
        if (!toInt32(value, entry_.value))
            return fail(outOfRangeMessage("v", value));
    }
    // A number where no key awaits one is passed over.
    key_ = Key::None;
    return true;
}

bool BuffComponentFactory::String(const char* text, size_t length, bool)
{
    if (!inEntry_)
        return unexpected("String");
    if (key_ != Key::None)
        return fail("Did not expect String here");
    std::string_view key(text, length);
    if (key == "t")
        key_ = Key::T;
    else if (key == "v")
        key_ = Key::V;
    else
        return fail(fmt::format("Unrecognised key '{}'", key));
    return true;
}

bool BuffComponentFactory::StartObject()
{
    if (!current_ || inEntry_)
        return fail("Did not expect StartObject here");
    entry_ = Buff {};
    inEntry_ = true;
    key_ = Key::None;
    return true;
}

bool BuffComponentFactory::EndObject(size_t)
{
    if (!inEntry_)
        return fail("Did not expect EndObject here");
    current_->buffs_.push_back(entry_);
    inEntry_ = false;
    key_ = Key::None;
    return true;
}

bool BuffComponentFactory::StartArray()
{
    if (current_)
        return fail("Did not expect StartArray here");
    current_ = std::make_unique<BuffComponent>();
    return true;
}

bool BuffComponentFactory::EndArray(size_t)
{
    if (!current_ || inEntry_)
        return fail("Did not expect EndArray here");
    finish();
    return true;
}

} // namespace components
