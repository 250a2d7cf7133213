// Reads and writes AirSupport: {"f": availability (name or number), "rc":
// countdown, "da": 1 when it has attacked}.
#pragma once

#include "components/AirSupportComponent.h"
#include "components/ObjectComponentFactory.h"

namespace components
{

enum class AirSupportKey { None, F, Rc, Da };

class AirSupportComponentFactory : public ObjectComponentFactory<AirSupportComponent, AirSupportKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;
};

} // namespace components
