// Reads and writes ControlPoint: an object of the base model and image names
// ("bmn", "bsdn", "btlsdn") and the capture switches ("nwv", "cbt").
#pragma once

#include "components/ControlPointComponent.h"
#include "components/ObjectComponentFactory.h"

namespace components
{

// In the order of the factory's key table, from Bmn on.
enum class ControlPointKey { None, Bmn, Bsdn, Btlsdn, Nwv, Cbt };

class ControlPointComponentFactory : public ObjectComponentFactory<ControlPointComponent, ControlPointKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool String(const char* text, size_t length, bool copy) override;
};

} // namespace components
