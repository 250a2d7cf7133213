// The HUD's row of up to seven action-point icons for the phasing side: one per available
// point, silver for the points carried over into this turn, gold for the rest. Made once
// for the run; the HUD set-up attaches it to the "map-overlay" controls, and the order
// dispatcher and the completed actions refresh it.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/ImageView.h"
#include "orders/ActionPointsDisplay.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace engine
{
class Node;
namespace ui
{
class ImageView;
}
} // namespace engine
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

class ActionPointsView final : public orders::ActionPointsDisplay
{
public:
    static constexpr int kMaxIcons = 7;
    static constexpr const char* kGoldFrame = "core-ingame/ap.png";
    static constexpr const char* kSilverFrame = "core-ingame/ap-silver.png";

    ActionPointsView(state::EntityManager& entities, const staticmodel::Mod& mod);
    ActionPointsView(const ActionPointsView&) = delete;
    ActionPointsView& operator=(const ActionPointsView&) = delete;
    ~ActionPointsView() = default;

    // Finds "actionPoints" and, only when it exists, "ap0".."ap6" below the root; then refreshes.
    void setup(engine::Node* root);
    // The phasing side's points, when attached and a turn counter exists.
    void refresh() override;
    void show(uint32_t side);
    void unload();

    engine::ui::ImageView* getPanel() const { return panel_.get(); }
    std::vector<engine::ui::ImageView*> getIcons() const;

private:
    void loadIcon(engine::ui::ImageView& icon, const char* frame);

    state::EntityManager& entities_;
    // Held, so a closed overlay leaves them alive until the next set-up or unload.
    engine::RefPtr<engine::ui::ImageView> panel_;
    std::vector<engine::RefPtr<engine::ui::ImageView>> icons_;
    // Frames already reported missing, so a missing sheet is logged once.
    std::set<std::string> reported_;
};

} // namespace gameui
