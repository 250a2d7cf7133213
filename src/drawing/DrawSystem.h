// Draws every entity that has a ModelDraw component as one sprite on the map's unit
// layer: the model's frame for walking, an action, idling, standing or dying, placed
// from the entity's position and height, ordered so that aircraft lie above the
// ground and units further down the map in front, and hidden by fog, concealing
// cover, closed transports and the deployment stage. Aircraft get a ground shadow,
// destroyed models without a death animation a remnant tile. Events start the
// action animations; standing units now and then idle, turrets look around, and
// firing vehicles recoil. Sprites are pooled for the whole run, never destroyed.
// Idling touches nothing of the game: a turret that looks around is drawn at an
// angle of the draw system's own, so windowed and headless games keep the same state.
// Three source files: DrawSystem.cpp (the sprite pool, the system's slots and the drawing),
// DrawSystemEvents.cpp (the answers to the game's events) and DrawSystemIdling.cpp.
#pragma once

#include "behaviours/FigureTimings.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "systems/System.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace art
{
class ArtInfo;
class Frames;
class ModelActionAnimation;
class ModelResources;
class Substitutions;
} // namespace art
namespace components
{
class ModelDrawComponent;
class RemnantComponent;
class TurnCounterComponent;
} // namespace components
namespace core
{
class Config;
class PlayerManager;
} // namespace core
namespace engine
{
class Node;
}
namespace logic
{
class CombatInfo;
class PositionInfo;
class VisionInfo;
} // namespace logic
namespace orders
{
class CameraControl;
}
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
class WeaponSpecManager;
class World;
} // namespace staticmodel

namespace systems
{
class MoveSystem;
} // namespace systems
namespace drawing
{

class DrawSystem : public systems::System
{
public:
    // An animation playing on one entity: the ModelAction, the seconds into it, and
    // how fast it runs.
    struct ActionState {
        int action = 0;
        float time = 0;
        int speed = 1;
    };
    struct Recoil {
        engine::Vec2 direction;
        float distance = 0;
        int count = 0;
    };

    // camera: what counts as on screen for idling; null when every point does.
    DrawSystem(state::EntityManager& entities, const staticmodel::Mod& mod, engine::Node& modelLayer,
        core::PlayerManager& players, scripting::EventManager& events, core::Config& settings,
        art::ArtInfo& artInfo, art::Frames& frames, staticmodel::WeaponSpecManager& weapons,
        logic::CombatInfo& combat, logic::PositionInfo& positions, const orders::CameraControl* camera,
        logic::VisionInfo& vision);
    DrawSystem(const DrawSystem&) = delete;
    DrawSystem& operator=(const DrawSystem&) = delete;
    ~DrawSystem() override;

    void setMoveSystem(const systems::MoveSystem& moves) { moves_ = &moves; }

    // Only the last step of a frame draws.
    void update(bool moreStepsFollow, float dt) override;
    void entitiesCleared() override;
    // The entity's sprites go back to the pool; its animation, idle countdown,
    // recoil and turret target are forgotten, since ids are used again.
    void entityWillBeRemoved(uint32_t id, state::RemovalReason reason) override;
    void entityRemoved(uint32_t) override { }
    void scenarioLoaded(const staticmodel::World& world) override;
    void unloaded() override { world_ = nullptr; }
    void collectSpriteSheets(std::set<std::string>& sheets) override;

    // The animation timings, answered from the same figures as the rules'
    // (behaviours::FigureTimings), so what is drawn and what the rules wait for agree.
    float getAnimationDuration(uint32_t entity, int action) const
    {
        return timings_.getAnimationDuration(entity, action);
    }
    float getAnimationDuration(uint32_t entity, int32_t action, float& eventTime) const
    {
        return timings_.getAnimationDuration(entity, action, eventTime);
    }

    // Event handlers.
    void onMorph(uint32_t entity);
    void onFire(uint32_t attacker);
    void onPreFire(uint32_t attacker, const std::string& weapon, int speed);
    void onHit(uint32_t hitter, uint32_t hit, int type);
    void onEntitySpawned(uint32_t entity);
    void onEntityWillMove(uint32_t entity, uint32_t facings);
    void onDoorOpenClose(uint32_t entity);

    // Loads the walking facings a move along these hex directions (bit k: direction k) will show.
    void preloadWalkFacings(uint32_t entity, uint32_t facings);
    // Adds the entity's recoil offset to the position and advances its recoil.
    void applyRecoil(uint32_t entity, engine::Vec2& position);
    // A shadow sprite for an aircraft or a bomber.
    void ensureShadow(uint32_t entity);

    // A passenger of a closed transport, or a figure of a unit that rides in one.
    static bool hiddenInClosedTransport(const state::EntityManager& entities, uint32_t id);

    // The standing frame that shows a facing with n frames: frame 0 faces up the
    // map, counting clockwise; with 6 frame k is hex facing k.
    static int standingIndex(engine::Vec2 facing, int frameCount);

