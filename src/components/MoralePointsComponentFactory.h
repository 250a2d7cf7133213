// Reads and writes MoralePoints: an object of the current ("c") and full
// ("f") morale points. Whether the unit rallied this turn is never saved.
#pragma once

#include "components/MoralePointsComponent.h"
#include "components/ObjectComponentFactory.h"

namespace components
{

enum class MoralePointsKey { None, C, F };

class MoralePointsComponentFactory : public ObjectComponentFactory<MoralePointsComponent, MoralePointsKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;
};

} // namespace components
