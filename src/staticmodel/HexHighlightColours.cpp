/*
 * Starts from nine built-in colours and replaces those for which the mod document has a usable
 * entry. The name table and the colour array share one order, so position i means the same
 * highlight in both, and getColour reads by that position.
 */
#include "staticmodel/HexHighlightColours.h"

#include "t2d/engineutils/EngineJsonReaders.h"
#include "t2d/utils/JsonReaders.h"
#include "t2d/utils/ModDataError.h"
#include "t2d/utils/logger.h"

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
    for (size_t i = 0; i < colours_.size(); ++i) {
        const rapidjson::Value* entry = findMember(*colours, kHexHighlightColourNames[i]);
        if (!entry)
            continue;
        // A number out of range would wrap into another colour; the default is plainer.
        bool valid = entry->IsArray() && entry->Size() == 3;
        // Stops at the first bad component. IsInt comes before GetInt because rapidjson's getter
        // needs the matching type; a number written as 12.0 is no int and fails too.
        for (rapidjson::SizeType k = 0; valid && k < 3; ++k)
            valid = (*entry)[k].IsInt() && (*entry)[k].GetInt() >= 0 && (*entry)[k].GetInt() <= 255;
        if (!valid) {
            logger_log(3, "Mod: colour %s of \"colours\" is not three numbers 0-255, the default is used",
                kHexHighlightColourNames[i]);
            continue;
        }
        colours_[i] = engine::Color3B(static_cast<uint8_t>((*entry)[0].GetInt()),
            static_cast<uint8_t>((*entry)[1].GetInt()), static_cast<uint8_t>((*entry)[2].GetInt()));
    }
}

engine::Color3B HexHighlightColours::getColour(int32_t index) const
{
    // The sign is tested before the cast, since -1 as size_t would become a huge number.
    if (index < 0 || static_cast<size_t>(index) >= colours_.size())
        return colours_[0];
    return colours_[static_cast<size_t>(index)];
}

} // namespace staticmodel
