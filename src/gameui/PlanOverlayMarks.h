// The plan view's marks on the in-game interface's overlays: the plan's ring on a selected
// turn's hex and the hexes its attack may move to, in the plan style of the highlight layer.
// Made by the in-game UI with its overlays and handed to the plan view.
#pragma once

#include "drawing/PlanOverlays.h"

namespace gameui
{

class HexHighlightLayer;
class SelectionRing;

class PlanOverlayMarks final : public drawing::PlanOverlays
{
public:
    PlanOverlayMarks(HexHighlightLayer& highlighter, SelectionRing& ring);
    PlanOverlayMarks(const PlanOverlayMarks&) = delete;
    PlanOverlayMarks& operator=(const PlanOverlayMarks&) = delete;

    void markTurn(int32_t ringHex, const std::set<int32_t>& freeHexes) override;
    void clearTurn() override;

private:
    HexHighlightLayer& highlighter_;
    SelectionRing& ring_;
};

} // namespace gameui
