// The simulation's object graph over the sample mod in a folder that holds
// "data/" (the build folder for the tests), with its pieces under short names:
// the factories of every component type, the sides, weapons, models,
// formations, transporters, behaviour trees and blueprints, the movement rules
// of each kind, and a server client whose open challenge a test may set.
#pragma once

#include "app/HeadlessSimulation.h"

#include <stdexcept>
#include <string>

namespace testsupport
{

struct SampleModFactories {
    // root ends with "/".
    explicit SampleModFactories(const std::string& folder)
        : root(folder)
        , headless(root)
    {
    }

    std::string root;
    app::HeadlessSimulation headless;
    app::SimulationObjects& graph = objectsOf(headless);

    engine::FileUtils& files = headless.files();
    engine::TextureCache& textures = headless.textures();
    engine::SpriteFrameCache& spriteFrames = headless.spriteFrames();
    core::Config& config = headless.settings();
    staticmodel::SideSpecList& sides = graph.sideSpecs;
    staticmodel::Mod& mod = graph.mod;
    staticmodel::WeaponSpecManager& weapons = graph.weaponSpecs;
    staticmodel::ModelSpecManager& models = graph.modelSpecs;
    staticmodel::TransporterSpecManager& transporterSpecs = graph.transporterSpecs;
    FormationLayoutManager& layouts = graph.formationLayouts;
    art::ArtInfo& artInfo = graph.artInfo;
    art::FrameAnimationManager& animations = graph.frameAnimations;
    replay::GameLog& gameLog = graph.gameLog;
    scripting::EventManager& events = graph.eventManager;
    art::ModelResourceManager& modelResources = graph.modelResources;
    scripting::ScriptMethodFactory& scriptMethods = graph.scriptMethodFactory;
    scripting::CommandManager& commands = graph.commandManager;
    scripting::Timer& timer = graph.timer;
    ChallengeCache& challenges = graph.challengeCache;
    net::PlayerList& players = graph.playerList;
    state::EntityFactory& entityFactory = graph.entityFactory;
    systems::SystemManager& systems = graph.systemManager;
    state::EntityManager& entities = graph.entityManager;
    logic::PositionInfo& positions = graph.positionInfo;
    gamerules::LandMovementAbility& landMovement = graph.landMovement;
    gamerules::AirMovementAbility& airMovement = graph.airMovement;
    gamerules::SeaMovementAbility& seaMovement = graph.seaMovement;
    behaviours::BehaviourTreeLibrary& behaviourTrees = graph.behaviourTrees;
    components::BlueprintManager& blueprints = graph.blueprintManager;
    net::Client& client = graph.client;

private:
    static app::SimulationObjects& objectsOf(app::HeadlessSimulation& headless)
    {
        if (!headless.isModLoaded())
            throw std::runtime_error("the sample mod did not load");
        return headless.objects();
    }
};

} // namespace testsupport
