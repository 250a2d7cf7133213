/*
 * Builds the simulation as one graph of long-lived objects, links them, and moves a world into and
 * out of that graph. Members receive each other through the initialiser list; links that run in a
 * circle are closed in the constructor body by setters and callbacks. Many of those callbacks
 * capture the graph's address, so it must stay in place while they can run. A mod is loaded first,
 * the graph is built on it, worlds then come and go, and the destructor unloads the last one while
 * the members still exist.
 */
#include "app/SimulationObjects.h"

#include "art/ModelResources.h"
#include "components/HitPointsComponent.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "core/ServerAddress.h"
#include "engine/FileUtils.h"
#include "gamerules/CloseCombatRules.h"
#include "net/PlayerContent.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/DeploymentOffers.h"
#include "orders/DeploymentOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleAttackHexOrders.h"
#include "orders/PossibleLeaderOrders.h"
#include "orders/PossibleMorphs.h"
#include "orders/PossibleMoves.h"
#include "orders/PossibleRangedAttacks.h"
#include "orders/PossibleTransportOrders.h"
#include "orders/RallyOrder.h"
#include "orders/RangedAttackOrder.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>

namespace app
{

// mod is constructed with sideSpecs, so sideSpecs must be declared ahead of mod in the class:
// members are built in declaration order, whatever order this list has.
ModObjects::ModObjects(const SimulationContext& context)
    : sideSpecs(context.files)
    , mod(context.files, sideSpecs, context.hdMode, context.settings, context.contentScale,
          context.generalScale)
{
}

// Gives null when the mod did not load, so that a caller can give up before the graph is built.
// The result has to be tested: the graph's constructor dereferences it at once.
std::unique_ptr<ModObjects> SimulationObjects::loadMod(const SimulationContext& context)
{
    // The pair lives on the heap, so the address of mod and sideSpecs stays the same when the
    // pointer is moved into the graph, and references taken to them remain valid.
    auto objects = std::make_unique<ModObjects>(context);
    if (!objects->mod.isLoaded())
        return nullptr;
    return objects;
}

// Needs a non-null modObjects, because sideSpecs and mod are initialised from it straight away.
// Members are built in the order the class declares them, so a new member must be declared after
// everything its constructor uses. That goes as well for parts that are not listed here, such as
// die and playerList. A link from an earlier part back to a later one is made in the body, once
// both exist.
SimulationObjects::SimulationObjects(std::unique_ptr<ModObjects> modObjects, const SimulationContext& context)
    : modObjects_(std::move(modObjects))
    , files_(context.files)
    , settings_(context.settings)
    , sideSpecs(modObjects_->sideSpecs)
    , mod(modObjects_->mod)
    , staticItemSpecs(files_)
    , worldBuilder(mod, staticItemSpecs)
    , artInfo(files_)
    , frameAnimations(artInfo, files_, context.spriteFrames, context.textures)
    , entityManager(systemManager, entityFactory)
    , blueprintManager(entityFactory, files_.getResourceRoot())
    , positionInfo(entityManager, mod)
    , combatInfo(entityManager, blueprintManager, mod, positionInfo)
    , queryManager(entityManager, settings_, positionInfo, die, combatInfo, mod)
    , scriptMethodFactory(queryManager)
    , commandManager(scriptMethodFactory)
    , blueprintHelp(files_)
    , timer(commandManager)
    , challengeCache(files_, mod.getCampaignList(), mod.getScenarioPackList())
    , client(commandManager, settings_, challengeCache, blueprintManager, mod.getCampaignList(),
          mod.getMultiplayerProduct(), mod.getMultiplayerVersion(), timer, playerList, context.httpClient,
          core::getServerBaseUrl(context.launchOptions ? *context.launchOptions : core::LaunchOptions()))
    , gameLog({ entityManager, mod, positionInfo, combatInfo, blueprintHelp, commandManager, client,
          playerList, blueprintManager, timer, context.httpClient, context.launchOptions, "" })
    , eventManager(gameLog)
    , spawnableManager(entityFactory)
    , moveInfo(entityManager, positionInfo, eventManager, mod)
    , spawner(entityManager, blueprintManager, eventManager, positionInfo, moveInfo, combatInfo, mod)
    , stateCommands(entityManager, spawnableManager, spawner, commandManager, eventManager, gameLog)
    , weaponSpecs(files_)
    , remoteStepQueue(weaponSpecs)
    , replaySystem(entityManager, entityFactory, eventManager, weaponSpecs, combatInfo, timer, die, client,
          remoteStepQueue, commandManager)
    , replayBuilder(entityFactory, replaySystem, blueprintManager)
    , dataPacks(files_)
    , armyBuilderScenarios(dataPacks, files_)
    , dataPackScenarios(dataPacks)
    , stateBuilder(entityFactory, entityManager,
          { files_, worldBuilder, blueprintManager, spawnableManager,
              [this](bool fromSavedGame, const staticmodel::World& world) {
                  // Runs only when the state builder calls it, not during construction, and passes
                  // on whether the state came from a saved game together with the world it belongs
                  // to.
                  spawner.stateLoaded(fromSavedGame, world);
              },
              replayBuilder, commandManager, eventManager, queryManager, gameLog })
    , visionInfo(entityManager, positionInfo, mod, eventManager)
    , entityInfo(entityManager, replaySystem, combatInfo, positionInfo, mod, blueprintManager, eventManager)
    , landMovement(mod.getHexSideTerrainList(), entityManager, mod.getSecondaryHexTerrainList(), moveInfo,
          positionInfo, entityInfo, combatInfo, mod)
    , airMovement(positionInfo, entityManager)
    , seaMovement(entityManager, positionInfo)
    , modelSpecs(files_, artInfo)
    , modelResources(frameAnimations, artInfo, eventManager)
    , animationTimings(entityManager)
    , formationLayouts(files_)
    , treeFiles(files_)
    , behaviourTrees(treeFiles, blueprintManager, replaySystem, mod, eventManager, weaponSpecs, entityManager,
          combatInfo, spawner, die, gameLog)
    , transporterSpecs(files_)
    , orderCodec(weaponSpecs)
    , componentFactories(entityFactory,
          { weaponSpecs, mod, formationLayouts, transporterSpecs, modelSpecs, modelResources,
              { &landMovement, &airMovement, &seaMovement }, behaviourTrees, orderCodec, client })
    , simulationStepper(systemManager, timer)
    , speedController(simulationStepper, settings_)
    , aiAccelerator(entityManager, positionInfo, speedController, eventManager)
    , orderDispatcher(entityManager, replaySystem, entityInfo, aiAccelerator, gameLog, positionInfo)
    , offMapEntities(entityManager, combatInfo, eventManager, positionInfo, mod)
    , sharedAICache(longDistancePathPool)
    , combatFactory(mod, entityManager, entityInfo, positionInfo, combatInfo)
    , pathFinder(longDistancePathPool)
    , playerManager(entityManager, commandManager, client,
          { entityManager, mod, orderDispatcher, combatInfo, entityInfo, positionInfo, moveInfo, visionInfo,
              replaySystem, spawnableManager, blueprintManager, offMapEntities, combatFactory,
              possibleOrderHooks })
    , eraFactory(gamerules::makeEraFactory(mod))
    , limitedInformation(entityManager, eventManager, playerManager, mod)
    , stateWriter(entityManager, spawnableManager, replaySystem, playerManager)
    , behaviourTreeSystem(entityManager, eventManager, positionInfo, entityInfo, combatInfo, moveInfo,
          behaviourTrees, replaySystem, commandManager, blueprintManager, spawner, mod)
    , moveSystem(entityManager, mod, behaviourTreeSystem, entityInfo, positionInfo, eventManager,
          speedController, playerManager)
    , entityLinkSystem(entityManager, mod, moveSystem, eventManager, speedController)
    , fogOfWarSystem(eventManager, entityManager, positionInfo, mod)
    , rangedWeaponSystem(entityManager, blueprintManager, mod, behaviourTreeSystem, eventManager)
    , closeWeaponSystem(entityManager, behaviourTreeSystem, eventManager, mod, combatInfo, positionInfo,
          entityInfo, playerManager, replaySystem, die)
    , projectileSystem(
          entityManager, eventManager, mod, combatInfo, positionInfo, entityInfo, spawner, playerManager,
          replaySystem, die, blueprintManager,
          [this](const art::ModelResources& model, uint32_t pick) {
              // modelResources is constructed without the model specs, so they are handed over
              // with each lookup. This callback hides that from the projectile system, which
              // supplies just the model and the pick.
              return modelResources.getVariant(model, pick, modelSpecs);
          },
          gameLog)
    , controlPointSystem(
          eventManager, entityManager, modelSpecs,
          [this](const staticmodel::ModelSpec& spec) { return modelResources.getModelResources(spec); },
          positionInfo)
    , remnantSystem(entityManager, eventManager, mod)
    , antiAircraftSystem(eventManager, entityManager, entityInfo, positionInfo, combatInfo, die, gameLog, mod)
    , deploymentSystem(eventManager, entityManager, positionInfo, entityInfo, die)
    , entityGroupBuilder(entityFactory)
    , entityGroupList(blueprintManager, entityGroupBuilder, files_.getResourceRoot())
    , playerContent(client, settings_)
    , armySpecList(entityGroupList, sideSpecs, playerContent, files_.getResourceRoot())
    , fixedArmies(blueprintManager, files_.getResourceRoot())
    , recentArmySaves(settings_)
    , deployer(entityManager, spawner, playerManager, mod.getInterpenetrationTypeList(), blueprintManager,
          positionInfo, entityInfo, die, mod, eventManager, gameLog)
    , armySession({ mod, deployer, blueprintManager, armySpecList, aiArmyChooser, playerManager,
          entityManager, client, recentArmySaves, playerContent })
    , launcherHandler(commandManager, mod, files_, armySession, fixedArmies)
    , session(*this, armySession, launcherHandler)
    , replayHost(session)
{
    // The entity manager was constructed with the system manager, so the way back can be set only
    // now. It comes before the addSystem calls below.
    systemManager.setEntityManager(entityManager);
    // The session takes the launcher handler in its constructor, so the handler is the older of
    // the two and learns of the session here.
    launcherHandler.setSession(session);
    // Every state load ends with the sides' nations from the chosen armies.
    stateBuilder.setLoadFinished([this] { armySession.assignSideSpecs(); });
    // This closes a circle: the client needs the challenge cache, the player content needs the
    // client, and the army spec list needs the player content. The cache is therefore built first
    // and gets the list, and the data packs, afterwards.
    challengeCache.setArmySpecList(armySpecList);
    challengeCache.setDataPackList(dataPacks);
    // The settings register their script commands; the destructor takes them back,
    // since the settings outlive the graph.
    settings_.setCommandManager(commandManager);
    // The scripts' log line: the shared script reports each game's end with it, and a
    // game without the developer commands (the tools, the tests) would not know it. The
    // developer commands register the same name and effect; the first registration runs.
    commandManager.addCommand(
        "log", [](const std::string& text) { logger_log(2, "%s", text.c_str()); }, {}, this);
    // One line per combat result at the log's default level, whichever rules resolved it, so
    // that the log of a game says who fought whom and what came of it.
    eventManager.subscribe(scripting::EventId::Hit, this,
        [this](unsigned attacker, unsigned target, const std::string& weapon, int, unsigned, unsigned, float,
            float, float, unsigned, int deltaStrength) {
            // The pointer is null for a target without hit points, which the test on left below
            // allows for; such a target is logged without ", destroyed".
            const auto* left = entityManager.peek<components::HitPointsComponent>(target);
            // A loss arrives as a negative deltaStrength and is printed as a positive number; zero
            // or a gain prints 0. With attacker 12, target 40, weapon "Rifle", deltaStrength -3
            // and no hit points left, the line reads "Combat: unit 12 hit unit 40 with Rifle: 3
            // strength lost, destroyed". With an empty weapon name the words " with Rifle" drop
            // out.
            logger_log(2, "%s",
                fmt::format("Combat: unit {} hit unit {}{}{}: {} strength lost{}", attacker, target,
                    weapon.empty() ? "" : " with ", weapon, deltaStrength < 0 ? -deltaStrength : 0,
                    left && left->current <= 0 ? ", destroyed" : "")
                    .c_str());
        });
    // The callback needs nothing from the graph and captures nothing, but it is still registered
    // under this, the key by which the destructor removes it.
    eventManager.subscribe(scripting::EventId::Miss, this,
        [](unsigned attacker, unsigned target, unsigned, const std::string& weapon) {
            // The finished text goes through "%s", so a percent sign in a weapon name is printed
            // and not taken for a format. The temporary string lives until the logging call
            // returns, which keeps c_str() valid for it.
            logger_log(2, "%s",
                fmt::format("Combat: unit {} missed unit {}{}{}", attacker, target,
                    weapon.empty() ? "" : " with ", weapon)
                    .c_str());
        });
    // From here on come the links that the initialiser list could not make. positionInfo was
    // constructed from the entity manager, combatInfo and moveInfo before entityInfo, and several
    // parts before the player manager.
    entityManager.setPositionInfo(positionInfo);
    combatInfo.setEntityInfo(entityInfo);
    // Builds the full list of ranged attacks for the unit and reports whether it holds one. The
    // list comes from the same function that fills the player's offers, so both follow the same
    // rules. It needs a loaded world, since the context is made with the world entityInfo holds.
    entityInfo.setRangedAttackCheck([this](uint32_t entity) {
        const orders::RangedAttackContext context { entityManager, mod, *entityInfo.getWorld(), combatFactory,
            combatInfo, entityInfo, positionInfo, replaySystem, offMapEntities, visionInfo };
        std::vector<std::shared_ptr<orders::PossibleOrder>> attacks;
        orders::addPossibleRangedAttacks(entity, context, attacks);
        return !attacks.empty();
    });
    // The reaction rules need the mod, the entities and the positions as well as combatInfo
    // itself, so combatInfo reaches them through this callback and is passed back in as an
    // argument.
    combatInfo.setCloseCombatReaction(
        [this](uint32_t defender, uint32_t attacker, const staticmodel::Hex* attackerHex) {
            return gamerules::closecombat::reactionTo(
                defender, attacker, attackerHex, mod, entityManager, positionInfo, combatInfo);
        });
    moveInfo.setEntityInfo(entityInfo);
    entityInfo.setAnimationTimings(&animationTimings);
    queryManager.setPlayerManagerAndEntityInfo(&playerManager, &entityInfo);
    behaviourTrees.setPlayerManager(&playerManager);
    aiAccelerator.setPlayerManager(&playerManager);
    replaySystem.setPlayerManager(&playerManager);
    // The replay system is older than all three of these. The replay host is built on the session,
    // the last but one in the list above, so this link has to wait for the body.
    replaySystem.setCollaborators(&entityInfo, &orderDispatcher, &replayHost);
    gameLog.setPlayerManager(entityInfo, playerManager);
    // The game's camera joins when the map is built.
    orderDispatcher.setPlayerManager(nullptr, &playerManager);
    // Asks the session each time instead of keeping a copy, because the flag changes while the
    // graph lives: it is set when the server accepts a turn and ends when the game is closed or
    // another is loaded.
    orderDispatcher.setTurnSentQuery([this] { return session.isTurnSent(); });
    // A check says whether an order of its type may be carried out in the given world. It is
    // registered by type, one for each, and the checks below follow the same pattern.
    orderDispatcher.setOrderCheck(orders::OrderType::Move,
        [this](const orders::Order& order, uint32_t, const staticmodel::World& world) {
            // The order arrives as its base class. If its real class does not match the type it
            // was registered under, the cast gives null and the order is refused before any rule
            // looks at it.
            const auto* move = dynamic_cast<const orders::MoveOrder*>(&order);
            return move
                && orders::checkMoveOrder(
                    *move, world, entityManager, positionInfo, entityInfo, replaySystem, mod);
        });
    // The move family offers its moves and finds the units that can still move.
    possibleOrderHooks.setGenerator(orders::GeneratorSlot::Moves,
        [this](uint32_t entity, const orders::PossibleOrders& player, orders::PossibleOrderList& out) {
            // Without a world the generator adds nothing and leaves the list as it was; the other
            // generators that need a world do the same.
            if (const staticmodel::World* world = player.getWorld())
                orders::addPossibleMoves(entity, entityManager, *world, out, entityInfo, combatInfo,
                    positionInfo, moveInfo, mod, replaySystem);
        });
    // A collector fills a set with all the units that qualify, while the checker of the same slot
    // answers for a single unit. Both must apply the same rule, so a change to what one of them
    // takes into account usually belongs in the other too.
    possibleOrderHooks.setCollector(orders::CollectorSlot::Movable,
        [this](std::set<uint32_t>& out, const orders::PossibleOrders& player, bool) {
            if (const staticmodel::World* world = player.getWorld())
                orders::collectMovableEntities(
                    out, entityManager, *world, combatInfo, entityInfo, replaySystem, mod);
        });
    possibleOrderHooks.setChecker(
        orders::CollectorSlot::Movable, [this](uint32_t entity, const orders::PossibleOrders& player, bool) {
            // The rule for a single unit takes no world, but the collector finds nobody without
            // one; testing for it here keeps the two answers alike.
            return player.getWorld()
                && orders::isMovableEntity(entity, entityManager, combatInfo, entityInfo, replaySystem, mod);
        });
    orderDispatcher.setOrderCheck(orders::OrderType::RangedAttack,
        [this](const orders::Order& order, uint32_t, const staticmodel::World& world) {
            const auto* attack = dynamic_cast<const orders::RangedAttackOrder*>(&order);
            // The context is made for this call from the world passed in, so the stored callback
            // holds no world of its own and works unchanged after another scenario is loaded.
            return attack && orders::checkRangedAttackOrder(*attack, rangedAttackContext(world));
        });
    // The ranged-attack family offers its attacks and finds the units that can still fire.
    possibleOrderHooks.setGenerator(orders::GeneratorSlot::RangedAttacks,
        [this](uint32_t entity, const orders::PossibleOrders& player, orders::PossibleOrderList& out) {
            if (const staticmodel::World* world = player.getWorld())
                orders::addPossibleRangedAttacks(entity, rangedAttackContext(*world), out);
        });
    // Spawning weapons and smoke rounds attack hexes.
    possibleOrderHooks.setGenerator(orders::GeneratorSlot::HexAttacks,
        [this](uint32_t entity, const orders::PossibleOrders& player, orders::PossibleOrderList& out) {
            if (const staticmodel::World* world = player.getWorld())
                orders::addPossibleAttackHexOrders(entity, entityManager, mod, *world, out, combatInfo,
                    entityInfo, positionInfo, blueprintManager);
        });
    orderDispatcher.setOrderCheck(orders::OrderType::AttackHex,
        [this](const orders::Order& order, uint32_t, const staticmodel::World& world) {
            // As with moves, an order of another class gives null here and is refused.
            const auto* attack = dynamic_cast<const orders::AttackHexOrder*>(&order);
            return attack
                && orders::checkAttackHexOrder(*attack, entityManager, mod, world, combatInfo, entityInfo,
                    positionInfo, blueprintManager);
        });
    possibleOrderHooks.setCollector(orders::CollectorSlot::RangedAttackers,
        [this](std::set<uint32_t>& out, const orders::PossibleOrders& player, bool) {
            if (const staticmodel::World* world = player.getWorld())
                orders::collectRangedAttackers(out, rangedAttackContext(*world));
        });
    possibleOrderHooks.setChecker(orders::CollectorSlot::RangedAttackers,
        [this](uint32_t entity, const orders::PossibleOrders& player, bool) {
            const staticmodel::World* world = player.getWorld();
            // The test of the pointer must come first: the context is built from the dereferenced
            // world, and && skips that when there is none.
            return world && orders::isRangedAttacker(entity, rangedAttackContext(*world));
        });
    // The close-attack family offers melees and charges; one from outside must be one of them.
    orderDispatcher.setOrderCheck(orders::OrderType::Melee,
        [this](const orders::Order& order, uint32_t, const staticmodel::World& world) {
            const auto* melee = dynamic_cast<const orders::MeleeOrder*>(&order);
            return melee && orders::checkMeleeOrder(*melee, closeAttackContext(world));
        });
    orderDispatcher.setOrderCheck(orders::OrderType::Charge,
        [this](const orders::Order& order, uint32_t, const staticmodel::World& world) {
            const auto* charge = dynamic_cast<const orders::ChargeOrder*>(&order);
            return charge && orders::checkChargeOrder(*charge, closeAttackContext(world));
        });
    // Charges and melees fill separate slots but share one context, the same that their checks
    // above use, so an offer and its check see the same inputs.
    possibleOrderHooks.setGenerator(orders::GeneratorSlot::Charges,
        [this](uint32_t entity, const orders::PossibleOrders& player, orders::PossibleOrderList& out) {
            if (const staticmodel::World* world = player.getWorld())
                orders::addPossibleCharges(entity, closeAttackContext(*world), out);
        });
    possibleOrderHooks.setGenerator(orders::GeneratorSlot::Melees,
        [this](uint32_t entity, const orders::PossibleOrders& player, orders::PossibleOrderList& out) {
            if (const staticmodel::World* world = player.getWorld())
                orders::addPossibleMelees(entity, closeAttackContext(*world), out);
        });
    // Units deploy to the hexes offered now; a deployment from outside must name one of them.
    orderDispatcher.setOrderCheck(orders::OrderType::Deployment,
        [this](const orders::Order& order, uint32_t, const staticmodel::World& world) {
            const auto* deployment = dynamic_cast<const orders::DeploymentOrder*>(&order);
            return deployment
                && orders::checkDeploymentOrder(
                    *deployment, entityManager, mod, world, positionInfo, entityInfo);
        });
    possibleOrderHooks.setGenerator(orders::GeneratorSlot::Deployments,
        [this](uint32_t entity, const orders::PossibleOrders& player, orders::PossibleOrderList& out) {
            if (const staticmodel::World* world = player.getWorld())
                orders::addPossibleDeployments(
                    entity, entityManager, mod, *world, out, positionInfo, entityInfo);
        });
    // The morph and leader families offer their orders; one from outside must be
    // among those offered to the units it names.
    auto offerMorphOrLeaderOrders = [this](orders::GeneratorSlot slot, uint32_t entity,
                                        const staticmodel::World& world, orders::PossibleOrderList& out) {
        // One function serves four slots so that the generator and the check registered below
        // cannot drift apart. Any other slot adds nothing, which in a check means that the order
        // is refused.
        switch (slot) {
        case orders::GeneratorSlot::Morphs:
            // Morphs are worked out without the world; it is a parameter only because the other
            // three families need it.
            orders::addPossibleMorphs(entity, entityManager, out, entityInfo, moveInfo, positionInfo,
                combatInfo, replaySystem, mod, blueprintManager);
            break;
        case orders::GeneratorSlot::Joins:
            orders::addPossibleJoins(entity, entityManager, mod, world, out, entityInfo, positionInfo);
            break;
        case orders::GeneratorSlot::Unjoins:
            orders::addPossibleUnjoins(entity, entityManager, mod, world, out, entityInfo, positionInfo);
            break;
        case orders::GeneratorSlot::Rallies:
            orders::addPossibleRallies(entity, entityManager, mod, world, out, positionInfo);
            break;
        default:
            break;
        }
    };
    // Each pair ties the slot that offers an order to the type that is checked. The pass for
    // Joins, for example, registers a generator for that slot and a check for orders of type Join,
    // both using the offers of addPossibleJoins.
    for (const auto& [slot, type] : { std::pair { orders::GeneratorSlot::Morphs, orders::OrderType::Morph },
             std::pair { orders::GeneratorSlot::Joins, orders::OrderType::Join },
             std::pair { orders::GeneratorSlot::Unjoins, orders::OrderType::Unjoin },
             std::pair { orders::GeneratorSlot::Rallies, orders::OrderType::Rally } }) {
        // A named copy: structured bindings cannot be captured by every compiler we build with.
        const orders::GeneratorSlot generatorSlot = slot;
        // The offering function is a local variable of the constructor, so it is captured by
        // value; a reference would dangle as soon as the constructor returned. The copy is small,
        // as it holds just the pointer to the graph.
        possibleOrderHooks.setGenerator(generatorSlot,
            [offerMorphOrLeaderOrders, generatorSlot](
                uint32_t entity, const orders::PossibleOrders& player, orders::PossibleOrderList& out) {
                if (const staticmodel::World* world = player.getWorld())
                    offerMorphOrLeaderOrders(generatorSlot, entity, *world, out);
            });
        orderDispatcher.setOrderCheck(type,
            [offerMorphOrLeaderOrders, generatorSlot](
                const orders::Order& order, uint32_t, const staticmodel::World& world) {
                // The offers are worked out afresh for each check, so the order is measured
                // against the state of the game now and not against a list that was shown earlier.
                orders::PossibleOrderList offered;
                offerMorphOrLeaderOrders(generatorSlot, order.entity(), world, offered);
                // A rally names two units, and the offer that matches it may be listed under
                // either. For an order with entity 5 and leader 9, the offers of 5 are gathered
                // first, those of 9 are added, and the order may equal one from either group.
                if (const auto* rally = dynamic_cast<const orders::RallyOrder*>(&order))
                    offerMorphOrLeaderOrders(generatorSlot, rally->leader(), world, offered);
                // Orders are compared by content through equals, not by address, since an order
                // from outside is a different object from the one offered. Entries without an
                // order are passed over, and an empty list refuses.
                for (const auto& possible : offered)
                    if (possible->order && possible->order->equals(order))
                        return true;
                return false;
            });
    }
    // Collecting morphable units needs neither the player nor a world, so both are left out here.
    // The relaxed flag is passed on, and the checker below must pass it in the same way.
    possibleOrderHooks.setCollector(orders::CollectorSlot::Morphable,
        [this](std::set<uint32_t>& out, const orders::PossibleOrders&, bool relaxed) {
            orders::collectMorphableEntities(out, entityManager, entityInfo, relaxed, mod, combatInfo);
        });
    possibleOrderHooks.setChecker(orders::CollectorSlot::Morphable,
        [this](uint32_t entity, const orders::PossibleOrders&, bool relaxed) {
            return orders::isMorphableEntity(entity, entityManager, entityInfo, relaxed, mod, combatInfo);
        });
    // Transporters set their cargo down and take it up again; one such order from
    // outside must be among those offered now (a load for the very unit it names).
    possibleOrderHooks.setGenerator(orders::GeneratorSlot::Unloads,
        [this](uint32_t entity, const orders::PossibleOrders& player, orders::PossibleOrderList& out) {
            if (const staticmodel::World* world = player.getWorld())
                orders::addPossibleUnloads(
                    entity, entityManager, *world, out, entityInfo, positionInfo, moveInfo, mod);
        });
    possibleOrderHooks.setGenerator(orders::GeneratorSlot::Loads,
        [this](uint32_t entity, const orders::PossibleOrders& player, orders::PossibleOrderList& out) {
            if (const staticmodel::World* world = player.getWorld())
                orders::addPossibleLoads(entity, entityManager, *world, out, entityInfo, positionInfo, mod);
        });
    possibleOrderHooks.setCollector(orders::CollectorSlot::Unloadable,
        [this](std::set<uint32_t>& out, const orders::PossibleOrders& player, bool relaxed) {
            // Unlike the collectors for moving and firing, this one honours the relaxed flag; the
            // checker below passes it too, so that both give the same answer for a unit.
            if (const staticmodel::World* world = player.getWorld())
                orders::collectUnloadableTransports(
                    out, entityManager, positionInfo, moveInfo, entityInfo, *world, relaxed, mod);
        });
    possibleOrderHooks.setChecker(orders::CollectorSlot::Unloadable,
        [this](uint32_t entity, const orders::PossibleOrders& player, bool relaxed) {
            const staticmodel::World* world = player.getWorld();
            return world
                && orders::isUnloadableTransport(
                    entity, entityManager, positionInfo, moveInfo, entityInfo, *world, relaxed, mod);
        });
    // Unload and Load share one check that takes the base class, so there is no cast at this
    // place. A change to the arguments has to be made in both registrations.
    orderDispatcher.setOrderCheck(orders::OrderType::Unload,
        [this](const orders::Order& order, uint32_t, const staticmodel::World& world) {
            return orders::checkTransportOrder(
                order, entityManager, world, entityInfo, positionInfo, moveInfo, mod);
        });
    orderDispatcher.setOrderCheck(orders::OrderType::Load,
        [this](const orders::Order& order, uint32_t, const staticmodel::World& world) {
            return orders::checkTransportOrder(
                order, entityManager, world, entityInfo, positionInfo, moveInfo, mod);
        });
    // The move system is constructed with the behaviour tree system, so the link in the other
    // direction is made here. The anti-aircraft system is younger still.
    behaviourTreeSystem.setMoveAndAntiAircraftSystems(moveSystem, &antiAircraftSystem);
    // The state commands are built long before the behaviour tree system, so a morph asked for by
    // a command reaches it through this callback.
    stateCommands.setMorph([this](uint32_t entity, const std::string& blueprint) {
        behaviourTreeSystem.morphEntity(entity, blueprint);
    });
    // The systems, each at its place in the update order.
    systemManager.addSystem(moveSystem, systems::SystemSlot::Move);
    // The link system is constructed with the move system, which therefore hears of it only now.
    moveSystem.setEntityLinkSystem(&entityLinkSystem);
    // The writer asks for the links, and on the next line for the speed-up state, through
    // callbacks, so each save holds the values of the moment it is written and not those from
    // start-up.
    stateWriter.setLinksState([this] { return entityLinkSystem.writeState(); });
    stateWriter.setSpeedUpState([this] { return aiAccelerator.writeState(); });
    systemManager.addSystem(entityLinkSystem, systems::SystemSlot::EntityLink);
    systemManager.addSystem(replaySystem, systems::SystemSlot::Replay);
    // This object has two roles: it is updated as a system, and it is also part of the context
    // with which ranged attacks are worked out.
    systemManager.addSystem(offMapEntities, systems::SystemSlot::OffMapEntity);
    systemManager.addSystem(behaviourTreeSystem, systems::SystemSlot::BehaviourTree);
    systemManager.addSystem(rangedWeaponSystem, systems::SystemSlot::RangedWeapon);
    systemManager.addSystem(closeWeaponSystem, systems::SystemSlot::CloseWeapon);
    systemManager.addSystem(projectileSystem, systems::SystemSlot::Projectile);
    systemManager.addSystem(fogOfWarSystem, systems::SystemSlot::FogOfWar);
    systemManager.addSystem(controlPointSystem, systems::SystemSlot::ControlPoint);
    // A command that changes a control point uses this to have its flag brought up to date by the
    // system that owns the flags, which did not exist yet when the commands were built.
    stateCommands.setFlagUpdate(
        [this](uint32_t point, const components::ControlPointComponent& controlPoint) {
            controlPointSystem.updateFlag(point, controlPoint);
        });
    stateCommands.setReserveDeployer(&deployer);
    // Every load mode other than NewScenario counts as a saved game. The mode is read when the
    // question is asked, because the same systems serve one load after another.
    moveSystem.setSavedGameQuery(
        [this] { return stateBuilder.getLoadMode() != state::StateBuilder::LoadMode::NewScenario; });
    // The same question as for the move system; the two must agree, or one would treat a load as a
    // new scenario and the other as a saved game.
    controlPointSystem.setSavedGameQuery(
        [this] { return stateBuilder.getLoadMode() != state::StateBuilder::LoadMode::NewScenario; });
    systemManager.addSystem(remnantSystem, systems::SystemSlot::Remnant);
    systemManager.addSystem(antiAircraftSystem, systems::SystemSlot::AntiAircraft);
    systemManager.addSystem(deploymentSystem, systems::SystemSlot::Deployment);
}

// The body runs while all members still exist, so this is the last point at which the parts can
// call each other. The session goes first because it owns the script and the drawn map of the
// running scenario; the world follows.
SimulationObjects::~SimulationObjects()
{
    session.unload();
    // Works as well when no world is left: the systems are then not told again, and the remaining
    // steps clear what is already empty.
    unloadWorld();
    // The callback uses the army session, which is built after the state builder and so destroyed
    // before it. Taking the callback away keeps it from being called in between.
    stateBuilder.setLoadFinished(nullptr);
    // Both combat callbacks are taken back under the key they were registered with; the one for
    // hits reads the entity manager, which is about to be destroyed.
    eventManager.unsubscribe(scripting::EventId::Hit, this);
    eventManager.unsubscribe(scripting::EventId::Miss, this);
    settings_.releaseCommandManager();
}

// Gathers what the ranged-attack rules need for one world. The values are matched to the fields by
// position, so the order here has to follow the declaration of the context. The check given to
// entityInfo in the constructor spells out the same list and must be changed along with it.
orders::RangedAttackContext SimulationObjects::rangedAttackContext(const staticmodel::World& world)
{
    return { entityManager, mod, world, combatFactory, combatInfo, entityInfo, positionInfo, replaySystem,
        offMapEntities, visionInfo };
}

// The counterpart for melees and charges. It is filled by position too, but carries moveInfo in
// place of the combat factory, the replay system, the off-map entities and the vision.
orders::CloseAttackContext SimulationObjects::closeAttackContext(const staticmodel::World& world)
{
    return { entityManager, mod, world, combatInfo, entityInfo, positionInfo, moveInfo };
}

// Shares ownership of the world and hands it to the parts that work with it. They receive plain
// references and pointers, so world_ has to keep it alive until unloadWorld has cleared them all.
// A null world just unloads the current one.
void SimulationObjects::loadWorld(std::shared_ptr<const staticmodel::World> world)
{
    // The old world is taken out completely before the new one is stored, so no part sees a
    // mixture of the two. Passing the world that is already loaded also works: the parameter holds
    // its own share, so the world survives the unloading.
    if (world_)
        unloadWorld();
    world_ = std::move(world);
    if (!world_)
        return;
    entityManager.setWorld(*world_);
    positionInfo.setWorld(*world_);
    entityFactory.setWorld(*world_);
    // The parts that get a pointer here instead of a reference borrow the world in the same way.
    // For the spawner, null is also how unloadWorld takes it back.
    spawner.setWorld(world_.get());
    stateCommands.setWorld(world_.get());
    deployer.setWorld(*world_);
    visionInfo.setWorld(*world_);
    combatInfo.setWorld(*world_);
    entityInfo.setWorld(*world_);
    moveInfo.setWorld(*world_);
    queryManager.setWorld(world_.get());
    sharedAICache.setWorld(world_.get());
    // Comes after the calls above, so that whatever the dispatcher asks of the entity, position or
    // combat information on this call already concerns the new world.
    orderDispatcher.scenarioLoaded(*world_);
    // Stays last for the same reason: it is refreshed once all the others have their world.
    limitedInformation.refresh();
}

// Takes the scenario out in stages: the systems are told, then the entities and what refers to
// them are cleared, then each part lets go of the world, and finally the world itself is released.
// A part that gets a world in loadWorld needs its matching step here, or it would keep a pointer
// to a world that may be gone.
void SimulationObjects::unloadWorld()
{
    // The systems keep the world until they hear that it goes.
    if (world_)
        systemManager.unloaded();
    orderDispatcher.unloaded();
    gameLog.clearWorld();
    stateBuilder.reset();
    // The entities go while the information classes still have their world, so anything that looks
    // up a position or a hex during the clearing still finds it. The entity manager gives up the
    // world itself in a separate step further down.
    entityManager.clear();
    spawnableManager.clear();
    playerManager.clear();
    sharedAICache.clear();
    queryManager.clearWorld();
    moveInfo.clearWorld();
    entityInfo.clearWorld();
    combatInfo.clearWorld();
    visionInfo.clearWorld();
    spawner.setWorld(nullptr);
    stateCommands.clearWorld();
    deployer.clearWorld();
    // The factory, the positions and the entity manager received the world first in loadWorld and
    // give it up last, in reverse order, after the parts built on top of them.
    entityFactory.clearWorld();
    positionInfo.clearWorld();
    entityManager.clearWorld();
    // Must stay last, since until this point others may still hold plain pointers to the world. It
    // is destroyed here if no one else shares it; otherwise it lives on with its other owners.
    world_.reset();
}

} // namespace app
