// The arrow along a charge or melee approach: one piece per hex of the path, chosen by
// how the path enters and leaves it (straight, gentle or sharp turn), a start piece on
// the first hex and a head at each target. Every piece is a black sprite under a white
// one, laid flat on the tilted map at one shared lift.
#pragma once

#include "engine/ProgramState.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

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
} // namespace engine
namespace staticmodel
{
class Hex;
class Mod;
class World;
} // namespace staticmodel
namespace t2d::utils
{
class ShaderManager;
}

namespace gameui
{

// One hex's piece: its sprites (none where the path doubles back on itself), the hex
// centre (x, y in hex-grid units, z its ground height) and the clockwise rotation.
struct ArrowPiece {
    engine::RefPtr<engine::Sprite> black;
    engine::RefPtr<engine::Sprite> white;
    float x = 0;
    float y = 0;
    float height = 0;
    float rotation = 0;
    // The piece's name ("0" straight ... "5-f"); empty without sprites.
    std::string name;
};

class PathArrowLayer
{
public:
    PathArrowLayer(const staticmodel::Mod& mod, engine::Node& pathLayer, engine::Node& pathTopLayer,
        art::Frames& mapFrames, t2d::utils::ShaderManager& shaders);
    ~PathArrowLayer();
    PathArrowLayer(const PathArrowLayer&) = delete;
    PathArrowLayer& operator=(const PathArrowLayer&) = delete;

    // The world whose hexes the targets name; none between games.
    void setWorld(const staticmodel::World* world) { world_ = world; }
    // Replaces the arrow: path runs from the unit's hex to the destination, targets are
    // hex indices of the world. A path that leaves the map, repeats a hex or jumps is
    // drawn up to its first bad step; a missing picture skips its piece with a warning.
    void showPath(const std::vector<const staticmodel::Hex*>& path, const std::set<int32_t>& targets);
    void clear();

    const std::vector<ArrowPiece>& getPieces() const { return pieces_; }
    // The path (hex indices) and targets of the last showPath, as drawn.
    const std::vector<int32_t>& getPath() const { return path_; }
    const std::set<int32_t>& getTargets() const { return targets_; }

    // The picture names of a piece: white "core-ingame-alpha/arrow<name>.png", black with a "t".
    static std::string whiteFrame(const std::string& piece);
    static std::string blackFrame(const std::string& piece);

private:
    void addPiece(const staticmodel::Hex& hex, const std::string& name, float rotation);
    void place(engine::Sprite& sprite, engine::Vec2 position, engine::Color3B colour, float rotation);

    const staticmodel::Mod& mod_;
    engine::Node& pathLayer_;
    engine::Node& pathTopLayer_;
    art::Frames& mapFrames_;
    const staticmodel::World* world_ = nullptr;
    std::vector<ArrowPiece> pieces_;
    engine::RefPtr<engine::Program> flatProgram_;
    engine::RefPtr<engine::ProgramState> sharedState_;
    engine::UniformLocation opacityLocation_;
    std::vector<int32_t> path_;
    std::set<int32_t> targets_;
};

} // namespace gameui
