// The hex mask under entities at their exact positions, for units that can act or
// targets that stand on no hex of their own. Shares the flat program state of the hex
// highlight layer, so the markers blink with the highlights. Made with the layer, kept.
#pragma once

#include "engine/ProgramState.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

#include <cstdint>
#include <set>
#include <vector>

namespace art
{
class Frames;
}
namespace engine
{
class Node;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}

namespace gameui
{

class HexMarkers
{
public:
    HexMarkers(engine::Node& node, const staticmodel::Mod& mod, art::Frames& mapFrames,
        state::EntityManager& entities, engine::ProgramState* sharedState);
    HexMarkers(const HexMarkers&) = delete;
    HexMarkers& operator=(const HexMarkers&) = delete;

    // Marks each entity with a Position, in the set's order, in the attack colour for
    // targets, else the selectable colour; the markers left over are hidden.
    void showEntities(const std::set<uint32_t>& entities, bool targets);
    void hideAll();

    const std::vector<engine::RefPtr<engine::Sprite>>& getMarkers() const { return markers_; }
    // The markers shown by the last call.
    size_t getShownCount() const { return shown_; }

private:
    const staticmodel::Mod& mod_;
    engine::Node& node_;
    art::Frames& mapFrames_;
    state::EntityManager& entities_;
    engine::RefPtr<engine::ProgramState> sharedState_;
    std::vector<engine::RefPtr<engine::Sprite>> markers_;
    size_t shown_ = 0;
    bool missingLogged_ = false;
};

} // namespace gameui
