/*
 * Turns the JSON events of a scenario or a saved game into live state. Top-level keys choose a
 * state; object and array events then fill the side maps or push a child handler, and
 * childFinished picks up the draft that the entity factory has filled. Order in the document
 * matters: the original state path gives the folder of the world and the script, and entities need
 * the world. Hard faults stop the reading through fail(), softer ones only clear success_, and
 * finishDocument runs for a document with neither.
 */
#include "scripting/StateBuilder.h"

#include "components/Blueprint.h"
#include "components/ChallengeStatus.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/FileUtils.h"
#include "events/EventManager.h"
#include "scripting/Script.h"
#include "state/BlueprintManager.h"
#include "state/EntityFactory.h"
#include "state/EntityManager.h"
#include "state/ReplayBuilder.h"
#include "state/SpawnableManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/WholeFile.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>
#include <sys/stat.h>

namespace state
{

namespace
{

// Given to the sides of a plain "aiSides" list, which carries no difficulty of its own.
constexpr uint32_t kStandardDifficulty = 1;

} // namespace

StateBuilder::StateBuilder(
    EntityFactory& entityFactory, EntityManager& entities, const StateBuilderCollaborators& with)
    : entityFactory_(entityFactory)
    , entities_(entities)
    , with_(with)
{
}

StateBuilder::~StateBuilder()
{
    // The current component pool may still be the one of entities_, if reading stopped inside the
    // entity array.
    leaveEntities();
    if (script_ && with_.events.getScriptHandler() == script_.get())
        with_.events.setScriptHandler(nullptr);
}

void StateBuilder::setLoadMode(LoadMode mode, const staticmodel::World* worldAlreadyLoaded,
    const std::string& stateFilePathRelativeAlreadyLoaded)
{
    // StateOnly needs both a loaded world and the path of its state; the other modes need neither.
    // A mismatch is logged and the values are stored all the same. StateOnly without a world then
    // fails in finishDocument.
    const bool stateOnly = mode == LoadMode::StateOnly;
    if (stateOnly != (worldAlreadyLoaded != nullptr))
        logger_log(3, "StateBuilder: Incompatible newMode and newWorldAlreadyLoaded parameters.");
    else if (stateOnly == stateFilePathRelativeAlreadyLoaded.empty())
        logger_log(
            3, "StateBuilder: Incompatible newMode and newStateFilePathRelativeAlreadyLoaded parameters.");
    mode_ = mode;
    worldAlreadyLoaded_ = worldAlreadyLoaded;
    stateAlreadyLoaded_ = stateFilePathRelativeAlreadyLoaded;
    with_.replayBuilder.beginLoad();
}

void StateBuilder::setNewGameSetup(const NewGameSetup& setup)
{
    setup_ = setup;
}

// Clears what the document filled in. The mode, the new game setup, the world and the script stay,
// so takeWorld() and takeScript() still work afterwards.
void StateBuilder::reset()
{
    leaveEntities();
    state_ = Before;
    key_ = Key::None;
    aiSides_.clear();
    netSides_.clear();
    aiStates_.clear();
    netSideKeyPending_ = false;
    netInstanceID_.clear();
    linkState_.clear();
    speedUpState_.clear();
    // The summary's counts outlive the reset at a load's end, for a reader that looks after
    // it; the next document starts them afresh.
    idCounters_.clear();
    with_.replayBuilder.reset();
}

std::shared_ptr<const staticmodel::World> StateBuilder::takeWorld()
{
    // keptWorld_ still shares the world, so a later document with the same world name and text can
    // use it again without a build.
    return std::move(world_);
}

std::unique_ptr<scripting::Script> StateBuilder::takeScript()
{
    // The event manager goes on pointing at the script. With script_ null, neither the destructor
    // nor the next readScript will unregister it: that passes to the caller.
    return std::move(script_);
}

bool StateBuilder::isOriginalStatePath(const std::string& path)
{
    // A search from position 0 can match only at the very start, so "old/data/a" is refused.
    return path.rfind("data/", 0) == 0 && engine::FileUtils::isPlainRelativePath(path);
}

const staticmodel::World* StateBuilder::currentWorld() const
{
    // Outside StateOnly this is null until readWorld has succeeded for the current document.
    return mode_ == LoadMode::StateOnly ? worldAlreadyLoaded_ : world_.get();
}

// Returns false so that a handler can end with "return fail(...)". Faults that should not end the
// reading set success_ themselves and return true.
bool StateBuilder::fail(const std::string& message)
{
    success_ = false;
    (*reportError)(message);
    return false;
}

bool StateBuilder::StartObject()
{
    switch (state_) {
    case Before:
        state_ = Top;
        key_ = Key::None;
        success_ = true;
        summaryState_.clear();
        knownBlueprints_.clear();
        // The remembered blueprints are plain pointers into the blueprint manager, so they serve
        // one document and are looked up anew for the next.
        lastKnown_ = 0;
        nextReplaced_ = 0;
        if (mode_ != LoadMode::StateOnly) {
            // A world left from a failed load must not stand in for a document that names none.
            if (world_) {
                // The factory lets go of the world before the last reference held here may destroy
                // it.
                entityFactory_.clearWorld();
                world_.reset();
            }
            worldFile_.clear();
            scriptFile_.clear();
        }
        return true;
    case Top:
        if (key_ == Key::NetSides) {
            netSides_.clear();
            // Both side maps use this one flag and netSideKey_; they can, because the two objects
            // are never open at once.
            netSideKeyPending_ = false;
            state_ = InNetSides;
        } else if (key_ == Key::AIPlayers) {
            aiStates_.clear();
            netSideKeyPending_ = false;
            state_ = InAIPlayers;
        } else if (key_ == Key::Replay) {
            (*pushHandler)(&with_.replayBuilder);
        } else if (key_ == Key::Spawnable) {
            spawnableName_.clear();
            state_ = InSpawnable;
        } else
            return unexpected("StartObject");
        // The key is used up. Left set, it would make the next string look like its value.
        key_ = Key::None;
        return true;
    case InEntities:
        // An object reached here had no number before it, so finishEntity has to allocate an id.
        automaticId_ = true;
        entityFactory_.setDraftEntity(&draft_);
        (*pushHandler)(&entityFactory_);
        // This handler has already received the opening brace, so it is passed on by hand. After
        // Uint() the factory gets the brace from the reader itself.
        return entityFactory_.StartObject();
    case InSpawnable:
        // finishSpawnable clears the name, so each template object needs a key of its own before
        // it.
        if (spawnableName_.empty()) {
            // Its members would be taken for template names: refuse the object.
            logger_log(3, "StateBuilder: No key for spawnable.");
            return fail("No key for spawnable.");
        }
        entityFactory_.setDraftEntity(&draft_);
        (*pushHandler)(&entityFactory_);
        return entityFactory_.StartObject();
    case InDesc:
        // The scenario windows read richer descriptions ({"for": side, "text": ...}); the load passes over
        // them.
        skipper_.skipNextValue(*this);
        return skipper_.StartObject();
    default:
        return unexpected("StartObject");
    }
}

bool StateBuilder::EndObject(size_t)
{
    switch (state_) {
    case Top:
        // A document with a softer fault is read to its end but gets none of the closing steps: no
        // validation, no id counters, no loadFinished_ call.
        if (success_)
            finishDocument();
        state_ = Before;
        (*popHandler)();
        return true;
    case InNetSides:
    case InAIPlayers:
    case InSpawnable:
        state_ = Top;
        return true;
    default:
        return unexpected("EndObject");
    }
}

bool StateBuilder::StartArray()
{
    // These three keys alone may hold an array. An array under an unknown key is an error, since
    // key_ is then None.
    if (state_ == Top && (key_ == Key::AISides || key_ == Key::Desc || key_ == Key::Entities)) {
        state_ = key_ == Key::AISides ? InAISides : key_ == Key::Desc ? InDesc : InEntities;
        key_ = Key::None;
        if (state_ == InEntities)
            enterEntities();
        return true;
    }
    logger_log(3, "StateBuilder: Did not expect an array while in state %d.", state_);
    return unexpected("StartArray");
}

bool StateBuilder::EndArray(size_t)
{
    if (state_ == InAISides || state_ == InEntities || state_ == InDesc) {
        if (state_ == InEntities)
            leaveEntities();
        state_ = Top;
        return true;
    }
    logger_log(3, "StateBuilder: Did not expect an array ending while in state %d.", state_);
    return unexpected("EndArray");
}

bool StateBuilder::Uint(unsigned value)
{
    switch (state_) {
    case InAISides:
        // The first mention of a side counts: emplace leaves an existing entry alone, so [2, 2]
        // gives one entry.
        aiSides_.emplace(value, kStandardDifficulty);
        return true;
    case InDesc:
        return true;
    case InEntities:
        // In the entity array a number stands before its object: 7, {...} creates entity 7. The
        // factory is pushed now and receives the object that follows.
        entityId_ = value;
        automaticId_ = false;
        entityFactory_.setDraftEntity(&draft_);
        (*pushHandler)(&entityFactory_);
        return true;
    default:
        logger_log(3, "StateBuilder: Did not expect UInt while in state %d.", state_);
        return unexpected("Uint");
    }
}

// Receives keys and string values alike; state_, key_ and netSideKeyPending_ tell which of the two
// a text is.
bool StateBuilder::String(const char* text, size_t length, bool)
{
    const std::string value(text, length);
    switch (state_) {
    case Top: {
        // These five values are free text and are taken before the table of names is searched.
        // Otherwise a summary that reads "world" would be mistaken for the key.
        if (key_ == Key::NetInstanceID) {
            netInstanceID_ = value;
            key_ = Key::None;
            return true;
        }
        if (key_ == Key::Links) {
            linkState_ = value;
            key_ = Key::None;
            return true;
        }
        if (key_ == Key::SpeedUp) {
            speedUpState_ = value;
            key_ = Key::None;
            return true;
        }
        if (key_ == Key::Summary) {
            summaryState_ = value;
            key_ = Key::None;
            return true;
        }
        if (key_ == Key::Ids) {
            idCounters_ = value;
            key_ = Key::None;
            return true;
        }
        struct Name {
            const char* text;
            Key key;
        };
        static constexpr Name kKeys[] = { { "world", Key::World }, { "script", Key::Script },
            { "aiSides", Key::AISides }, { "netSides", Key::NetSides }, { "aiPlayers", Key::AIPlayers },
            { "netInstanceID", Key::NetInstanceID }, { "links", Key::Links }, { "speedup", Key::SpeedUp },
            { "summary", Key::Summary }, { "ids", Key::Ids }, { "originalstate", Key::OriginalState },
            { "entities", Key::Entities }, { "spawnable", Key::Spawnable }, { "replay", Key::Replay },
            { "desc", Key::Desc } };
        for (const Name& name : kKeys)
            if (value == name.text) {
                key_ = name.key;
                return true;
            }
        // Not a known name, so the text is the value of the pending key. With no key pending it is
        // passed over: an unknown key with a string value does no harm to the load.
        const Key key = key_;
        key_ = Key::None;
        if (key == Key::OriginalState)
            return readOriginalState(value);
        if (key == Key::World)
            return readWorld(value);
        if (key == Key::Script)
            readScript(value);
        return true;
    }
    case InNetSides:
    case InAIPlayers:
        // Strings alternate between side and value here: "2" sets the pending side, and the next
        // string is stored under 2.
        if (netSideKeyPending_) {
            (state_ == InNetSides ? netSides_ : aiStates_)[netSideKey_] = value;
            netSideKeyPending_ = false;
            return true;
        }
        return readNetSideKey(value);
    case InSpawnable:
        spawnableName_ = value;
        return true;
    case InDesc:
        return true;
    default:
        logger_log(3, "StateBuilder: Did not expect a string while in state %d. String: '%s'", state_,
            value.c_str());
        return unexpected("String");
    }
}

// Reads the leading digits of the key as the side and remembers it for the value that follows.
// Characters after the digits are ignored, so "12b" gives side 12; a key that starts with no digit
// ends the load.
bool StateBuilder::readNetSideKey(const std::string& key)
{
    if (key.empty()) {
        logger_log(3, "Encountered 0 length net side key");
        return fail("Encountered 0 length net side key");
    }
    uint64_t side = 0;
    size_t digits = 0;
    // The limit is tested before each digit, so the 64-bit sum cannot overflow. "4294967295"
    // passes as the largest side; "4294967296" ends one above the limit and is refused below.
    while (digits < key.size() && key[digits] >= '0' && key[digits] <= '9' && side <= 0xFFFFFFFFu) {
        side = side * 10 + static_cast<uint64_t>(key[digits] - '0');
        ++digits;
    }
    if (digits == 0 || side > 0xFFFFFFFFu)
        return fail(fmt::format("Net side key '{}' is not a side number", key));
    netSideKey_ = static_cast<uint32_t>(side);
    netSideKeyPending_ = true;
    return true;
}

// Sets stateDirectory_, against which the world and script names are resolved, so this entry has
// to precede theirs in the document.
bool StateBuilder::readOriginalState(const std::string& value)
{
    // Saved games come from the network too: the path must stay inside the data folder.
    if (!isOriginalStatePath(value)) {
        logger_log(3, "StateBuilder: Refused original state path '%s'", value.c_str());
        return fail(fmt::format("Refused original state path '{}'", value));
    }
    // The caller's world belongs to the scenario already loaded. A state of another scenario would
    // place its entities on the wrong map.
    if (mode_ == LoadMode::StateOnly && value != stateAlreadyLoaded_)
        return fail(
            fmt::format("During state-only load, existing scenario was {}, but loaded scenario for {}",
                stateAlreadyLoaded_, value));
    originalState_ = value;
    const std::string fullPath = with_.files.fullPathForFilename(value);
    if (fullPath.empty() || !with_.files.isFileExist(fullPath)) {
        logger_log(3, "Missing original state file '%s'", value.c_str());
        // The state file itself is not needed here, only its folder, so a missing one does not end
        // the load: the folder is worked out from the executable's place instead.
        stateDirectory_ = t2d::utils::getExecutableDirectory() + t2d::utils::getDirectory(value);
    } else
        stateDirectory_ = t2d::utils::getDirectory(fullPath);
    return true;
}

bool StateBuilder::readWorld(const std::string& value)
{
    // The caller supplied the world, so the name in the document is passed over.
    if (mode_ == LoadMode::StateOnly)
        return true;
    // Only a file beside the state: a downloaded turn must not reach other files.
    if (!t2d::utils::isPlainFileName(value)) {
        logger_log(3, "StateBuilder: Refused world file name '%s'", value.c_str());
        return fail(fmt::format("Refused world file name '{}'", value));
    }
    worldFile_ = value;
    const std::string path = stateDirectory_ + value;
    std::string text;
    // A path of our own (the state's folder is absolute) is read at once; a
    // missing or special file then reads as it did through the checks below.
    const t2d::utils::FileRead read = engine::FileUtils::isAbsolutePath(path)
        ? t2d::utils::readWholeFile(path, t2d::utils::kMaxDataFileSize, text)
        : t2d::utils::FileRead::Unopened;
    // Reached for a relative path and for a failed direct read; both go through the file helper,
    // which decides whether the file is there at all.
    if (read != t2d::utils::FileRead::Read) {
        if (!with_.files.isFileExist(path)) {
            logger_log(3, "World file does not exist: %s", path.c_str());
            return fail("Missing world file");
        }
        text = with_.files.getStringFromFile(path);
    }
    // The build reads nothing but the text, its name and the mod, which stays.
    if (keptWorld_ && keptWorldName_ == value && keptWorldText_ == text)
        world_ = keptWorld_;
    else {
        // Dropped before the build, so that a failed one leaves nothing for a later document to
        // match.
        keptWorld_.reset();
        keptWorldText_.clear();
        world_ = with_.worldBuilder.build(text.c_str(), value);
        if (world_) {
            keptWorld_ = world_;
            keptWorldName_ = value;
            keptWorldText_ = std::move(text);
        }
    }
    // The factory is told of either outcome before the failure is returned, so it never keeps a
    // world that this builder has given up.
    if (world_)
        entityFactory_.setWorld(*world_);
    else
        entityFactory_.clearWorld();
    if (!world_)
        return fail("Could not load world");
    return true;
}

// Returns nothing because its faults do not stop the reading: they clear success_, and the rest of
// the document is still read so that its own faults reach the log.
void StateBuilder::readScript(const std::string& value)
{
    // A state without a script is saved with an empty name, which reads back as none.
    if (mode_ == LoadMode::StateOnly || value.empty())
        return;
    if (!t2d::utils::isPlainFileName(value)) {
        logger_log(3, "StateBuilder: Refused script file name '%s'", value.c_str());
        success_ = false;
        return;
    }
    scriptFile_ = value;
    const std::string path = stateDirectory_ + value;
    // A FIFO or a device in its place would hang the reader at every start.
    struct stat status;
    // A path that cannot be examined passes this test and is left to Script to deal with.
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        logger_log(3, "StateBuilder: Refused script '%s': not a regular file", path.c_str());
        success_ = false;
        return;
    }
    // The parse result of the script before is handed to the new one, and whatever result that one
    // holds is kept for the next load.
    auto script = std::make_unique<scripting::Script>(
        path, with_.commands, with_.queries, entities_, value, with_.gameLog, keptScript_);
    keptScript_ = script->getParsed();
    // The event manager must never point at a script that is gone.
    if (script_ && with_.events.getScriptHandler() == script_.get())
        with_.events.setScriptHandler(nullptr);
    script_ = std::move(script);
    // A script with a parse error stays in script_ but is not made the event handler, so no event
    // reaches it from here.
    if (const std::string* error = script_->getParseError()) {
        // The file and the place of the fault on one line: the first line of the log names them.
        logger_log(3, "Can't parse script '%s': %s", t2d::utils::stripLibraryDirectory(path).c_str(),
            error->c_str());
        success_ = false;
    } else
        with_.events.setScriptHandler(script_.get());
}

