// Reads and writes AncientDefence: {"tt": troop type, "a": armour, "p":
// phalanx, "f": fragility (names), "fan": fanaticism 0 to 2}. Other keys are
// passed over.
#pragma once

#include "components/AncientDefenceComponent.h"
#include "components/ObjectComponentFactory.h"

namespace components
{

enum class AncientDefenceKey { None, Tt, A, P, F, Fan };

class AncientDefenceComponentFactory
    : public ObjectComponentFactory<AncientDefenceComponent, AncientDefenceKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;

private:
    bool name(std::string_view text);
};

} // namespace components
