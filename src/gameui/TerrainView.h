// The HUD panel that describes one hex: pictures of its ground, overlay, static item and
// trees, its terrain type and its effects on line of sight, cover and movement, the
// objects standing on it (bridges, walls), and in a second section the first hex-side
// terrain along its sides with its edge and junction pieces. The in-game UI shows the
// tapped hex or the selected unit's there; "show-terrain-view" swaps it with a slim
// hidden panel.
#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace art
{
class Frames;
}
namespace core
{
class Config;
}
namespace engine
{
class Node;
class Sprite;
namespace ui
{
class ImageView;
class ScrollView;
class Text;
class Widget;
} // namespace ui
} // namespace engine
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
class BlueprintHelp;
class Hex;
class HexSideTerrain;
class Mod;
class World;
} // namespace staticmodel
namespace staticview
{
class WorldRepresentation;
}
namespace menuui
{
class TooltipCollection;
}

namespace gameui
{

class TerrainView
{
public:
    static constexpr const char* kSampleFolder = "prerendered-terrain-samples";
    static constexpr int kEdgeImages = 6;
    // The corner pieces a directed wall needs, by the mask of the sides meeting there.
    static constexpr int kJunctionMasks[24]
        = { 1, 2, 4, 6, 8, 9, 16, 18, 24, 32, 33, 36, 65, 66, 68, 70, 72, 73, 80, 82, 88, 96, 97, 100 };

    // capitalise: every text upper-cased; showNormalValues: also the values without effect.
    TerrainView(bool capitalise, core::Config& config, bool showNormalValues, const staticmodel::Mod& mod,
        staticmodel::BlueprintHelp& blueprintHelp, art::Frames& frames);
    ~TerrainView();
    TerrainView(const TerrainView&) = delete;
    TerrainView& operator=(const TerrainView&) = delete;

    // At every HUD set-up: finds the controls under the root (missing ones are left out),
    // shows no hex and the panel the setting asks for.
    void init(const staticmodel::World* world, const staticview::WorldRepresentation* representation,
        engine::Node* root, state::EntityManager* entities, logic::PositionInfo* positionInfo,
        menuui::TooltipCollection* tooltips);
    // -1 (or any index off the map) hides the texts.
    void showHex(int32_t hexIndex);
    void updatePanelVisibility();
    // The panels' top edge in the HUD: it sits below the event log.
    void setPanelY(float y);
    float getPanelY() const { return panelY_; }
    void showSideSection(bool shown);
    // When the HUD is unloaded: forgets the world and every control.
    void reset();

    // The pictures a directed wall's junctions would use, empty when one is missing.
    std::vector<std::string> junctionFrames(const staticmodel::HexSideTerrain& terrain) const;
    const std::vector<engine::ui::ImageView*>& getEdgeImages() const { return edgeImages_; }
    const std::vector<engine::ui::ImageView*>& getTreeImages() const { return treeImages_; }
    float getScale() const { return scale_; }

private:
    void setText(engine::ui::Text* text, const std::string& value);
    static void hide(engine::ui::Widget* widget);
    // Loads the frame into the image at its untrimmed size times the scale; false (and
    // the image untouched) when the frame is not in the cache.
    bool showPicture(engine::ui::ImageView* image, const std::string& frameName);
    std::string groundTileName(const staticmodel::Hex& hex) const;
    std::string overlayName(const staticmodel::Hex& hex) const;
    void showGround(int32_t hexIndex, const staticmodel::Hex& hex);
    void showSideTerrain(const staticmodel::Hex& hex);
    void drawJunctions(const staticmodel::Hex& hex, size_t& used, const staticmodel::HexSideTerrain& terrain,
        engine::Vec2 offset);
    void placeEdge(engine::ui::ImageView* image, const std::string& frame, engine::Vec2 hexPoint);
    void showObjects(int32_t hexIndex);
    std::string movementText(int endsMovement) const;
    // A frame under "core-ingame-4444-green/" first, "core-ingame-4444/" second; "" for none.
    std::string findEdgeFrame(const std::string& file) const;

    const staticmodel::Mod& mod_;
    staticmodel::BlueprintHelp& blueprintHelp_;
    art::Frames& frames_;
    bool capitalise_;
    const staticmodel::World* world_ = nullptr;
    const staticview::WorldRepresentation* representation_ = nullptr;
    state::EntityManager* entities_ = nullptr;
    logic::PositionInfo* positionInfo_ = nullptr;
    core::Config& config_;
    engine::Sprite* terrainSprite_ = nullptr;
    engine::ui::ImageView* terrainImage_ = nullptr;
    engine::ui::ImageView* layer2_ = nullptr;
    engine::ui::ImageView* staticItem_ = nullptr;
    engine::ui::ImageView* entityImage_ = nullptr;
    engine::ui::ImageView* entityImage2_ = nullptr;
    engine::ui::ImageView* sideImage_ = nullptr;
    engine::ui::ImageView* sideImage2_ = nullptr;
    engine::ui::ImageView* overlayImage_ = nullptr;
    std::vector<engine::ui::ImageView*> edgeImages_;
    std::vector<engine::ui::ImageView*> treeImages_;
    engine::ui::Text* typeText_ = nullptr;
    engine::ui::Text* losText_ = nullptr;
    engine::ui::Text* coverText_ = nullptr;
    engine::ui::Text* movementText_ = nullptr;
    engine::ui::Text* sideTypeText_ = nullptr;
    engine::ui::Text* sideCoverTitle_ = nullptr;
    engine::ui::Text* sideCoverText_ = nullptr;
    engine::ui::Text* sideMovementTitle_ = nullptr;
    engine::ui::Text* sideMovementText_ = nullptr;
    engine::ui::ImageView* panel_ = nullptr;
    engine::ui::ImageView* hiddenPanel_ = nullptr;
    engine::ui::ScrollView* sideScroll_ = nullptr;
    bool showNormalValues_;
    float scale_ = 1.0f;
    float panelY_ = 0.0f;
};

} // namespace gameui
