// Reads and writes Inventory: {"a": {ammunition name: count, ...}}, as its
// field table says; the names object is read here. Other keys of the object
// are passed over with their values.
#pragma once

#include "components/InventoryComponent.h"
#include "components/TableComponentFactory.h"

#include <string>

namespace components
{

class InventoryComponentFactory : public TableComponentFactory<InventoryComponent>
{
public:
    void beginValue() override;

    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;

private:
    bool count(int64_t value);

    // Inside the names object.
    bool inNames_ = false;
    // A name awaits its count.
    bool hasName_ = false;
    std::string name_;
};

} // namespace components
