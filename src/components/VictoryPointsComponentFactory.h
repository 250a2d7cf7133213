// Reads and writes VictoryPoints: a bare number (the value), or an object of
// the value ("v"), merged value ("mv"), merged count ("mc") and army points
// ("ap"); always written as the object. Unknown keys are passed over with
// their values.
#pragma once

#include "components/ObjectComponentFactory.h"
#include "components/ValueSkipper.h"
#include "components/VictoryPointsComponent.h"

namespace components
{

enum class VictoryPointsKey { None, V, Mv, Mc, Ap };

// A short form makes its component and hands it over at once, so a component
// under way always means that the object form is being read.
class VictoryPointsComponentFactory : public ObjectComponentFactory<VictoryPointsComponent, VictoryPointsKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Uint(unsigned value) override;
    bool Double(double value) override;
    bool String(const char* text, size_t length, bool copy) override;

private:
    bool number(double value, const char* token);

    ValueSkipper skipper_;
};

} // namespace components
