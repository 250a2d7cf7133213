// A pre-rendered map: the scenario's picture cut into tiles of 1024 x 1024 map units
// ("map-<name>/map-<column>-<row>.webp" or ".png"), shown on the terrain layer in place
// of the drawn terrain. Owned by the world representation; freeing it drops the tiles'
// textures at once, so a large picture does not outlive its scenario.
#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"

#include <string>
#include <vector>

namespace art
{
class Frames;
}
namespace engine
{
class FileUtils;
class Node;
class TextureCache;
} // namespace engine
namespace staticmodel
{
class HexGrid;
class Mod;
} // namespace staticmodel

namespace staticview
{

class MapBackground
{
public:
    static constexpr float TILE_SIZE = 1024.0f;

    // Nothing is made unless the background is available; a tile that neither file
    // gives leaves the background with no tiles at all.
    MapBackground(const staticmodel::Mod& mod, const std::string& scenarioPath,
        const staticmodel::HexGrid& grid, const art::Frames& frames, engine::Node& layer,
        engine::FileUtils& files, engine::TextureCache& textures);
    MapBackground(const MapBackground&) = delete;
    MapBackground& operator=(const MapBackground&) = delete;
    ~MapBackground();

    bool hasTiles() const { return !tiles_.empty(); }
    const std::vector<engine::RefPtr<engine::Sprite>>& getTiles() const { return tiles_; }

    // The first tile exists in "art/hd/map-<name>/" beside the executable.
    static bool isAvailable(const std::string& scenarioPath);
    // "data/scenarios/coast/state.json" -> "scenarios_coast_state".
    static std::string getMapName(const std::string& scenarioPath);
    // Columns (or rows) of tiles that cover a span of map units.
    static int tilesFor(float span);

private:
    void removeTiles();

    engine::TextureCache& textures_;
    std::vector<engine::RefPtr<engine::Sprite>> tiles_;
};

} // namespace staticview
