/*
 * Replaces the default spacings with those from "windowlayouts" when the document has that object;
 * each member's current value is passed as the reader's fallback, so a missing key leaves the
 * header's default in place.
 */
#include "staticmodel/WindowLayouts.h"

#include "t2d/utils/JsonReaders.h"
#include "t2d/utils/ModDataError.h"

#include <rapidjson/document.h>

namespace staticmodel
{

WindowLayouts::WindowLayouts(const rapidjson::Value& document)
{
    const rapidjson::Value* layouts = findMember(document, "windowlayouts");
    if (!layouts)
        return;
    requireObject(*layouts, "windowlayouts");
    editArmyPartHeadingVSpacing_
        = t2d::utils::getJsonFloat(*layouts, "editArmyPartHeadingVSpacing", editArmyPartHeadingVSpacing_);
    editArmyGroupEndVSpacing_
        = t2d::utils::getJsonFloat(*layouts, "editArmyGroupEndVSpacing", editArmyGroupEndVSpacing_);
}

} // namespace staticmodel
