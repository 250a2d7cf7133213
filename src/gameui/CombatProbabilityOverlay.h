// The meters, icons or percentages over possible targets of a shot; not drawn yet.
#pragma once

#include <set>
#include <string>

namespace gameui
{

class CombatProbabilityOverlay
{
public:
    static void collectSpriteSheets(std::set<std::string>& sheets)
    {
        sheets.insert("core-ingame-4444/core-ingame-4444.plist");
    }
};

} // namespace gameui
