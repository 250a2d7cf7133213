// Reads and writes Objective: an object of the state's number ("s") and the
// text ("t"). Other keys are passed over with their values.
#pragma once

#include "components/ObjectComponentFactory.h"
#include "components/ObjectiveComponent.h"
#include "components/ValueSkipper.h"

namespace components
{

enum class ObjectiveKey { None, S, T };

class ObjectiveComponentFactory : public ObjectComponentFactory<ObjectiveComponent, ObjectiveKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;

private:
    ValueSkipper skipper_;
};

} // namespace components
