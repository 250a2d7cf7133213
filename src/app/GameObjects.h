// Every long-lived object of the running game, built once by buildGame in a fixed
// order and passed to each other by reference. They live until the application
// delegate tears the game down at exit, and go in the reverse order of their making,
// so each object outlives everything that holds a reference to it.
#pragma once

#include "engine/Ref.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace behaviours
{
class BehaviourTreeLibrary;
}
namespace components
{
class BlueprintManager;
} // namespace components
namespace art
{
class ArtInfo;
class Frames;
class FrameAnimationManager;
class MapCapture;
class ModelResourceManager;
} // namespace art
class FormationLayoutManager;
class ChallengeCache;
namespace core
{
class Config;
class PlayerManager;
class ResourceManager;
} // namespace core
namespace engine
{
class Camera;
class FontCache;
class Node;
class Scene;
class SpriteFrameCache;
class TextureCache;
namespace ui
{
class WidgetResources;
}
} // namespace engine
namespace gamerules
{
class AirMovementAbility;
class Die;
class LandMovementAbility;
class SeaMovementAbility;
} // namespace gamerules
namespace logic
{
class CombatInfo;
class MoveInfo;
class PositionInfo;
} // namespace logic
namespace net
{
class Client;
class PlayerList;
} // namespace net
namespace replay
{
class GameLog;
class RemoteStepQueue;
} // namespace replay
namespace scripting
{
class CommandManager;
class EventManager;
class QueryManager;
class ScriptMethodFactory;
class Timer;
} // namespace scripting
namespace state
{
class ComponentFactoryList;
class EntityFactory;
class EntityManager;
class ReplayBuilder;
class SpawnableManager;
class Spawner;
class StateBuilder;
class StateWriter;
} // namespace state
namespace staticmodel
{
class BlueprintHelp;
class Mod;
class ModelSpecManager;
class SideSpecList;
class StaticItemSpecManager;
class TransporterSpecManager;
class WeaponSpecManager;
class WorldBuilder;
} // namespace staticmodel
namespace systems
{
class ReplaySystem;
class SystemManager;
} // namespace systems
namespace t2d::utils
{
class OnMapDiagnostics;
class PasswordStore;
class PerformanceMonitor;
class ShaderManager;
} // namespace t2d::utils

namespace app
{

struct GameObjects {
    // The map's thirteen layers, numbered from 1 as the drawing code names them.
    static constexpr int MAP_LAYER_COUNT = 13;

    explicit GameObjects(core::Config& settings);
    ~GameObjects();
    GameObjects(const GameObjects&) = delete;
    GameObjects& operator=(const GameObjects&) = delete;

    // Layer n, 1 to 13.
    engine::Node& mapLayer(int n) const { return *mapLayers[static_cast<size_t>(n - 1)]; }

    // Built before the game by the start-up.
    core::Config& settings;
    // For the test commands' system report.
    std::vector<std::string> startupMessages;
    // For the input handler: too little memory for a large window's detail.
    bool lowMemoryDefinitionOverride = false;

    // The engine's caches, which widgets and sprite factories load through.
    std::unique_ptr<engine::TextureCache> textures;
    std::unique_ptr<engine::SpriteFrameCache> spriteFrames;
    std::unique_ptr<engine::FontCache> fonts;
    std::unique_ptr<engine::ui::WidgetResources> widgetResources;

    engine::RefPtr<engine::Scene> windowScene;
    engine::RefPtr<engine::Scene> mapScene;
    std::unique_ptr<staticmodel::SideSpecList> sideSpecs;
    std::unique_ptr<staticmodel::Mod> mod;
    engine::RefPtr<engine::Camera> mapCamera;
    std::unique_ptr<staticmodel::StaticItemSpecManager> staticItemSpecs;
    std::unique_ptr<staticmodel::WorldBuilder> worldBuilder;
    std::array<engine::RefPtr<engine::Node>, MAP_LAYER_COUNT> mapLayers;
    std::unique_ptr<art::Frames> mapFrames;
    std::unique_ptr<art::Frames> windowFrames;
    std::unique_ptr<art::ArtInfo> artInfo;
    std::unique_ptr<art::FrameAnimationManager> frameAnimations;
    std::unique_ptr<systems::SystemManager> systemManager;
    std::unique_ptr<state::EntityFactory> entityFactory;
    std::unique_ptr<state::EntityManager> entityManager;
    std::unique_ptr<components::BlueprintManager> blueprintManager;
    std::unique_ptr<logic::PositionInfo> positionInfo;
    std::unique_ptr<gamerules::Die> die;
    std::unique_ptr<logic::CombatInfo> combatInfo;
    std::unique_ptr<scripting::QueryManager> queryManager;
    std::unique_ptr<scripting::ScriptMethodFactory> scriptMethodFactory;
    std::unique_ptr<scripting::CommandManager> commandManager;
    std::unique_ptr<staticmodel::BlueprintHelp> blueprintHelp;
    std::unique_ptr<scripting::Timer> timer;
    std::unique_ptr<ChallengeCache> challengeCache;
    std::unique_ptr<net::PlayerList> playerList;
    std::unique_ptr<net::Client> client;
    std::unique_ptr<replay::GameLog> gameLog;
    std::unique_ptr<scripting::EventManager> eventManager;
    std::unique_ptr<state::SpawnableManager> spawnableManager;
    std::unique_ptr<logic::MoveInfo> moveInfo;
    std::unique_ptr<state::Spawner> spawner;
    std::unique_ptr<staticmodel::WeaponSpecManager> weaponSpecs;
    std::unique_ptr<replay::RemoteStepQueue> remoteStepQueue;
    std::unique_ptr<systems::ReplaySystem> replaySystem;
    std::unique_ptr<state::ReplayBuilder> replayBuilder;
    std::unique_ptr<state::StateBuilder> stateBuilder;
    std::unique_ptr<gamerules::LandMovementAbility> landMovement;
    std::unique_ptr<gamerules::AirMovementAbility> airMovement;
    std::unique_ptr<gamerules::SeaMovementAbility> seaMovement;
    std::unique_ptr<staticmodel::ModelSpecManager> modelSpecs;
    std::unique_ptr<art::ModelResourceManager> modelResources;
    std::unique_ptr<core::ResourceManager> resourceManager;
    std::unique_ptr<FormationLayoutManager> formationLayouts;
    std::unique_ptr<behaviours::BehaviourTreeLibrary> behaviourTrees;
    std::unique_ptr<staticmodel::TransporterSpecManager> transporterSpecs;
    std::unique_ptr<state::ComponentFactoryList> componentFactories;
    std::unique_ptr<t2d::utils::ShaderManager> shaderManager;
    std::unique_ptr<t2d::utils::PerformanceMonitor> performanceMonitor;
    std::unique_ptr<core::PlayerManager> playerManager;
    engine::RefPtr<engine::Node> mapWindowLayer;
    engine::RefPtr<engine::Node> menuWindowLayer;
    engine::RefPtr<engine::Node> consoleLayer;
    engine::RefPtr<engine::Node> overlayLayer;
    std::unique_ptr<t2d::utils::OnMapDiagnostics> onMapDiagnostics;
    std::unique_ptr<t2d::utils::PasswordStore> passwordStore;
    std::unique_ptr<state::StateWriter> stateWriter;
    std::unique_ptr<art::MapCapture> mapCapture;
    engine::RefPtr<engine::Node> mapRoot;
};

} // namespace app