// Both entities and templates come from the same factory, so state_ decides which kind the draft
// is. The replay builder and the skipper leave nothing to finish.
bool StateBuilder::childFinished(t2d::utils::JsonHandler* child)
{
    if (child == &with_.replayBuilder || child == &skipper_)
        return true;
    if (state_ == InEntities)
        finishEntity();
    else if (state_ == InSpawnable)
        finishSpawnable();
    return true;
}

// Makes the store's own pool the current one while the entity array is read. The guard matters: a
// second entry would overwrite poolBefore_ with that same pool, and the earlier one could not be
// restored.
void StateBuilder::enterEntities()
{
    if (inPool_)
        return;
    poolBefore_ = components::ComponentPool::makeCurrent(&entities_.componentPool());
    inPool_ = true;
}

// Does nothing outside the pool, so reset(), abandon() and the destructor may call it at any
// point.
void StateBuilder::leaveEntities()
{
    if (!inPool_)
        return;
    components::ComponentPool::makeCurrent(poolBefore_);
    poolBefore_ = nullptr;
    inPool_ = false;
}

// Gives up a document midway. The factory loses its pointer to the draft, half-read components are
// dropped, and state_ returns to Before so that the next document can begin.
void StateBuilder::abandon()
{
    entityFactory_.setDraftEntity(nullptr);
    draft_.clear();
    leaveEntities();
    state_ = Before;
    key_ = Key::None;
    success_ = false;
}

