#include "app/GameObjects.h"

#include "art/ArtInfo.h"
#include "art/FormationLayoutManager.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/MapCapture.h"
#include "art/ModelResourceManager.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/BlueprintManager.h"
#include "core/Config.h"
#include "core/PlayerManager.h"
#include "core/ResourceManager.h"
#include "engine/Camera.h"
#include "engine/FontCache.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/WidgetResources.h"
#include "gamerules/AirMovementAbility.h"
#include "gamerules/Die.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/SeaMovementAbility.h"
#include "logic/CombatInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "net/ChallengeCache.h"
#include "net/Client.h"
#include "net/PlayerList.h"
#include "replay/GameLog.h"
#include "replay/RemoteStepQueue.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "state/ComponentFactoryList.h"
#include "state/EntityFactory.h"
#include "state/EntityManager.h"
#include "state/ReplayBuilder.h"
#include "state/SpawnableManager.h"
#include "state/Spawner.h"
#include "state/StateBuilder.h"
#include "state/StateWriter.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/TransporterSpecManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "systems/ReplaySystem.h"
#include "systems/SystemManager.h"
#include "t2d/utils/OnMapDiagnostics.h"
#include "t2d/utils/PasswordStore.h"
#include "t2d/utils/PerformanceMonitor.h"
#include "t2d/utils/ShaderManager.h"

namespace app
{

GameObjects::GameObjects(core::Config& settings_)
    : settings(settings_)
{
}

GameObjects::~GameObjects()
{
    // The settings outlive the game; their commands must not outlive the command manager.
    settings.releaseCommandManager();
    // The members go in reverse order of declaration, which is the order of making.
}

} // namespace app
