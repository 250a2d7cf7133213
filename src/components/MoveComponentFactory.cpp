#include "components/MoveComponentFactory.h"

#include "components/ComponentValues.h"
#include "staticmodel/Mod.h"

#include <cmath>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

namespace
{
void writeVector(state::JsonWriter& writer, const char* key, const engine::Vec3& vector)
{
    writer.Key(key);
    writer.StartArray();
    writer.Double(vector.x);
    writer.Double(vector.y);
    writer.Double(vector.z);
    writer.EndArray();
}
// The quotient can lie one float step from the quotient of its own written
// product (799.97 reads as 0x1.fffb16p+3, whose product, written and read
// again, gives 0x1.fffb18p+3), so a saved game would reload one step off.
// Moves to the value that its written form reads back as; the written form
// stays the same.
void settle(float& field, float groundScale)
{
    for (int step = 0; step < 4; ++step) {
        float again = 0.0f;
        if (!toFloat32(static_cast<double>(field * groundScale) / static_cast<double>(groundScale), again)
            || again == field)
            return;
        field = again;
    }
}

} // namespace

MoveComponentFactory::MoveComponentFactory(const staticmodel::Mod& mod)
    : mod_(mod)
{
}

void MoveComponentFactory::beginValue()
{
    current_.reset();
    key_ = Key::None;
    inArray_ = false;
}

std::unique_ptr<Component> MoveComponentFactory::component()
{
    return std::move(current_);
}

void MoveComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& move = static_cast<const MoveComponent&>(component);
    const float groundScale = mod_.getPhysicsGroundScale();
    writer.StartObject();
    writeVector(writer, "a", move.acceleration);
    writeVector(writer, "v", move.velocity);
    writer.Key("ms");
    writer.Double(move.maxSpeed * groundScale);
    writer.Key("ma");
    writer.Double(move.maxAcceleration * groundScale);
    writer.EndObject();
}

bool MoveComponentFactory::StartObject()
{
    if (current_)
        return unexpected("StartObject");
    current_ = std::make_unique<MoveComponent>(mod_.getPhysicsGroundScale());
    key_ = Key::None;
    inArray_ = false;
    return true;
}

bool MoveComponentFactory::EndObject(size_t)
{
    if (!current_ || inArray_)
        return unexpected("EndObject");
    finish();
    return true;
}

bool MoveComponentFactory::StartArray()
{
    if (!current_ || inArray_ || key_ == Key::None)
        return unexpected("StartArray");
    inArray_ = true;
    buffer_.clear();
    return true;
}

bool MoveComponentFactory::EndArray(size_t)
{
    if (!inArray_)
        return unexpected("EndArray");
    inArray_ = false;
    const auto& v = buffer_.values;
    if (key_ == Key::A)
        current_->acceleration = engine::Vec3(v[0], v[1], v[2]);
    else if (key_ == Key::V)
        current_->velocity = engine::Vec3(v[0], v[1], v[2]);
    return true;
}

bool MoveComponentFactory::number(double value, const char* token)
{
    if (!current_)
        return unexpected(token);
    std::string error;
    switch (key_) {
    case Key::A:
    case Key::V:
        // A vector's number outside its array would be lost.
        if (!inArray_)
            return unexpected(token);
        return buffer_.add(value, key_ == Key::A ? "a" : "v", error) || fail(error);
    case Key::Ms:
    case Key::Ma: {
        const char* key = key_ == Key::Ms ? "ms" : "ma";
        float& field = key_ == Key::Ms ? current_->maxSpeed : current_->maxAcceleration;
        const float groundScale = mod_.getPhysicsGroundScale();
        // Refused also when writing it back in ground units would overflow.
        if (!toFloat32(value / static_cast<double>(groundScale), field)
            || !std::isfinite(field * groundScale))
            return fail(outOfRangeMessage(key, value));
        settle(field, groundScale);
        return true;
    }
    case Key::None:
        break;
    }
    return unexpected(token);
}

bool MoveComponentFactory::Int(int value)
{
    return number(value, "Int");
}

bool MoveComponentFactory::Uint(unsigned value)
{
    return number(value, "Uint");
}

bool MoveComponentFactory::Double(double value)
{
    return number(value, "Double");
}

bool MoveComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_ || inArray_)
        return unexpected("String");
    // A text value is taken as the next key, like the keys themselves.
    std::string_view key(text, length);
    if (key == "a")
        key_ = Key::A;
    else if (key == "v")
        key_ = Key::V;
    else if (key == "ms")
        key_ = Key::Ms;
    else if (key == "ma")
        key_ = Key::Ma;
    else
        return fail("MoveComponent unrecognised key " + std::string(key));
    return true;
}

} // namespace components
