// Draws units as map symbols when the mod offers a symbol view and the player has it
// on: per unit an alliance background, the symbol in one of three resolutions chosen
// by the zoom, a facing indicator and small labels from the unit's documentation
// (designation, size, core equipment). Units sharing a hex lie as a small staggered
// stack that the player may cycle; symbols are hidden by fog, closed transports and
// the deployment stage. Updates on every step; symbols are pooled, never destroyed.
#pragma once

#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "systems/System.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace art
{
class Frames;
}
namespace components
{
class SymbolDrawComponent;
class TurnCounterComponent;
} // namespace components
namespace core
{
class Config;
class PlayerManager;
} // namespace core
namespace engine
{
class Camera;
class FontCache;
class Node;
} // namespace engine
namespace logic
{
class CombatInfo;
class PositionInfo;
} // namespace logic
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class BlueprintHelp;
class Mod;
class StatsLayout;
class World;
} // namespace staticmodel

namespace drawing
{

class StackManager;

// The drawing of one unit's symbol: its sprites and labels, made on first use.
class UnitSymbol
{
public:
    enum SpriteSlot { Background, FacingIndicator, Size0, Size1, Size2, SizeMarker, SPRITE_SLOTS };
    enum LabelSlot { Designation, CoreEquipment, LABEL_SLOTS };
    static constexpr int kSizeClasses = 3;
    static constexpr int kParts = static_cast<int>(SPRITE_SLOTS) + static_cast<int>(LABEL_SLOTS);

    UnitSymbol(engine::Node& layer, const art::Frames& frames, engine::FontCache& fonts);
    UnitSymbol(const UnitSymbol&) = delete;
    UnitSymbol& operator=(const UnitSymbol&) = delete;

    // Makes the sprite on the symbol's layer when absent, else shows it; either way
    // at the art scale times factor, opaque, untinted, unturned and visible.
    engine::Sprite& ensureSprite(SpriteSlot slot, float factor);
    // Makes the label in the layout's designation font, or sets its text and shows
    // it; null when the font cannot be read.
    engine::Label* ensureLabel(
        LabelSlot slot, const std::string& text, const staticmodel::StatsLayout& layout);
    // Places the designation, size marker and core equipment at their offsets from (x, y, z).
    void positionLabels(
        engine::Vec3 at, const staticmodel::StatsLayout& layout, engine::Vec2 spacing, float projection);
    void setStackPosition(engine::Vec2 position, bool top)
    {
        stackPosition_ = position;
        top_ = top;
    }
    engine::Vec2 getStackPosition() const { return stackPosition_; }
    bool isTopOfStack() const { return top_; }
    // Shows the size sprite of the class only, scaled to cover the same map area, and
    // the indicator and labels only when zoomed in on the top of a stack.
    void setZoom(int sizeClass, bool zoomedIn, float scale);
    void moveToLayer(engine::Node& layer);
    // Hides and empties everything for the pool.
    void reset();

    engine::Sprite* sprite(SpriteSlot slot) const { return sprites_[slot].get(); }
    engine::Label* label(LabelSlot slot) const { return labels_[slot].get(); }
    engine::Node* getLayer() const { return layer_; }
    int getSizeClass() const { return sizeClass_; }
    bool isZoomedIn() const { return zoomedIn_; }
    float getScale() const { return scale_; }
    bool takeRescaled()
    {
        const bool was = rescaled_;
        rescaled_ = false;
        return was;
    }

    // Whether the unit's visibility let each part show at the last update.
    bool facingShown = true;
    bool designationShown = true;
    bool sizeMarkerShown = true;
    bool coreEquipmentShown = true;

private:
    void applyPartVisibility();
    engine::Node* part(int index) const;

    engine::Node* layer_;
    const art::Frames& frames_;
    engine::FontCache& fonts_;
    std::array<engine::RefPtr<engine::Sprite>, SPRITE_SLOTS> sprites_;
    std::array<engine::RefPtr<engine::Label>, LABEL_SLOTS> labels_;
    engine::Vec2 stackPosition_;
    int sizeClass_ = 0;
    bool zoomedIn_ = true;
    float scale_ = 1.0f;
    bool rescaled_ = false;
    bool top_ = true;
};

class SymbolDrawSystem : public systems::System
{
public:
    static constexpr float kStillSpeed = 1.1920929e-7f;

