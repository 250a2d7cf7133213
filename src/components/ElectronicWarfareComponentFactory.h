// Reads and writes ElectronicWarfare: {"e": strength}.
#pragma once

#include "components/ElectronicWarfareComponent.h"
#include "components/ObjectComponentFactory.h"

namespace components
{

enum class ElectronicWarfareKey { None, E };

class ElectronicWarfareComponentFactory
    : public ObjectComponentFactory<ElectronicWarfareComponent, ElectronicWarfareKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;
};

} // namespace components
