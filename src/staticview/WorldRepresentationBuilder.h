// Turns a loaded world into sprites on the map's terrain layer (map layer 1) and upper
// layer (map layer 6): a ground tile per hex chosen by terrain, slope and neighbours,
// secondary-terrain overlays, hex-side terrain, trees and the placed static items. The
// result, a WorldRepresentation, owns all of it; over a pre-rendered background no
// terrain is drawn. Also names the terrain sprite sheets a load must bring in. One
// builder lives for the whole run; the session calls it for every full load.
#pragma once

#include "staticview/DirectedEdgeJoiningTiles.h"
#include "staticview/EdgeJoiningTiles.h"
#include "staticview/EdgeNonJoiningTiles.h"
#include "staticview/EdgeStreamLayer.h"
#include "staticview/WorldRepresentation.h"
#include "t2d/utils/InternedString.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace art
{
class ArtInfo;
class FrameAnimationManager;
class Frames;
class MapCapture;
class Substitutions;
} // namespace art
namespace core
{
class Config;
}
namespace engine
{
class FileUtils;
class Node;
class TextureCache;
} // namespace engine
namespace staticmodel
{
class Hex;
class HexSideTerrain;
class Mod;
class World;
} // namespace staticmodel

namespace staticview
{

// The renderer of one hex-side terrain type: at most one of the four is set, by the
// type's draw mode.
struct SideTerrainRenderer {
    std::unique_ptr<EdgeNonJoiningTiles> nonJoining;
    std::unique_ptr<EdgeJoiningTiles> joining;
    std::unique_ptr<DirectedEdgeJoiningTiles> directed;
    std::unique_ptr<EdgeStreamLayer> stream;
};

class WorldRepresentationBuilder
{
public:
    static constexpr int SIDE_TERRAIN_TYPES = 14;
    // Trees keep this far (map units) from a side that faces other ground.
    static constexpr float TREE_EDGE_CLEARANCE = 0.225f;
    static constexpr int TREE_TRIES = 1001;

    // files and textures: where a pre-rendered background's tiles are read.
    WorldRepresentationBuilder(const staticmodel::Mod& mod, engine::Node& terrainLayer,
        engine::Node& upperLayer, art::Frames& frames, art::ArtInfo& artInfo,
        art::FrameAnimationManager& animations, bool multipack, core::Config& config,
        engine::FileUtils& files, engine::TextureCache& textures);
    WorldRepresentationBuilder(const WorldRepresentationBuilder&) = delete;
    WorldRepresentationBuilder& operator=(const WorldRepresentationBuilder&) = delete;
    ~WorldRepresentationBuilder();

    void setMapCapture(art::MapCapture& capture) { mapCapture_ = &capture; }
    art::MapCapture* getMapCapture() const { return mapCapture_; }

    // Adds the map's sprites to the two layers and hands back their owner. The path
    // names the scenario's pre-rendered background, if it has one.
    std::unique_ptr<WorldRepresentation> build(
        const staticmodel::World& world, const std::string& scenarioPath);
    // Adds the terrain sprite sheets ("<folder>/<sheet>.plist") a load of the world needs.
    void collectSpriteSheets(
        std::set<std::string>& sheets, const staticmodel::World& world, const std::string& scenarioPath);

    // The set named by the world's base terrain, else the catalogue's first (never null).
    const art::Substitutions* chooseSubstitutions(const staticmodel::World& world) const;
    // Fills the renderer table from the mod's hex-side terrains; done by the first build.
    void createSideTerrainRenderers();
    const SideTerrainRenderer& getRenderer(int type) const { return renderers_[static_cast<size_t>(type)]; }

    // The tile-name rules, for the current build's substitution set and joins.
    bool isOpenGround(const staticmodel::Hex* hex) const;
    std::string getHillsTileName(const staticmodel::Hex& hex) const;
    std::string getTerrainTileName(const staticmodel::Hex& hex) const;
    std::string getSecondaryTileName(const staticmodel::Hex& hex) const;

    // An Overlay64 hex-side piece over the whole hex from its six-bit mask, bent or
    // lifted to follow the slope; (groundX, groundY) is the hex's ground position and b
    // one level's rise in scene units.
    void drawOverlaySideTerrain(const staticmodel::HexSideTerrain& record, const staticmodel::Hex& hex,
        uint32_t mask, SpriteList& otherSprites, SpriteList& overlaySprites,
        const art::Substitutions& substitutions, float groundX, float groundY, float b,
        std::string& overlayName) const;

    // Scatters the trees of the woods hexes on the upper layer and records the first
    // layout of each woods type and variant.
    void placeTrees(SpriteList& otherSprites, const staticmodel::World& world,
        const art::Substitutions& substitutions, TreeLayoutTable& lightWoods, TreeLayoutTable& mediumWoods,
        TreeLayoutTable& denseWoods) const;
    // The least distance between two trees of a hex that gets n trees (map units).
    static float treeSpacing(int n);
    // staticmodel::facingFromVector(v) and sideFromVector(v), found by comparing v with the
    // sector edges: a tree tries up to a thousand spots. Only a v within a hair of an edge
    // takes the angle itself, so both answers are always the same as theirs.
    static void treeFacingAndSide(const engine::Vec2& v, int& facing, int& side);
    // The frame name a static item's level is drawn with.
    static std::string staticItemFrameName(const art::Substitutions& substitutions, const std::string& name);

private:
    struct Build;

    // The folders of the in-game art's two sheets: the full-colour one, and the
    // one of one-bit alpha that a tile falls back on.
    static constexpr const char* k4444 = "core-ingame-4444/";
    static constexpr const char* k5551 = "core-ingame-5551/";

    std::unique_ptr<WorldRepresentation> buildOverBackground(
        const staticmodel::World& world, std::unique_ptr<MapBackground> background) const;
    void buildHex(Build& b, const staticmodel::Hex& hex);
    void placeStaticItems(Build& b) const;
    void drawHexOutlines(Build& b) const;
    void addSheets(std::set<std::string>& sheets, const std::string& base) const;

    const staticmodel::Mod& mod_;
    engine::Node& terrainLayer_;
    engine::Node& upperLayer_;
    std::array<SideTerrainRenderer, SIDE_TERRAIN_TYPES> renderers_;
    bool renderersMade_ = false;
    art::Frames& frames_;
    art::ArtInfo& artInfo_;
    art::FrameAnimationManager& animations_;
    art::MapCapture* mapCapture_ = nullptr;
    bool openBeach_ = false;
    const bool multipack_;
    const bool elevationColouring_;
    const int minElevation_;
    core::Config& config_;
    engine::FileUtils& files_;
    engine::TextureCache& textures_;
    // The current build's substitution set and open-ground joins (hex x 6 + direction).
    const art::Substitutions* substitutions_ = nullptr;
    std::vector<uint8_t> openGroundJoins_;
};

} // namespace staticview
