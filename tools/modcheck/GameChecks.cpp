/*
 * Puts the mod's scripts, scenario states and preview names through the game's own classes, and
 * turns what these report, or would pass over in silence, into faults and warnings. Scripts are
 * parsed more than once: together with the shared script to judge names, and alone so that parse
 * errors and wrong commands belong to one file. The names of spawnables and areas can be judged
 * only against a loaded world, so that check runs inside checkScenarioLoads, between loading a
 * state and unloading it. All the checks borrow one HeadlessSimulation from the caller, whose
 * command table must hold a command before a script that calls it is checked.
 */
#include "GameChecks.h"

#include "LoadAudit.h"

#include "ModFiles.h"
#include "app/HeadlessSimulation.h"
#include "art/Frames.h"
#include "components/ComponentType.h"
#include "drawing/ScriptUISystem.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FontCache.h"
#include "engine/LayoutLoader.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/ui/WidgetResources.h"
#include "events/Signature.h"
#include "logic/PlacementAudit.h"
#include "menuui/KeyHandler.h"
#include "menuui/WindowManager.h"
#include "platform/AudioDevice.h"
#include "scripting/CommandManager.h"
#include "scripting/Expr.h"
#include "scripting/Query.h"
#include "scripting/Script.h"
#include "scripting/ScriptMethod.h"
#include "scripting/Trigger.h"
#include "sound/SoundManager.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/KeyDescriptions.h"
#include "t2d/utils/LogHistory.h"
#include "wincontrollers/PreviewPicture.h"

