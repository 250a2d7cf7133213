// Marks hexes of the map with a tinted hex mask: the selected unit's possible orders
// coloured by kind, the facing sectors, the units that can still act, deployment hexes
// and a shown plan's free hexes. A hex with a lower neighbour gets its mask bent over the
// slope by the height-shading program; every other mask is flat and shares one program
// state, so one write per frame makes them all blink with the pulse. Made by the in-game
// UI at the first scenario load and kept; sprites are pooled, never destroyed.
#pragma once

#include "engine/ProgramState.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Types.h"
#include "gameui/HeightShading.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace art
{
class Frames;
}
namespace engine
{
class Node;
class Program;
class ProgramState;
class SpriteFrame;
class Texture2D;
} // namespace engine
namespace logic
{
class PositionInfo;
}
namespace orders
{
struct PossibleOrder;
}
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

class PulseValue;

class HexHighlightLayer
{
public:
    // The plan view's free hexes take the move colour.
    static constexpr int kPlanStyle = 4;
    static constexpr const char* kPlainFrame = "core-ingame-alpha/hex-highlight.png";
    static constexpr const char* kNoShootFrame = "core-ingame-alpha/hex-highlight-no-shoot.png";
    static constexpr const char* kChargeFrame = "core-ingame-alpha/hex-highlight-charge.png";

    // A hex's options: its entries stay in the order they were added.
    using OrderTable = std::multimap<int32_t, std::shared_ptr<orders::PossibleOrder>>;

    // One shown highlight, for the code that reads what is marked.
    struct Highlight {
        int32_t hex = -1;
        engine::Color3B colour;
        engine::SpriteFrame* frame = nullptr;
        engine::Sprite* sprite = nullptr;
        bool heightShaded = false;
    };

    // Without the height texture (logged once) every highlight is flat.
    HexHighlightLayer(engine::Node& node, const staticmodel::Mod& mod, t2d::utils::ShaderManager& shaders,
        PulseValue& pulse, art::Frames& mapFrames, logic::PositionInfo& positionInfo);
    HexHighlightLayer(const HexHighlightLayer&) = delete;
    HexHighlightLayer& operator=(const HexHighlightLayer&) = delete;

    // At every scenario load; unload clears and forgets the world.
    void setWorld(const staticmodel::World* world);
    void unload();

    // Hides every shown sprite into its pool.
    void clear();
    // One highlight on top of what is shown; nothing for a hex outside the world or a null frame.
    void highlightHex(int32_t hexIndex, engine::Color3B colour, engine::SpriteFrame* frame);
    // Replaces the highlights by the hexes in ascending order, in the mod's colour of that
    // index, with the plain frame; an empty set only clears.
    void highlightHexes(const std::set<int32_t>& hexes, int colourIndex = 0);
    // Replaces the highlights by the facing sectors (colours 1, 2 and 3).
    void highlightSectors(
        const std::set<int32_t>& front, const std::set<int32_t>& flank, const std::set<int32_t>& rear);
    // Replaces the highlights by the selected unit's options: only a hex's first entry
    // counts; the attacks, hex attacks, extra attack hexes and out-of-arc attacks follow
    // in that order, each set ascending.
    void highlightPossibleOrders(const OrderTable& ordersByHex, const std::set<int32_t>& extraAttackHexes);
    // Every frame after the pulse advanced: the pulse's value becomes every highlight's opacity.
    void update();

    engine::ProgramState* getSharedProgramState() const { return sharedState_.get(); }

    // What is shown, in drawing order of the calls.
    const std::vector<Highlight>& getHighlights() const { return shown_; }
    std::set<int32_t> getHighlightedHexes() const;
    size_t getPooledCount() const { return heightPool_.size() + flatPool_.size(); }
    size_t getSpriteCount() const;
    size_t getOpacityTargetCount() const { return opacityTargets_.size(); }
    bool hasHeightTexture() const { return heightTexture_ != nullptr; }
    const HeightShading& getShading() const { return shading_; }

private:
    engine::Color3B colour(int index) const;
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
    engine::RefPtr<engine::ProgramState> sharedState_;
    engine::RefPtr<engine::Texture2D> heightTexture_;
    engine::UniformLocation flatOpacity_;
    engine::RefPtr<engine::SpriteFrame> plainFrame_;
    engine::RefPtr<engine::SpriteFrame> noShootFrame_;
    engine::RefPtr<engine::SpriteFrame> chargeFrame_;
    // Frames of moves by action-point cost (1, then 2 or more); the art has none yet, so
    // such moves take the plain frame.
    std::vector<engine::SpriteFrame*> costFrames_;
    HeightShading shading_;
    PulseValue& pulse_;
    // One per height-shaded sprite ever made: its own state, whose opacity update writes.
    std::vector<std::pair<engine::RefPtr<engine::ProgramState>, engine::UniformLocation>> opacityTargets_;
    art::Frames& mapFrames_;
    logic::PositionInfo& positionInfo_;
    engine::Color3B chargeColour_;
    std::vector<Highlight> shown_;
};

} // namespace gameui
