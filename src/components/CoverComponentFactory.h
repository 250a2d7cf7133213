// Reads and writes Cover: {"s": cover, "h": cover, "ch": flag}, a cover by
// name or number, written as numbers. The reader passes over what it does not
// know instead of refusing it.
#pragma once

#include "components/CoverComponent.h"
#include "components/ObjectComponentFactory.h"

namespace components
{

enum class CoverKey { None, S, H, Ch };

class CoverComponentFactory : public ObjectComponentFactory<CoverComponent, CoverKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool Double(double value) override;
    bool String(const char* text, size_t length, bool copy) override;
};

} // namespace components
