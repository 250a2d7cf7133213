// The heights and the fog of war over the hexes the viewing side cannot see; not drawn yet.
#pragma once

#include "staticmodel/Mod.h"
#include "t2d/utils/InternedString.h"

#include <set>
#include <string>

namespace gameui
{

class HeightFogLayer
{
public:
    // The layer's sheets and those of the mod's near fog animations.
    static void collectSpriteSheets(std::set<std::string>& sheets, const staticmodel::Mod& mod)
    {
        sheets.insert("core-ingame-alpha-height.plist");
        sheets.insert("core-ingame-alpha-fow.plist");
        for (const auto& name : mod.getFogOfWarAnimations()) {
            if (!name)
                continue;
            const std::string text(t2d::utils::internedCString(name));
            sheets.insert(text + "/" + text + ".plist");
        }
    }
};

} // namespace gameui
