#include "components/PlanComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

void PlanComponentFactory::beginValue()
{
    current_.reset();
    key_ = Key::None;
    inArray_ = false;
    inEntry_ = false;
}

std::unique_ptr<Component> PlanComponentFactory::component()
{
    return std::move(current_);
}

void PlanComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& plan = static_cast<const PlanComponent&>(component);
    writer.StartObject();
    writer.Key("a");
    writer.Int(plan.lead);
    writer.Key("p");
    writer.StartArray();
    for (const PlanEntry& entry : plan.entries) {
        writer.StartObject();
        writer.Key("t");
        writer.Int(entry.turn);
        writer.Key("h");
        writer.Int(entry.hex);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

bool PlanComponentFactory::StartObject()
{
    if (!current_) {
        current_ = std::make_unique<PlanComponent>();
        key_ = Key::None;
        inArray_ = false;
        inEntry_ = false;
        return true;
    }
    if (!inArray_ || inEntry_)
        return unexpected("StartObject");
    current_->entries.push_back(PlanEntry {});
    inEntry_ = true;
    key_ = Key::None;
    return true;
}

bool PlanComponentFactory::EndObject(size_t)
{
    if (inEntry_) {
        inEntry_ = false;
        key_ = Key::None;
        return true;
    }
    if (!current_ || inArray_)
        return unexpected("EndObject");
    finish();
    return true;
}

bool PlanComponentFactory::StartArray()
{
    if (inArray_)
        return fail("Already in array");
    if (!current_ || key_ != Key::P)
        return fail("Array not after plan key");
    inArray_ = true;
    key_ = Key::None;
    return true;
}

bool PlanComponentFactory::EndArray(size_t)
{
    if (!inArray_ || inEntry_)
        return fail("Not in array");
    inArray_ = false;
    return true;
}

bool PlanComponentFactory::entryValue(int32_t value)
{
    PlanEntry& entry = current_->entries.back();
    (key_ == Key::T ? entry.turn : entry.hex) = value;
    key_ = Key::None;
    return true;
}

bool PlanComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    if (key_ != Key::A && key_ != Key::T && key_ != Key::H)
        return fail("Did not expect Uint here");
    int32_t number = 0;
    if (!toInt32(value, number))
        return fail(outOfRangeMessage(key_ == Key::A ? "a" : key_ == Key::T ? "t" : "h", value));
    if (key_ != Key::A)
        return entryValue(number);
    current_->lead = number;
    key_ = Key::None;
    return true;
}

bool PlanComponentFactory::Int(int value)
{
    if (!current_)
        return unexpected("Int");
    if (key_ != Key::T && key_ != Key::H)
        return fail("Did not expect Int here");
    return entryValue(value);
}

bool PlanComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    if (key_ != Key::None)
        return fail("Did not expect String here");
    std::string_view key(text, length);
    if (key == "a" || key == "p") {
        if (inEntry_)
            return fail("Key '" + std::string(key) + "' inside a plan entry");
        key_ = key == "a" ? Key::A : Key::P;
    } else if (key == "t" || key == "h") {
        // Only an entry of "p" has a turn and a hex.
        if (!inEntry_)
            return fail("Key '" + std::string(key) + "' outside a plan entry");
        key_ = key == "t" ? Key::T : Key::H;
    } else
        return fail("Unrecognised String '" + std::string(key) + "'");
    return true;
}

} // namespace components
