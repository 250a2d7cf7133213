/*
 * Builds the simulation graph over a mod folder and moves state documents in and out of it. The
 * constructor loads the mod; if that fails there is no graph, and loading, writing and hashing
 * answer false, an empty string or 0. A load first unloads what was there, parses into the state
 * builder, then takes the script, the file names and the world out of it before the players are
 * set. The script is owned here and not by the event manager.
 */
#include "app/HeadlessSimulation.h"

#include "scripting/Script.h"
#include "state/SavedGameContainer.h"
#include "state/StateHash.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/NestedJsonReader.h"
#include "t2d/utils/logger.h"

namespace app
{

HeadlessSimulation::HeadlessSimulation(const std::string& root, const std::string& artFolder)
    : files_(root)
    , searchPaths_(files_, artFolder)
{
    // The mod's files must not lead out of its folder, wherever the mod lies.
    t2d::utils::addDataRoot(root + "data/");
    SimulationContext context { files_, textures_, spriteFrames_, settings_, httpClient_ };
    context.launchOptions = &options_;
    if (std::unique_ptr<ModObjects> mod = SimulationObjects::loadMod(context))
        objects_ = std::make_unique<SimulationObjects>(std::move(mod), context);
}

HeadlessSimulation::~HeadlessSimulation()
{
    unload();
}

void HeadlessSimulation::unload()
{
    if (!objects_)
        return;
    // Detached before the script is destroyed, so no event can reach a deleted handler.
    objects_->eventManager.setScriptHandler(nullptr);
    script_.reset();
    objects_->unloadWorld();
}

bool HeadlessSimulation::loadText(const std::string& text, const std::string& sourceName,
    const std::string& originalState, const std::string& folder, bool newScenario)
{
    if (!objects_)
        return false;
    unload();
    SimulationObjects& o = *objects_;
    using Mode = state::StateBuilder::LoadMode;
    o.stateBuilder.setLoadMode(newScenario ? Mode::NewScenario : Mode::SavedGame, nullptr, "");
    o.stateBuilder.setOriginalState(originalState);
    o.stateBuilder.setStateDirectory(folder);
    t2d::utils::NestedJsonReader reader;
    const bool parsed = reader.read(t2d::utils::DataSource(text.c_str(), sourceName), &o.stateBuilder);
    // A document can parse and still fail in the builder or bring no world; each of these is a
    // failed load. The earlier state went before the parse and does not come back.
    if (!parsed || !o.stateBuilder.getSuccess() || !o.stateBuilder.getWorld()) {
        logger_log(3, "HeadlessSimulation: Could not load %s", sourceName.c_str());
        unload();
        return false;
    }
    script_ = o.stateBuilder.takeScript();
    originalState_ = o.stateBuilder.getOriginalState();
    worldFile_ = o.stateBuilder.getWorldFile();
    scriptFile_ = o.stateBuilder.getScriptFile();
    o.loadWorld(o.stateBuilder.takeWorld());
    o.playerManager.setSavedAIStates(o.stateBuilder.getAIStates());
    o.playerManager.setPlayers(
        o.stateBuilder.getAISides(), o.stateBuilder.getNetSides(), o.stateBuilder.getNetInstanceID());
    return true;
}

bool HeadlessSimulation::loadFile(const std::string& path, const std::string& originalState, bool newScenario)
{
    std::string text;
    // The size check keeps the offset from wrapping: "a.bin" has 5 characters and is compared from
    // position 1, while a bare ".bin" is read as plain text.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".bin") == 0) {
        if (!state::readSavedGame(path, text))
            return false;
    } else {
        text = t2d::utils::readTextFile(path);
        // An empty text is a failure, whether the file was empty or could not be read.
        if (text.empty()) {
            logger_log(3, "HeadlessSimulation: Can't read %s", path.c_str());
            return false;
        }
    }
    return loadText(text, path, originalState, t2d::utils::getDirectory(path), newScenario);
}

std::string HeadlessSimulation::writeText() const
{
    if (!objects_)
        return {};
    return objects_->stateWriter.writeText(originalState_, worldFile_, scriptFile_);
}

uint64_t HeadlessSimulation::stateHash() const
{
    // The 0 marks a missing world and is not a computed hash.
    if (!objects_ || !objects_->getWorld())
        return 0;
    return state::computeStateHash(objects_->entityManager, objects_->getWorld()->getGrid(), objects_->die);
}

} // namespace app