// Creates the entity and moves the draft into it. Each early return clears the draft, since
// leftover components would otherwise end up in the next entity.
void StateBuilder::finishEntity()
{
    uint32_t id = entityId_;
    bool created = false;
    if (automaticId_) {
        // Allocation reports failure through kNoEntity, whereas createEntity takes the id from the
        // document and returns whether it succeeded.
        id = entities_.allocateEntityId(false);
        created = id != kNoEntity;
    } else
        created = entities_.createEntity(
            id, mode_ == LoadMode::NewScenario ? SpawnType::ScenarioStart : SpawnType::GameLoad);
    // Must come before the blueprint lookup, which may use the same factory to read files and
    // would otherwise find it still tied to this draft.
    entityFactory_.setDraftEntity(nullptr);
    if (!created) {
        logger_log(3, "Could not create entity %u", id);
        success_ = false;
        draft_.clear();
        return;
    }
    const staticmodel::World* world = currentWorld();
    // The entity exists by now but stays without components. finishDocument finds no world either
    // and fails the load.
    if (!world) {
        logger_log(3, "No World after parsing entity for live state.");
        draft_.clear();
        return;
    }
    const std::string& named = entityFactory_.blueprintName();
    const components::Blueprint* blueprint = named.empty() ? nullptr : knownBlueprint(named);
    if (!blueprint && !named.empty()) {
        // A copy: loading the blueprint reads its files through the same entity factory.
        const std::string blueprintName = named;
        // Blueprints outlive the state: theirs come from the heap.
        components::ComponentPool* pool = components::ComponentPool::makeCurrent(nullptr);
        blueprint = with_.blueprints.get(blueprintName, true);
        components::ComponentPool::makeCurrent(pool);
        if (blueprint)
            rememberBlueprint(blueprintName, blueprint);
        else
            logger_log(3, "StateBuilder: Needed a blueprint called '%s'", blueprintName.c_str());
    }
    if (blueprint)
        entities_.setBlueprint(id, blueprint);
    // Empties every slot of the draft.
    entities_.addComponents(draft_, id);
    // What the entity object leaves out is the blueprint's, shared with it
    // until the store hands the entity a copy to change.
    if (blueprint)
        entities_.inheritComponents(id, *blueprint);
    if (auto* side = entities_.get<components::SideComponent>(id)) {
        const size_t hexes = static_cast<size_t>(world->getHexCount());
        // The flags go by hex, so a list of another length fits another map. It is replaced, not
        // stretched: 100 flags on a map of 120 hexes become 120 unset ones.
        if (side->visibility.size() != hexes)
            side->visibility.assign(hexes, false);
    }
}

