// Reads and writes ActionPoints: an object of the side ("s"), the points now
// ("p"), per turn ("i"), the deduction ("l"), the scenario points ("sp") and
// "spt", all unsigned numbers.
#pragma once

#include "components/ActionPointsComponent.h"
#include "components/ObjectComponentFactory.h"

namespace components
{

// In the order of the factory's key table, from S on.
enum class ActionPointsKey { None, S, P, I, L, Sp, Spt };

class ActionPointsComponentFactory : public ObjectComponentFactory<ActionPointsComponent, ActionPointsKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;
};

} // namespace components
