/*
 * Shows a plan turn as two marks set and removed together: the ring, and the highlighted hexes.
 * clearTurn passes an empty set under the same style and hides the ring.
 */
#include "gameui/PlanOverlayMarks.h"

#include "gameui/HexHighlightLayer.h"
#include "gameui/SelectionRing.h"

namespace gameui
{

PlanOverlayMarks::PlanOverlayMarks(HexHighlightLayer& highlighter, SelectionRing& ring)
    : highlighter_(highlighter)
    , ring_(ring)
{
}

void PlanOverlayMarks::markTurn(int32_t ringHex, const std::set<int32_t>& freeHexes)
{
    ring_.showForHex(ringHex);
    highlighter_.highlightHexes(freeHexes, HexHighlightLayer::kPlanStyle);
}

void PlanOverlayMarks::clearTurn()
{
    highlighter_.highlightHexes({}, HexHighlightLayer::kPlanStyle);
    ring_.hide();
}

} // namespace gameui
