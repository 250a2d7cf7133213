// A blue blinking arrow near the screen's edge that points towards the viewing side's
// units that can still act this turn, while none of them is on screen. Made by the
// in-game UI at the first scenario load and kept; updated last in each frame.
#pragma once

#include "engine/Math.h"
#include "engine/ProgramState.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

#include <cstdint>

namespace art
{
class Frames;
}
namespace core
{
class PlayerManager;
}
namespace engine
{
class Node;
class Program;
} // namespace engine
namespace logic
{
class CombatInfo;
class EntityInfo;
} // namespace logic
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel
namespace t2d::utils
{
class ShaderManager;
}

namespace gameui
{

class CameraHandler;
class PulseValue;

class OffScreenUnitArrow
{
public:
    static constexpr const char* kArrowFrame = "core-ingame-alpha/off-screen-unit-arrow.png";
    // How many of the nearest units the arrow weighs.
    static constexpr int kNearest = 50;

    // Without the arrow's picture (logged at info: headless runs read no sheets) there is no arrow.
    OffScreenUnitArrow(const staticmodel::Mod& mod, state::EntityManager& entities, CameraHandler& camera,
        PulseValue& pulse, art::Frames& mapFrames, engine::Node& node, t2d::utils::ShaderManager& shaders,
        core::PlayerManager& players, logic::EntityInfo& entityInfo, logic::CombatInfo& combatInfo);
    OffScreenUnitArrow(const OffScreenUnitArrow&) = delete;
    OffScreenUnitArrow& operator=(const OffScreenUnitArrow&) = delete;

    void setWorld(const staticmodel::World* world) { world_ = world; }
    void unload() { world_ = nullptr; }
    void update();

    engine::Sprite* getSprite() const { return arrow_.get(); }
    bool isShown() const { return arrow_ && visible_; }
    // The direction of the last shown arrow (radians, 0 east, counter-clockwise) and the
    // point it aims at (hex units).
    float getAngle() const { return angle_; }
    engine::Vec2 getTarget() const { return target_; }

private:
    void hide();

    const staticmodel::Mod& mod_;
    state::EntityManager& entities_;
    CameraHandler& camera_;
    PulseValue& pulse_;
    core::PlayerManager& players_;
    logic::EntityInfo& entityInfo_;
    logic::CombatInfo& combatInfo_;
    const staticmodel::World* world_ = nullptr;
    engine::RefPtr<engine::Sprite> arrow_;
    engine::RefPtr<engine::Program> program_;
    engine::RefPtr<engine::ProgramState> state_;
    engine::UniformLocation opacity_;
    bool visible_ = false;
    float angle_ = 0.0f;
    engine::Vec2 target_;
};

} // namespace gameui