// Tries the latest hit first, which pays when neighbouring entities share a blueprint, then
// searches the short list. The size test covers the empty list. Null means "not remembered", not
// that the blueprint is missing.
const components::Blueprint* StateBuilder::knownBlueprint(const std::string& name)
{
    if (lastKnown_ < knownBlueprints_.size() && sameShortText(knownBlueprints_[lastKnown_].name, name))
        return knownBlueprints_[lastKnown_].blueprint;
    for (size_t i = 0; i < knownBlueprints_.size(); ++i)
        if (sameShortText(knownBlueprints_[i].name, name)) {
            lastKnown_ = i;
            return knownBlueprints_[i].blueprint;
        }
    return nullptr;
}

void StateBuilder::rememberBlueprint(const std::string& name, const components::Blueprint* blueprint)
{
    if (knownBlueprints_.size() < kKnownBlueprints) {
        lastKnown_ = knownBlueprints_.size();
        knownBlueprints_.push_back({ name, blueprint });
        return;
    }
    // Full: the oldest entry gives way.
    lastKnown_ = nextReplaced_;
    knownBlueprints_[nextReplaced_] = { name, blueprint };
    // Slots are reused in the order they were filled: the first replacement takes slot 0, the next
    // slot 1, and after the last slot it starts again at 0.
    nextReplaced_ = (nextReplaced_ + 1) % kKnownBlueprints;
}