    // fonts: where the labels' fonts are read; camera: the map camera whose y scale is the zoom.
    SymbolDrawSystem(state::EntityManager& entities, const staticmodel::Mod& mod, engine::Node& onMapLayer,
        engine::Node& offMapLayer, core::PlayerManager& players, scripting::EventManager& events,
        core::Config& settings, art::Frames& frames, engine::FontCache& fonts, logic::CombatInfo& combat,
        logic::PositionInfo& positions, staticmodel::BlueprintHelp& help, StackManager& stacks,
        const engine::Camera& camera);
    SymbolDrawSystem(const SymbolDrawSystem&) = delete;
    SymbolDrawSystem& operator=(const SymbolDrawSystem&) = delete;
    ~SymbolDrawSystem() override;

    void update(bool moreStepsFollow, float dt) override;
    void entitiesCleared() override;
    void entityWillBeRemoved(uint32_t id, state::RemovalReason reason) override;
    void entityRemoved(uint32_t) override { }
    void scenarioLoaded(const staticmodel::World& world) override;
    void unloaded() override { world_ = nullptr; }
    void collectSpriteSheets(std::set<std::string>& sheets) override;

    // Picks the size class and detail from the camera's zoom; called after every zoom change.
    void updateZoom();
    // The stack position of the entity's symbol; false without a symbol or while it moves.
    bool getSymbolStackPosition(uint32_t entity, engine::Vec2& position) const;
    void onMoveCompleted(uint32_t entity);
    void collectOwnOrTargetable();

    // Read access for tests, the stats overlay and tools.
    UnitSymbol* getSymbol(uint32_t id) const;
    size_t getPoolSize() const { return pool_.size(); }
    int getSizeClass() const { return sizeClass_; }
    bool isZoomedIn() const { return zoomedIn_; }
    const std::set<uint32_t>& getOwnOrTargetable() const { return ownOrTargetable_; }

    // The three resolutions' folder suffixes, full size first.
    static constexpr std::array<const char*, 3> kSuffixes = { "", "-0-5", "-0-25" };

private:
    UnitSymbol& takeSymbol(uint32_t id);
    void releaseSymbol(uint32_t id);
    float symbolScale() const;
    void layoutStacks(const std::set<int32_t>& changed);
    bool isMoving(uint32_t id) const;
    void updateSymbol(uint32_t id, UnitSymbol& symbol, components::SymbolDrawComponent& draw,
        const components::TurnCounterComponent& turns);
    bool isShown(uint32_t id, engine::Vec2 position, bool onHex, bool moving,
        const components::TurnCounterComponent& turns) const;
    void applyLabels(uint32_t id, UnitSymbol& symbol, bool shown);

    state::EntityManager& entities_;
    const staticmodel::Mod& mod_;
    engine::Node& onMapLayer_;
    engine::Node& offMapLayer_;
    core::PlayerManager& players_;
    scripting::EventManager& events_;
    core::Config& settings_;
    art::Frames& frames_;
    engine::FontCache& fonts_;
    logic::CombatInfo& combat_;
    logic::PositionInfo& positions_;
    staticmodel::BlueprintHelp& help_;
    StackManager& stacks_;
    const engine::Camera& camera_;
    const staticmodel::StatsLayout& layout_;
    engine::Vec2 spacing_;
    float projection_;

    const staticmodel::World* world_ = nullptr;
    std::map<uint32_t, std::unique_ptr<UnitSymbol>> symbols_;
    std::vector<std::unique_ptr<UnitSymbol>> pool_;
    int sizeClass_ = 0;
    bool zoomedIn_ = true;
    std::set<uint32_t> ownOrTargetable_;
    bool rebuildOwnOrTargetable_ = false;
    // This update's changed hexes, taken before the stack manager forgets them.
    std::set<int32_t> changedHexes_;
    // Per update: the local side and what it sees.
    uint32_t localSide_ = 0;
    const std::vector<bool>* localVisibility_ = nullptr;
    bool noFog_ = false;
};

} // namespace drawing
