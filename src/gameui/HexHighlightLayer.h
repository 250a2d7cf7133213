// The hexes the interface marks on the map, one set per highlight style (possible
// moves, attacks, the plan view's free hexes, ...). Until the interface draws its
// highlight sprites this keeps the marked sets for the code that reads them.
#pragma once

#include <cstdint>
#include <map>
#include <set>

namespace gameui
{

class HexHighlightLayer
{
public:
    // The plan view marks the hexes a planned attack may move to with this style.
    static constexpr int kPlanStyle = 4;

    // Replaces the style's marks; an empty set clears them.
    void highlightHexes(const std::set<int32_t>& hexes, int style);
    // Empty for a style with no marks.
    const std::set<int32_t>& getHighlighted(int style) const;

private:
    std::map<int, std::set<int32_t>> styles_;
};

} // namespace gameui
