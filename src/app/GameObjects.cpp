#include "app/GameObjects.h"

#include "app/HeadlessChallengeRun.h"
#include "app/HeadlessGameReport.h"
#include "app/TestCommands.h"
#include "art/Frames.h"
#include "art/MapCapture.h"
#include "art/ParticleSystemManager.h"
#include "art/SpriteParticleManager.h"
#include "core/Config.h"
#include "drawing/DrawSystem.h"
#include "drawing/EmitterSystem.h"
#include "drawing/FloatingItemSystem.h"
#include "drawing/PlanViewSystem.h"
#include "drawing/ProjectileDrawSystem.h"
#include "drawing/ResourceManager.h"
#include "drawing/SoundSystem.h"
#include "drawing/StackManager.h"
#include "drawing/StatsDrawSystem.h"
#include "drawing/SymbolDrawSystem.h"
#include "engine/Camera.h"
#include "engine/FontCache.h"
#include "engine/LayoutLoader.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/WidgetResources.h"
#include "gameui/ActionPointsView.h"
#include "gameui/CameraHandler.h"
#include "gameui/DeploymentView.h"
#include "gameui/EventLogView.h"
#include "gameui/FacingView.h"
#include "gameui/InGameUI.h"
#include "gameui/InputHandler.h"
#include "gameui/NotificationView.h"
#include "gameui/SpaceCloseAnalysis.h"
#include "gameui/SpaceRangedAnalysis.h"
#include "menuui/ConfigurableKeys.h"
#include "menuui/KeyHandler.h"
#include "menuui/KeyMap.h"
#include "menuui/LoadScreen.h"
#include "menuui/WindowManager.h"
#include "net/ContentInfo.h"
#include "net/NetSession.h"
#include "net/PlayerContent.h"
#include "net/SessionWindows.h"
#include "platform/AudioDevice.h"
#include "platform/StreamedTrackOutput.h"
#include "scores/AchievementManager.h"
#include "scores/LocalPlayerCollection.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundManager.h"
#include "t2d/engineutils/OnMapDiagnostics.h"
#include "t2d/engineutils/PasswordStore.h"
#include "t2d/engineutils/PerformanceMonitor.h"
#include "t2d/engineutils/ShaderManager.h"
#include "t2d/utils/KeyDescriptions.h"
#include "wincontrollers/HelpUnitImages.h"
#include "wincontrollers/WindowControllerFactory.h"

namespace app
{

GameObjects::GameObjects(core::Config& settings_)
    : settings(settings_)
{
}

// The members go in reverse order of declaration, which is the order of making. The
// running game goes first, while the windows, the map and the load screen it uses live.
GameObjects::~GameObjects()
{
    // Its listeners sit in the session, the server client and the multiplayer session.
    challengeRun.reset();
    if (simulation) {
        simulation->session.unload();
        simulation->session.setPresentation({});
        simulation->replayHost.setPresentation(nullptr, nullptr);
        // The drawing and the camera go before the rules and orders that ask them.
        simulation->projectileSystem.setView(nullptr);
        simulation->orderDispatcher.setPlayerManager(nullptr, &simulation->playerManager);
        simulation->orderDispatcher.setCostDisplay(nullptr);
        simulation->orderDispatcher.setActionPointsDisplay(nullptr);
        simulation->orderDispatcher.setEventLog(nullptr);
        simulation->behaviourTreeSystem.getContext().eventLog = nullptr;
        // The computer players' thinking time and the launcher's windows go with the game.
        simulation->playerManager.setAIPlayerFactory(nullptr);
        simulation->launcherHandler.setShowWindow(nullptr);
        simulation->stateCommands.setInGameUI(nullptr);
        simulation->stateCommands.setCameraMover(nullptr);
    }
    // The camera handler outlives the input handler it places the map camera through.
    if (cameraHandler)
        cameraHandler->setInputHandler(nullptr);
}

} // namespace app
