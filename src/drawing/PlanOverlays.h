// Where the plan view marks a selected turn beyond its own markers: a ring on the turn's
// hex and the hexes its attack may still move to, on the in-game interface's overlays.
// The interface implements it (gameui::PlanOverlayMarks) and hands it to the plan view;
// without one the plan view selects no turn.
#pragma once

#include <cstdint>
#include <set>

namespace drawing
{

class PlanOverlays
{
public:
    // The ring on the hex, then the free hexes marked (an empty set marks none).
    virtual void markTurn(int32_t ringHex, const std::set<int32_t>& freeHexes) = 0;
    // The free hexes unmarked, then the ring hidden.
    virtual void clearTurn() = 0;

protected:
    ~PlanOverlays() = default;
};

} // namespace drawing
