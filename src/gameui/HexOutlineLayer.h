// The coloured outline round an area of hexes: the reach of the selected unit's weapons,
// or what a hex sees. Each hex of the area with a neighbour outside it gets a tile chosen
// by which neighbours are inside; tiles on slopes are bent like the hex highlights. Made
// by the in-game UI at the first scenario load and kept; tiles are pooled.
#pragma once

#include "engine/ProgramState.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "gameui/HeightShading.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace art
{
class Frames;
}
namespace engine
{
class Node;
class Program;
class Texture2D;
} // namespace engine
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel
namespace t2d::utils
{
class ShaderManager;
}

namespace gameui
{

class HexOutlineLayer
{
public:
    // One placed tile, for the code that reads what is drawn.
    struct Tile {
        int32_t hex = -1;
        uint32_t mask = 0;
        engine::Sprite* sprite = nullptr;
        bool heightShaded = false;
    };

    // Without the height texture (logged once) every tile is flat.
    HexOutlineLayer(engine::Node& node, const staticmodel::Mod& mod, t2d::utils::ShaderManager& shaders,
        art::Frames& mapFrames);
    HexOutlineLayer(const HexOutlineLayer&) = delete;
    HexOutlineLayer& operator=(const HexOutlineLayer&) = delete;

    static void collectSpriteSheets(std::set<std::string>& sheets)
    {
        sheets.insert("core-ingame-alpha-height.plist");
        sheets.insert("core-ingame-alpha.plist");
    }
    // "core-ingame-alpha/outline" + two-digit inside mask + ".png".
    static std::string tileFrameName(uint32_t mask);

    void setWorld(const staticmodel::World* world);
    // Forgets the world and hides every tile.
    void unload();
    // Replaces the outline; an empty set removes it.
    void showOutline(const std::set<int32_t>& hexes);

    const std::vector<Tile>& getTiles() const { return tiles_; }
    size_t getSpriteCount() const;
    const HeightShading& getShading() const { return shading_; }

private:
    void hideAll();
    void placeTile(int32_t hexIndex, uint32_t mask);
    engine::RefPtr<engine::Sprite> takeSprite(
        std::vector<engine::RefPtr<engine::Sprite>>& pool, engine::SpriteFrame* frame, bool& made);

    const staticmodel::World* world_ = nullptr;
    t2d::utils::ShaderManager& shaders_;
    const staticmodel::Mod& mod_;
    engine::Node& node_;
    std::vector<engine::RefPtr<engine::Sprite>> heightShown_;
    std::vector<engine::RefPtr<engine::Sprite>> heightPool_;
    std::vector<engine::RefPtr<engine::Sprite>> flatShown_;
    std::vector<engine::RefPtr<engine::Sprite>> flatPool_;
    engine::RefPtr<engine::Program> heightProgram_;
    engine::RefPtr<engine::Program> flatProgram_;
    engine::UniformLocation flatOpacity_;
    engine::RefPtr<engine::ProgramState> sharedState_;
    engine::RefPtr<engine::Texture2D> heightTexture_;
    HeightShading shading_;
    art::Frames& mapFrames_;
    engine::Color3B colour_;
    std::vector<Tile> tiles_;
};

} // namespace gameui
