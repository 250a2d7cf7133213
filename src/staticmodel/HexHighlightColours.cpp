#include "staticmodel/HexHighlightColours.h"

#include "staticmodel/ModDataError.h"
#include "t2d/engineutils/EngineJsonReaders.h"
#include "t2d/utils/JsonReaders.h"

#include <rapidjson/document.h>

namespace staticmodel
{

HexHighlightColours::HexHighlightColours(const rapidjson::Value& document)
    : colours_ { engine::Color3B(0, 0, 255), engine::Color3B(0, 0, 255), engine::Color3B(0, 0, 0),
        engine::Color3B(255, 0, 0), engine::Color3B(255, 255, 255), engine::Color3B(191, 255, 191),
        engine::Color3B(255, 0, 0), engine::Color3B(217, 217, 255), engine::Color3B(255, 127, 0) }
{
    const rapidjson::Value* colours = findMember(document, "colours");
    if (!colours)
        return;
    requireObject(*colours, "colours");
    for (size_t i = 0; i < colours_.size(); ++i)
        colours_[i] = t2d::utils::getJsonColor3B(*colours, kHexHighlightColourNames[i], colours_[i]);
}

engine::Color3B HexHighlightColours::getColour(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= colours_.size())
        return colours_[0];
    return colours_[static_cast<size_t>(index)];
}

} // namespace staticmodel
