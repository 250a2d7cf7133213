// Every long-lived object of the running game: the simulation's object graph and,
// around it, the engine's caches, the scenes, the map camera and layers, the
// sprite factories, the window layers and the platform pieces. Built once by
// buildGame and torn down by the application delegate at exit. The members are
// declared in the order they are made, so the language's destruction order frees
// them in reverse and each object outlives everything that holds a reference to it.
#pragma once

#include "app/SimulationObjects.h"
#include "drawing/ScriptUISystem.h"
#include "drawing/StaticDrawSystem.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "platform/AddressOpener.h"
#include "platform/WHttpClient.h"
#include "staticview/WorldRepresentationBuilder.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace art
{
class Frames;
class MapCapture;
class ParticleSystemManager;
class SpriteParticleManager;
} // namespace art

namespace core
{
class Config;
class ResourceManager;
} // namespace core
namespace gameui
{
class ActionPointsView;
class CameraHandler;
class DeploymentView;
class EventLogView;
class FacingView;
class InGameUI;
class InputHandler;
class NotificationView;
class SpaceCloseAnalysis;
class SpaceRangedAnalysis;
} // namespace gameui
namespace net
{
class ContentInfo;
class NetSession;
class SessionWindows;
} // namespace net
namespace scores
{
class AchievementManager;
class LocalPlayerCollection;
} // namespace scores
namespace menuui
{
class CommandInterface;
class ConfigurableKeys;
class KeyHandler;
class KeyMap;
class LoadScreen;
class WindowManager;
} // namespace menuui
namespace engine
{
class Camera;
class LayoutLoader;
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
namespace platform
{
class AudioDevice;
class StreamedTrackOutput;
} // namespace platform
namespace drawing
{
class DrawSystem;
class PlanViewSystem;
class ProjectileDrawSystem;
class StackManager;
class StatsDrawSystem;
class SymbolDrawSystem;
} // namespace drawing
namespace sound
{
class MusicPlayer;
class SoundManager;
} // namespace sound
namespace drawing
{
class EmitterSystem;
class FloatingItemSystem;
class SoundSystem;
} // namespace drawing
namespace t2d::utils
{
class KeyDescriptions;
class OnMapDiagnostics;
class PasswordStore;
class PerformanceMonitor;
class ShaderManager;
} // namespace t2d::utils

namespace wincontrollers
{
class HelpUnitImages;
class WindowControllerFactory;
} // namespace wincontrollers

namespace app
{

class TestCommands;

class HeadlessChallengeRun;
class HeadlessGameReport;

// The map's thirteen layers, bottom to top as the drawing code numbers them, each
// named after what draws into it.
enum class MapLayer : int {
    // The world representation's terrain.
    Terrain = 1,
    // Static items' ground sprites and the sprite particles.
    Ground,
    // The facing view's hex marks and the in-game UI's first layer.
    HexMarks,
    InGameLower,
    InGameMiddle,
    // Unit models, symbols, static items, projectiles and effects.
    Units,
    StaticTops,
    Stats,
    FloatingItems,
    // The facing view's arrows and the in-game UI's fifth layer.
    Facing,
    Plans,
    InGameTop,
    Diagnostics,
};
constexpr int kMapLayerCount = 13;

// Keeps a drawing system registered with the simulation's system manager while it lives:
// the manager outlives the drawing systems and still tells its systems when the entities
// are cleared at teardown.
class SystemRegistration
{
public:
    SystemRegistration() = default;
    SystemRegistration(systems::SystemManager& manager, systems::System& system, systems::SystemSlot slot)
        : manager_(&manager)
        , system_(&system)
    {
        manager.addSystem(system, slot);
    }
    SystemRegistration(SystemRegistration&& other) noexcept
        : manager_(std::exchange(other.manager_, nullptr))
        , system_(other.system_)
    {
    }
    SystemRegistration& operator=(SystemRegistration&& other) noexcept
    {
        reset();
        manager_ = std::exchange(other.manager_, nullptr);
        system_ = other.system_;
        return *this;
    }
    ~SystemRegistration() { reset(); }
    void reset()
    {
        if (manager_)
            manager_->removeSystem(*system_);
        manager_ = nullptr;
    }

private:
    systems::SystemManager* manager_ = nullptr;
    systems::System* system_ = nullptr;
};

// Keeps a per-frame update scheduled while it lives: the scheduler outlives the
// game's objects, whose updates must not run after them.
class ScheduledUpdate
{
public:
    ScheduledUpdate() = default;
    ScheduledUpdate(engine::Scheduler& scheduler, const void* owner, int priority,
        engine::Scheduler::UpdateCallback callback)
        : scheduler_(&scheduler)
        , owner_(owner)
    {
        scheduler.scheduleUpdate(owner, priority, std::move(callback));
    }
    ScheduledUpdate(const ScheduledUpdate&) = delete;
    ScheduledUpdate& operator=(const ScheduledUpdate&) = delete;
    ~ScheduledUpdate()
    {
        if (scheduler_)
            scheduler_->unscheduleAllForTarget(owner_);
    }

private:
    engine::Scheduler* scheduler_ = nullptr;
    const void* owner_ = nullptr;
};

struct GameObjects {
    explicit GameObjects(core::Config& settings);
    ~GameObjects();
    GameObjects(const GameObjects&) = delete;
    GameObjects& operator=(const GameObjects&) = delete;

