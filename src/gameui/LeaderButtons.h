// The HUD buttons of a leader's stack under the Napoleonic rules: the merge button switches
// the moves offered to the selection between ordinary moves and merges (with a leader, into
// artillery, or of two depleted units), the select button moves the selection on to another
// own unit of the same hex.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine
{
class Node;
namespace ui
{
class Button;
}
} // namespace engine
namespace logic
{
class EntityInfo;
class PositionInfo;
} // namespace logic
namespace orders
{
class PossibleOrders;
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

class LeaderButtons
{
public:
    static constexpr int32_t kNone = -1;
    // The merge kinds; the move kinds offered in each mode carry the same numbers.
    static constexpr int32_t kNoMerge = 0;
    static constexpr int32_t kLeaderMerge = 1;
    static constexpr int32_t kArtilleryMerge = 3;
    static constexpr int32_t kPermanentMerge = 4;

    // Finds "leaderMergeButton" and "leaderSelectButton" under the HUD's root; a layout
    // without either has no leader buttons.
    LeaderButtons(const staticmodel::Mod& mod, state::EntityManager& entities, engine::Node* hudRoot,
        logic::PositionInfo& positions, logic::EntityInfo& entityInfo);
    LeaderButtons(const LeaderButtons&) = delete;
    LeaderButtons& operator=(const LeaderButtons&) = delete;

    void setPossibleOrders(orders::PossibleOrders* player) { player_ = player; }
    // The buttons follow the selection (-1: none).
    void refresh(int32_t entity);
    // Switches the offered merge on, or off when one is on.
    void toggleMergeMode();
    int32_t getMergeMode() const { return mergeMode_; }
    int32_t getOfferedMerge() const { return offeredMerge_; }
    // Makes another own unit of the stack the player's selection: from a leader its artillery
    // or a unit, from artillery a unit or a leader, from a unit its leader or artillery.
    void selectNext();

    engine::ui::Button* getMergeButton() const { return mergeButton_; }
    engine::ui::Button* getSelectButton() const { return selectButton_; }
    int32_t getEntity() const { return entity_; }

private:
    bool isOwn(uint32_t entity) const;
    bool isLeader(uint32_t entity) const;
    bool isArtilleryFormation(uint32_t entity) const;
    // The own units sharing the entity's hex, the entity left out, in the order of the hex.
    std::vector<uint32_t> ownStackPartners(uint32_t entity) const;
    void showWithImage(engine::ui::Button* button, const std::string& name, const char* warning) const;
    void refreshArtillery(int32_t entity);
    void refreshPermanentMerge(int32_t entity);

    const staticmodel::Mod& mod_;
    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
    logic::EntityInfo& entityInfo_;
    engine::ui::Button* mergeButton_ = nullptr;
    engine::ui::Button* selectButton_ = nullptr;
    orders::PossibleOrders* player_ = nullptr;
    int32_t mergeMode_ = kNoMerge;
    int32_t offeredMerge_ = kNoMerge;
    int32_t entity_ = kNone;
};

} // namespace gameui
