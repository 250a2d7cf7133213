// Reads and writes ScenarioPoints: an object whose unsigned number, under
// whatever key, is the value; written as {"v": value}.
#pragma once

#include "components/ObjectComponentFactory.h"
#include "components/ScenarioPointsComponent.h"

namespace components
{

// The factory awaits no key: every number is the value.
enum class ScenarioPointsKey { None };

class ScenarioPointsComponentFactory
    : public ObjectComponentFactory<ScenarioPointsComponent, ScenarioPointsKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;
};

} // namespace components
