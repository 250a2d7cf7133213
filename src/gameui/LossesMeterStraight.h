// The straight losses meter of one side; not drawn yet. Its sheet is preloaded for every
// game, whichever kind of meter the HUD uses.
#pragma once

#include <set>
#include <string>

namespace gameui
{

class LossesMeterStraight
{
public:
    static void collectSpriteSheets(std::set<std::string>& sheets)
    {
        sheets.insert("core-ingame-la8-ui-ax.plist");
    }
};

} // namespace gameui
