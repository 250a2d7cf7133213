// Reads and writes Plan: {"a": lead, "p": [{"t": turn, "h": hex}, ...]}, as its
// field table says; both keys are always written.
#pragma once

#include "components/PlanComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class PlanComponentFactory : public TableComponentFactory<PlanComponent>
{
public:
    // The refusals of an array elsewhere than after "p" are its own.
    bool StartArray() override;
};

} // namespace components
