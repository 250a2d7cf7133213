// The game log's records of a loaded scenario and its map.
#include "replay/GameLog.h"

#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/PositionComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerManager.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/PlayerList.h"
#include "replay/GameLogHelpers.h"
#include "replay/GameLogOutput.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/World.h"

#include <rapidjson/prettywriter.h>

namespace replay
{

using namespace gamelogparts;

namespace
{

// Names of a fixed enumeration: "COUNT" at the count, the bracketed fallback beyond.
template <size_t N>
const char* gameLogEnumName(const std::array<const char*, N>& names, int64_t value, const char* fallback)
{
    // With three names, 0 to 2 give a name, 3 gives "COUNT", and 4 or -1 gives the fallback.
    // Testing for a negative value first keeps the cast to size_t from wrapping.
    if (value >= 0 && static_cast<size_t>(value) < N)
        return names[static_cast<size_t>(value)];
    return value == static_cast<int64_t>(N) ? "COUNT" : fallback;
}

} // namespace

// Resets what the log remembers of the last game even when no file is open; only the two records
// at the end need the output. The world is kept by pointer, so it must outlive its use by the log.
void GameLog::logScenarioLoaded(const staticmodel::World& world, const std::string& scenarioPath)
{
    scenarioName_ = scenarioPath;
    finished_ = false;
    randomValues_.clear();
    attackersThisTurn_.clear();
    // Entity ids start again with each scenario.
    spawnHeights_.clear();
    // Set before any record is written, because writeHexPositionGroup writes nothing while this is
    // null.
    world_ = &world;
    if (const components::TurnCounterComponent* counter = gameLogTurnCounter(c_.entities)) {
        stage_ = components::turnCounterStageName(counter->stage);
        // Current and previous start out equal, so the loaded turn and side do not look like a
        // change from an earlier one.
        currentTurn_ = previousTurn_ = counter->gameTurn;
        currentPhasingSide_ = previousPhasingSide_ = static_cast<int32_t>(counter->phasingSide);
        previousStage_ = static_cast<uint32_t>(counter->stage);
    }
    if (!output_)
        return;
    writeMapLoaded(world, scenarioPath);
    writeScenarioLoaded(scenarioPath);
}

// Writes one record holding the terrain of each hex and the deployment areas. The writer streams
// as it goes, so each Start call must meet its End call before endRecord, also when a loop finds
// nothing.
void GameLog::writeMapLoaded(const staticmodel::World& world, const std::string& scenarioPath)
{
    auto& w = output_->writer;
    beginRecord("MapLoaded");
    // Drops the five characters of "data/", then joins the scenario's folder to the world's file
    // name. "data/maps/a/one.scn" with the world file "field.map" gives "maps/a/field.map"; a path
    // without a slash gives the file name alone.
    std::string path = scenarioPath.starts_with("data/") ? scenarioPath.substr(5) : scenarioPath;
    const size_t slash = path.rfind('/');
    const std::string identifier
        = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + world.getFileName();
    w.Key("mapIdentifier");
    w.String(identifier.c_str());
    w.Key("hexes");
    w.StartArray();
    for (int32_t index = 0; index < world.getHexCount(); ++index) {
        const staticmodel::Hex* hex = world.getHex(index);
        if (!hex)
            continue;
        w.StartObject();
        w.Key("col");
        w.Int(hex->getColumn());
        w.Key("row");
        w.Int(hex->getRow());
        w.Key("baseTerrain");
        w.String(gameLogEnumName(staticmodel::kHexTerrainTypeNames,
            static_cast<int64_t>(hex->getTerrain().getIndex()), "[Unknown HexTerrainType]"));
        w.Key("secondaryTerrain");
        // Written as an array although it holds exactly one name.
        w.StartArray();
        w.String(gameLogEnumName(staticmodel::kSecondaryHexTerrainTypeNames,
            static_cast<int64_t>(hex->getSecondaryTerrainType()), "[Unknown SecondaryHexTerrainType]"));
        w.EndArray();
        w.Key("sides");
        w.StartArray();
        // Each of the six sides gets its own array, empty or not, so the position in the outer
        // array is the side's number.
        for (int side = 0; side < 6; ++side) {
            w.StartArray();
            // A side can carry several terrain types at once. The names are indexed without a
            // range check, so the table needs an entry for every type below SIDE_TERRAIN_TYPES.
            for (int type = 0; type < staticmodel::Hex::SIDE_TERRAIN_TYPES; ++type)
                if (hex->hasSideTerrain(side, type))
                    w.String(staticmodel::kHexSideTerrainTypeNames[static_cast<size_t>(type)]);
            w.EndArray();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    // The deployment areas in the order the world file gave them.
    std::vector<const staticmodel::Area*> areas;
    world.findAreasByPrefix("deploy", areas);
    // Orders the areas by their number; the stable sort leaves areas with equal numbers in the
    // order the search returned them.
    std::stable_sort(areas.begin(), areas.end(),
        [](const staticmodel::Area* a, const staticmodel::Area* b) { return a->number < b->number; });
    w.Key("deploymentAreas");
    w.StartObject();
    for (const staticmodel::Area* area : areas) {
        writeKey(area->name);
        w.StartArray();
        for (int32_t index : area->hexIndexes)
            w.Int(index);
        w.EndArray();
    }
    w.EndObject();
    endRecord();
}

// Writes the starting position as one record: turn, players, objectives, units and what each side
// sees. It reads the live components, so it describes the entities as they are at the moment of
// the call.
void GameLog::writeScenarioLoaded(const std::string& scenarioPath)
{
    auto& w = output_->writer;
    beginRecord("ScenarioLoaded");
    w.Key("scenarioIdentifier");
    w.String((scenarioPath.starts_with("data/") ? scenarioPath.substr(5) : scenarioPath).c_str());
    // A game without a current challenge has no "challengeID" key.
    if (const std::shared_ptr<net::Challenge>& challenge = c_.client.getCurrentChallenge()) {
        w.Key("challengeID");
        w.String(challenge->id().c_str());
    }
    if (const components::TurnCounterComponent* counter = gameLogTurnCounter(c_.entities)) {
        w.Key("gameStage");
        w.String(components::turnCounterStageName(counter->stage).c_str());
        w.Key("gameTurnNumber");
        w.Int(counter->gameTurn);
        w.Key("phasingSide");
        w.Uint(counter->phasingSide);
    }
    // Used for both the players and the fog of war below, so the two lists name the same sides in
    // the same order.
    const auto& sides = c_.entities.getComponents(components::ComponentType::Side);
    if (playerManager_) {
        w.Key("players");
        w.StartArray();
        for (const auto& [id, component] : sides) {
            const auto& side = static_cast<const components::SideComponent&>(*component);
            w.StartObject();
            w.Key("sideID");
            w.Uint(id);
            std::string user;
            // In a network game the name comes from the player manager for each side. In a local
            // game the side says whether the computer plays it, and each side it does not play
            // gets this client's user name.
            if (playerManager_->isNetworkGame()) {
                user = playerManager_->getPlayerUserName(id);
            } else {
                const bool computer = playerManager_->isAIPlayer(id);
                w.Key("controlledByAI");
                w.Bool(computer);
                if (!computer)
                    user = c_.client.getUserName();
            }
            // A network side has its name keys even when the name is empty; a local computer side
            // has an empty name and so gets neither key.
            if (playerManager_->isNetworkGame() || !user.empty()) {
                w.Key("username");
                w.String(user.c_str());
                w.Key("displayname");
                w.String(c_.players.getDisplayName(user).c_str());
            }
            if (side.sideSpec) {
                w.Key("sideCode");
                w.String(side.sideSpec->getCode().c_str());
                w.Key("sideName");
                w.String(side.sideSpec->getDisplayName().c_str());
            }
            w.Key("alliance");
            w.String(side.alliance.c_str());
            w.EndObject();
        }
        w.EndArray();
    }
    w.Key("objectives");
    w.StartArray();
    for (const auto& [id, component] : c_.entities.getComponents(components::ComponentType::Objective)) {
        const auto& objective = static_cast<const components::ObjectiveComponent&>(*component);
        w.StartObject();
        // An objective without an allegiance is still listed, only without a "side" key.
        if (const auto* allegiance = c_.entities.peek<components::AllegianceComponent>(id)) {
            w.Key("side");
            w.Uint(allegiance->side);
        }
        w.Key("text");
        w.String(objective.text.c_str());
        w.Key("state");
        w.String(components::objectiveStateName(objective.state).c_str());
        w.EndObject();
    }
    w.EndArray();
    w.Key("units");
    w.StartArray();
    for (const auto& [id, component] : c_.entities.getComponents(components::ComponentType::Selectable)) {
        const auto* allegiance = c_.entities.peek<components::AllegianceComponent>(id);
        const auto* hitPoints = c_.entities.peek<components::HitPointsComponent>(id);
        // A selectable entity counts as a unit only if it also has an allegiance, hit points and a
        // position. The check comes before StartObject, so a skipped entity leaves no empty object
        // behind.
        if (!allegiance || !hitPoints || !c_.entities.peek<components::PositionComponent>(id))
            continue;
        w.StartObject();
        writeEntitySummary("entityID", id);
        writeEntityBlueprint(id);
        w.Key("allegiance");
        w.Uint(allegiance->side);
        w.Key("hitPoints");
        w.Int(hitPoints->current);
        w.Key("name");
        // The cast relies on the list having been asked for by the Selectable type.
        w.String(static_cast<const components::SelectableComponent&>(*component).name.c_str());
        // Comes last and writes a varying set of keys, from the blueprint's texts to the ids of
        // what the unit holds.
        writeBlueprintDetails(id);
        w.EndObject();
    }
    w.EndArray();
    w.Key("fogOfWar");
    w.StartArray();
    // Written even without a player manager, unlike the players. Each entry pairs a side's id with
    // its packed flags, or with null when the encoding failed.
    for (const auto& [id, component] : sides) {
        w.StartObject();
        w.Key("side");
        w.Uint(id);
        writeVisibility(id);
        w.EndObject();
    }
    w.EndArray();
    endRecord();
}

} // namespace replay
