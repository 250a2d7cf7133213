// Darkens the hexes the viewing side cannot see. Static fog lays half-black tiles whose
// soft edges reach into the visible hexes next to the fog, merges large unseen areas of
// flat maps into 2 x 2 and 4 x 4 tiles and bends single tiles over slopes on hilly maps;
// on worlds whose base terrain the mod animates, every unseen hex plays a looping fog
// animation instead. The ring of border hexes around the map is fogged too. Made by the
// in-game UI at the first scenario load and kept; tiles are pooled, never destroyed.
#pragma once

#include "engine/Math.h"
#include "engine/ProgramState.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "gameui/AnimatedFogCell.h"
#include "gameui/HeightShading.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace art
{
class FrameAnimation;
class FrameAnimationManager;
class Frames;
} // namespace art
namespace engine
{
class Node;
class Program;
class SpriteFrame;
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

class HeightFogLayer
{
public:
    static constexpr const char* kFogTexture = "core-ingame-alpha-fow.png";
    // Tile codes past the six-bit masks: a 2 x 2 and a 4 x 4 block of unseen hexes.
    static constexpr int kBlock4 = 64;
    static constexpr int kBlock16 = 65;
    static constexpr float kOpacity = 0.5f;
    // The map's hex terrain entry that animated fog never covers.
    static constexpr int32_t kUnfoggedTerrain = 4;

    // One shown static tile, for the code that reads what is fogged.
    struct Tile {
        int code = 0;
        // Map hex index, or -1 for a border hex.
        int32_t hex = -1;
        engine::Vec2 position;
        bool heightShaded = false;
        engine::Sprite* sprite = nullptr;
    };

    // Spacing, hill height and elevation factor come from the mod; without the height
    // texture (logged once) every tile is drawn flat.
    HeightFogLayer(engine::Node& node, const staticmodel::Mod& mod, t2d::utils::ShaderManager& shaders,
        art::Frames& mapFrames, art::FrameAnimationManager& animations);
    HeightFogLayer(const HeightFogLayer&) = delete;
    HeightFogLayer& operator=(const HeightFogLayer&) = delete;

    // The layer's sheets and those of the mod's near fog animations.
    static void collectSpriteSheets(std::set<std::string>& sheets, const staticmodel::Mod& mod);
    // The frame of a tile code: "core-ingame-alpha-fow/fow" + two digits, or a block.
    static std::string tileFrameName(int code);

    // At every scenario load; chooses static or animated fog for the world.
    void setWorld(const staticmodel::World* world);
    // Between games: forgets the world, removes the animated sprites, pools the tiles.
    void unload();
    // Rebuilds the fog from the viewing side's bits, one per hex index, set when visible.
    // A bit set of another length than the world's hex count is refused (logged) and the
    // fog stays as it was.
    void showFog(const std::vector<bool>& visible);
    // Every frame: advances the animated fog.
    void update(float dt);

    bool isAnimated() const { return animated_; }
    bool isHeightEnabled() const { return heightEnabled_; }
    bool hasHeightTexture() const { return heightTexture_ != nullptr; }
    const std::vector<Tile>& getTiles() const { return shown_; }
    const std::vector<AnimatedFogCell>& getHexCells() const { return hexCells_; }
    const std::vector<AnimatedFogCell>& getBorderCells() const { return borderCells_; }
    const std::vector<art::FrameAnimation*>& getNearAnimations() const { return near_; }
    const std::vector<art::FrameAnimation*>& getFarAnimations() const { return far_; }
    engine::ProgramState* getSharedProgramState() const { return sharedState_.get(); }
    size_t getPooledCount() const { return heightPool_.size() + flatPool_.size(); }
    const HeightShading& getShading() const { return shading_; }

private:
    struct BorderPlace {
        engine::Vec2 position;
        int32_t elevation = 0;
        uint32_t notLowerMask = 0;
        bool present = false;
    };

    void hideTiles();
    void showStaticFog(const std::vector<bool>& visible);
    void showAnimatedFog(const std::vector<bool>& visible);
    void placeTile(int code, int32_t hex, int32_t elevation, bool hasLowerNeighbour, engine::Vec2 position,
        uint32_t notLowerMask);
    engine::RefPtr<engine::Sprite> takeSprite(
        std::vector<engine::RefPtr<engine::Sprite>>& pool, engine::SpriteFrame* frame, bool& made);
    // The border ring in walking order: per row from -1 to the row count its left and
    // right hex, then per column from -1 to the column count its bottom and top hex.
    std::vector<BorderPlace> borderWalk() const;
    // The map hex at a point, or -1.
    int32_t mapHexAt(engine::Vec2 point) const;
    bool isVisibleAt(engine::Vec2 point, const std::vector<bool>& visible) const;
    // A border hex at the point with a visible map hex among its neighbours.
    bool isBorderSeeingAt(engine::Vec2 point, const std::vector<bool>& visible) const;
    engine::Vec2 artPosition(engine::Vec2 hexPoint, int32_t elevation) const;
    void showCell(AnimatedFogCell& cell, engine::Vec2 artPoint);
    art::FrameAnimation* pick(const std::vector<art::FrameAnimation*>& list) const;

    const staticmodel::Mod& mod_;
    const staticmodel::World* world_ = nullptr;
    t2d::utils::ShaderManager& shaders_;
    engine::Node& node_;
    art::FrameAnimationManager& animations_;
    std::vector<engine::RefPtr<engine::Sprite>> heightShown_;
    std::vector<engine::RefPtr<engine::Sprite>> heightPool_;
    std::vector<engine::RefPtr<engine::Sprite>> flatShown_;
    std::vector<engine::RefPtr<engine::Sprite>> flatPool_;
    engine::UniformLocation flatOpacity_;
    engine::RefPtr<engine::ProgramState> sharedState_;
    engine::RefPtr<engine::Program> heightProgram_;
    engine::RefPtr<engine::Program> flatProgram_;
    engine::RefPtr<engine::Texture2D> heightTexture_;
    engine::RefPtr<engine::Texture2D> fogTexture_;
    HeightShading shading_;
    art::Frames& mapFrames_;
    std::vector<art::FrameAnimation*> near_;
    std::vector<art::FrameAnimation*> far_;
    std::vector<AnimatedFogCell> hexCells_;
    std::vector<AnimatedFogCell> borderCells_;
    bool animated_ = false;
    std::vector<bool> pendingHexes_;
    bool heightEnabled_ = false;
    // The frames of the tile codes for the rebuild under way.
    std::vector<engine::SpriteFrame*> tileFrames_;
    std::vector<bool> missingLogged_;
    std::vector<Tile> shown_;
};

} // namespace gameui
