// The selected unit's panel of the HUD ("panelUnitModern"): its help picture, its armour,
// its movement allowance, the flag of its side and the ground under it. The panel grows
// with the unit's name above the picture and tells the hub where its bottom lies, so that
// the weapon panels sit under it. A layout without every control leaves it inert.
#pragma once

#include <cstdint>

namespace art
{
class Frames;
}
namespace engine
{
class Node;
class Sprite;
} // namespace engine
namespace engine::ui
{
class ImageView;
class Text;
class Widget;
} // namespace engine::ui
namespace logic
{
class PositionInfo;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}
namespace staticview
{
class WorldRepresentation;
}
namespace wincontrollers
{
class HelpUnitImages;
}

namespace gameui
{

class SelectedUnitPanel
{
public:
    // Hidden at once; laid out for the name's current height when every control is there.
    // The representation may be null (no ground tiles).
    SelectedUnitPanel(engine::Node& root, art::Frames& hudFrames, state::EntityManager& entities,
        const staticmodel::Mod& mod, logic::PositionInfo& positionInfo,
        staticview::WorldRepresentation* representation, wincontrollers::HelpUnitImages& helpImages);
    SelectedUnitPanel(const SelectedUnitPanel&) = delete;
    SelectedUnitPanel& operator=(const SelectedUnitPanel&) = delete;

    // -1 hides the panel.
    void setEntity(int32_t entity);
    // A control of the HUD changed its height; only the name text concerns the panel.
    void onNameResized(engine::ui::Widget* widget, float height);
    // The panel's bottom edge in its parent; 0 while the panel is inert.
    float getBottom() const;

    bool isUsable() const { return usable_; }

private:
    void showArmour(uint32_t entity);
    void showMovement(uint32_t entity);
    void showSideFlag(uint32_t entity);
    void showTerrain(uint32_t entity);

    const staticmodel::Mod& mod_;
    art::Frames& hudFrames_;
    state::EntityManager& entities_;
    logic::PositionInfo& positionInfo_;
    staticview::WorldRepresentation* representation_;
    wincontrollers::HelpUnitImages& helpImages_;
    engine::ui::ImageView* panel_ = nullptr;
    engine::ui::Text* name_ = nullptr;
    engine::ui::ImageView* tipBackground_ = nullptr;
    engine::Sprite* picture_ = nullptr;
    engine::ui::ImageView* pictureBack_ = nullptr;
    engine::Sprite* terrain_ = nullptr;
    engine::ui::Text* armour_[3] = { nullptr, nullptr, nullptr };
    engine::ui::ImageView* armourIcons_[3] = { nullptr, nullptr, nullptr };
    engine::ui::Text* moveText_ = nullptr;
    engine::ui::ImageView* moveIcon_ = nullptr;
    engine::ui::ImageView* sideIcon_ = nullptr;
    bool usable_ = false;
    float pictureScaleX_ = 1.0f;
    float pictureScaleY_ = 1.0f;
};

} // namespace gameui