#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace modcheck
{

namespace
{

// "Line 4, col 12: Did not expect ..." as line, column and the first line of the message.
void reportParseError(ModFiles& files, const std::string& file, const std::string& error)
{
    // Without a line break find gives npos, and substr then keeps the whole text.
    const std::string first = error.substr(0, error.find('\n'));
    int line = 0;
    int column = 0;
    int used = 0;
    if (std::sscanf(first.c_str(), "Line %d, col %d: %n", &line, &column, &used) == 2 && used > 0)
        files.faultAt(file, line, column, first.substr(static_cast<size_t>(used)));
    else
        files.faultAt(file, 1, 1, first);
}

// Relative to the mod's root, in the same form as the names of the other files, so that it can be
// compared with them.
const char* const kGlobalScript = "data/scripts/global.script";

// A scenario's state file and the script it names, as the game reads them.
struct ScenarioScript {
    // Both paths are relative to the mod's root. The script's is the state's folder with the
    // state's "script" member added.
    std::string state;
    std::string script;
};

// A state that names no script, or one that does not exist, is left out without a fault. Two
// states that name the same script give two entries.
std::vector<ScenarioScript> scenarioScripts(ModFiles& files)
{
    std::vector<ScenarioScript> found;
    for (const auto& [file, document] : files.documents()) {
        if (!file.ends_with("/state.json"))
            continue;
        const rapidjson::Value* name = ModFiles::member(document, "script");
        if (!name || !name->IsString())
            continue;
        const std::string scriptFile = ModFiles::folderOf(file) + name->GetString();
        if (files.exists(scriptFile))
            found.push_back({ file, scriptFile });
    }
    return found;
}

std::string globalScriptPath(ModFiles& files)
{
    // An empty path tells the callers and the Script that there is no shared script. Otherwise the
    // result includes the root, unlike the constant it is made from.
    return files.exists(kGlobalScript) ? files.root() + kGlobalScript : std::string();
}

// namesToo: the names it reads are checked against this file alone (a script that no scenario
// reads with the others).
void checkScript(ModFiles& files, const std::string& file, app::SimulationObjects& graph, bool namesToo)
{
    const std::string path = files.root() + file;
    // Alone, without the shared script after it, so that every line belongs to this file.
    scripting::Script script(
        path, "", graph.commandManager, graph.queryManager, graph.entityManager, file, nullptr);
    // A parse error is the only fault such a script gets here, since its triggers and names cannot
    // be judged.
    if (const std::string* error = script.getParseError()) {
        reportParseError(files, file, *error);
        return;
    }
    if (namesToo)
        for (const scripting::ScriptProblem& problem : script.getNameProblems())
            files.faultAt(file, problem.line, problem.column, problem.message);
    for (const auto& trigger : script.getTriggers())
        for (const scripting::ScriptStep& step : trigger->getSteps()) {
            // A step may hold no command, so the pointer is tested before its name is read.
            if (!step.command)
                continue;
            const std::string& name = step.command->getName();
            const scripting::CommandManager::Command* command = graph.commandManager.findCommand(name);
            const std::string where = fmt::format("trigger \"{}\"", trigger->getName());
            if (!command) {
                files.faultAt(file, step.line, step.column, fmt::format("{}: no command '{}'", where, name));
                continue;
            }
            // The count must match exactly, with no optional arguments. "notifyTimed", for
            // instance, is registered with a text and a number, so a call with one argument is a
            // fault that says it takes 2.
            const unsigned needed = scripting::signatureArgumentCount(command->signature);
            if (step.command->getArgumentCount() != needed)
                files.faultAt(file, step.line, step.column,
                    fmt::format("{}: '{}' takes {} argument(s) ({}), not {}", where, name, needed,
                        scripting::signatureLetters(command->signature), step.command->getArgumentCount()));
        }
}

// A member of a spawnable, or of the spawnable it is based on.
const rapidjson::Value* spawnableMember(
    const rapidjson::Value& spawnables, const rapidjson::Value& spawnable, const char* key, int depth = 0)
{
    // The spawnable's own member wins over its base's, and it is taken whole: an "Allegiance" of
    // its own hides the base's even if it lacks a field the base has. The two are not merged.
    if (const rapidjson::Value* value = ModFiles::member(spawnable, key))
        return value;
    const rapidjson::Value* base = ModFiles::member(spawnable, "blueprint");
    // The limit on depth ends the search when spawnables are based on each other in a ring, which
    // would otherwise recurse without end. A base that is not among the spawnables gives null, and
    // the callers then have nothing to check.
    if (depth > 16 || !base || !base->IsString())
        return nullptr;
    const rapidjson::Value* next = ModFiles::member(spawnables, base->GetString());
    return next ? spawnableMember(spawnables, *next, key, depth + 1) : nullptr;
}

// A reinforcement template must arrive on the map, for a side the scenario has.
void checkSpawnables(ModFiles& files, const std::string& file, const rapidjson::Value& state,
    const staticmodel::World& world, const state::EntityManager& entities)
{
    const rapidjson::Value* spawnables = ModFiles::member(state, "spawnable");
    if (!spawnables || !spawnables->IsObject())
        return;
    for (const auto& entry : spawnables->GetObject()) {
        const std::string path = std::string("spawnable.") + entry.name.GetString();
        // The position may come from a base, so one wrong base can give a fault for each spawnable
        // built on it. A missing position, or one that does not begin with two numbers, is no
        // fault here.
        const rapidjson::Value* position = spawnableMember(*spawnables, entry.value, "Position");
        if (position && position->IsArray() && position->Size() >= 2 && (*position)[0].IsNumber()
            && (*position)[1].IsNumber()) {
            const engine::Vec2 at((*position)[0].GetFloat(), (*position)[1].GetFloat());
            if (!world.getHexAt(at))
                files.fault(file, path,
                    fmt::format("reinforcement '{}' would arrive off the map at ({}, {})", entry.name.GetString(),
                        at.x, at.y));
        }
        // A side is an entity that carries the Side component. The loaded entities are asked, so
        // this has to run before the scenario is unloaded: with "s" of 3, entity 3 must have that
        // component. A missing or negative "s" is passed over.
        const rapidjson::Value* allegiance = spawnableMember(*spawnables, entry.value, "Allegiance");
        if (const rapidjson::Value* side = allegiance ? ModFiles::member(*allegiance, "s") : nullptr;
            side && side->IsUint()
            && entities.lacksComponents(side->GetUint(), components::componentMask(components::ComponentType::Side)))
            files.fault(file, path,
                fmt::format("reinforcement '{}' belongs to side {}, which the scenario does not have",
                    entry.name.GetString(), side->GetUint()));
    }
}

// The arguments a scenario's script gives as a name of one of its spawnables or of an area of its
// world. The game finds neither while it runs (a spawn does nothing, an arrival area falls back on
// the template's own position, an area query counts nothing), so a misspelt literal is a fault.
struct NamedArgument {
    const char* name;
    // Counted from 0, as getArgument and getChild count.
    size_t index;
    // True when the argument names an area of the world, false when it names a spawnable.
    bool area;
};
// Commands and queries share this table. One name may have several rows: argument 1 of
// "spawnInArea" is a spawnable and argument 3 an area, so the search must not stop at the first
// row with the right name.
constexpr NamedArgument kNamedArguments[] = {
    { "spawn", 1, false },
    { "spawnInArea", 1, false },
    { "spawnInArea", 3, true },
    { "spawnAtIDLocation", 1, false },
    { "setAiDestinationArea", 1, true },
    { "setAiAvoidArea", 1, true },
    { "unitOfSideInArea", 0, true },
    { "countUnitsOfSideInArea", 0, true },
    { "entityInArea", 0, true },
    { "unoccupiedHexInArea", 0, true },
};

// Checks the literal arguments in one parsed script against one loaded scenario. It owns none of
// what it refers to: the file name, the state document and the world must outlive it, so it has to
// be finished with before the game unloads.
class ScriptNameCheck
{
public:
    ScriptNameCheck(ModFiles& files, const std::string& file, const rapidjson::Value& state,
        const staticmodel::World& world)
        : files_(files)
        , file_(file)
        , spawnables_(ModFiles::member(state, "spawnable"))
        , world_(world)
    {
    }

    void check(const scripting::Script& script)
    {
        for (const auto& trigger : script.getTriggers()) {
            // Set before anything is walked, because checkArgument dereferences it for its
            // messages.
            trigger_ = &trigger->getName();
            // These conditions have no step to take a position from. The zeros never reach a
            // fault, since walk reports only inside a function call and takes that call's own line
            // and column first.
            for (const auto& condition : trigger->getConditions())
                walk(condition.get(), 0, 0);
            for (const scripting::ScriptStep& step : trigger->getSteps()) {
                walk(step.condition.get(), step.line, step.column);
                if (!step.command)
                    continue;
                // Each argument is looked at twice: as a literal given directly to the command,
                // then as an expression that may contain queries with literals of their own. The
                // first kind is reported at the step's position, the second at the query's.
                for (size_t k = 0; k < step.command->getArgumentCount(); ++k) {
                    checkArgument(
                        step.command->getName(), k, step.command->getArgument(k), step.line, step.column);
                    walk(step.command->getArgument(k), step.line, step.column);
                }
            }
        }
    }

private:
    // Goes down the whole expression, so that a query is found however deep it lies in arithmetic
    // or in another query's arguments. Null is accepted because a step may have no condition.
    void walk(const scripting::Expr* expr, int line, int column)
    {
        if (!expr)
            return;
        // Only a function call gives its children a meaning by position. Other kinds of expression
        // are just passed through on the way down.
        if (const auto* call = dynamic_cast<const scripting::FunctionExpr*>(expr)) {
            line = call->getLine();
            column = call->getColumn();
            for (size_t k = 0; k < call->getChildCount(); ++k)
                checkArgument(call->getQuery().getName(), k, call->getChild(k), line, column);
        }
        for (size_t k = 0; k < expr->getChildCount(); ++k)
            walk(expr->getChild(k), line, column);
    }

    // Judges literals only: a variable or a computed value matches neither cast and passes. For an
    // objective state 2 passes, 4 and -1 fail the range, and 2.5 fails because its integer part is
    // 2. The range is tested before the conversion to int, which is undefined for a float too
    // large for an int.
    void checkArgument(
        const std::string& name, size_t index, const scripting::Expr* argument, int line, int column)
    {
        // The game ignores an objective state it does not have.
        if (const auto* number = dynamic_cast<const scripting::FloatExpr*>(argument); number
            && name == "setObjectiveState" && index == 1
            && !(number->getValue() >= 0 && number->getValue() <= 3
                && number->getValue() == static_cast<int>(number->getValue())))
            files_.faultAt(file_, line, column,
                fmt::format(
                    "trigger \"{}\": setObjectiveState: no objective state {} (0 blank, 1 attained, 2 "
                    "failed, 3 information)",
                    *trigger_, number->getValue()));
        const auto* text = dynamic_cast<const scripting::StringExpr*>(argument);
        if (!text)
            return;
        for (const NamedArgument& named : kNamedArguments) {
            if (name != named.name || index != named.index)
                continue;
            // An area is asked of the loaded world, a spawnable of the state's JSON. If the state
            // has no "spawnable" object, every literal spawnable name is a fault.
            const std::string& value = text->getValue();
            if (named.area && !world_.getArea(value))
                files_.faultAt(file_, line, column,
                    fmt::format(
                        "trigger \"{}\": {}: no area '{}' in the scenario's world", *trigger_, name, value));
            else if (!named.area
                && !(spawnables_ && spawnables_->IsObject() && spawnables_->HasMember(value.c_str())))
                files_.faultAt(file_, line, column,
                    fmt::format("trigger \"{}\": {}: no spawnable '{}' in the scenario's state", *trigger_,
                        name, value));
        }
    }

    ModFiles& files_;
    const std::string& file_;
    // Null when the state has no "spawnable" member.
    const rapidjson::Value* spawnables_;
    const staticmodel::World& world_;
    // Borrowed from the script being checked, and null until check enters its first trigger.
    const std::string* trigger_ = nullptr;
};

} // namespace

void checkScripts(ModFiles& files, app::HeadlessSimulation& game)
{
    app::SimulationObjects& graph = game.objects();
    // The scripts' window commands, which the game registers beside the graph, over a
    // window manager with nothing to show.
    engine::ManualClock clock;
    engine::Director director(clock);
    engine::FontCache fonts(game.files());
    engine::ui::WidgetResources widgets(game.files(), game.textures(), game.spriteFrames(), fonts);
    engine::LayoutLoader layouts(widgets);
    engine::RefPtr<engine::Scene> windowScene = engine::Scene::create();
    engine::RefPtr<engine::Scene> mapScene = engine::Scene::create();
    engine::RefPtr<engine::Node> hudLayer = engine::Node::create();
    engine::RefPtr<engine::Node> windowLayer = engine::Node::create();
    platform::AudioDevice audio(platform::AudioDevice::Kind::None);
    // Its "playSound" is the windowed game's, not a scenario's: it goes to a table of its own.
    scripting::CommandManager soundCommands(graph.scriptMethodFactory);
    sound::SoundManager sounds(game.settings(), soundCommands, audio, true, files.root());
    art::Frames frames(game.spriteFrames(), 1.0f, 1.0f);
    t2d::utils::KeyDescriptions keyNames;
    menuui::KeyHandler keys(director.getEventDispatcher());
    // Declared after the objects it is handed, so that at the end of the function, where locals
    // are destroyed in reverse order, it goes before them.
    menuui::WindowManager windows(menuui::WindowManager::Collaborators { director, layouts, *hudLayer,
        *windowLayer, *mapScene, *windowScene, graph.commandManager, graph.scriptMethodFactory, keys,
        graph.speedController, sounds, frames, graph.mod, game.settings(), keyNames, graph.timer,
        graph.gameLog });
    drawing::ScriptUISystem scriptUI(graph.entityManager, windows, graph.commandManager);
    // The in-game interface's notifications, which it registers when a map is on screen:
    // stand-ins with their signatures, so that a scenario's calls are checked like the others.
    const int notifications = 0;
    // The address of notifications marks these commands as one group for the removal at the end;
    // its value is never used. The functions do nothing, because only their parameter lists matter
    // to the check of arguments.
    for (const char* name : { "notify", "notifyMobile", "notifyDesktop", "notifyNoLog" })
        graph.commandManager.addCommand(
            name, [](const std::string&) {}, {}, &notifications);
    graph.commandManager.addCommand(
        "notifyTimed", [](const std::string&, float) {}, {}, &notifications);
    graph.commandManager.addCommand(
        "notifySide", [](unsigned, const std::string&) {}, {}, &notifications);
    // The names a script reads are checked as the game reads it: with the other scripts of
    // its scenario, so that a trigger variable one of them sets is set for all. A name the
    // shared script reads is a fault when no scenario sets it (each scenario may set its own).
    const std::string globalPath = globalScriptPath(files);
    // The scripts whose names are judged here; checkScript must not judge them again alone, where
    // a variable set by another script would look unknown.
    std::set<std::string> readTogether;
    using Place = std::tuple<std::string, int, int>;
    // Places already reported. A script that several scenarios read would otherwise give the same
    // fault once for each of them.
    std::set<Place> named;
    // Keeps the order in which the shared script's problems were first met, since the map below
    // sorts by place.
    std::vector<Place> sharedOrder;
    // For each place in the shared script, the number of times it was a problem and the message
    // from the first time.
    std::map<Place, std::pair<int, std::string>> shared;
    // Counts only the scenarios whose scripts parsed, because the others cannot show whether they
    // set a name.
    int scenarios = 0;
    for (const ScenarioScript& scenario : scenarioScripts(files)) {
        scripting::Script script(files.root() + scenario.script, globalPath, graph.commandManager,
            graph.queryManager, graph.entityManager, scenario.script, nullptr);
        // A script that does not parse is named by its own check below.
        if (script.getParseError())
            continue;
        readTogether.insert(scenario.script);
        ++scenarios;
        for (const scripting::ScriptProblem& problem : script.getNameProblems()) {
            // The shared script is given to the parser by its full path and the scenario's by its
            // relative name, so the root is cut off where it is present. Without that the
            // comparison with kGlobalScript would fail.
            const std::string file = problem.file.starts_with(files.root())
                ? problem.file.substr(files.root().size())
                : problem.file;
            const Place place { file, problem.line, problem.column };
            if (file == kGlobalScript) {
                // A new place starts at 0 and the increment below brings it to 1; a known place
                // keeps its first message.
                auto [entry, added] = shared.try_emplace(place, 0, problem.message);
                if (added)
                    sharedOrder.push_back(place);
                ++entry->second.first;
            } else if (named.insert(place).second) {
                files.faultAt(file, problem.line, problem.column, problem.message);
            }
        }
    }
    // If no scenario read the shared script it stays out of readTogether, and its names are then
    // checked alone like those of any other unread script.
    if (scenarios > 0 && !globalPath.empty()) {
        readTogether.insert(kGlobalScript);
        // With three scenarios, a name that is a problem in only two of them is set by the third,
        // so it is no fault; a count of 3 means that no scenario sets it.
        for (const Place& place : sharedOrder)
            if (const auto& [count, message] = shared.at(place); count == scenarios)
                files.faultAt(std::get<0>(place), std::get<1>(place), std::get<2>(place), message);
    }
    for (const std::string& path : t2d::utils::listFilesBelow(files.root() + "data", ".script")) {
        // Made relative with forward slashes on every platform, so that it has the same form as
        // the names in readTogether.
        const std::string file
            = std::filesystem::path(path).lexically_relative(files.root()).generic_string();
        checkScript(files, file, graph, !readTogether.contains(file));
    }
    // The command table belongs to the game and outlives this function, while the mark is a local
    // whose address may be used again later.
    graph.commandManager.removeCommands(&notifications);
}

// Returns finished warning lines and records no fault, so the caller decides what to do with them.
// An empty result means that each script that parsed has an ending command.
std::vector<std::string> scenariosWithoutEnd(ModFiles& files, app::HeadlessSimulation& game)
{
    app::SimulationObjects& graph = game.objects();
    // The commands that end a game; a player's resignation ends one too, but not a game
    // between two computer sides.
    const auto ends = [](const std::string& name) {
        return name == "victory" || name == "draw" || name == "gameOver";
    };
    const std::string globalPath = globalScriptPath(files);
    std::vector<std::string> warnings;
    for (const auto& [file, scriptFile] : scenarioScripts(files)) {
        // Read together with the shared script, so an ending command there counts for every
        // scenario.
        scripting::Script script(files.root() + scriptFile, globalPath, graph.commandManager, graph.queryManager,
            graph.entityManager, scriptFile, nullptr);
        if (script.getParseError())
            continue;
        bool ending = false;
        // Looks only for the presence of such a command in some step. Whether its trigger can ever
        // fire is not judged.
        for (const auto& trigger : script.getTriggers())
            for (const scripting::ScriptStep& step : trigger->getSteps())
                ending = ending || (step.command && ends(step.command->getName()));
        if (!ending)
            warnings.push_back(fmt::format("{}:1:1: warning: its scripts ({}) never end the game (no victory, "
                                           "draw or gameOver): a game of it goes on for ever",
                file, scriptFile));
    }
    return warnings;
}

void checkScenarioLoads(ModFiles& files, app::HeadlessSimulation& game)
{
    for (const auto& [file, document] : files.documents()) {
        if (!file.ends_with("/state.json"))
            continue;
        // The text is read again because the parsed document has no line numbers, and both the
        // duplicate ids and the audit are reported by position.
        const std::string text = t2d::utils::readTextFile(files.root() + file);
        // The game keeps the first of two entities given one id: the second is lost without a word.
        for (const auto& [id, place] : loadaudit::locateState(text).duplicateIds)
            files.faultAt(file, place.line, place.column, fmt::format("entity id {} is given twice", id));
        // Declared outside the block so that the findings outlast the recorder.
        std::vector<loadaudit::Finding> findings;
        {
            // Must exist before the load, since the warnings the audit needs are given while the
            // state is being read. The block ends it before the further checks, whose own warnings
            // are no part of the load.
            loadaudit::WarningRecorder recorder;
            // The second argument is the name without its leading "data/", five characters:
            // data/camp/one/state.json becomes camp/one/state.json. A state that does not load
            // gets this one fault and skips all that follows, which needs a loaded world.
            if (!game.loadFile(files.root() + file, file.substr(5), true)) {
                files.fault(file, "", "the game does not load this scenario; see the messages above");
                continue;
            }
            findings = loadaudit::auditLoadedState(text, recorder, game);
        }
        for (const loadaudit::Finding& finding : findings) {
            // A warning that foldFollowOn takes is not reported a second time here. Findings that
            // are not warnings are never offered to it.
            if (finding.warning && files.foldFollowOn(finding.text, finding.times))
                continue;
            // A finding has either a key in the state or, when the key is empty, a line and
            // column.
            if (finding.key.empty())
                files.faultAt(file, finding.line, finding.column, finding.text);
            else
                files.fault(file, finding.key, finding.text);
        }
        if (const staticmodel::World* world = game.world()) {
            checkSpawnables(files, file, document, *world, game.objects().entityManager);
            if (const rapidjson::Value* name = ModFiles::member(document, "script");
                name && name->IsString()) {
                // A script that is missing is passed over here without a fault.
                const std::string scriptFile = ModFiles::folderOf(file) + name->GetString();
                app::SimulationObjects& graph = game.objects();
                if (files.exists(scriptFile)) {
                    // Without the shared script, whose names are every scenario's.
                    const scripting::Script script(files.root() + scriptFile, "", graph.commandManager,
                        graph.queryManager, graph.entityManager, scriptFile, nullptr);
                    // A script that does not parse is named by its own check.
                    if (!script.getParseError())
                        ScriptNameCheck(files, scriptFile, document, *world).check(script);
                }
            }
        }
        // Comes last because the world pointer and the entities used above belong to the loaded
        // scenario. It also leaves the simulation empty for the next state.
        game.unload();
    }
}

// Needs only the game's sprite frames and mod.json, so no scenario has to be loaded for it.
void checkPreviews(ModFiles& files, app::HeadlessSimulation& game)
{
    const rapidjson::Document* mod = files.find("data/mod.json");
    if (!mod)
        return;
    const art::Frames frames(game.spriteFrames(), 1.0f, 1.0f);
    for (const char* kind : { "campaigns", "scenariopacks" }) {
        const rapidjson::Value* lists = ModFiles::member(*mod, kind);
        if (!lists || !lists->IsArray())
            continue;
        for (rapidjson::SizeType i = 0; i < lists->Size(); ++i) {
            const rapidjson::Value* scenarios = ModFiles::member((*lists)[i], "scenarios");
            if (!scenarios || !scenarios->IsArray())
                continue;
            for (rapidjson::SizeType j = 0; j < scenarios->Size(); ++j) {
                // A preview is optional: a missing member, one that is not a string and an empty
                // name all mean that there is nothing to look for.
                const rapidjson::Value* preview = ModFiles::member((*scenarios)[j], "preview");
                if (!preview || !preview->IsString() || preview->GetStringLength() == 0)
                    continue;
                const std::string name = preview->GetString();
                // mod.json gives the name without an extension, while the frames are looked up
                // with one: "hill" is searched for as "hill.png".
                if (!wincontrollers::findPreviewFrame(frames, name + ".png"))
                    files.fault("data/mod.json", fmt::format("{}[{}].scenarios[{}].preview", kind, i, j),
                        fmt::format("no preview picture '{}' in the art (no frame '{}.png')", name, name));
            }
        }
    }
}

} // namespace modcheck
