// Draws every unit's stats overlay on the map's stats layer: its hit points as a
// number or as health bars, its troop quality, buffs, ammunition warnings, weapon,
// mount or dismount, observer and cohesion marks. Each unit gets one small container
// that follows the unit (or its symbol's stack place) and shows only while the camera
// is close enough and the unit may be seen. Refreshed once a frame; views and their
// icons are pooled for the whole run.
#pragma once

#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "systems/System.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace art
{
class Frames;
}
namespace components
{
class BlueprintManager;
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
} // namespace engine
namespace gamerules
{
class LimitedInformation;
}
namespace logic
{
class CombatInfo;
class EntityInfo;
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
class Mod;
class World;
} // namespace staticmodel

namespace drawing
{

class SymbolDrawSystem;

class StatsDrawSystem : public systems::System
{
public:
    // The weapons-destroyed icons' codes in a buff slot, beyond every buff type.
    static constexpr int kSomeWeaponsDestroyed = 1024;
    static constexpr int kAllWeaponsDestroyed = 1025;

    struct BuffSlot {
        // -1 for an empty slot.
        int shownType = -1;
        engine::RefPtr<engine::Sprite> sprite;
    };
    // One unit's overlay; its parts are made on first need.
    struct StatsView {
        int lastHitPoints = -1;
        engine::RefPtr<engine::Node> container;
        engine::RefPtr<engine::Label> hitPoints;
        engine::RefPtr<engine::Sprite> quality;
        engine::RefPtr<engine::Sprite> morph;
        engine::RefPtr<engine::Sprite> disrupted;
        engine::RefPtr<engine::Sprite> lowAmmo;
        engine::RefPtr<engine::Sprite> outOfAmmo;
        engine::RefPtr<engine::Sprite> weapon;
        engine::RefPtr<engine::Sprite> observer;
        engine::RefPtr<engine::Sprite> fullBar;
        engine::RefPtr<engine::Sprite> emptyBar;
        bool weaponIconDone = false;
        std::vector<BuffSlot> buffs;
    };

    // statsLayer: the map layer above the units; fonts: where the hit points' font is read;
    // camera: the map camera whose y scale is the zoom.
    StatsDrawSystem(state::EntityManager& entities, const staticmodel::Mod& mod, engine::Node& statsLayer,
        core::PlayerManager& players, components::BlueprintManager& blueprints,
        scripting::EventManager& events, core::Config& settings, art::Frames& frames,
        engine::FontCache& fonts, logic::EntityInfo& entityInfo, logic::CombatInfo& combat,
        logic::PositionInfo& positions, const engine::Camera& camera, gamerules::LimitedInformation& limited,
        const SymbolDrawSystem& symbols);
    StatsDrawSystem(const StatsDrawSystem&) = delete;
    StatsDrawSystem& operator=(const StatsDrawSystem&) = delete;
    ~StatsDrawSystem() override;

    // Only the last step of a frame draws.
    void update(bool moreStepsFollow, float dt) override;
    void entitiesCleared() override;
    void entityWillBeRemoved(uint32_t id, state::RemovalReason reason) override;
    void entityRemoved(uint32_t) override { }
    void scenarioLoaded(const staticmodel::World& world) override { world_ = &world; }
    void unloaded() override { world_ = nullptr; }

    // Shows the overlay only while the camera is at or inside the detail threshold;
    // called after every zoom change.
    void updateZoom();
    void onMorph(uint32_t entity);
    void onEntityHidden(uint32_t entity);

    // Read access for tests and tools.
    const StatsView* getView(uint32_t id) const;
    size_t getFreeViewCount() const { return free_.size(); }
    bool isDetailedView() const { return detailedView_; }

private:
    StatsView& takeView(uint32_t id);
    void release(StatsView& view);
    void drawEntity(uint32_t id, const components::TurnCounterComponent* turns);
    void drawHitPoints(StatsView& view, int current, int full, bool large);
    bool drawQuality(uint32_t id, StatsView& view);
    void drawMorph(uint32_t id, StatsView& view);
    void drawAmmo(uint32_t id, StatsView& view);
    void drawBuffs(uint32_t id, StatsView& view, bool qualityShown);
    bool isShown(uint32_t id, const components::TurnCounterComponent* turns) const;
    engine::RefPtr<engine::Sprite> addIcon(StatsView& view, const std::string& frame, engine::Vec2 offset);
    engine::Vec2 scaled(engine::Vec2 offset) const
    {
        return { spacing_.x * offset.x, spacing_.y * offset.y };
    }

    state::EntityManager& entities_;
    const staticmodel::Mod& mod_;
    engine::Node& layer_;
    core::PlayerManager& players_;
    components::BlueprintManager& blueprints_;
    scripting::EventManager& events_;
    core::Config& settings_;
    art::Frames& frames_;
    engine::FontCache& fonts_;
    logic::EntityInfo& entityInfo_;
    logic::CombatInfo& combat_;
    logic::PositionInfo& positions_;
    const engine::Camera& camera_;
    gamerules::LimitedInformation& limited_;
    const SymbolDrawSystem& symbols_;
    engine::Vec2 spacing_;

    std::map<uint32_t, std::unique_ptr<StatsView>> views_;
    std::vector<std::unique_ptr<StatsView>> free_;
    std::set<uint32_t> hidden_;
    const staticmodel::World* world_ = nullptr;
    bool detailedView_ = true;
    // Read once per update.
    uint32_t localSide_ = 0;
    const std::vector<bool>* localVisibility_ = nullptr;
    bool noFog_ = false;
};

} // namespace drawing
