// The outline of the selected weapon's range area; not drawn yet.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace gameui
{

class HexOutlineLayer
{
public:
    static void collectSpriteSheets(std::set<std::string>& sheets)
    {
        sheets.insert("core-ingame-alpha-height.plist");
        sheets.insert("core-ingame-alpha.plist");
    }

    // Minimal form until the outline is drawn: it keeps the area last given.
    void showOutline(const std::set<int32_t>& hexes) { outline_ = hexes; }
    const std::set<int32_t>& getOutline() const { return outline_; }

private:
    std::set<int32_t> outline_;
};

} // namespace gameui
