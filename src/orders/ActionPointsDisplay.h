// What the order dispatcher asks of the HUD when an order has spent action points: to show
// the phasing side's points again. The HUD's action points view implements it; a run
// without a HUD has none.
#pragma once

namespace orders
{

class ActionPointsDisplay
{
public:
    virtual void refresh() = 0;

protected:
    ActionPointsDisplay() = default;
    ActionPointsDisplay(const ActionPointsDisplay&) = default;
    ActionPointsDisplay& operator=(const ActionPointsDisplay&) = default;
    ~ActionPointsDisplay() = default;
};

} // namespace orders
