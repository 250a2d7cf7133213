/*
 * Parses the text in one streaming pass, with a new WorldBuilderHandler per call collecting the
 * contents, and makes a World only when the whole document was accepted and a "hexes" array set up
 * the grid. Nothing is kept between calls, so a failed build leaves no partial world behind.
 */
#include "staticmodel/WorldBuilder.h"

#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilderHandler.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <cstring>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace staticmodel
{

WorldBuilder::WorldBuilder(const Mod& mod, StaticItemSpecManager& staticItems)
    : mod_(mod)
    , staticItems_(staticItems)
{
}

std::unique_ptr<World> WorldBuilder::build(const char* text, const std::string& fileName) const
{
    if (!text) {
        logger_log(3, "WorldBuilder: No text for '%s'", fileName.c_str());
        return nullptr;
    }
    WorldBuilderHandler handler(
        mod_.getHexTerrainList(), mod_.getSecondaryHexTerrainList(), staticItems_, fileName);
    rapidjson::Reader reader;
    rapidjson::StringStream stream(text);
    rapidjson::ParseResult result = reader.Parse(stream, handler);
    // The handler stops the reader by returning false, which rapidjson also reports as an error,
    // so a refused map ends here and is logged with its position just like a syntax error.
    if (result.IsError()) {
        int line, column;
        t2d::utils::getLineAndColumn(text, std::strlen(text), result.Offset(), line, column);
        logger_log(3, "WorldBuilder: Can't parse '%s': error '%s'   line %d, col %d", fileName.c_str(),
            rapidjson::GetParseError_En(result.Code()), line, column);
        return nullptr;
    }
    if (!handler.hasGrid()) {
        logger_log(3, "WorldBuilder: No grid found");
        return nullptr;
    }
    return std::make_unique<World>(handler.takeContents(), mod_, fileName);
}

} // namespace staticmodel
