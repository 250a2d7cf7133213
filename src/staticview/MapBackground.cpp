/*
 * Covers the map with a grid of picture tiles when art for the scenario exists. The constructor
 * derives a folder name from the scenario path, checks for the first tile, then loads column by
 * column from the grid's minimum corner. It is all or nothing: one tile that cannot be loaded
 * removes those already placed. The layer shows the tiles, but this object takes them out again,
 * so the texture cache must outlive it.
 */
#include "staticview/MapBackground.h"

#include "art/Frames.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/TextureCache.h"
#include "staticmodel/HexGrid.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/Files.h"

#include <cmath>
#include <filesystem>
#include <fmt/format.h>

namespace staticview
{

// "data/maps/a.json" becomes "maps_a": prefix and extension go first, then the remaining slashes
// turn into underscores, giving a single folder name.
std::string MapBackground::getMapName(const std::string& scenarioPath)
{
    std::string name = scenarioPath;
    if (name.rfind("data/", 0) == 0)
        name.erase(0, 5);
    if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0)
        name.erase(name.size() - 5);
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

// Only the first tile is checked, and only as a png, even though the constructor prefers webp for
// the tiles it loads.
bool MapBackground::isAvailable(const std::string& scenarioPath)
{
    // Asked directly of the file system, so that a map without a picture logs nothing.
    std::error_code error;
    return std::filesystem::is_regular_file(t2d::utils::getExecutableDirectory() + "art/hd/map-"
            + getMapName(scenarioPath) + "/map-0000-0000.png",
        error);
}

// Rounds up so that a partly covered tile still counts: a span of 2.1 tiles gives 3, exactly 2
// gives 2.
int MapBackground::tilesFor(float span)
{
    return static_cast<int>(std::ceil(span / TILE_SIZE));
}

MapBackground::MapBackground(const staticmodel::Mod& mod, const std::string& scenarioPath,
    const staticmodel::HexGrid& grid, const art::Frames& frames, engine::Node& layer,
    engine::FileUtils& files, engine::TextureCache& textures)
    : textures_(textures)
{
    if (!isAvailable(scenarioPath))
        return;
    const std::string name = getMapName(scenarioPath);
    const engine::Vec2 spacing = mod.getHexSpacing();
    const engine::Vec2 minCorner = grid.getMinCorner();
    const engine::Vec2 maxCorner = grid.getMaxCorner();
    const float x0 = spacing.x * minCorner.x;
    const float y0 = spacing.y * minCorner.y;
    const int columns = tilesFor(spacing.x * maxCorner.x - x0);
    const int rows = tilesFor(spacing.y * maxCorner.y - y0);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            engine::RefPtr<engine::Sprite> tile;
            for (const char* extension : { "webp", "png" }) {
                const std::string file = fmt::format("map-{}/map-{:04d}-{:04d}.{}", name, i, j, extension);
                // A question, not a load: only files that exist are handed to the cache,
                // which logs the missing ones.
                const bool notify = files.isPopupNotify();
                files.setPopupNotify(false);
                const bool exists = files.isFileExist(file);
                // Puts back the caller's setting rather than simply switching it on.
                files.setPopupNotify(notify);
                if (exists)
                    tile = engine::Sprite::create(textures, file);
                // A webp that exists but yields no sprite leaves tile empty, so the png is tried
                // next.
                if (tile)
                    break;
            }
            if (!tile) {
                removeTiles();
                return;
            }
            tile->setAnchorPoint(engine::Vec2(0, 0));
            tile->setScale(2.0f * frames.getScale());
            layer.addChild(tile.get(), 0);
            tiles_.push_back(tile);
            tile->setPosition(x0 + TILE_SIZE * static_cast<float>(i), y0 + TILE_SIZE * static_cast<float>(j));
        }
}

MapBackground::~MapBackground()
{
    removeTiles();
}

void MapBackground::removeTiles()
{
    for (const auto& tile : tiles_) {
        // Holds the texture across the tile's removal, so that it is still valid when the cache is
        // told to drop it.
        engine::RefPtr<engine::Texture2D> texture(tile->getTexture());
        tile->removeFromParentAndCleanup(true);
        if (texture)
            textures_.removeTexture(texture.get());
    }
    // Leaves nothing for the destructor to remove again after the constructor has given up.
    tiles_.clear();
}

} // namespace staticview
