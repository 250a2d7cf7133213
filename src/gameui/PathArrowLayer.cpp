/*
 * Turns a hex path into arrow pieces and puts their sprites on two layers. showPath clears the old
 * arrow, cuts the path at its first bad step, and has addPiece record one piece per hex, or one
 * per target on the last hex. Only when all the pieces are known can it average their heights, so
 * placing and adding the sprites is a second pass. The pieces keep references to their sprites,
 * which clear needs to take them off the layers again.
 */
#include "gameui/PathArrowLayer.h"

#include "art/Frames.h"
#include "engine/Node.h"
#include "engine/Program.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/engineutils/ShaderManager.h"
#include "t2d/utils/logger.h"

#include <cmath>

namespace gameui
{

namespace
{

constexpr float kSixth = 1.0471976f; // 60 degrees
constexpr float kHalfTurn = 3.1415927f;

} // namespace

PathArrowLayer::PathArrowLayer(const staticmodel::Mod& mod, engine::Node& pathLayer,
    engine::Node& pathTopLayer, art::Frames& mapFrames, t2d::utils::ShaderManager& shaders)
    : mod_(mod)
    , pathLayer_(pathLayer)
    , pathTopLayer_(pathTopLayer)
    , mapFrames_(mapFrames)
{
    flatProgram_ = engine::RefPtr<engine::Program>(shaders.getProgram(t2d::utils::ShaderManager::COLOR));
    if (flatProgram_)
        sharedState_ = engine::ProgramState::create(flatProgram_.get());
    if (sharedState_)
        opacityLocation_ = sharedState_->getUniformLocation("u_opacity");
}

PathArrowLayer::~PathArrowLayer()
{
    // The sprites hang on layers that this object does not own, so they have to be taken off here.
    clear();
}

std::string PathArrowLayer::whiteFrame(const std::string& piece)
{
    return "core-ingame-alpha/arrow" + piece + ".png";
}

// "0" gives arrow0t.png; "5-f" gives arrow5t-f.png, where the plain rule would give arrow5-ft.png.
std::string PathArrowLayer::blackFrame(const std::string& piece)
{
    // The mirrored head keeps its "-f" last.
    if (piece == "5-f")
        return "core-ingame-alpha/arrow5t-f.png";
    return "core-ingame-alpha/arrow" + piece + "t.png";
}

void PathArrowLayer::showPath(
    const std::vector<const staticmodel::Hex*>& path, const std::set<int32_t>& targets)
{
    // path_ is tested too, because a path of a single hex leaves an index there but no piece.
    if (!pieces_.empty() || !path_.empty())
        clear();
    // The usable path: up to a hex off the map, a repeated hex or a step to a hex that is
    // not a neighbour.
    std::vector<const staticmodel::Hex*> hexes;
    for (const staticmodel::Hex* hex : path) {
        if (!hex)
            break;
        bool repeated = false;
        for (const staticmodel::Hex* earlier : hexes)
            repeated = repeated || earlier == hex;
        // A negative direction means the hexes are not neighbours. For a path A, B, A the loop
        // stops at the second A and keeps two hexes.
        if (repeated || (!hexes.empty() && hexes.back()->getDirectionOf(hex) < 0))
            break;
        hexes.push_back(hex);
    }
    if (hexes.size() < path.size())
        logger_log(3, "PathArrowLayer: the path breaks after %zu of %zu hexes", hexes.size(), path.size());
    for (const staticmodel::Hex* hex : hexes)
        path_.push_back(hex->getIndex());
    targets_ = targets;

    const size_t n = hexes.size();
    for (size_t i = 0; i < n; ++i) {
        const staticmodel::Hex& hex = *hexes[i];
        const staticmodel::Hex* prev = i > 0 ? hexes[i - 1] : nullptr;
        const staticmodel::Hex* next = i + 1 < n ? hexes[i + 1] : nullptr;
        // The first hex has only a way out, so its piece turns with the direction of the next hex.
        // A path of one hex matches no branch and gets no piece, even with targets.
        if (!prev && next) {
            addPiece(hex, "3", static_cast<float>(hex.getDirectionOf(next)) * kSixth);
        } else if (prev && next) {
            // Both directions are seen from this hex, so going straight on means that they differ
            // by 3: o = 3 and t = 0 give piece "0", turned by 180 degrees.
            const int o = hex.getDirectionOf(prev);
            const int t = hex.getDirectionOf(next);
            float rotation = static_cast<float>(o) * kSixth;
            std::string name;
            if (o == (t + 3) % 6) {
                name = "0";
            } else if (o == (t + 2) % 6) {
                name = "1";
                // Adds 240 degrees, so one picture serves both ways round the bend. For o = 2 and
                // t = 0 the sum is 360 degrees, the same as t x 60; the mirrored case o = 4 needs
                // no correction.
                rotation += 4.1887903f;
            } else if (o == (t + 4) % 6) {
                name = "1";
            } else if (o == (t + 1) % 6) {
                name = "2";
                rotation -= kSixth;
            } else if (o == (t + 5) % 6) {
                name = "2";
            }
            addPiece(hex, name, rotation);
        } else if (prev) {
            const int o = hex.getDirectionOf(prev);
            // Each target the world knows adds its own piece on this same hex; without a world
            // there are none.
            for (int32_t target : targets) {
                const staticmodel::Hex* at = world_ ? world_->getHex(target) : nullptr;
                if (!at)
                    continue;
                // A target that is not adjacent has no direction, so the facing towards it is used
                // instead.
                int v = hex.getDirectionOf(at);
                if (v < 0)
                    v = hex.getFacingTowards(at);
                float rotation = static_cast<float>(v) * kSixth;
                std::string name;
                // A target straight ahead, o = 3 and v = 0, gives the head "4" at 0 + 180 degrees.
                // A target back where the path came from, o equal to v, matches no case and leaves
                // the name empty.
                if (o == (v + 3) % 6) {
                    name = "4";
                    rotation += kHalfTurn;
                } else if (o == (v + 2) % 6) {
                    name = "5";
                    rotation += 2.0f * kHalfTurn;
                } else if (o == (v + 4) % 6) {
                    name = "5-f";
                    rotation += 7.3303833f;
                } else if (o == (v + 1) % 6) {
                    name = "2";
                    rotation -= kSixth;
                } else if (o == (v + 5) % 6) {
                    name = "2";
                }
                addPiece(hex, name, rotation);
            }
        }
    }
    // Also keeps the average below from dividing by zero.
    if (pieces_.empty())
        return;

    // One lift for the whole arrow, so that it lies flat.
    float lift = 0;
    // Pieces without sprites count as well, and a last hex with two targets counts twice. Heights
    // 0, 1 and 2 give a lift of 1.
    for (const ArrowPiece& piece : pieces_)
        lift += piece.height;
    lift /= static_cast<float>(pieces_.size());
    const engine::Vec2 spacing = mod_.getHexSpacing();
    const float elevation = mod_.getHeightProjection();
    for (ArrowPiece& piece : pieces_) {
        if (!piece.black || !piece.white)
            continue;
        const engine::Vec2 position(
            std::nearbyint(spacing.x * piece.x), std::nearbyint(spacing.y * (piece.y + elevation * lift)));
        // Black and white go to separate parents, so the layers' order decides which covers which,
        // not the order of the pieces.
        place(*piece.black, position, engine::Color3B(0, 0, 0), piece.rotation);
        pathLayer_.addChild(piece.black.get());
        place(*piece.white, position, engine::Color3B(255, 255, 255), piece.rotation);
        pathTopLayer_.addChild(piece.white.get());
    }
}

void PathArrowLayer::addPiece(const staticmodel::Hex& hex, const std::string& name, float rotation)
{
    ArrowPiece piece;
    const engine::Vec2 centre = hex.getPosition();
    piece.x = centre.x;
    piece.y = centre.y;
    piece.height = hex.getHeight();
    piece.rotation = rotation;
    if (!name.empty()) {
        piece.black = mapFrames_.createSpriteIfExists(blackFrame(name));
        piece.white = mapFrames_.createSpriteIfExists(whiteFrame(name));
        // A piece has both sprites and a name, or neither; showPath and clear rely on this when
        // they test the pair.
        if (piece.black && piece.white) {
            piece.name = name;
        } else {
            // A picture short does not stop the click that shows the arrow.
            logger_log(3, "PathArrowLayer: missing texture %s, the piece is left out",
                (piece.black ? whiteFrame(name) : blackFrame(name)).c_str());
            piece.black = nullptr;
            piece.white = nullptr;
        }
    }
    pieces_.push_back(std::move(piece));
}

void PathArrowLayer::place(
    engine::Sprite& sprite, engine::Vec2 position, engine::Color3B colour, float rotation)
{
    sprite.setPosition(position);
    // One program state serves all the sprites, which works because they share the same opacity of
    // 1.
    if (sharedState_) {
        const float opacity = 1.0f;
        if (opacityLocation_)
            sharedState_->setUniform(opacityLocation_, &opacity, sizeof opacity);
        sprite.setProgramState(sharedState_.get());
    }
    // Laid on the map plane: tilted back like the map, turned clockwise about the anchor.
    const engine::Vec2 anchor = sprite.getAnchorPointInPoints();
    // Read from right to left: the turn about the anchor comes first and the tilt after it, so the
    // piece turns within the map plane. The rotation is clockwise, hence the minus sign.
    const engine::Mat4 flat = engine::Mat4::createTranslation(anchor.x, anchor.y, 0.0f)
        * engine::Mat4::createRotationX(mod_.getCameraTilt()) * engine::Mat4::createRotationZ(-rotation)
        * engine::Mat4::createTranslation(-anchor.x, -anchor.y, 0.0f);
    sprite.setAdditionalTransform(flat);
    sprite.setColor(colour);
}

void PathArrowLayer::clear()
{
    for (ArrowPiece& piece : pieces_) {
        if (piece.black && piece.white) {
            piece.black->removeFromParent();
            piece.white->removeFromParent();
        }
    }
    pieces_.clear();
    path_.clear();
    targets_.clear();
}

} // namespace gameui
