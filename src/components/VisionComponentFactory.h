// Reads and writes Vision: a bare range, or {"r": range, "er": extended range,
// "o": observer}; always written as the object.
#pragma once

#include "components/ObjectComponentFactory.h"
#include "components/VisionComponent.h"

namespace components
{

enum class VisionKey { None, R, Er, O };

class VisionComponentFactory : public ObjectComponentFactory<VisionComponent, VisionKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;

private:
    bool integer(int64_t value);
};

} // namespace components