// Registers the draft as a named template. Unlike finishEntity, it clones the components of its
// base instead of sharing them. A base that is not found is logged, and the template is made from
// the draft alone.
void StateBuilder::finishSpawnable()
{
    entityFactory_.setDraftEntity(nullptr);
    // A copy: loading the blueprint reads its files through the same entity factory.
    const std::string blueprintName = entityFactory_.blueprintName();
    const components::Blueprint* base = nullptr;
    uint64_t inheritedTypes = 0;
    std::map<int, std::string> children;
    if (!blueprintName.empty()) {
        base = with_.blueprints.get(blueprintName, false);
        // Templates registered so far may serve as a base too, so one template can build on
        // another that stands earlier in the document.
        if (!base)
            base = with_.spawnables.get(blueprintName);
        if (base) {
            for (size_t t = 0; t < components::kComponentTypeCount; ++t) {
                const auto type = static_cast<components::ComponentType>(t);
                // What the object itself states wins. With a draft holding type 2 and a base
                // holding 2 and 5, only 5 is cloned and marked in inheritedTypes.
                if (!draft_.slots[t])
                    if (const components::Component* inherited = base->getComponent(type)) {
                        draft_.slots[t] = inherited->clone();
                        inheritedTypes |= components::componentMask(type);
                    }
            }
            children = base->getChildren();
        } else
            logger_log(3, "StateBuilder: Needed a blueprint called '%s'", blueprintName.c_str());
    }
    const std::string context = fmt::format("in spawnable entity '{}'", spawnableName_);
    bool valid = true;
    // Checks the merged draft, since a component may need one that came from the base. The first
    // failure ends the loop, and the template is then not registered.
    for (size_t t = 0; t < components::kComponentTypeCount && valid; ++t)
        if (draft_.slots[t])
            valid = entityFactory_.validateComponent(
                static_cast<components::ComponentType>(t), *draft_.slots[t], draft_, context);
    if (valid)
        with_.spawnables.add(spawnableName_,
            std::make_unique<components::Blueprint>(
                spawnableName_, false, base, std::move(draft_), std::move(children), inheritedTypes));
    spawnableName_.clear();
    // Needed on both paths: a rejected draft is still full, and a registered one has been moved
    // from.
    draft_.clear();
}

