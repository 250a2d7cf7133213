// The tab of the selected unit's side and its unit list; not drawn yet. Used in mods with action points.
#pragma once

#include <set>
#include <string>

namespace gameui
{

class UnitTab
{
public:
    static void collectSpriteSheets(std::set<std::string>& sheets)
    {
        sheets.insert("core-ingame/core-ingame.plist");
        sheets.insert("counters/counters.plist");
    }
};

} // namespace gameui
