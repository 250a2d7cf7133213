// The HUD's victory-point tracks: the image views "sp0" and "sp1", one per side slot,
// showing each side's points against its target. Made at each HUD set-up and deleted when
// the HUD is unloaded.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/ImageView.h"

#include <vector>

namespace engine
{
class Node;
}
namespace state
{
class EntityManager;
}

namespace gameui
{

class SidePanels
{
public:
    // Keeps "sp0" and then "sp1", those found below the root.
    SidePanels(state::EntityManager& entities, engine::Node* root);
    SidePanels(const SidePanels&) = delete;
    SidePanels& operator=(const SidePanels&) = delete;

    // Every side with action points and a nation gets its track in the panel of its slot;
    // a slot without a panel is skipped.
    void update();

    size_t getPanelCount() const { return panels_.size(); }
    engine::ui::ImageView* getPanel(size_t index) const { return panels_[index].get(); }

private:
    state::EntityManager& entities_;
    std::vector<engine::RefPtr<engine::ui::ImageView>> panels_;
};

} // namespace gameui
