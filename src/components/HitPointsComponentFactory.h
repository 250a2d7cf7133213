// Reads and writes HitPoints: {"c": current, "f": full, "m": held, "zoc": 1}.
#pragma once

#include "components/HitPointsComponent.h"
#include "components/ObjectComponentFactory.h"

namespace components
{

enum class HitPointsKey { None, C, F, M, Zoc };

class HitPointsComponentFactory : public ObjectComponentFactory<HitPointsComponent, HitPointsKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;

private:
    bool store(int32_t value);
};

} // namespace components
