#include "components/InventoryComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace components
{

using Key = InventoryKey;
using Base = ObjectComponentFactory<InventoryComponent, InventoryKey>;

void InventoryComponentFactory::beginValue()
{
    Base::beginValue();
    inNames_ = false;
    hasName_ = false;
    name_.clear();
    skipDepth_ = 0;
}

void InventoryComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    writer.StartObject();
    writer.Key("a");
    writer.StartObject();
    // Counts of 0 and below are written too: a reload must give back an empty
    // or overdrawn store as it was, not drop its entry.
    for (const auto& [name, amount] : static_cast<const InventoryComponent&>(component).ammunition) {
        if (name.empty())
            continue;
        writeString(writer, name);
        writer.Int(amount);
    }
    writer.EndObject();
    writer.EndObject();
}

bool InventoryComponentFactory::skipScalar()
{
    if (!current_ || key_ != Key::Skip)
        return false;
    if (skipDepth_ == 0)
        key_ = Key::None;
    return true;
}

bool InventoryComponentFactory::Null()
{
    return skipScalar() || unexpected("Null");
}

bool InventoryComponentFactory::Bool(bool)
{
    return skipScalar() || unexpected("Bool");
}

bool InventoryComponentFactory::Double(double)
{
    return skipScalar() || unexpected("Double");
}

bool InventoryComponentFactory::count(int64_t value)
{
    if (!inNames_ || !hasName_ || name_.empty())
        return false;
    if (value > INT32_MAX)
        return fail(outOfRangeMessage(name_, static_cast<double>(value)));
    current_->ammunition[name_] = static_cast<int32_t>(value);
    hasName_ = false;
    return true;
}

bool InventoryComponentFactory::Int(int value)
{
    if (skipScalar())
        return true;
    return current_ ? count(value) : unexpected("Int");
}

bool InventoryComponentFactory::Uint(unsigned value)
{
    if (skipScalar())
        return true;
    return current_ ? count(value) : unexpected("Uint");
}

bool InventoryComponentFactory::String(const char* text, size_t length, bool)
{
    if (skipScalar())
        return true;
    if (!current_ || key_ == Key::A)
        return unexpected("String");
    if (inNames_) {
        // A text where a count belongs is the next name.
        name_.assign(text, length);
        hasName_ = true;
        return true;
    }
    key_ = std::string_view(text, length) == "a" ? Key::A : Key::Skip;
    return true;
}

bool InventoryComponentFactory::StartObject()
{
    if (!current_)
        return Base::StartObject();
    if (key_ == Key::Skip) {
        ++skipDepth_;
        return true;
    }
    if (key_ == Key::A) {
        inNames_ = true;
        hasName_ = false;
        key_ = Key::None;
        return true;
    }
    return false;
}

bool InventoryComponentFactory::EndObject(size_t memberCount)
{
    if (current_ && key_ == Key::Skip && skipDepth_ > 0) {
        if (--skipDepth_ == 0)
            key_ = Key::None;
        return true;
    }
    if (inNames_) {
        inNames_ = false;
        hasName_ = false;
        return true;
    }
    return Base::EndObject(memberCount);
}

bool InventoryComponentFactory::StartArray()
{
    if (!current_ || key_ != Key::Skip)
        return unexpected("StartArray");
    ++skipDepth_;
    return true;
}

bool InventoryComponentFactory::EndArray(size_t)
{
    if (!current_ || key_ != Key::Skip || skipDepth_ == 0)
        return unexpected("EndArray");
    if (--skipDepth_ == 0)
        key_ = Key::None;
    return true;
}

} // namespace components
