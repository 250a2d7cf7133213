// The combat analysis as one box of text, for HUDs without the two modifier panels
// (the space eras): the space texts of the attack shown in "combatAnalysisPanel" in
// place of the status line's name until the player confirms or cancels.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <memory>

namespace core
{
class Config;
}
namespace logic
{
class CombatInfo;
class EntityInfo;
class PositionInfo;
} // namespace logic
namespace orders
{
struct PossibleOrder;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel
namespace systems
{
class ReplaySystem;
}

namespace gameui
{

class SpaceCloseAnalysis;
class SpaceRangedAnalysis;
class StatusLine;

class CombatAnalysisTextPanel
{
public:
    CombatAnalysisTextPanel(engine::ui::Layout& panel, core::Config& config, const staticmodel::World& world,
        state::EntityManager& entityManager, const staticmodel::Mod& mod, logic::CombatInfo& combatInfo,
        logic::PositionInfo& positionInfo, logic::EntityInfo& entityInfo, StatusLine* statusLine,
        SpaceRangedAnalysis& spaceRangedAnalysis, SpaceCloseAnalysis& spaceCloseAnalysis,
        systems::ReplaySystem& replaySystem);
    CombatAnalysisTextPanel(const CombatAnalysisTextPanel&) = delete;
    CombatAnalysisTextPanel& operator=(const CombatAnalysisTextPanel&) = delete;

    // True when a new order now waits for confirmation; the same order shown again
    // refreshes the box and gives false, so the caller carries it out.
    bool show(const std::shared_ptr<orders::PossibleOrder>& order);
    void hide();
    std::shared_ptr<orders::PossibleOrder> getOrder() const { return order_; }
    engine::ui::Text* getText() const { return text_.get(); }
    engine::ui::Layout* getPanel() const { return panel_.get(); }

private:
    // The space texts of the order's attack; false when the box keeps its text.
    bool describe(const orders::PossibleOrder& possible, std::string& out) const;

    engine::RefPtr<engine::ui::Layout> panel_;
    core::Config& config_;
    const staticmodel::World& world_;
    state::EntityManager& entityManager_;
    const staticmodel::Mod& mod_;
    logic::CombatInfo& combatInfo_;
    logic::PositionInfo& positionInfo_;
    logic::EntityInfo& entityInfo_;
    StatusLine* statusLine_;
    SpaceRangedAnalysis& spaceRangedAnalysis_;
    SpaceCloseAnalysis& spaceCloseAnalysis_;
    systems::ReplaySystem& replaySystem_;
    engine::RefPtr<engine::ui::Text> text_;
    std::shared_ptr<orders::PossibleOrder> order_;
    engine::RefPtr<engine::ui::ImageView> image_;
};

} // namespace gameui
