/*
 * Builds the drawn map of a world, from ground tiles to static items, and lists the sprite sheets
 * for a scenario. With background tiles on hand, build only records static item names; otherwise
 * it chooses a substitution set, works out which open hexes join, draws the hexes one by one, and
 * then adds overlays, streams, trees and static items. Sprites go to the layers at once or through
 * working lists, and the finished contents are moved into the representation. The open-beach flag
 * and join table are members the naming methods read, so build sets them first.
 */
#include "staticview/WorldRepresentationBuilder.h"

#include "art/catalogue/ArtInfo.h"
#include "art/FrameAnimation.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/catalogue/Substitutions.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "engine/DrawNode.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexSideTerrain.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/HexTerrainList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/StaticItemSpec.h"
#include "staticmodel/World.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/PresentationRandom.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fmt/format.h>
#include <string>
#include <unordered_map>

namespace staticview
{

using staticmodel::HexSideTerrainDrawMode;
using staticmodel::HexTerrainType;
using staticmodel::SecondaryHexTerrainType;
using t2d::utils::InternedString;

namespace
{

// Tile names give the join mask at least two digits: 5 becomes "05" and 63 stays "63".
std::string twoDigits(uint32_t mask)
{
    return fmt::format("{:02}", mask);
}

// An empty name becomes the null name, so that a hex without an overlay still takes its place in
// the overlay table.
InternedString internOrNull(const std::string& name)
{
    return name.empty() ? InternedString() : t2d::utils::internString(name);
}

HexTerrainType terrainOf(const staticmodel::Hex& hex)
{
    return static_cast<HexTerrainType>(hex.getTerrainIndex());
}

} // namespace

// The working data of one build; what the representation keeps is moved out at the end.
struct WorldRepresentationBuilder::Build {
    const staticmodel::World& world;
    const art::Substitutions& substitutions;
    engine::Vec2 spacing;
    float projection;
    float hillHeight;
    WorldRepresentation::Contents contents;
    // Overlay pieces found while the hexes are drawn; build puts them on the layer after the last
    // ground tile.
    SpriteList overlaySprites;
    // The list handed to the stream renderers, both per hex and for drawEdges; build copies it to
    // the other sprites.
    SpriteList streamSprites;
    // The ground tile found for each tile name so far: a map repeats a few dozen
    // names over thousands of hexes, and finding one takes up to four look-ups,
    // a substitution and an interning. The frame cache does not change during a
    // build. Only looked up, never walked.
    struct GroundTile {
        // Null when none of the four names had a frame. The failure is remembered too, so the
        // search is not repeated.
        engine::SpriteFrame* frame;
        // The name that was found, or the last one looked for when none was.
        std::string tried;
        InternedString interned;
    };
    // Keyed by the bare tile name, before any prefix or substitution.
    std::unordered_map<std::string, GroundTile> groundTiles;
};

WorldRepresentationBuilder::WorldRepresentationBuilder(const staticmodel::Mod& mod,
    engine::Node& terrainLayer, engine::Node& upperLayer, art::Frames& frames, art::ArtInfo& artInfo,
    art::FrameAnimationManager& animations, bool multipack, core::Config& config, engine::FileUtils& files,
    engine::TextureCache& textures)
    : mod_(mod)
    , terrainLayer_(terrainLayer)
    , upperLayer_(upperLayer)
    , frames_(frames)
    , artInfo_(artInfo)
    , animations_(animations)
    , multipack_(multipack)
    , elevationColouring_(mod.elevationColouring())
    , minElevation_(mod.getMinElevation())
    , config_(config)
    , files_(files)
    , textures_(textures)
{
}

WorldRepresentationBuilder::~WorldRepresentationBuilder() = default;

// build, buildOverBackground and collectSpriteSheets all choose through here, so that the sheets
// collected for a world belong to the set its drawing uses.
const art::Substitutions* WorldRepresentationBuilder::chooseSubstitutions(
    const staticmodel::World& world) const
{
    // Without a set of the world's base terrain the first set (or the identity set of
    // a catalogue without sets) stands in, so the drawing always has one.
    if (InternedString base = world.getBaseTerrain())
        if (const art::Substitutions* set = artInfo_.getSubstitution(t2d::utils::internedCString(base)))
            return set;
    return artInfo_.getFirstSubstitutions();
}

// Fills at most one member of a type's slot, the one for its draw mode; buildHex tests that member
// before using it. The renderers are kept from one build to the next.
void WorldRepresentationBuilder::createSideTerrainRenderers()
{
    engine::SpriteFrameCache& cache = frames_.getSpriteFrameCache();
    for (int t = 0; t < SIDE_TERRAIN_TYPES; ++t) {
        const staticmodel::HexSideTerrain* record = mod_.getHexSideTerrainList().get(t);
        // A type the mod leaves out names no art: a renderer would only warn about it.
        if (!record || !record->isDefined())
            continue;
        SideTerrainRenderer& renderer = renderers_[static_cast<size_t>(t)];
        switch (record->getDrawMode()) {
        case HexSideTerrainDrawMode::EdgeNonJoining:
            renderer.nonJoining = std::make_unique<EdgeNonJoiningTiles>(*record, mod_, cache);
            break;
        case HexSideTerrainDrawMode::EdgeJoiningNonDirected:
            renderer.joining = std::make_unique<EdgeJoiningTiles>(*record, mod_, cache);
            break;
        case HexSideTerrainDrawMode::EdgeJoiningDirected:
            renderer.directed = std::make_unique<DirectedEdgeJoiningTiles>(*record, mod_, cache);
            break;
        case HexSideTerrainDrawMode::EdgeStream:
            renderer.stream = std::make_unique<EdgeStreamLayer>(*record, mod_, cache, frames_);
            break;
        // Overlay64 needs no renderer, as buildHex draws it through drawOverlaySideTerrain.
        default:
            break;
        }
    }
    renderersMade_ = true;
}

// A neighbour off the map counts as open, so open ground joins outwards at the border instead of
// ending there. With the open-beach set, beach counts too unless it carries dense woods, so
// openBeach_ has to be set before this is asked.
bool WorldRepresentationBuilder::isOpenGround(const staticmodel::Hex* hex) const
{
    if (!hex)
        return true;
    if (openBeach_ && terrainOf(*hex) == HexTerrainType::Beach
        && hex->getSecondaryTerrainType() != SecondaryHexTerrainType::DenseWoods)
        return true;
    return terrainOf(*hex) == HexTerrainType::Open;
}

std::string WorldRepresentationBuilder::getHillsTileName(const staticmodel::Hex& hex) const
{
    // Mask 63 has all six bits set, which means that no neighbour is lower. The empty name tells
    // buildHex to take a terrain or secondary tile instead.
    const uint32_t mask = hex.getNotLowerMask();
    if (!elevationColouring_)
        return mask == 63 ? std::string() : "hills" + twoDigits(mask) + ".png";
    // The level goes straight before the mask: elevation 3 over a minimum of 1 with mask 7 gives
    // "hills207.png". With colouring, a flat hex above the lowest level gets a hills tile as well,
    // such as "hills163.png" at level 1.
    const int level = hex.getElevation() - minElevation_;
    if (mask == 63 && level < 1)
        return std::string();
    return "hills" + std::to_string(level) + twoDigits(mask) + ".png";
}

std::string WorldRepresentationBuilder::getTerrainTileName(const staticmodel::Hex& hex) const
{
    // With the open-beach set, beach takes over the part of open ground: it is named after the
    // first terrain record, and it is the terrain that reads the thinned join table.
    const bool beachAsOpen = openBeach_ && terrainOf(hex) == HexTerrainType::Beach;
    const staticmodel::HexTerrain* record = beachAsOpen ? mod_.getHexTerrainList().get(0) : &hex.getTerrain();
    const bool joined
        = openBeach_ ? terrainOf(hex) == HexTerrainType::Beach : terrainOf(hex) == HexTerrainType::Open;
    uint32_t mask = 0;
    // The table holds six entries per hex, so direction 2 of hex 10 is entry 62. Other terrains
    // take the mask stored in the hex, where no joins are broken at random.
    if (joined && !openGroundJoins_.empty()) {
        for (int d = 0; d < 6; ++d)
            if (openGroundJoins_[static_cast<size_t>(hex.getIndex()) * 6 + static_cast<size_t>(d)])
                mask += staticmodel::directionMaskBit(d);
    } else {
        mask = hex.getTerrainJoinMask();
    }
    return (record ? record->getTileName() : std::string()) + twoDigits(mask) + ".png";
}

std::string WorldRepresentationBuilder::getSecondaryTileName(const staticmodel::Hex& hex) const
{
    const staticmodel::SecondaryHexTerrain& secondary = hex.getSecondaryTerrain();
    std::string name;
    // tolower needs a value in the range of unsigned char, and a plain char can be negative for
    // letters outside ASCII.
    for (char c : secondary.getName())
        name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    uint32_t mask = hex.getSecondaryTerrainJoinMask();
    // Variant 1 takes the "b" picture and any other variant the "a" picture.
    if (name == "fields")
        name = hex.getSecondaryTerrainVariant() == 1 ? "fields-b" : "fields-a";
    // Under the open-beach set an Open hex is drawn as fields unless its secondary terrain fills
    // the whole hex. The mask then comes from the main terrain, because the tile stands for the
    // ground and not for the secondary terrain.
    if (openBeach_ && secondary.getTiles() != staticmodel::SecondaryTerrainTiles::WholeHex
        && terrainOf(hex) == HexTerrainType::Open) {
        name = "fields-a";
        mask = hex.getTerrainJoinMask();
    }
    return name + twoDigits(mask) + ".png";
}

std::string WorldRepresentationBuilder::staticItemFrameName(
    const art::Substitutions& substitutions, const std::string& name)
{
    // The substitution comes before the extension test, so a set may give names in either form:
    // "barn" becomes "barn.png" and "barn.png" stays. The length test keeps size() - 4 from
    // wrapping round on short names.
    const std::string& substituted = substitutions.substitute(name);
    // Names written with their extension are taken as they are.
    if (substituted.size() >= 4 && substituted.compare(substituted.size() - 4, 4, ".png") == 0)
        return substituted;
    return substituted + ".png";
}

std::unique_ptr<WorldRepresentation> WorldRepresentationBuilder::build(
    const staticmodel::World& world, const std::string& scenarioPath)
{
    // Tried first, because a map with background tiles needs no renderers, joins or ground
    // sprites.
    auto background = std::make_unique<MapBackground>(
        mod_, scenarioPath, world.getGrid(), frames_, terrainLayer_, files_, textures_);
    if (background->hasTiles())
        return buildOverBackground(world, std::move(background));
    background.reset();

    if (!renderersMade_)
        createSideTerrainRenderers();
    substitutions_ = chooseSubstitutions(world);
    // This has to follow the choice of the set and come before the join table, since isOpenGround
    // and the tile names read it.
    openBeach_ = substitutions_
        && t2d::utils::internedCString(substitutions_->getName()) == std::string("openbeach");
    // The stream renderers outlive a build, so what they collected for the previous map has to go
    // before buildHex adds to them.
    for (SideTerrainRenderer& renderer : renderers_)
        if (renderer.stream)
            renderer.stream->clear();

    const int32_t hexCount = world.getHexCount();
    // One entry for each direction of each hex, 1 where the neighbour is open ground or off the
    // map. It tells nothing of the hex itself, so a hex that is not open has entries too;
    // getTerrainTileName reads them only for the joined terrain.
    openGroundJoins_.assign(static_cast<size_t>(hexCount) * 6, 0);
    for (int32_t i = 0; i < hexCount; ++i)
        for (int d = 0; d < 6; ++d)
            openGroundJoins_[static_cast<size_t>(i) * 6 + static_cast<size_t>(d)]
                = isOpenGround(world.getHex(i)->getNeighbour(d)) ? 1 : 0;
    // Some joins between open hexes are broken at random, so that open ground does not
    // look like one sheet of tiles.
    t2d::utils::PresentationRandom& random = t2d::utils::presentationRandom();
    for (int32_t i = 0; i < hexCount; ++i) {
        const staticmodel::Hex* hex = world.getHex(i);
        if (!isOpenGround(hex))
            continue;
        for (int d = 0; d < 6; ++d) {
            uint8_t& join = openGroundJoins_[static_cast<size_t>(i) * 6 + static_cast<size_t>(d)];
            // A join breaks when two random bits are both 0, one time in four. A join between two
            // open hexes is met from both sides, so it survives with a chance of 3/4 times 3/4, or
            // 9/16; one at the map's border is met once and survives with 3/4. No number is drawn
            // for a join already gone.
            if (!join || (random.next() & 3) != 0)
                continue;
            join = 0;
            // The neighbour's side is cleared as well, or one tile would run on across the edge
            // while the other stopped at it.
            if (const staticmodel::Hex* neighbour = hex->getNeighbour(d))
                openGroundJoins_[static_cast<size_t>(neighbour->getIndex()) * 6
                    + static_cast<size_t>(staticmodel::oppositeDirection(d))]
                    = 0;
        }
    }

    Build b { world, *substitutions_, mod_.getHexSpacing(), mod_.getHeightProjection(), mod_.getHillHeight(),
        {}, {}, {}, {} };
    b.contents.groundSprites = std::make_unique<SpriteList>();
    b.contents.otherSprites = std::make_unique<SpriteList>();
    // Sized up front because static items write by hex index, in no fixed order; the ground and
    // overlay tables grow by one entry per hex instead.
    b.contents.staticItemTiles.assign(static_cast<size_t>(hexCount), InternedString());
    // Hexes have to come in index order: buildHex appends to its tables, and WorldRepresentation
    // reads them by hex index. On a map 20 columns wide, row 2 and column 3, counted from 0, is
    // index 43.
    for (int32_t row = 0, index = 0; row < world.getRows(); ++row)
        for (int32_t column = 0; column < world.getColumns(); ++column, ++index)
            buildHex(b, *world.getHex(index));

    // The edges wait until collectHex has been given the last hex.
    const DrawTarget streamTarget { world, frames_, terrainLayer_, b.streamSprites, b.spacing, b.projection };
    for (const SideTerrainRenderer& renderer : renderers_)
        if (renderer.stream)
            renderer.stream->drawEdges(streamTarget);
    // These sprites are already in otherSprites, so here they only join the layer; the stream
    // sprites below still need both.
    for (const auto& sprite : b.overlaySprites)
        terrainLayer_.addChild(sprite.get(), 0);
    for (const auto& sprite : b.streamSprites) {
        terrainLayer_.addChild(sprite.get(), 0);
        b.contents.otherSprites->push_back(sprite);
    }

    // The layout tables are filled in place inside the contents, so this has to come before the
    // contents are moved out.
    placeTrees(*b.contents.otherSprites, world, *substitutions_, b.contents.lightWoodsLayouts,
        b.contents.mediumWoodsLayouts, b.contents.denseWoodsLayouts);
    placeStaticItems(b);

    terrainLayer_.setGlobalZOrder(-10.0f);
    terrainLayer_.setPositionZ(-10.0f);
    if (mod_.supportsSymbolView() && config_.getBool(core::SETTING_AUTO_MAP_CAPTURE))
        drawHexOutlines(b);
    return std::make_unique<WorldRepresentation>(std::move(b.contents));
}

// Adds exactly one entry to the ground sprites, the ground names and the overlay names, whatever
// the hex holds. A path that added none or two would shift the entries of the hexes after it.
void WorldRepresentationBuilder::buildHex(Build& b, const staticmodel::Hex& hex)
{
    const float hillHeight = b.hillHeight;
    engine::Vec2 centre = staticmodel::HexGrid::getHexCentre(hex.getColumn(), hex.getRow());
    // A hex with a lower neighbour is placed one level down, at the foot of its slope. With hill
    // height 0.4, projection 0.5 and elevation 2, the centre rises by 0.4 on level ground but by
    // 0.2 beside a lower hex.
    centre.y += b.projection
        * (hillHeight * static_cast<float>(hex.getElevation())
            - (hex.hasLowerNeighbour() ? hillHeight : 0.0f));
    const float gx = roundHalfEven(centre.x * b.spacing.x);
    const float gy = roundHalfEven(centre.y * b.spacing.y);
    const art::Substitutions& subs = b.substitutions;

    // A blocked hex gets a null sprite and a null name to hold its place; its side terrain is
    // still drawn below.
    if (terrainOf(hex) == HexTerrainType::Blocked) {
        b.contents.groundSprites->emplace_back();
        b.contents.groundTiles.emplace_back();
    } else {
        std::string name = getHillsTileName(hex);
        if (name.empty()) {
            // On level open ground, secondary terrain that fills the hex gives the tile. Otherwise
            // the main terrain does, save that an Open hex under the open-beach set goes to
            // getSecondaryTileName, which names it as fields.
            const bool wholeHex
                = hex.getSecondaryTerrain().getTiles() == staticmodel::SecondaryTerrainTiles::WholeHex;
            if (isOpenGround(&hex) && wholeHex)
                name = getSecondaryTileName(hex);
            else if (!openBeach_ || terrainOf(hex) != HexTerrainType::Open)
                name = getTerrainTileName(hex);
            else
                name = getSecondaryTileName(hex);
        }
        auto found = b.groundTiles.find(name);
        if (found == b.groundTiles.end()) {
            engine::SpriteFrameCache& cache = frames_.getSpriteFrameCache();
            // Four names are tried in turn: the k4444 prefix before k5551, and under each the
            // substituted name before the plain one. tried is reassigned inside the calls, so it
            // ends as the name that matched or the last one looked for.
            std::string tried = subs.substitute(k4444 + name);
            engine::SpriteFrame* frame = cache.getSpriteFrameByName(tried);
            if (!frame)
                frame = cache.getSpriteFrameByName(tried = k4444 + name);
            if (!frame)
                frame = cache.getSpriteFrameByName(tried = subs.substitute(k5551 + name));
            if (!frame)
                frame = cache.getSpriteFrameByName(tried = k5551 + name);
            // Interned before tried is moved into the table, since a moved-from string has no
            // dependable content.
            const InternedString interned = t2d::utils::internString(tried);
            found
                = b.groundTiles.emplace(name, Build::GroundTile { frame, std::move(tried), interned }).first;
        }
        const Build::GroundTile& tile = found->second;
        engine::RefPtr<engine::Sprite> sprite = frames_.createSpriteFromFrame(tile.frame);
        // A hex without a tile in any of the four places keeps no sprite, but its name
        // tells the terrain panel what was looked for.
        if (sprite) {
            sprite->setPosition(gx, gy);
            terrainLayer_.addChild(sprite.get(), 0);
        } else
            logger_log(3, "Missing frame: %s", tile.tried.c_str());
        // Pushed even when null, to keep the table in step with the hex indices.
        b.contents.groundSprites->push_back(sprite);
        const InternedString interned = tile.interned;
        b.contents.groundTiles.push_back(interned);
        // The first unblocked hex gives the name and each Open hex then replaces it, so the last
        // Open hex decides where there is one.
        if (!b.contents.defaultGroundTile || terrainOf(hex) == HexTerrainType::Open)
            b.contents.defaultGroundTile = interned;
    }

    // Hex-side terrain.
    std::string overlayName;
    // How far one level of height moves a piece up in the scene.
    const float rise = b.projection * hillHeight * b.spacing.y;
    for (int t = 0; t < SIDE_TERRAIN_TYPES; ++t) {
        const staticmodel::HexSideTerrain* record = mod_.getHexSideTerrainList().get(t);
        if (!record)
            continue;
        const SideTerrainRenderer& renderer = renderers_[static_cast<size_t>(t)];
        engine::Node& layer = record->isLowLayer() ? terrainLayer_ : upperLayer_;
        const DrawTarget target { b.world, frames_, layer, *b.contents.otherSprites, b.spacing,
            b.projection };
        switch (record->getDrawMode()) {
        case HexSideTerrainDrawMode::Overlay64:
            // A mask of 0 means that no side of the hex carries this type. Types drawn later
            // overwrite overlayName, so the last one drawn gives the name.
            if (const uint32_t mask = hex.getSideTerrainMask(t))
                drawOverlaySideTerrain(*record, hex, mask, *b.contents.otherSprites, b.overlaySprites, subs,
                    gx, gy, rise, overlayName);
            break;
        case HexSideTerrainDrawMode::EdgeNonJoining:
            if (renderer.nonJoining)
                for (int s = 0; s < 3; ++s)
                    if (hex.hasSideTerrain(s, t))
                        renderer.nonJoining->drawSide(s, hex.getIndex(), target);
            break;
        case HexSideTerrainDrawMode::EdgeJoiningNonDirected:
            if (renderer.joining)
                for (int s = 0; s < 3; ++s)
                    if (hex.hasSideTerrain(s, t))
                        renderer.joining->drawSide(s, hex.getIndex(), target);
            break;
        case HexSideTerrainDrawMode::EdgeJoiningDirected:
            if (renderer.directed)
                renderer.directed->drawHex(hex.getIndex(), target);
            break;
        case HexSideTerrainDrawMode::EdgeStream:
            if (renderer.stream) {
                // The pieces go to the stream list and not to otherSprites, so that build can add
                // them to the layer after the overlays.
                const DrawTarget streamTarget { b.world, frames_, terrainLayer_, b.streamSprites, b.spacing,
                    b.projection };
                renderer.stream->collectHex(hex, streamTarget);
            }
            break;
        default:
            break;
        }
    }

    // Secondary terrain drawn over the ground.
    if (isOpenGround(&hex)
        && hex.getSecondaryTerrain().getTiles() == staticmodel::SecondaryTerrainTiles::Overlay) {
        // Secondary terrain has the last word on the overlay name: its own when a picture is
        // found, none otherwise.
        const std::string name = getSecondaryTileName(hex);
        std::string tried = subs.substitute(k4444 + name);
        engine::RefPtr<engine::Sprite> sprite = frames_.createSpriteIfExists(tried);
        if (!sprite)
            sprite = frames_.createSpriteIfExists(tried = k4444 + name);
        if (!sprite)
            sprite = frames_.createSpriteIfExists(tried = "core-ingame-5551-green/" + name);
        if (sprite) {
            sprite->setPosition(gx, gy);
            terrainLayer_.addChild(sprite.get(), 0);
            b.contents.otherSprites->push_back(sprite);
            overlayName = tried;
        } else {
            overlayName.clear();
        }
    }
    b.contents.overlayTiles.push_back(internOrNull(overlayName));
}

// Draws one picture for the whole hex, chosen by which sides carry the terrain, and fits it to the
// slope. groundX and groundY are the ground tile's position, and b is the scene height of one
// level. When neither the substituted nor the plain name has a frame, it returns early and leaves
// overlayName as an earlier type set it.
void WorldRepresentationBuilder::drawOverlaySideTerrain(const staticmodel::HexSideTerrain& record,
    const staticmodel::Hex& hex, uint32_t mask, SpriteList& otherSprites, SpriteList& overlaySprites,
    const art::Substitutions& substitutions, float groundX, float groundY, float b,
    std::string& overlayName) const
{
    // A record named "road" with mask 9 gives "road09.png".
    const std::string name = record.getName() + twoDigits(mask) + ".png";
    std::string tried = substitutions.substitute(k4444 + name);
    engine::RefPtr<engine::Sprite> sprite = frames_.createSpriteIfExists(tried);
    if (!sprite)
        sprite = frames_.createSpriteIfExists(tried = k4444 + name);
    if (!sprite)
        return;
    overlayName = tried;

    const engine::Vec2 tile = mod_.getTileSize();
    // Used only where a piece is stretched, as the vertical scale that the slope's stretch is
    // multiplied by.
    const float f = tile.y > 100.0f ? 2.0f : 1.0f;
    const int e = hex.getElevation();
    // Off the map the hex's own elevation stands in, so a border side never counts as lower than
    // the hex.
    const auto elevationOf = [&](int d) {
        const staticmodel::Hex* n = hex.getNeighbour(d);
        return n ? n->getElevation() : e;
    };
    constexpr float kDegrees = 180.0f / 3.14159265358979f;
    float y = groundY;
    // A straight piece across a slope is bent (skewed or stretched) to follow it.
    const auto slope = [&](int lowSide, int highSide, auto lower, auto higher) {
        // One end has to lie below both this hex and the other end. With this hex at 2, ends at 1
        // and 2 run lower, and 2 and 1 run higher; 1 and 1, a ridge, runs neither.
        const int o = elevationOf(lowSide);
        const int u = elevationOf(highSide);
        if (o < e && o < u)
            lower();
        else if (u < e && u < o)
            higher();
    };
    // Only straight pieces are bent: one side alone or two opposite ones, as in 1 + 8 = 9, 2 + 16
    // = 18 and 4 + 32 = 36. Bends and junctions keep their shape.
    switch (mask) {
    case 1:
    case 8:
    case 9:
        slope(
            4, 1,
            [&] {
                sprite->setSkewY(std::tan(b / tile.x) * kDegrees);
                // The ground position is one level down here, because the hex has a lower
                // neighbour; half a level up puts the middle of the piece halfway along the slope.
                y += 0.5f * b;
            },
            [&] {
                sprite->setSkewY(std::tan(-b / tile.x) * kDegrees);
                y += 0.5f * b;
            });
        break;
    case 2:
    case 16:
    case 18:
        slope(
            2, 5,
            [&] {
                // With a tile 100 high, b = 20 and f = 1, a piece falling towards side 2 is
                // stretched to 1.2 and raised by 10, while one falling towards side 5 shrinks to
                // 0.84 and is raised by 8.
                sprite->setScaleY(f * (b / tile.y + 1.0f));
                y += 0.5f * b;
            },
            [&] {
                sprite->setScaleY(f * (-0.8f * b / tile.y + 1.0f));
                y += 0.4f * b;
            });
        break;
    case 4:
    case 32:
    case 36:
        // The two cases change places against the pair above: a fall towards side 0 shortens the
        // piece, and a fall towards side 3 lengthens it.
        slope(
            0, 3,
            [&] {
                sprite->setScaleY(f * (-0.8f * b / tile.y + 1.0f));
                y += 0.4f * b;
            },
            [&] {
                sprite->setScaleY(f * (b / tile.y + 1.0f));
                y += 0.5f * b;
            });
        break;
    default:
        break;
    }
    // An unchanged y tells that no bend was applied. Since buildHex lowered the ground position
    // for the lower neighbour, the piece goes up by b to the hex's own level, unless one of its
    // sides leads to a lower hex; then it stays at the foot.
    if (y == groundY && hex.hasLowerNeighbour()) {
        bool slopesWithTerrain = false;
        for (int s = 0; s < 6; ++s) {
            const staticmodel::Hex* n = hex.getNeighbour(s);
            if (hex.hasSideTerrain(s, static_cast<int>(record.getType())) && n && n->getElevation() < e)
                slopesWithTerrain = true;
        }
        if (!slopesWithTerrain)
            y += b;
    }
    sprite->setPosition(groundX, y);
    // otherSprites keeps the piece for the representation, while overlaySprites only tells build
    // what to add to the layer later.
    otherSprites.push_back(sprite);
    overlaySprites.push_back(sprite);
}

// Places up to three sprites per item at one shared position: base, middle and top. A level
// without a name is passed over, and one whose picture is not found is logged, while the other
// levels are still placed.
void WorldRepresentationBuilder::placeStaticItems(Build& b) const
{
    const staticmodel::World& world = b.world;
    engine::SpriteFrameCache& cache = frames_.getSpriteFrameCache();
    t2d::utils::PresentationRandom& random = t2d::utils::presentationRandom();
    for (size_t n = 0; n < world.getStaticItemCount(); ++n) {
        const staticmodel::StaticItem& item = *world.getStaticItem(n);
        const staticmodel::StaticItemSpec& spec = *item.spec;
        struct Level {
            const std::string& name;
            bool animated;
            int delay;
        };
        const Level levels[3] = {
            { spec.getBaseTileQualifiedName(), spec.isBaseAnimated(), spec.getBaseAnimationDelay() },
            { spec.getMidTileQualifiedName(), spec.isMidAnimated(), spec.getMidAnimationDelay() },
            { spec.getTopTileQualifiedName(), spec.isTopAnimated(), spec.getTopAnimationDelay() },
        };
        const float x = item.position.x;
        const float y = item.position.y;
        const float h = staticmodel::getTerrainHeight(world.getHeightHelper(), true, x, y);
        const engine::Vec2 position = scenePosition(b.spacing, b.projection, engine::Vec2(x, y), h);
        for (int level = 0; level < 3; ++level) {
            const Level& l = levels[level];
            if (l.name.empty())
                continue;
            // The base goes on the terrain layer, the middle and top on the upper one.
            engine::Node& layer = level == 0 ? terrainLayer_ : upperLayer_;
            if (l.animated) {
                art::FrameAnimation* animation = animations_.getAnimation(l.name);
                if (!animation) {
                    logger_log(3, "Static item '%s: missing L%d animation '%s'", spec.getName().c_str(),
                        level, l.name.c_str());
                    continue;
                }
                engine::SpriteFrame* first = animation->getFrame(0);
                if (!first)
                    continue;
                engine::RefPtr<engine::Sprite> sprite = frames_.createEmptySprite();
                sprite->setSpriteFrame(first);
                frames_.applyScale(*sprite);
                sprite->setPosition(snapToFrame(position, first));
                layer.addChild(sprite.get(), 0);
                // Each item starts at a random point of its animation, so that they do not move in step.
                const float phase = static_cast<float>(static_cast<double>(random.next32()) / 4294967296.0);
                // The clock starts part of the way through the run. The delay is divided by 30 to
                // give the pause, so 45 becomes 1.5, and updateAnimatedStatics hides the sprite
                // for that stretch of its clock.
                b.contents.animatedStatics.push_back(AnimatedStatic { sprite, animation,
                    animation->getDuration() * phase, static_cast<float>(l.delay) / 30.0f });
                continue;
            }
            const std::string frameName = staticItemFrameName(b.substitutions, l.name);
            engine::SpriteFrame* frame = cache.getSpriteFrameByName(frameName);
            if (!frame) {
                logger_log(3, "Static item '%s: missing L%d tile '%s'", spec.getName().c_str(), level,
                    frameName.c_str());
                continue;
            }
            engine::RefPtr<engine::Sprite> sprite = frames_.createSpriteFromFrame(frame);
            sprite->setPosition(snapToFrame(position, frame));
            layer.addChild(sprite.get(), 0);
            if (level == 1) {
                // The item's own z counts only when it is above a tiny threshold; at zero or
                // below, the terrain height is used.
                const float zh = item.position.z > 1.1920929e-7f ? item.position.z : h;
                // The same depth rule as in placePiece, less 0.001 so that the item gets the
                // higher order at equal depth: with y - zh = 8 and a spacing of 100, -799.9 is cut
                // to -799, against -800 for the piece.
                sprite->setLocalZOrder(static_cast<int>((y - zh - 0.001f) * -b.spacing.y));
            }
            b.contents.otherSprites->push_back(sprite);
            // An item that stands for secondary terrain gives its hex a tile name for the terrain
            // panel. A later level or item on the same hex overwrites it, and a point without a
            // hex records nothing.
            if (spec.getSecondaryHexTerrainType() != SecondaryHexTerrainType::None)
                if (const staticmodel::Hex* hex = world.getHexAt(engine::Vec2(x, y)))
                    b.contents.staticItemTiles[static_cast<size_t>(hex->getIndex())]
                        = t2d::utils::internString(frameName);
        }
    }
}

// Leaves the sprite lists null and the ground and overlay tables empty. Static item names are
// still collected by the rules of placeStaticItems, so the terrain panel can show them although no
// item is drawn.
std::unique_ptr<WorldRepresentation> WorldRepresentationBuilder::buildOverBackground(
    const staticmodel::World& world, std::unique_ptr<MapBackground> background) const
{
    const art::Substitutions& substitutions = *chooseSubstitutions(world);
    engine::SpriteFrameCache& cache = frames_.getSpriteFrameCache();
    WorldRepresentation::Contents contents;
    contents.staticItemTiles.assign(static_cast<size_t>(world.getHexCount()), InternedString());
    for (size_t n = 0; n < world.getStaticItemCount(); ++n) {
        const staticmodel::StaticItem& item = *world.getStaticItem(n);
        const staticmodel::StaticItemSpec& spec = *item.spec;
        const std::pair<const std::string&, bool> levels[3] = {
            { spec.getBaseTileQualifiedName(), spec.isBaseAnimated() },
            { spec.getMidTileQualifiedName(), spec.isMidAnimated() },
            { spec.getTopTileQualifiedName(), spec.isTopAnimated() },
        };
        for (int level = 0; level < 3; ++level) {
            // Animated levels are passed over because placeStaticItems records no tile name for
            // them either.
            if (levels[level].first.empty() || levels[level].second)
                continue;
            const std::string frameName = staticItemFrameName(substitutions, levels[level].first);
            // The frame is looked up only to see that it exists, so that the panel is not given a
            // name without a picture.
            if (!cache.getSpriteFrameByName(frameName)) {
                logger_log(3, "Static item '%s: missing L%d tile '%s'", spec.getName().c_str(), level,
                    frameName.c_str());
                continue;
            }
            if (spec.getSecondaryHexTerrainType() != SecondaryHexTerrainType::None)
                if (const staticmodel::Hex* hex
                    = world.getHexAt(engine::Vec2(item.position.x, item.position.y)))
                    contents.staticItemTiles[static_cast<size_t>(hex->getIndex())]
                        = t2d::utils::internString(frameName);
        }
    }
    contents.background = std::move(background);
    return std::make_unique<WorldRepresentation>(std::move(contents));
}

void WorldRepresentationBuilder::drawHexOutlines(Build& b) const
{
    engine::RefPtr<engine::DrawNode> node = engine::DrawNode::create(1.0f);
    const staticmodel::HexGrid& grid = b.world.getGrid();
    const engine::Color4F colour(0.0f, 0.0f, 0.0f, 0.125f);
    const auto scaled
        = [&](const engine::Vec2& p) { return engine::Vec2(p.x * b.spacing.x, p.y * b.spacing.y); };
    // Corners 0 to 3 give three of a hex's six edges, and the neighbours draw the rest. Drawing a
    // shared edge twice would darken it, as two coats at 0.125 blend to about 0.23.
    for (int32_t i = 0; i < b.world.getHexCount(); ++i)
        for (int k = 1; k <= 3; ++k)
            node->drawLine(scaled(grid.getHexCorner(k - 1, i)), scaled(grid.getHexCorner(k, i)), colour);
    upperLayer_.addChild(node.get());
    // Kept so that the representation's destructor can take the node off the upper layer.
    b.contents.outlineNodes.push_back(node);
}

// Adds the plist names of one base to the set. With multipack these are the numbered sheets that
// findNumberedPlists reports; the set drops names that are already in it.
void WorldRepresentationBuilder::addSheets(std::set<std::string>& sheets, const std::string& base) const
{
    std::vector<std::string> entries;
    if (multipack_) {
        t2d::utils::findNumberedPlists(files_, base, entries);
        const std::string obsolete = "hd/" + base + "/" + base + ".plist";
        // The popup is held back for this one check, because an absent file is no error here, and
        // the former setting is then put back.
        const bool notify = files_.isPopupNotify();
        files_.setPopupNotify(false);
        const bool exists = !entries.empty() && t2d::utils::fileExists(files_, obsolete);
        files_.setPopupNotify(notify);
        if (exists)
            logger_log(3,
                "Obsolete non-multipack file exists: '%s'. (Recommendation: delete this file, and any "
                "corresponding png file, then re-run the art converter.)",
                obsolete.c_str());
    }
    // Without multipack, or when no numbered sheet was found, the base has one sheet named after
    // its folder: "trees" gives "trees/trees.plist".
    if (entries.empty())
        entries.push_back(base + "/" + base);
    for (const std::string& entry : entries)
        sheets.insert(entry + ".plist");
}

void WorldRepresentationBuilder::collectSpriteSheets(
    std::set<std::string>& sheets, const staticmodel::World& world, const std::string& scenarioPath)
{
    const art::Substitutions* set = chooseSubstitutions(world);
    const std::string n = set && set->getName() ? t2d::utils::internedCString(set->getName()) : "";
    // With a pre-rendered map the ground tiles are not drawn, so the set's 5551 sheets are left
    // out; the 4444 sheets are listed in both cases.
    if (!MapBackground::isAvailable(scenarioPath))
        addSheets(sheets, "core-ingame-5551-" + n);
    addSheets(sheets, "core-ingame-4444-" + n);
    sheets.insert("core-ingame-4444/core-ingame-4444.plist");
}

} // namespace staticview