    engine::Node& mapLayer(MapLayer layer) const
    {
        return *mapLayers[static_cast<size_t>(static_cast<int>(layer) - 1)];
    }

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
    engine::RefPtr<engine::Camera> mapCamera;
    std::array<engine::RefPtr<engine::Node>, kMapLayerCount> mapLayers;
    std::unique_ptr<art::Frames> mapFrames;
    std::unique_ptr<art::Frames> windowFrames;
    // Every HTTPS exchange (the server calls, game-log uploads, the news feed); built before
    // the simulation, whose server client holds it, and freed after it.
    std::unique_ptr<wrappers::WHttpClient> httpClient;
    // Opens web pages in the desktop's browser (the start menu's links).
    std::unique_ptr<platform::AddressOpener> addressOpener = std::make_unique<platform::AddressOpener>();
    // The rules, the entity store, the scripts, the state pipeline and the replay.
    std::unique_ptr<SimulationObjects> simulation;
    // Draws the loaded world on the terrain and unit layers; reads the art catalogue,
    // which the simulation holds.
    std::unique_ptr<staticview::WorldRepresentationBuilder> worldRepresentationBuilder;
    std::unique_ptr<core::ResourceManager> resourceManager;
    // The space era's attack texts and the HUD's event log, which shows them.
    std::unique_ptr<gameui::SpaceRangedAnalysis> spaceRangedAnalysis;
    std::unique_ptr<gameui::SpaceCloseAnalysis> spaceCloseAnalysis;
    std::unique_ptr<gameui::EventLogView> eventLogView;
    std::unique_ptr<t2d::utils::ShaderManager> shaderManager;
    std::unique_ptr<gameui::ActionPointsView> actionPointsView;
    // Floats hit texts, victory points and order costs over the map; the order dispatcher
    // shows costs through it. Joins the systems eighteenth.
    std::unique_ptr<drawing::FloatingItemSystem> floatingItemSystem;
    SystemRegistration floatingItemRegistration;
    std::unique_ptr<t2d::utils::PerformanceMonitor> performanceMonitor;
    engine::RefPtr<engine::Node> mapWindowLayer;
    engine::RefPtr<engine::Node> menuWindowLayer;
    engine::RefPtr<engine::Node> consoleLayer;
    engine::RefPtr<engine::Node> overlayLayer;
    // Every key press goes through it to the key maps; the windows, the console, the camera and
    // the input handler ask it which keys are held.
    std::unique_ptr<menuui::KeyHandler> keyHandler;
    // The one audio output (none with --headless), the music's stream on it, then the
    // music and the sound effects.
    std::unique_ptr<platform::AudioDevice> audioDevice;
    std::unique_ptr<platform::StreamedTrackOutput> musicOutput;
    std::unique_ptr<sound::MusicPlayer> musicPlayer;
    std::unique_ptr<sound::SoundManager> soundManager;
    // The key names the bindings are stored and shown with.
    std::unique_ptr<t2d::utils::KeyDescriptions> keyDescriptions;
    // Each side's view of the map: its limits, smooth moves, key panning and the zoom commands.
    std::unique_ptr<gameui::CameraHandler> cameraHandler;
    std::unique_ptr<t2d::utils::OnMapDiagnostics> onMapDiagnostics;
    // The short messages over the map; scripts and the combat-analysis toggle send them.
    std::unique_ptr<gameui::NotificationView> notificationView;
    // The facing choice, the deployment panel and the unit pictures the HUD widgets share.
    std::unique_ptr<gameui::FacingView> facingView;
    std::unique_ptr<gameui::DeploymentView> deploymentView;
    std::unique_ptr<wincontrollers::HelpUnitImages> helpUnitImages;
    // Which units share a hex and how far the player has cycled each stack.
    std::unique_ptr<drawing::StackManager> stackManager;
    // The selected unit's plan markers; joins the systems last.
    std::unique_ptr<drawing::PlanViewSystem> planViewSystem;
    SystemRegistration planViewRegistration;
    std::unique_ptr<t2d::utils::PasswordStore> passwordStore;
    // The hub of the map screen: the HUD's commands, events and per-game view state.
    std::unique_ptr<gameui::InGameUI> inGameUI;
    std::unique_ptr<art::MapCapture> mapCapture;
    std::unique_ptr<net::ContentInfo> contentInfo;
    // The message window and the armies list as the multiplayer session sees them.
    std::unique_ptr<net::SessionWindows> netSessionWindows;
    // The automatic log-in, the content check before network games, and the authentication
    // listeners of the windows and the player content.
    std::unique_ptr<net::NetSession> netSession;
    // The developer commands; they read the map camera, the frames and the map capture.
    std::unique_ptr<app::TestCommands> testCommands;
    // The unit models; the attack actions read their animation times through it.
    std::unique_ptr<drawing::DrawSystem> drawSystem;
    SystemRegistration drawRegistration;
    // The symbol view, then the stats overlay, which places its marks at the symbols' stack places.
    std::unique_ptr<drawing::SymbolDrawSystem> symbolDrawSystem;
    std::unique_ptr<drawing::StatsDrawSystem> statsDrawSystem;
    SystemRegistration statsDrawRegistration;
    SystemRegistration symbolDrawRegistration;
    std::unique_ptr<drawing::StaticDrawSystem> staticDrawSystem;
    SystemRegistration staticDrawRegistration;
    // The effects: sprite particles, pooled emitters, and the system that places them.
    std::unique_ptr<art::SpriteParticleManager> spriteParticleManager;
    std::unique_ptr<art::ParticleSystemManager> particleSystemManager;
    std::unique_ptr<drawing::EmitterSystem> emitterSystem;
    SystemRegistration emitterRegistration;
    // Projectiles in flight and their shadows, drawn through the projectile system.
    std::unique_ptr<drawing::ProjectileDrawSystem> projectileDrawSystem;
    // Units' positional sounds; gives its sources back to the sound manager above.
    std::unique_ptr<drawing::SoundSystem> soundSystem;
    SystemRegistration soundRegistration;
    // The player's in-game bindings (their defaults by the mod's era) and the in-game key map
    // that runs them, read from the settings under "bind-ingame " and "bind-ingame-alternate ".
    std::unique_ptr<menuui::ConfigurableKeys> configurableKeys;
    std::unique_ptr<menuui::KeyMap> inGameKeyMap;
    // The local player's scores and statistics, and the achievements they award;
    // the player is made before any window opens.
    std::unique_ptr<scores::LocalPlayerCollection> localPlayers;
    std::unique_ptr<scores::AchievementManager> achievementManager;
    engine::RefPtr<engine::Node> mapRoot;
    // Loads the windows' layouts; the manager opens them with controllers from the factory.
    std::unique_ptr<engine::LayoutLoader> layoutLoader;
    std::unique_ptr<wincontrollers::WindowControllerFactory> windowControllerFactory;
    // What the session shows and loads through.
    std::unique_ptr<menuui::WindowManager> windowManager;
    // The mouse, the wheel and pinches on the map (and to the windows first), and the game's
    // frame update: the order dispatcher, the simulation's step and the hub.
    std::unique_ptr<gameui::InputHandler> inputHandler;
    // The scripts' window commands; joins the systems eighth.
    std::unique_ptr<drawing::ScriptUISystem> scriptUISystem;
    SystemRegistration scriptUIRegistration;
    std::unique_ptr<menuui::LoadScreen> loadScreen;
    // The developer console on the console layer; the window manager draws it each frame.
    std::unique_ptr<menuui::CommandInterface> commandInterface;
    // Runs the game-flow commands of the frame at its end.
    std::unique_ptr<ScheduledUpdate> sessionCommands;
    // A scenario started at once without a window reports its turns and result.
    std::unique_ptr<HeadlessGameReport> headlessReport;
    // The network challenge played without a window; destroyed before the report.
    std::unique_ptr<HeadlessChallengeRun> challengeRun;
};

} // namespace app
