/*
 * Reads the names object of an inventory value itself and leaves the rest to the table reader.
 * StartObject on an awaited key switches inNames_ on; until EndObject, texts become names and
 * integers go through count into the component's map.
 */
#include "components/InventoryComponentFactory.h"

#include "components/ComponentValues.h"

#include <cstdint>

namespace components
{

void InventoryComponentFactory::beginValue()
{
    TableComponentFactory::beginValue();
    // A value broken off inside the names object would otherwise leave its state to the next one.
    inNames_ = false;
    hasName_ = false;
    name_.clear();
}

// A count without a name, or of the empty name, is refused.
bool InventoryComponentFactory::count(int64_t value)
{
    if (!hasName_ || name_.empty())
        return false;
    // Only the upper bound needs a test, as the callers pass an int or an unsigned: 3000000000 is
    // refused, -5 is stored.
    if (value > INT32_MAX)
        return fail(outOfRangeMessage(name_, static_cast<double>(value)));
    // A repeated name keeps its last count.
    current()->ammunition[name_] = static_cast<int32_t>(value);
    hasName_ = false;
    return true;
}

bool InventoryComponentFactory::Int(int value)
{
    return inNames_ ? count(value) : TableComponentFactory::Int(value);
}

bool InventoryComponentFactory::Uint(unsigned value)
{
    return inNames_ ? count(value) : TableComponentFactory::Uint(value);
}

bool InventoryComponentFactory::String(const char* text, size_t length, bool copy)
{
    if (!inNames_)
        return TableComponentFactory::String(text, length, copy);
    // A text where a count belongs is the next name.
    name_.assign(text, length);
    hasName_ = true;
    return true;
}

bool InventoryComponentFactory::StartObject()
{
    if (inNames_)
        return false;
    if (reading() && awaited()) {
        inNames_ = true;
        hasName_ = false;
        return true;
    }
    return TableComponentFactory::StartObject();
}

bool InventoryComponentFactory::EndObject(size_t memberCount)
{
    if (!inNames_)
        return TableComponentFactory::EndObject(memberCount);
    inNames_ = false;
    // A last name still without a count is dropped and makes no entry.
    hasName_ = false;
    valueTaken();
    return true;
}

} // namespace components
