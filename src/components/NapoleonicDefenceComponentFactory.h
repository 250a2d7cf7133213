// Reads and writes NapoleonicDefence: {"tt": troop type, "f": formation,
// "tr", "tc": flags, "afa": the flank attacks that count}, enumerations by name.
#pragma once

#include "components/NapoleonicDefenceComponent.h"
#include "components/ObjectComponentFactory.h"

namespace components
{

enum class NapoleonicDefenceKey { None, Tt, F, Tr, Tc, Afa };

class NapoleonicDefenceComponentFactory
    : public ObjectComponentFactory<NapoleonicDefenceComponent, NapoleonicDefenceKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;

private:
    bool name(std::string_view text);
};

} // namespace components
