/*
 * Turns a vision component into a JSON object and rebuilds one from parser events. While reading,
 * current_ tells whether a component is under way and key_ which member still awaits its value.
 * String sets key_; a number or a bool stores the value and clears it, so names and values must
 * alternate. A number arriving before any component exists is taken as the whole value.
 */
#include "components/VisionComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = VisionKey;

// The cast is unchecked, so the component must be a VisionComponent.
void VisionComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& vision = static_cast<const VisionComponent&>(component);
    writer.StartObject();
    writer.Key("r");
    writer.Int(vision.range);
    // Every extended range but "none" is written, so that a negative one read
    // back is the same value and not "none".
    if (vision.extendedRange != VisionComponent::kNoExtendedRange) {
        writer.Key("er");
        writer.Int(vision.extendedRange);
    }
    writeFlag(writer, "o", vision.observer);
    writer.EndObject();
}

bool VisionComponentFactory::integer(int64_t value)
{
    if (!current_) {
        // The short form: the range alone.
        auto made = std::make_unique<VisionComponent>();
        // Only the upper bound needs a test: Int passes an int and Uint an unsigned, so 3000000000
        // is refused here while no value can fall below the int32_t range.
        if (value > INT32_MAX)
            return fail(outOfRangeMessage("r", static_cast<double>(value)));
        made->range = static_cast<int32_t>(value);
        current_ = std::move(made);
        finish();
        return true;
    }
    switch (key_) {
    case Key::R:
    case Key::Er:
        if (value > INT32_MAX)
            return fail(outOfRangeMessage(key_ == Key::R ? "r" : "er", static_cast<double>(value)));
        (key_ == Key::R ? current_->range : current_->extendedRange) = static_cast<int32_t>(value);
        break;
    case Key::O:
        // Only 1 turns the flag on; 0, 2 or -1 turn it off without an error.
        current_->observer = value == 1;
        break;
    case Key::None:
        return unexpected(value < 0 ? "Int" : "Uint");
    }
    // Without this the next member name would be refused as a string value.
    key_ = Key::None;
    return true;
}

bool VisionComponentFactory::Int(int value)
{
    return integer(value);
}

bool VisionComponentFactory::Uint(unsigned value)
{
    return integer(value);
}

bool VisionComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    // Fails without calling fail or unexpected, also when no member name is pending.
    if (key_ != Key::O)
        return false;
    current_->observer = value;
    key_ = Key::None;
    return true;
}

bool VisionComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    if (key_ != Key::None)
        return fail("Did not expect a string here");
    if (value == "r")
        key_ = Key::R;
    else if (value == "er")
        key_ = Key::Er;
    else if (value == "o")
        key_ = Key::O;
    else
        return fail("Invalid value '" + std::string(value) + "'");
    return true;
}

} // namespace components