// The order counts: the setup of a new game changes sides before stateLoaded is told, and the turn
// counter is adjusted once the list of computer sides is settled.
void StateBuilder::finishDocument()
{
    const staticmodel::World* world = currentWorld();
    // Every entity was passed over without a world; the steps below need one.
    if (!world) {
        logger_log(3, "StateBuilder: The state names no world");
        success_ = false;
        return;
    }
    if (mode_ == LoadMode::NewScenario)
        applyNewGameSetup();
    if (with_.stateLoaded)
        with_.stateLoaded(mode_ != LoadMode::NewScenario, *world);
    for (size_t t = 0; t < components::kComponentTypeCount; ++t) {
        const auto type = static_cast<components::ComponentType>(t);
        if (!entityFactory_.validateComponentType(entities_, type)) {
            logger_log(3, "Component type %s failed post-load validation",
                components::componentTypeName(type).c_str());
            success_ = false;
            break;
        }
    }
    for (auto it = aiSides_.begin(); it != aiSides_.end(); ++it)
        if (netSides_.count(it->first)) {
            aiSides_.erase(it);
            break;
        }
    if (success_)
        adjustTurnCounter(*world);
    // A scenario starts its ids from its entities; a saved game goes on from where it stood.
    if (success_ && mode_ != LoadMode::NewScenario)
        entities_.readIdCounters(idCounters_);
    // Counted before the callback, which therefore sees the new number.
    if (success_)
        ++finishedLoads_;
    if (success_ && loadFinished_)
        loadFinished_();
}

