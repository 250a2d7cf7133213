/*
 * Takes the hex tile's size from the terrain sprite sheet and derives the map's projection from
 * it. findTileSize searches the candidate sheets for one fixed frame and returns the default size
 * if that fails. compute then turns tileSize into spacing, tilt and height projection.
 * findTileSize is static and stores nothing, so its result must be put into tileSize before
 * compute is called.
 */
#include "staticmodel/TileGeometry.h"

#include "engine/FileUtils.h"
#include "engine/Types.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <vector>

namespace staticmodel
{

namespace
{

// The single-precision number nearest 2/sqrt(3): hex columns lie this many grid units apart.
const float COLUMN_SPACING = 1.1547005f;
const double HALF_PI = 1.57079632679489661923;

// NotInSheet lets the search go on to the next sheet; NoSize ends it, because the frame is there
// but states no size.
enum class FrameLookup { NotInSheet, Found, NoSize };

// Looks for the frame in one sheet's "frames" and reads its untrimmed size.
FrameLookup readFrameSize(const engine::ValueMap& sheet, const std::string& frameName, t2d::utils::Size& size)
{
    auto frames = sheet.find("frames");
    if (frames == sheet.end())
        return FrameLookup::NotInSheet;
    const engine::PlistValue* frame = frames->second.find(frameName);
    if (!frame)
        return FrameLookup::NotInSheet;
    // A text that does not read gives an empty size, as the sheet loader reads it.
    if (const engine::PlistValue* sourceSize = frame->find("spriteSourceSize")) {
        size = t2d::utils::Size();
        engine::parseSizeText(sourceSize->asString(), size);
        return FrameLookup::Found;
    }
    // The fallback when there is no "spriteSourceSize"; only the rectangle's size is used, not its
    // position.
    if (const engine::PlistValue* rect = frame->find("frame")) {
        t2d::utils::Rect bounds;
        engine::parseRectText(rect->asString(), bounds);
        size = bounds.size;
        return FrameLookup::Found;
    }
    return FrameLookup::NoSize;
}

} // namespace

bool TileGeometry::compute(bool forceTopDown)
{
    const t2d::utils::Vec2 spacing(tileSize.x / COLUMN_SPACING, tileSize.y);
    // The default tile of 48 by 32 has a spacing of about 41.57 by 32, so the ratio is about 0.77
    // and the tilt about 0.69 radians. A 0 by 0 tile gives NaN, which fails both comparisons below
    // and is refused by the negated test.
    const float ratio = spacing.y / spacing.x;
    // acos has no value above 1, and an empty tile gives no ratio at all.
    if (!(ratio >= 0.0f && ratio <= 1.0f))
        return false;
    hexSpacing = spacing;
    cameraTilt = std::acos(ratio);
    // The cosine of a quarter turn minus the tilt is the tilt's sine, about 0.64 for the default
    // tile.
    tiltSine = std::cos(static_cast<float>(HALF_PI - static_cast<double>(cameraTilt)));
    heightProjection = forceTopDown ? 0.0f : tiltSine;
    return true;
}

t2d::utils::Vec2 TileGeometry::findTileSize(engine::FileUtils& files, bool hdMode, const std::string& tileset)
{
    const std::string sheetName = "core-ingame-5551-" + tileset;
    const std::string frameName = sheetName + "/open01.png";
    std::vector<std::string> candidates;
    if (hdMode)
        t2d::utils::findNumberedPlists(files, sheetName, candidates);
    // Reached outside HD mode, or when no numbered parts exist: the single sheet lies in a folder
    // of its own name.
    if (candidates.empty())
        candidates.push_back(sheetName + "/" + sheetName);

    // The first sheet that holds the frame decides; a missing file is logged and the next one
    // tried.
    for (const std::string& candidate : candidates) {
        const std::string path = candidate + ".plist";
        const std::string fullPath = files.fullPathForFilename(path);
        if (fullPath.empty()) {
            logger_log(3, "Mod: cannot find %s", path.c_str());
            continue;
        }
        t2d::utils::Size size;
        switch (readFrameSize(files.getValueMapFromFile(fullPath), frameName, size)) {
        case FrameLookup::NotInSheet:
            continue;
        case FrameLookup::Found:
            // A frame of 64 by 64 gives a tile of 64 by 48. An unreadable size text also ends
            // here, as an empty tile that compute refuses.
            return t2d::utils::Vec2(size.width, 0.75f * size.height);
        case FrameLookup::NoSize:
            logger_log(3, "Did not find keys 'spriteSourceSize' or 'frame' in '%s'", path.c_str());
            return t2d::utils::Vec2(DEFAULT_TILE_WIDTH, DEFAULT_TILE_HEIGHT);
        }
    }
    logger_log(3, "Did not find a tile called %s", frameName.c_str());
    return t2d::utils::Vec2(DEFAULT_TILE_WIDTH, DEFAULT_TILE_HEIGHT);
}

} // namespace staticmodel
