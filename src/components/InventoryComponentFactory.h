// Reads and writes Inventory: {"a": {ammunition name: count, ...}}. Other keys
// of the object are passed over with their values.
#pragma once

#include "components/InventoryComponent.h"
#include "components/ObjectComponentFactory.h"

#include <string>

namespace components
{

// A: the names object is awaited; Skip: the value of a key that is passed over.
enum class InventoryKey { None, A, Skip };

class InventoryComponentFactory : public ObjectComponentFactory<InventoryComponent, InventoryKey>
{
public:
    void beginValue() override;
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Null() override;
    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool Double(double value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;
    bool StartArray() override;
    bool EndArray(size_t elementCount) override;

private:
    // True when the token belongs to a value that is passed over.
    bool skipScalar();
    bool count(int64_t value);

    bool inNames_ = false;
    bool hasName_ = false;
    std::string name_;
    // Containers opened inside a value that is passed over.
    int skipDepth_ = 0;
};

} // namespace components
