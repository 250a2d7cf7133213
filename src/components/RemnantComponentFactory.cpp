/*
 * Builds one remnant from a stream of JSON events and writes one back as an object. beginValue
 * clears the state, StartObject makes the remnant, and then strings and values take turns: a
 * string with no key pending sets key_, and the value after it is stored or dropped and clears
 * key_ again. A bare fraction number makes and finishes the remnant in one step. component() hands
 * over the result.
 */
#include "components/RemnantComponentFactory.h"

#include "components/ComponentValues.h"

#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

void RemnantComponentFactory::beginValue()
{
    current_.reset();
    key_ = Key::None;
}

// Ownership moves to the caller, so a second call gives null until another value has been read.
std::unique_ptr<Component> RemnantComponentFactory::component()
{
    return std::move(current_);
}

void RemnantComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& remnant = static_cast<const RemnantComponent&>(component);
    writer.StartObject();
    writer.Key("c");
    writer.Double(remnant.timer);
    // Left out when false, which is what a newly made remnant holds.
    if (remnant.permanent) {
        writer.Key("s");
        writer.Bool(true);
    }
    writer.EndObject();
}

bool RemnantComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    if (key_ == Key::S)
        current_->permanent = value;
    else if (key_ != Key::Other)
        return fail("Unrecognised itemKey on receiving Bool");
    key_ = Key::None;
    return true;
}

bool RemnantComponentFactory::Int(int)
{
    // Whole numbers are taken only under an unknown key: {"c": 5} is refused here, while {"c":
    // 5.0} arrives as a Double.
    if (!current_ || key_ != Key::Other)
        return unexpected("Int");
    key_ = Key::None;
    return true;
}

bool RemnantComponentFactory::Uint(unsigned)
{
    if (!current_ || key_ != Key::Other)
        return unexpected("Uint");
    key_ = Key::None;
    return true;
}

bool RemnantComponentFactory::Double(double value)
{
    float timer = 0;
    if (!current_) {
        // The short form: the timer alone.
        if (!toFloat32(value, timer))
            return fail(fmt::format("Timer {} is out of range", value));
        current_ = std::make_unique<RemnantComponent>();
        current_->timer = timer;
        finish();
        return true;
    }
    if (key_ == Key::C) {
        if (!toFloat32(value, timer))
            return fail(fmt::format("Timer {} is out of range", value));
        current_->timer = timer;
    } else if (key_ != Key::Other) {
        return fail("Unrecognised itemKey on receiving Double");
    }
    key_ = Key::None;
    return true;
}

bool RemnantComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    // In {"c": 2.5, "x": "y"}, "c" sets Key::C, 2.5 clears it, "x" sets Key::Other and "y" is
    // dropped.
    switch (key_) {
    case Key::None:
        key_ = value == "c" ? Key::C : value == "s" ? Key::S : Key::Other;
        return true;
    case Key::Other:
        key_ = Key::None;
        return true;
    case Key::C:
    case Key::S:
        return fail("itemKey was not none on receiving String");
    }
    return false;
}

bool RemnantComponentFactory::StartObject()
{
    // A nested object is refused even under an unknown key.
    if (current_)
        return unexpected("StartObject");
    current_ = std::make_unique<RemnantComponent>();
    key_ = Key::None;
    return true;
}

bool RemnantComponentFactory::EndObject(size_t)
{
    finish();
    return true;
}

} // namespace components
