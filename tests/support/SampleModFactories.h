// The factories of every component type built so far, registered with one
// entity factory, over the sample mod in a folder that holds "data/" (the
// build folder for the tests): its sides, weapons, models, formations,
// transporters, behaviour trees and blueprints, the movement rules of each
// kind, and a server client whose open challenge a test may set.
#pragma once

#include "art/ArtInfo.h"
#include "art/FormationLayoutManager.h"
#include "art/FrameAnimationManager.h"
#include "art/ModelResourceManager.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/BlueprintManager.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "gamerules/AirMovementAbility.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/SeaMovementAbility.h"
#include "logic/PositionInfo.h"
#include "net/ChallengeCache.h"
#include "net/Client.h"
#include "net/PlayerList.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "state/ComponentFactoryList.h"
#include "state/EntityFactory.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/TransporterSpecManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "systems/SystemManager.h"

#include <string>

namespace testsupport
{

// The sample mod's files, with the art search path set before anything reads them.
struct SampleModFiles {
    explicit SampleModFiles(const std::string& folder)
        : root(folder)
    {
        files.setSearchPaths({ "art/sd" });
    }

    std::string root;
    engine::FileUtils files { root };
};

struct SampleModFactories : SampleModFiles {
    // root ends with "/".
    explicit SampleModFactories(const std::string& root)
        : SampleModFiles(root)
    {
    }

    core::LaunchOptions options;
    core::Config config { options };
    staticmodel::SideSpecList sides { files };
    staticmodel::Mod mod { files, sides, false, config, 1.0f, 1.0f };
    staticmodel::WeaponSpecManager weapons { files };
    engine::TextureCache textures { files };
    engine::SpriteFrameCache spriteFrames { files, textures };
    art::ArtInfo artInfo { files };
    staticmodel::ModelSpecManager models { files, artInfo };
    staticmodel::TransporterSpecManager transporterSpecs { files };
    FormationLayoutManager layouts { files };
    art::FrameAnimationManager animations { artInfo, files, spriteFrames, textures };
    replay::GameLog gameLog;
    scripting::EventManager events { gameLog };
    art::ModelResourceManager modelResources { animations, artInfo, events };
    scripting::ScriptMethodFactory scriptMethods;
    scripting::CommandManager commands { scriptMethods };
    scripting::Timer timer { commands };
    ChallengeCache challenges { mod.getCampaignList() };
    net::PlayerList players;
    state::EntityFactory entityFactory;
    systems::SystemManager systems;
    state::EntityManager entities { systems, entityFactory };
    logic::PositionInfo positions { entities, mod };
    gamerules::LandMovementAbility landMovement { entities, mod.getSecondaryHexTerrainList(),
        mod.getHexSideTerrainList(), positions, mod };
    gamerules::AirMovementAbility airMovement { positions, entities };
    gamerules::SeaMovementAbility seaMovement { entities, positions };
    behaviours::BehaviourTreeLibrary behaviourTrees { files, mod };
    components::BlueprintManager blueprints { entityFactory, root };
    net::Client client { commands, config, challenges, blueprints, mod.getCampaignList(),
        mod.getMultiplayerProduct(), mod.getMultiplayerVersion(), timer, players };
    state::ComponentFactoryList factories { entityFactory,
        { weapons, mod, layouts, transporterSpecs, models, modelResources,
            { &landMovement, &airMovement, &seaMovement }, behaviourTrees, client } };
};

} // namespace testsupport
