// The outline of the selected weapon's range area; not drawn yet.
#pragma once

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
};

} // namespace gameui