void StateBuilder::applyNewGameSetup()
{
    // A scenario starts with its computer players planning afresh.
    aiStates_.clear();
    // With difficulties {1: 2, 2: 0} and computer side 1, aiSides_ gets 1 with difficulty 2 and
    // loses side 2. Both side components receive their difficulty, whoever plays them.
    for (const auto& [side, difficulty] : setup_.difficulties) {
        if (setup_.aiSides.count(side))
            aiSides_[side] = difficulty;
        else
            aiSides_.erase(side);
        if (auto* sideComponent = entities_.get<components::SideComponent>(side))
            sideComponent->aiDifficulty = static_cast<components::AIDifficulty>(difficulty);
    }
    // Once the setup lists difficulties, computer sides named only by the document are dropped. An
    // empty list leaves the document's own sides as they are.
    if (!setup_.difficulties.empty())
        std::erase_if(
            aiSides_, [this](const auto& entry) { return !setup_.difficulties.count(entry.first); });
    // A challenge overwrites the players of the sides it names. Without one, network data from the
    // scenario file is cleared, so the game starts as a local one.
    if (setup_.challenge) {
        for (auto& [side, userName] : setup_.challenge->getChallengeSides())
            netSides_[side] = userName;
        netInstanceID_ = setup_.challenge->getOpenChallengeId();
    } else {
        netSides_.clear();
        netInstanceID_.clear();
    }
}

void StateBuilder::adjustTurnCounter(const staticmodel::World& world)
{
    const auto& counters = entities_.getComponents(components::ComponentType::TurnCounter);
    if (counters.empty())
        return;
    auto& counter = static_cast<components::TurnCounterComponent&>(*counters.begin()->second);
    // Limited to the pregame stage, so a saved game under way keeps its phasing side. With sides 1
    // and 2 and the computer on 1, side 2 begins; if the computer plays every side, nothing
    // changes.
    if (world.getHumanFirst() && !aiSides_.empty()
        && counter.stage == components::TurnCounterStage::Pregame) {
        for (const auto& [id, side] : entities_.getComponents(components::ComponentType::Side))
            if (!aiSides_.count(id)) {
                counter.phasingSide = id;
                break;
            }
    }
    // Set on every successful load that has a turn counter: the current setup overrides what a
    // saved game held.
    counter.disableLossSmoothing = setup_.disableLossSmoothing;
}

} // namespace state