    // Read access for tests and tools.
    engine::Sprite* getModelSprite(uint32_t id) const { return find(modelSprites_, id); }
    engine::Sprite* getRemnantSprite(uint32_t id) const { return find(remnantSprites_, id); }
    engine::Sprite* getShadowSprite(uint32_t id) const { return find(shadowSprites_, id); }
    const ActionState* getActionState(uint32_t id) const;
    void setActionState(uint32_t id, ActionState state) { actions_[id] = state; }
    const int* getIdleCountdown(uint32_t id) const;
    void setIdleCountdown(uint32_t id, int countdown) { idleCountdowns_[id] = countdown; }
    const engine::Vec2* getTurretIdleTarget(uint32_t id) const;
    // The direction a looking-around turret of the unit is drawn at, in the unit's
    // frame as a link facing; null while the turret is drawn as the game holds it.
    const engine::Vec2* getDrawnTurretFacing(uint32_t unit) const;
    const Recoil* getRecoil(uint32_t id) const;
    size_t getPoolSize() const { return pool_.size(); }
    // Sprites made so far, in use or pooled.
    size_t getSpriteCount() const { return spriteCount_; }

private:
    // The model actions the art numbers, and the helpers that the drawing, the event handlers
    // (DrawSystemEvents.cpp) and the idling (DrawSystemIdling.cpp) share.
    static constexpr float kEpsilon = 1.1920929e-7f;
    static constexpr uint32_t kNoDrawEntity = 0xFFFFFFFFu;
    // Parent chains are short; the bound only keeps a broken chain from looping.
    static constexpr int kMaxAncestors = 16;
    static constexpr int kIdle = 0;
    static constexpr int kWalk = 1;
    static constexpr int kDeath = 2;
    static constexpr int kShoot = 3;
    static constexpr int kMelee = 4;
    static constexpr int kTakenHit = 5;
    static constexpr int kReload = 6;
    static constexpr int kDoorOpen = 7;
    static constexpr int kAirborneOrder = 10000;
    static constexpr float kPi = 3.14159265358979323846f;
    // How fast a looking-around turret turns: thirty degrees a second, as the game turns a turret.
    static constexpr float kTurretIdleTurnRate = 3.0f * 0.17453292519943295f;
    // A looking-around turret has reached its target within one degree.
    static constexpr float kTurretReached = 0.017453292519943295f;
    // The models are shared and load their art on demand, so the components hold them const.
    static art::ModelResources* resourcesOf(const components::ModelDrawComponent& model);
    static art::ModelActionAnimation* actionOf(const components::ModelDrawComponent* model, int action);
    // random(low..high) of the presentation source.
    static int randomBetween(int low, int high);
    static int randomIdleCountdown();
    static float clampedAngle(engine::Vec2 a, engine::Vec2 b);

    using SpriteMap = std::map<uint32_t, engine::RefPtr<engine::Sprite>>;
    static engine::Sprite* find(const SpriteMap& sprites, uint32_t id);

    engine::RefPtr<engine::Sprite> takeSprite();
    void recycleSprite(engine::RefPtr<engine::Sprite> sprite);
    void release(SpriteMap& sprites, uint32_t id);

    bool symbolViewOn();
    bool drawnAsSymbol(uint32_t entity) const;
    // The colour of the entity's side (its own or its unit's) that its sprite is tinted with.
    engine::Color3B sideTint(uint32_t id) const;
    void drawEntity(uint32_t id, components::ModelDrawComponent& model,
        const components::TurnCounterComponent& turns, bool noFog, float dt);
    void chooseFrame(uint32_t id, components::ModelDrawComponent& model, float dt);
    void drawDying(
        uint32_t id, components::ModelDrawComponent& model, const components::RemnantComponent& remnant);
    void showStanding(
        uint32_t id, components::ModelDrawComponent& model, engine::Vec2 facing, engine::Sprite* sprite);
    void place(uint32_t id, components::ModelDrawComponent& model, engine::Sprite& sprite,
        const components::TurnCounterComponent& turns, bool noFog);
    bool isVisible(uint32_t id, const components::ModelDrawComponent& model,
        const components::TurnCounterComponent& turns, bool noFog) const;
    bool isAirborneWithHover(uint32_t id) const;
    void startIdleCountdown(uint32_t id);
    void idleStep();
    void turretIdleStep(const components::TurnCounterComponent& turns, float dt);
    void forgetDrawnTurret(uint32_t unit);
    // The facing the entity is drawn at: its own, or the drawn angle of a turret looking around.
    engine::Vec2 drawnFacing(uint32_t id, engine::Vec2 own) const;
    int turretLink(uint32_t entity) const;
    bool doorOpenFlag(uint32_t entity) const;
    void startAction(uint32_t entity, int action, int speed, bool redraw);

    state::EntityManager& entities_;
    const staticmodel::Mod& mod_;
    engine::Node& layer_;
    core::PlayerManager& players_;
    scripting::EventManager& events_;
    core::Config& settings_;
    art::ArtInfo& artInfo_;
    art::Frames& frames_;
    staticmodel::WeaponSpecManager& weapons_;
    logic::CombatInfo& combat_;
    logic::PositionInfo& positions_;
    const orders::CameraControl* camera_;
    logic::VisionInfo& vision_;
    const systems::MoveSystem* moves_ = nullptr;
    const behaviours::FigureTimings timings_;

    const staticmodel::World* world_ = nullptr;
    const art::Substitutions* substitutions_ = nullptr;
    SpriteMap modelSprites_;
    SpriteMap remnantSprites_;
    SpriteMap shadowSprites_;
    std::vector<engine::RefPtr<engine::Sprite>> pool_;
    size_t spriteCount_ = 0;
    std::map<uint32_t, ActionState> actions_;
    std::map<uint32_t, int> idleCountdowns_;
    std::map<uint32_t, engine::Vec2> turretTargets_;
    // A turret looking around, by its unit: the child, the drawn link facing, and
    // the link's saved facing when the drawing took over (a change there means the
    // game turned the turret, which then shows as the game holds it).
    struct DrawnTurret {
        uint32_t turret = 0;
        engine::Vec2 facing;
        engine::Vec2 saved;
    };
    std::map<uint32_t, DrawnTurret> drawnTurrets_;
    std::map<uint32_t, Recoil> recoils_;
    // Rebuilt in every drawing update.
    std::unordered_set<int32_t> concealedHexes_;
    bool symbolView_ = false;
    uint32_t localSide_ = 0;
    const std::vector<bool>* localVisibility_ = nullptr;
};

} // namespace drawing
