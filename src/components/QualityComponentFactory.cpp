/*
 * Builds a QualityComponent from a stream of JSON events and writes one back. A number or text
 * outside an object is the whole value and completes the component at once. Inside an object, key_
 * carries the state between events: a text read at Key::None picks the key, and the next number,
 * bool or text is stored under it and returns key_ to None. beginValue comes before a value and
 * component() after it, to take the result.
 */
#include "components/QualityComponentFactory.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

// Clears what an earlier read may have left behind: one that failed inside an object leaves
// inObject_ and key_ set, and the next short form would then be taken for a member.
void QualityComponentFactory::beginValue()
{
    current_.reset();
    inObject_ = false;
    key_ = Key::None;
}

// Hands over ownership, so current_ is null afterwards until another value is read.
std::unique_ptr<Component> QualityComponentFactory::component()
{
    return std::move(current_);
}

// Leaves out what a fresh component already holds, so Veteran with leader set and cv -2 gives
// {"q":3,"l":1,"cv":-2}, while a plain Average gives {"q":2}.
void QualityComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& quality = static_cast<const QualityComponent&>(component);
    writer.StartObject();
    writer.Key("q");
    writer.Uint(static_cast<uint32_t>(quality.quality));
    if (quality.leader) {
        writer.Key("l");
        writer.Uint(1);
    }
    // Any value but 0, a negative one too, so that it reads back.
    if (quality.cv != 0) {
        writer.Key("cv");
        writer.Int(quality.cv);
    }
    writer.EndObject();
}

bool QualityComponentFactory::number(int64_t value)
{
    if (!inObject_) {
        // The short form: the quality's number.
        current_ = std::make_unique<QualityComponent>();
        current_->quality = static_cast<TroopQuality>(static_cast<uint32_t>(value));
        finish();
        return true;
    }
    switch (key_) {
    case Key::Q:
        current_->quality = static_cast<TroopQuality>(static_cast<uint32_t>(value));
        break;
    case Key::L:
        // Any number but 1 clears the flag; write emits 1 or nothing.
        current_->leader = value == 1;
        break;
    case Key::Cv:
        current_->cv = static_cast<int32_t>(value);
        break;
    case Key::Passed:
        break;
    case Key::None:
        // A number stands where a key belongs. RapidJSON reports negative integers as Int and
        // others as Uint, so the sign is enough to name the event.
        return unexpected(value < 0 ? "Int" : "Uint");
    }
    key_ = Key::None;
    return true;
}

bool QualityComponentFactory::Int(int value)
{
    return number(value);
}

bool QualityComponentFactory::Uint(unsigned value)
{
    return number(value);
}

bool QualityComponentFactory::Bool(bool value)
{
    if (inObject_ && key_ == Key::Passed) {
        key_ = Key::None;
        return true;
    }
    // Of the three keys, "l" alone takes a bool; the short form has none.
    if (!inObject_ || key_ != Key::L)
        return fail("Did not expect a bool here");
    current_->leader = value;
    key_ = Key::None;
    return true;
}

bool QualityComponentFactory::String(const char* text, size_t length, bool)
{
    std::string_view value(text, length);
    TroopQuality quality;
    if (!inObject_) {
        // The short form: the quality's name.
        if (!findTroopQuality(value, quality))
            return fail("Invalid value '" + std::string(value) + "'");
        current_ = std::make_unique<QualityComponent>();
        current_->quality = quality;
        finish();
        return true;
    }
    switch (key_) {
    case Key::None:
        if (value == "q")
            key_ = Key::Q;
        else if (value == "l")
            key_ = Key::L;
        else if (value == "cv")
            key_ = Key::Cv;
        // A quality name where a key belongs sets the quality, and the value
        // after it is passed over: neither the component nor the rest of the
        // object is lost.
        else if (findTroopQuality(value, quality)) {
            current_->quality = quality;
            key_ = Key::Passed;
        } else
            return fail("Invalid value '" + std::string(value) + "'");
        return true;
    case Key::Q:
        if (!findTroopQuality(value, quality))
            return fail("Invalid value '" + std::string(value) + "'");
        current_->quality = quality;
        key_ = Key::None;
        return true;
    case Key::L:
    case Key::Cv:
        return fail("Did not expect a string here");
    // One number, bool or text is passed over and the next text is a key again; an object here is
    // refused by StartObject.
    case Key::Passed:
        key_ = Key::None;
        return true;
    }
    return false;
}

bool QualityComponentFactory::StartObject()
{
    if (inObject_)
        return unexpected("StartObject");
    current_ = std::make_unique<QualityComponent>();
    inObject_ = true;
    key_ = Key::None;
    return true;
}

bool QualityComponentFactory::EndObject(size_t)
{
    inObject_ = false;
    key_ = Key::None;
    finish();
    return true;
}

} // namespace components
