#include "components/EmittersComponentFactory.h"

#include "components/ComponentValues.h"

#include <cmath>
#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

namespace
{
constexpr float kTolerance = 1.1920929e-7f;
// In the order of Key, from F on.
constexpr const char* kKeys[] = { "f", "pos", "act", "s" };
} // namespace

void EmittersComponentFactory::beginValue()
{
    current_.reset();
    emitter_ = Emitter();
    key_ = Key::None;
    inEmitter_ = false;
    inOffset_ = false;
    offsetCount_ = 0;
}

std::unique_ptr<Component> EmittersComponentFactory::component()
{
    return std::move(current_);
}

void EmittersComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& emitters = static_cast<const EmittersComponent&>(component);
    writer.StartArray();
    for (const Emitter& emitter : emitters.emitters) {
        writer.StartObject();
        if (emitter.offset.length() > kTolerance) {
            writer.Key("pos");
            writer.StartArray();
            writer.Double(emitter.offset.x);
            writer.Double(emitter.offset.y);
            writer.Double(emitter.offset.z);
            writer.EndArray();
        }
        if (emitter.activation != EmitterActivation::Constant) {
            writer.Key("act");
            writeString(writer, emitterActivationName(emitter.activation));
        }
        if (std::fabs(emitter.scale - 1.0f) > kTolerance) {
            writer.Key("s");
            writer.Double(emitter.scale);
        }
        if (emitter.file) {
            writer.Key("f");
            writeName(writer, emitter.file);
        }
        writer.EndObject();
    }
    writer.EndArray();
}

bool EmittersComponentFactory::number(double value)
{
    float f = 0;
    if (inOffset_) {
        if (offsetCount_ >= 3)
            return fail("Too many numbers in 'pos'");
        if (!toFloat32(value, f))
            return fail(fmt::format("Offset {} is out of range", value));
        float* slots[] = { &emitter_.offset.x, &emitter_.offset.y, &emitter_.offset.z };
        *slots[offsetCount_++] = f;
        return true;
    }
    if (key_ == Key::S) {
        if (!toFloat32(value, f))
            return fail(fmt::format("Scale {} is out of range", value));
        emitter_.scale = f;
    }
    // A number for any other key is passed over.
    key_ = Key::None;
    return true;
}

bool EmittersComponentFactory::Int(int value)
{
    if (!current_)
        return unexpected("Int");
    return number(value);
}

bool EmittersComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    return number(value);
}

bool EmittersComponentFactory::Double(double value)
{
    if (!current_)
        return unexpected("Double");
    return number(value);
}

bool EmittersComponentFactory::String(const char* text, size_t length, bool)
{
    // Outside an emitter there is no key to name.
    if (!inEmitter_)
        return false;
    std::string_view value(text, length);
    switch (key_) {
    case Key::None:
        if (!findKey(kKeys, value, key_))
            return fail(fmt::format("Unrecognised key '{}'", value));
        return true;
    case Key::F:
        emitter_.file = internToken(text, length);
        break;
    case Key::Act:
        if (!findEmitterActivation(value, emitter_.activation))
            return fail(fmt::format("Unrecognised activation '{}'", value));
        break;
    case Key::Pos:
    case Key::S:
        return false;
    }
    key_ = Key::None;
    return true;
}

bool EmittersComponentFactory::StartObject()
{
    if (!current_)
        return fail("Did not expect StartObject outside array");
    if (inEmitter_)
        return unexpected("StartObject");
    emitter_ = Emitter();
    inEmitter_ = true;
    key_ = Key::None;
    return true;
}

bool EmittersComponentFactory::EndObject(size_t)
{
    if (!inEmitter_)
        return fail("Did not expect EndObject outside array");
    if (!emitter_.file || emitter_.file.cell()->text->empty())
        return fail("Missing emitter files ('f') property.");
    current_->emitters.push_back(emitter_);
    inEmitter_ = false;
    key_ = Key::None;
    return true;
}

bool EmittersComponentFactory::StartArray()
{
    if (!current_) {
        current_ = std::make_unique<EmittersComponent>();
        emitter_ = Emitter();
        key_ = Key::None;
        return true;
    }
    if (key_ == Key::None)
        return fail("Did not expect StartArray");
    if (key_ != Key::Pos || inOffset_)
        return unexpected("StartArray");
    inOffset_ = true;
    offsetCount_ = 0;
    return true;
}

bool EmittersComponentFactory::EndArray(size_t)
{
    if (inOffset_) {
        inOffset_ = false;
        key_ = Key::None;
        return true;
    }
    finish();
    return true;
}

} // namespace components
