/*
 * Turns one visibility bit per map hex into fog sprites on a shared node. setWorld must come
 * first: it picks the static or the animated path and sizes the scratch flags, and showFog does
 * nothing without a world. The static path puts the shown tiles back into two pools and places
 * everything anew from the bits. The animated path keeps one cell per hex and per border place
 * between rebuilds, and update only moves those cells through their frames. Both paths fog the
 * border ring from borderWalk, whose order gives the border cells their identity.
 */
#include "gameui/HeightFogLayer.h"

#include "art/FrameAnimation.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "engine/Node.h"
#include "engine/Program.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "staticmodel/BorderHexes.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexGrid.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/engineutils/ShaderManager.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/PresentationRandom.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <fmt/format.h>

namespace gameui
{

namespace
{

// Elevation factor and hill height must both exceed this before heights take part in the fog.
constexpr float kMinimumFactor = 1.1920929e-7f;
// Edge masks 0 to 63, then kBlock4 (64) and kBlock16 (65); tileFrames_ and missingLogged_ are
// indexed by these codes.
constexpr int kTileCodes = 66;
// All six direction bits set. As a tile code it is the full tile of an unseen hex.
constexpr uint32_t kAllSides = 63;
// Where a merged block's tile sits from its first hex (lowest row and column), in hex units.
const engine::Vec2 kBlock16Shift(1.4433756f, 1.5f);
const engine::Vec2 kBlock4Shift(0.28867513f, 0.5f);

// Skips empty names and animations without frames, so the list may be shorter than the names or
// empty. An empty near list makes setWorld fall back to static fog.
std::vector<art::FrameAnimation*> loadAnimations(
    art::FrameAnimationManager& animations, const std::vector<t2d::utils::InternedString>& names)
{
    std::vector<art::FrameAnimation*> list;
    for (const auto& name : names) {
        if (!name)
            continue;
        art::FrameAnimation* animation
            = animations.getAnimation(std::string(t2d::utils::internedCString(name)) + "/");
        // A name the art lacks is dropped.
        if (animation && animation->getFrameCount() > 0)
            list.push_back(animation);
    }
    return list;
}

engine::Vec2 toVec(t2d::utils::Vec2 v)
{
    return engine::Vec2(v.x, v.y);
}

t2d::utils::Vec2 fromVec(engine::Vec2 v)
{
    return t2d::utils::Vec2 { v.x, v.y };
}

// Works on a copy because stepPoint changes its argument. The result may lie outside the map, so
// callers look it up before using it.
engine::Vec2 stepped(engine::Vec2 point, int direction)
{
    t2d::utils::Vec2 p = fromVec(point);
    staticmodel::HexGrid::stepPoint(p, direction);
    return toVec(p);
}

} // namespace

// The node, mod, shaders, frames and animation manager are kept by reference and must outlive the
// layer.
HeightFogLayer::HeightFogLayer(engine::Node& node, const staticmodel::Mod& mod,
    t2d::utils::ShaderManager& shaders, art::Frames& mapFrames, art::FrameAnimationManager& animations)
    : mod_(mod)
    , shaders_(shaders)
    , node_(node)
    , animations_(animations)
    , shading_(mod)
    , mapFrames_(mapFrames)
{
    near_ = loadAnimations(animations_, mod.getFogOfWarAnimations());
    far_ = loadAnimations(animations_, mod.getFogOfWarAnimationsFar());
    heightProgram_
        = engine::RefPtr<engine::Program>(shaders_.getProgram(t2d::utils::ShaderManager::COLOR_NORMAL));
    flatProgram_ = engine::RefPtr<engine::Program>(shaders_.getProgram(t2d::utils::ShaderManager::COLOR));
    // One program state serves every flat tile, so showStaticFog sets their opacity in a single
    // call.
    sharedState_ = engine::ProgramState::create(flatProgram_.get());
    if (sharedState_)
        flatOpacity_ = sharedState_->getUniformLocation("u_opacity");
    engine::TextureCache& textures = mapFrames_.getSpriteFrameCache().getTextureCache();
    heightTexture_ = engine::RefPtr<engine::Texture2D>(textures.addImage(HeightShading::kHeightTexture));
    // Without the heights the fog still covers the right hexes, only flat.
    if (!heightTexture_)
        logger_log(3, "HeightFogLayer: missing texture %s, the fog is drawn flat", HeightShading::kHeightTexture);
    fogTexture_ = engine::RefPtr<engine::Texture2D>(textures.addImage(kFogTexture));
    // The lift is a product of both values, so either one near zero flattens the map. The flag
    // also decides whether unseen hexes may merge. It does not depend on the texture: without it,
    // tiles on a hilly map stay single and keep their elevation, but are not bent.
    heightEnabled_ = shading_.getElevationFactor() > kMinimumFactor && shading_.getHillHeight() > kMinimumFactor;
}

// Static, so the sheets can be gathered before a layer exists. An animation named "mist" adds
// "mist/mist.plist"; the set drops repeats.
void HeightFogLayer::collectSpriteSheets(std::set<std::string>& sheets, const staticmodel::Mod& mod)
{
    sheets.insert("core-ingame-alpha-height.plist");
    sheets.insert("core-ingame-alpha-fow.plist");
    for (const auto& name : mod.getFogOfWarAnimations()) {
        if (!name)
            continue;
        const std::string text(t2d::utils::internedCString(name));
        sheets.insert(text + "/" + text + ".plist");
    }
}

// The two block codes must be caught before the formatting, which would turn 64 into "fow64.png".
// A mask such as 5 becomes "fow05.png".
std::string HeightFogLayer::tileFrameName(int code)
{
    if (code == kBlock4)
        return "core-ingame-alpha-fow/fow63-04.png";
    if (code == kBlock16)
        return "core-ingame-alpha-fow/fow63-16.png";
    return fmt::format("core-ingame-alpha-fow/fow{:02d}.png", code);
}

// Draws nothing itself; the fog changes at the next showFog. The world is held as a plain pointer
// and must live until it is replaced or unload is called.
void HeightFogLayer::setWorld(const staticmodel::World* world)
{
    world_ = world;
    animated_ = false;
    if (world_ && !near_.empty() && !world_->getSaf())
        animated_ = mod_.isAnimatedFogOfWarBaseTerrain(world_->getBaseTerrain());
    // showStaticFog indexes these flags by hex without a check, so their number has to match the
    // world's hex count.
    pendingHexes_.assign(world_ ? static_cast<size_t>(world_->getHexCount()) : 0, false);
}

void HeightFogLayer::unload()
{
    world_ = nullptr;
    // The node holds the sprites as children, so they are detached before the cells go. Dropping
    // the cells also makes the next world start with new animations, times and jitter. animated_
    // keeps its value, but update then finds no cells to advance.
    for (std::vector<AnimatedFogCell>* cells : { &hexCells_, &borderCells_ }) {
        for (AnimatedFogCell& cell : *cells)
            if (cell.sprite)
                cell.sprite->removeFromParent();
        cells->clear();
    }
    hideTiles();
}

// Pooled sprites stay children of the node and are merely invisible. Shaded and flat ones go to
// separate pools because each keeps the program state it got when made. The Tile list is emptied
// too, so a reference from getTiles shows no tiles until the next rebuild.
void HeightFogLayer::hideTiles()
{
    for (std::vector<engine::RefPtr<engine::Sprite>>* shown : { &heightShown_, &flatShown_ }) {
        std::vector<engine::RefPtr<engine::Sprite>>& pool = shown == &heightShown_ ? heightPool_ : flatPool_;
        for (auto& sprite : *shown) {
            sprite->setVisible(false);
            pool.push_back(std::move(sprite));
        }
        shown->clear();
    }
    shown_.clear();
}

void HeightFogLayer::showFog(const std::vector<bool>& visible)
{
    if (!world_)
        return;
    // Both paths use hex indices directly on the bits, so a set of the wrong length would be read
    // out of range.
    if (visible.size() != static_cast<size_t>(world_->getHexCount())) {
        logger_log(3, "HeightFogLayer: %zu visibility bits for %d hexes, the fog is left as it was",
            visible.size(), world_->getHexCount());
        return;
    }
    if (animated_)
        showAnimatedFog(visible);
    else
        showStaticFog(visible);
}

int32_t HeightFogLayer::mapHexAt(engine::Vec2 point) const
{
    return world_->getGrid().getHexIndexAt(fromVec(point));
}

// A point off the map counts as not visible. The sign test has to come first, since -1 cast to
// size_t would be a huge index.
bool HeightFogLayer::isVisibleAt(engine::Vec2 point, const std::vector<bool>& visible) const
{
    const int32_t index = mapHexAt(point);
    return index >= 0 && visible[static_cast<size_t>(index)];
}

bool HeightFogLayer::isBorderSeeingAt(engine::Vec2 point, const std::vector<bool>& visible) const
{
    if (mapHexAt(point) >= 0 || !world_->getBorderHexes().at(fromVec(point)))
        return false;
    for (int d = 0; d < staticmodel::DIRECTION_COUNT; ++d)
        if (isVisibleAt(stepped(point, d), visible))
            return true;
    return false;
}

std::vector<HeightFogLayer::BorderPlace> HeightFogLayer::borderWalk() const
{
    const staticmodel::BorderHexes& border = world_->getBorderHexes();
    std::vector<BorderPlace> places;
    // Absent hexes are added as well, with present false, so a given index means the same place at
    // every rebuild and borderCells_ can be matched by index. A map of 10 rows and 20 columns
    // gives 2 x 12 + 2 x 22 = 68 places.
    const auto add = [&places](const staticmodel::BorderHex* hex) {
        BorderPlace place;
        if (hex) {
            place.position = toVec(hex->position);
            place.elevation = hex->elevation;
            place.notLowerMask = hex->edgeMask;
            place.present = true;
        }
        places.push_back(place);
    };
    for (int32_t row = -1; row <= world_->getRows(); ++row) {
        add(border.left(row));
        add(border.right(row));
    }
    for (int32_t column = -1; column <= world_->getColumns(); ++column) {
        add(border.bottom(column));
        add(border.top(column));
    }
    return places;
}

// Map hexes come first, then merged blocks and leftover singles on flat maps, then the border
// ring. A set mask bit means that no fog enters from that side.
void HeightFogLayer::showStaticFog(const std::vector<bool>& visible)
{
    hideTiles();
    // Frame pointers are looked up afresh for each rebuild, so placeTile never uses those of an
    // earlier one. A code without a frame stays null.
    tileFrames_.assign(kTileCodes, nullptr);
    missingLogged_.assign(kTileCodes, false);
    engine::SpriteFrameCache& cache = mapFrames_.getSpriteFrameCache();
    for (int code = 0; code < kTileCodes; ++code)
        tileFrames_[static_cast<size_t>(code)] = cache.getSpriteFrameByName(tileFrameName(code));

    const int32_t count = world_->getHexCount();
    for (int32_t i = 0; i < count; ++i) {
        const staticmodel::Hex* hex = world_->getHex(i);
        // Cleared before the null test, so a missing hex is never pending. No block containing one
        // can merge, and the last pass can use its hex pointers unchecked.
        pendingHexes_[static_cast<size_t>(i)] = false;
        if (!hex)
            continue;
        if (visible[static_cast<size_t>(i)]) {
            // The soft edge of the fog reaches in from every unseen neighbour.
            uint32_t mask = 0;
            for (int d = 0; d < staticmodel::DIRECTION_COUNT; ++d) {
                const staticmodel::Hex* next = hex->getNeighbour(d);
                // A side without a neighbour, at the map's edge, counts as seen and gets no soft
                // edge.
                if (!next || visible[static_cast<size_t>(next->getIndex())])
                    mask |= staticmodel::directionMaskBit(d);
            }
            // Mask 63 on a visible hex means that no neighbour is fogged. It must be skipped,
            // because the same code draws the full tile and would cover the hex.
            if (mask != kAllSides)
                placeTile(static_cast<int>(mask), i, hex->getElevation(), hex->hasLowerNeighbour(),
                    toVec(hex->getPosition()), hex->getNotLowerMask());
        } else if (heightEnabled_) {
            // Each tile follows its own slope, so nothing is merged.
            placeTile(static_cast<int>(kAllSides), i, hex->getElevation(), hex->hasLowerNeighbour(),
                toVec(hex->getPosition()), hex->getNotLowerMask());
        } else {
            pendingHexes_[static_cast<size_t>(i)] = true;
        }
    }

    if (!heightEnabled_) {
        const int32_t columns = world_->getColumns();
        const int32_t rows = world_->getRows();
        // Blocks lie on a fixed grid from row 0, column 0, and merge only when every hex in them
        // is still pending. Clearing the flags claims the hexes, so no later pass covers them
        // twice.
        const auto merge = [&](int32_t size, int code, engine::Vec2 shift) {
            if (columns < size)
                return;
            for (int32_t row = 0; row + size <= rows; row += size)
                for (int32_t column = 0; column + size <= columns; column += size) {
                    bool all = true;
                    for (int32_t r = row; r < row + size && all; ++r)
                        for (int32_t c = column; c < column + size && all; ++c)
                            all = pendingHexes_[static_cast<size_t>(r * columns + c)];
                    if (!all)
                        continue;
                    for (int32_t r = row; r < row + size; ++r)
                        for (int32_t c = column; c < column + size; ++c)
                            pendingHexes_[static_cast<size_t>(r * columns + c)] = false;
                    // The lowest row and column anchor the block, and its elevation stands for all
                    // of it. Blocks are only built when heights are disabled, so differences
                    // inside one do not count.
                    const int32_t first = row * columns + column;
                    const staticmodel::Hex* hex = world_->getHex(first);
                    placeTile(code, first, hex ? hex->getElevation() : 0, false,
                        toVec(world_->getGrid().getHexCentreByIndex(first)) + shift, kAllSides);
                }
        };
        // The larger size must go first, or the 2 x 2 pass would claim the hexes it needs. A
        // wholly unseen map of 10 columns and 6 rows takes two 4 x 4 tiles (32 hexes) and seven 2
        // x 2 tiles (28 hexes), nine sprites instead of 60.
        merge(4, kBlock16, kBlock16Shift);
        merge(2, kBlock4, kBlock4Shift);
        for (int32_t i = 0; i < count; ++i) {
            if (!pendingHexes_[static_cast<size_t>(i)])
                continue;
            pendingHexes_[static_cast<size_t>(i)] = false;
            const staticmodel::Hex* hex = world_->getHex(i);
            placeTile(static_cast<int>(kAllSides), i, hex->getElevation(), hex->hasLowerNeighbour(),
                toVec(hex->getPosition()), hex->getNotLowerMask());
        }
    }

    // The bits are empty only for a world without hexes, which gets no border fog either.
    if (!visible.empty()) {
        for (const BorderPlace& place : borderWalk()) {
            if (!place.present)
                continue;
            bool seesMap = false;
            for (int d = 0; d < staticmodel::DIRECTION_COUNT && !seesMap; ++d)
                seesMap = isVisibleAt(stepped(place.position, d), visible);
            uint32_t mask = 0;
            // A border hex touching no visible map hex gets the full tile. The others get an edge
            // mask as visible map hexes do, and none at all when every side is clear.
            if (!seesMap) {
                mask = kAllSides;
            } else {
                for (int d = 0; d < staticmodel::DIRECTION_COUNT; ++d) {
                    const engine::Vec2 next = stepped(place.position, d);
                    // A neighbouring border hex that itself touches visible ground counts as
                    // clear. Otherwise two such hexes side by side would each draw a fog edge
                    // towards the other.
                    if (isVisibleAt(next, visible) || isBorderSeeingAt(next, visible))
                        mask |= staticmodel::directionMaskBit(d);
                }
                if (mask == kAllSides)
                    continue;
            }
            placeTile(static_cast<int>(mask), -1, place.elevation, place.notLowerMask != 0, place.position,
                place.notLowerMask);
        }
    }

    if (sharedState_ && flatOpacity_) {
        const float opacity = kOpacity;
        sharedState_->setUniform(flatOpacity_, &opacity, sizeof opacity);
    }
}

// Tells the caller through made whether the sprite is new and still needs its program state; a
// pooled one already has it. Only new sprites are added to the node. The result is null only when
// a new sprite cannot be created.
engine::RefPtr<engine::Sprite> HeightFogLayer::takeSprite(
    std::vector<engine::RefPtr<engine::Sprite>>& pool, engine::SpriteFrame* frame, bool& made)
{
    made = pool.empty();
    if (made) {
        engine::RefPtr<engine::Sprite> sprite = mapFrames_.createSpriteFromFrame(frame);
        if (sprite)
            node_.addChild(sprite.get());
        return sprite;
    }
    engine::RefPtr<engine::Sprite> sprite = std::move(pool.back());
    pool.pop_back();
    sprite->setSpriteFrame(frame);
    sprite->setVisible(true);
    return sprite;
}

// Relies on the frames showStaticFog has just looked up; code must lie in 0 to 65. A tile without
// a frame or sprite is left out.
void HeightFogLayer::placeTile(int code, int32_t hex, int32_t elevation, bool hasLowerNeighbour,
    engine::Vec2 position, uint32_t notLowerMask)
{
    engine::SpriteFrame* frame = tileFrames_[static_cast<size_t>(code)];
    if (!frame) {
        // Once per code and rebuild: a missing sheet would otherwise log every hex.
        if (!missingLogged_[static_cast<size_t>(code)])
            logger_log(3, "Missing tile %s", tileFrameName(code).c_str());
        missingLogged_[static_cast<size_t>(code)] = true;
        return;
    }
    // Bending needs a lower neighbour, enabled heights, the texture, the program and a frame for
    // this mask. If one is lacking, the tile is drawn flat at its full elevation.
    engine::SpriteFrame* heightFrame = nullptr;
    if (hasLowerNeighbour && heightEnabled_ && heightTexture_ && heightProgram_)
        heightFrame = mapFrames_.getSpriteFrameCache().getSpriteFrameByName(
            HeightShading::heightFrameName(notLowerMask));
    const bool shaded = heightFrame != nullptr;
    // A shaded tile is drawn one level lower and lifted by the program.
    const float hill = shading_.getHillHeight();
    // With a hill height of 0.5 and elevation 3, a flat tile is lifted by 1.5 and a shaded one by
    // 1.0.
    const float lift = hill * static_cast<float>(elevation) - (shaded ? hill : 0.0f);
    const engine::Vec2 spacing = shading_.getSpacing();
    const engine::Vec2 at(std::nearbyint(spacing.x * position.x),
        std::nearbyint(spacing.y * (position.y + lift * shading_.getElevationFactor())));
    bool made = false;
    engine::RefPtr<engine::Sprite> sprite = takeSprite(shaded ? heightPool_ : flatPool_, frame, made);
    if (!sprite)
        return;
    sprite->setColor(engine::Color3B(0, 0, 0));
    sprite->setPosition(at);
    if (shaded) {
        // Each shaded sprite owns its program state, because the slope values differ from tile to
        // tile. The opacity is constant, so setting it once lasts through later reuse.
        if (made) {
            engine::RefPtr<engine::ProgramState> state = engine::ProgramState::create(heightProgram_.get());
            if (state) {
                sprite->setProgramState(state.get());
                const float opacity = kOpacity;
                state->setUniform(state->getUniformLocation("u_opacity"), &opacity, sizeof opacity);
            }
        }
        // Written on every use, since a pooled sprite still carries the slope of its previous
        // tile.
        if (engine::ProgramState* state = sprite->getProgramState())
            HeightShading::apply(*state, shading_.compute(*frame, *heightFrame), heightFrame->getTexture());
        // The plain pointer has to be taken before the move below empties the RefPtr.
        shown_.push_back(Tile { code, hex, at, true, sprite.get() });
        heightShown_.push_back(std::move(sprite));
        return;
    }
    if (made)
        sprite->setProgramState(sharedState_.get());
    shown_.push_back(Tile { code, hex, at, false, sprite.get() });
    flatShown_.push_back(std::move(sprite));
}

// The same placement as a flat tile in placeTile, rounded to whole units.
engine::Vec2 HeightFogLayer::artPosition(engine::Vec2 hexPoint, int32_t elevation) const
{
    const engine::Vec2 spacing = shading_.getSpacing();
    const float lift = shading_.getHillHeight() * static_cast<float>(elevation) * shading_.getElevationFactor();
    return engine::Vec2(std::nearbyint(spacing.x * hexPoint.x), std::nearbyint(spacing.y * (hexPoint.y + lift)));
}

// The empty test also guards the modulo against a zero divisor. Callers must be ready for null.
art::FrameAnimation* HeightFogLayer::pick(const std::vector<art::FrameAnimation*>& list) const
{
    if (list.empty())
        return nullptr;
    const auto at = static_cast<size_t>(t2d::utils::presentationRandom().next()) % list.size();
    return list[at];
}

// The sprite is made the first time the cell is shown, so a cell that is never fogged costs none.
void HeightFogLayer::showCell(AnimatedFogCell& cell, engine::Vec2 artPoint)
{
    if (!cell.sprite) {
        cell.sprite = engine::Sprite::create();
        node_.addChild(cell.sprite.get());
        // Scaling happens only at creation; doing it at each showing would double the size every
        // time.
        mapFrames_.applyScale(*cell.sprite);
        // The animations are drawn at half size.
        cell.sprite->setScale(cell.sprite->getScaleX() * 2.0f, cell.sprite->getScaleY() * 2.0f);
    } else {
        cell.sprite->setVisible(true);
    }
    if (cell.animation)
        cell.sprite->setSpriteFrame(cell.animation->getFrameAtTime(cell.time));
    cell.sprite->setPosition(artPoint);
}

void HeightFogLayer::showAnimatedFog(const std::vector<bool>& visible)
{
    const int32_t count = world_->getHexCount();
    const auto size = static_cast<size_t>(count);
    // Existing cells survive a rebuild with their sprite, animation and time, so the fog does not
    // jump when visibility changes. After unload the list is empty and the next world's first
    // rebuild makes it anew.
    if (hexCells_.size() < size) {
        hexCells_.resize(size);
        for (AnimatedFogCell& cell : hexCells_)
            cell.freshJitter();
    }
    for (int32_t i = 0; i < count; ++i)
        hexCells_[static_cast<size_t>(i)].distanceClass
            = visible[static_cast<size_t>(i)] ? AnimatedFogCell::kVisible : AnimatedFogCell::kFar;
    // Spreads outwards from the visible hexes one ring per pass. A pass reads only cells of
    // exactly its own class and writes the next one, so a hex changed during the pass does not
    // spread further in it. The minimum keeps a hex near two visible areas at the smaller
    // distance; hexes not reached stay kFar.
    for (int wave = AnimatedFogCell::kVisible; wave < AnimatedFogCell::kTwoFromVisible; ++wave)
        for (int32_t i = 0; i < count; ++i) {
            if (hexCells_[static_cast<size_t>(i)].distanceClass != wave)
                continue;
            const staticmodel::Hex* hex = world_->getHex(i);
            for (int d = 0; d < staticmodel::DIRECTION_COUNT; ++d)
                if (const staticmodel::Hex* next = hex->getNeighbour(d)) {
                    int& nextClass = hexCells_[static_cast<size_t>(next->getIndex())].distanceClass;
                    nextClass = std::min(nextClass, wave + 1);
                }
        }

    for (int32_t i = 0; i < count; ++i) {
        AnimatedFogCell& cell = hexCells_[static_cast<size_t>(i)];
        const staticmodel::Hex* hex = world_->getHex(i);
        // Hiding the sprite also stops update from advancing the cell, so its time stands still
        // until it is fogged again.
        if (cell.distanceClass == AnimatedFogCell::kVisible || hex->getTerrainIndex() == kUnfoggedTerrain) {
            if (cell.sprite)
                cell.sprite->setVisible(false);
            continue;
        }
        const bool farAway = cell.distanceClass > AnimatedFogCell::kTwoFromVisible;
        const bool useFar = !far_.empty() && farAway;
        // For map hexes the flag records that the animation came from the far list. A new one is
        // drawn only when that choice changes or the cell has no sprite or animation yet.
        if (!cell.sprite || !cell.animation || cell.flag != useFar) {
            cell.animation = pick(useFar ? far_ : near_);
            cell.flag = useFar;
            // Starts at a random point of the loop so that neighbours do not move in step. A draw
            // of 2500 on a 2 second animation starts at 0.5 seconds; the largest, 9999, still
            // stays below the full duration.
            cell.time = cell.animation ? cell.animation->getDuration()
                    * static_cast<float>(t2d::utils::presentationRandom().next() % 10000) * 0.0001f
                                       : 0.0f;
        }
        engine::Vec2 point = toVec(hex->getPosition());
        // Only hexes more than two steps from a visible one are shifted; nearer ones sit exactly
        // on their hex.
        if (farAway)
            point = point + engine::Vec2(cell.jitterX, cell.jitterY);
        showCell(cell, artPosition(point, hex->getElevation()));
    }

    const std::vector<BorderPlace> places = borderWalk();
    // Cells are matched to places by index, which works because borderWalk lists absent places
    // too.
    if (borderCells_.size() < places.size()) {
        borderCells_.resize(places.size());
        for (AnimatedFogCell& cell : borderCells_)
            cell.freshJitter();
    }
    for (size_t k = 0; k < places.size(); ++k) {
        AnimatedFogCell& cell = borderCells_[k];
        const BorderPlace& place = places[k];
        bool shown = place.present;
        // One map neighbour that is visible or next to a visible hex is enough to keep the border
        // hex clear. Neighbours off the map do not count against it.
        for (int d = 0; d < staticmodel::DIRECTION_COUNT && shown; ++d) {
            const int32_t index = mapHexAt(stepped(place.position, d));
            shown = index < 0
                || hexCells_[static_cast<size_t>(index)].distanceClass > AnimatedFogCell::kNextToVisible;
        }
        // Here the flag means that the place is fogged, unlike in hexCells_, where it marks the
        // far list.
        cell.flag = shown;
        if (!shown) {
            if (cell.sprite)
                cell.sprite->setVisible(false);
            continue;
        }
        // Chosen once and kept, since border cells do not switch between lists as visibility
        // changes.
        if (!cell.animation) {
            // The far list, else a near animation: a border cell never goes without fog
            // while the mod has any.
            cell.animation = pick(far_.empty() ? near_ : far_);
            cell.time = cell.animation ? cell.animation->getDuration()
                    * static_cast<float>(t2d::utils::presentationRandom().next() % 10000) * 0.0001f
                                       : 0.0f;
        }
        if (!cell.animation) {
            if (cell.sprite)
                cell.sprite->setVisible(false);
            continue;
        }
        showCell(cell, artPosition(place.position + engine::Vec2(cell.jitterX, cell.jitterY), place.elevation));
    }
}

void HeightFogLayer::update(float dt)
{
    if (!animated_)
        return;
    for (std::vector<AnimatedFogCell>* cells : { &hexCells_, &borderCells_ })
        for (AnimatedFogCell& cell : *cells) {
            // Hidden cells are skipped and keep their time.
            if (!cell.sprite || !cell.sprite->isVisible() || !cell.animation)
                continue;
            cell.time += dt;
            // The loop restarts at zero and drops the overshoot: on a 2 second animation, 1.95
            // plus a step of 0.1 gives 0, not 0.05. However long the step, the lookup below gets
            // no time past the end.
            if (cell.time >= cell.animation->getDuration())
                cell.time = 0.0f;
            cell.sprite->setSpriteFrame(cell.animation->getFrameAtTime(cell.time));
        }
}

} // namespace gameui
