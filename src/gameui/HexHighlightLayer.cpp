#include "gameui/HexHighlightLayer.h"

namespace gameui
{

void HexHighlightLayer::highlightHexes(const std::set<int32_t>& hexes, int style)
{
    if (hexes.empty())
        styles_.erase(style);
    else
        styles_[style] = hexes;
}

const std::set<int32_t>& HexHighlightLayer::getHighlighted(int style) const
{
    static const std::set<int32_t> none;
    const auto it = styles_.find(style);
    return it == styles_.end() ? none : it->second;
}

} // namespace gameui
