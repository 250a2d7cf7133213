// Loading states and saved games: what the sample scenario gives, and the
// documents a load must refuse because they would reach files outside the
// scenario, freeze the die or leave the game without a world.
#include "scripting/StateBuilder.h"
#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/tables/Die.h"
#include "scripting/Script.h"
#include "state/EntityManager.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "t2d/utils/Files.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

const std::string kCrossroadsState = "data/scenarios/crossroads/state.json";

class StateBuilderTest : public ::testing::Test
{
protected:
    std::string root() const { return testsupport::binaryDir().string() + "/"; }
    std::string folder() const { return root() + "data/scenarios/crossroads/"; }

    bool load(const std::string& text, bool newScenario = false)
    {
        return objects.loadText(text, "test-state.json", kCrossroadsState, folder(), newScenario);
    }

    // A saved game of the crossroads with its members in front of "entities" replaced.
    static std::string savedGame(const std::string& head, const std::string& tail = "")
    {
        return "{" + head + R"("entities":[0,{"Side":{"code":"blue"}},1,{"Side":{"code":"red"}},)"
            + R"({"TurnCounter":{"ps":0}},{"ScriptUI":{}},10,{"blueprint":"rifle-squad","Allegiance":{"s":1}}])"
            + tail + "}";
    }

    app::HeadlessSimulation objects { testsupport::binaryDir().string() + "/" };
};

TEST_F(StateBuilderTest, TheSampleScenarioLoads)
{
    ASSERT_TRUE(objects.loadFile(root() + kCrossroadsState, kCrossroadsState, true));
    state::StateBuilder& builder = objects.builder();
    EXPECT_EQ(builder.getAISides(), (std::map<uint32_t, uint32_t> { { 1, 1 } }));
    EXPECT_TRUE(builder.getNetSides().empty());
    state::EntityManager& entities = objects.entities();
    const auto& sides = entities.getComponents(components::ComponentType::Side);
    ASSERT_EQ(sides.size(), 2u);
    // Every side's fog-of-war memory covers the world.
    for (const auto& [id, side] : sides)
        EXPECT_EQ(static_cast<components::SideComponent&>(*side).visibility.size(), 300u) << id;
    // The turn counter and the script's UI sit under automatic ids, as their uniqueness asks.
    const auto& counters = entities.getComponents(components::ComponentType::TurnCounter);
    ASSERT_EQ(counters.size(), 1u);
    EXPECT_GE(counters.begin()->first, state::kFirstNormalId);
    EXPECT_EQ(entities.getComponents(components::ComponentType::ScriptUI).size(), 1u);
    EXPECT_EQ(entities.getComponents(components::ComponentType::Camera).size(), 2u);
    // A unit keeps what the state gives and takes the rest from its blueprint.
    ASSERT_NE(entities.getBlueprint(21), nullptr);
    EXPECT_EQ(entities.getBlueprint(21)->getName(), "rifle-squad");
    EXPECT_TRUE(entities.hasComponents(21, components::componentMask(components::ComponentType::Inventory)));
    EXPECT_EQ(entities.get<components::AllegianceComponent>(21)->side, 1u);
}

TEST_F(StateBuilderTest, AFixedIdForTheTurnCounterFailsValidation)
{
    testsupport::LogCapture log;
    const std::string text = R"({"world":"world.json","entities":[0,{"Side":{"code":"blue"}},)"
                             R"(2,{"TurnCounter":{"ps":0}},{"ScriptUI":{}}]})";
    EXPECT_FALSE(load(text, true));
    EXPECT_TRUE(log.contains("Component type TurnCounter failed post-load validation"));
}

TEST_F(StateBuilderTest, NamesThatLeaveTheDataAreRefused)
{
    struct Case {
        std::string head;
        const char* message;
    };
    for (const Case& c : {
             Case { R"("originalstate":"../secret/state.json",)", "Refused original state path" },
             Case { R"("originalstate":"/etc/state.json",)", "Refused original state path" },
             Case { R"("originalstate":"data/../../state.json",)", "Refused original state path" },
             Case { R"("originalstate":"scenarios/crossroads/state.json",)", "Refused original state path" },
             Case { R"("world":"../crossroads/world.json",)", "Refused world file name" },
             Case { R"("world":"/tmp/world.json",)", "Refused world file name" },
             Case { R"("world":"sub/world.json",)", "Refused world file name" },
             Case { R"("world":"world.json","script":"../../main.script",)", "Refused script file name" },
         }) {
        testsupport::LogCapture log;
        EXPECT_FALSE(load(savedGame(c.head))) << c.head;
        EXPECT_TRUE(log.contains(c.message)) << c.head;
    }
    // The same document with names inside the scenario loads.
    EXPECT_TRUE(
        load(savedGame(R"("originalstate":"data/scenarios/crossroads/state.json","world":"world.json",)"
                       R"("script":"main.script",)")));
}

TEST_F(StateBuilderTest, AFifoAsTheScriptIsRefusedAtOnce)
{
    testsupport::TempDir scenario;
    std::filesystem::copy_file(folder() + "world.json", scenario.path() / "world.json");
    ASSERT_EQ(::mkfifo((scenario.str() + "/main.script").c_str(), 0600), 0);
    testsupport::LogCapture log;
    EXPECT_FALSE(objects.loadText(savedGame(R"("world":"world.json","script":"main.script",)"),
        "test-state.json", kCrossroadsState, scenario.str() + "/", false));
    EXPECT_TRUE(log.contains("main.script': not a regular file"));
}

TEST_F(StateBuilderTest, AWorldThatIsNoReadableFileFailsTheLoadWithOneMessage)
{
    testsupport::TempDir scenario;
    std::filesystem::copy_file(folder() + "main.script", scenario.path() / "main.script");
    std::filesystem::create_directory(scenario.path() / "folder.json");
    ASSERT_EQ(::mkfifo((scenario.str() + "/fifo.json").c_str(), 0600), 0);
    for (const char* world : { "missing.json", "folder.json", "fifo.json" }) {
        testsupport::LogCapture log;
        EXPECT_FALSE(
            objects.loadText(savedGame(std::string(R"("world":")") + world + R"(","script":"main.script",)"),
                "test-state.json", kCrossroadsState, scenario.str() + "/", false))
            << world;
        EXPECT_TRUE(log.contains("World file does not exist: " + scenario.str() + "/" + world)) << world;
        EXPECT_FALSE(log.contains("not a regular file")) << world;
    }
    // The same folder with the world in place loads, to the state the crossroads folder gives.
    std::filesystem::copy_file(folder() + "world.json", scenario.path() / "world.json");
    ASSERT_TRUE(objects.loadText(savedGame(R"("world":"world.json","script":"main.script",)"),
        "test-state.json", kCrossroadsState, scenario.str() + "/", false));
    const uint64_t copied = objects.stateHash();
    ASSERT_TRUE(load(savedGame(R"("world":"world.json","script":"main.script",)")));
    EXPECT_EQ(objects.stateHash(), copied);
}

TEST_F(StateBuilderTest, ADieStateOutsideTheGeneratorsRangeRefusesTheSavedGame)
{
    const std::string head = R"("world":"world.json","script":"main.script",)";
    for (const char* state : { "0", "2147483647", "-1", "x" }) {
        EXPECT_FALSE(load(savedGame(head, std::string(R"(,"replay":{"ds":")") + state + "\"}"))) << state;
    }
    ASSERT_TRUE(load(savedGame(head, R"(,"replay":{"ds":"2147483646"})")));
    EXPECT_EQ(objects.die().getState(), 2147483646u);
}

TEST_F(StateBuilderTest, AStateWithoutAWorldFailsInAnOrderlyWay)
{
    // The world of a load that failed later must not serve the next document.
    EXPECT_FALSE(load(savedGame(R"("world":"world.json","netSides":{"x":"y"},)")));
    testsupport::LogCapture log;
    EXPECT_FALSE(load(savedGame(R"("script":"main.script",)")));
    EXPECT_TRUE(log.contains("No World after parsing entity for live state."));
    EXPECT_TRUE(log.contains("StateBuilder: The state names no world"));
}

TEST_F(StateBuilderTest, AStateWithoutAScriptSavesAndLoadsBack)
{
    ASSERT_TRUE(load(savedGame(R"("world":"world.json",)")));
    const std::string written = objects.writeText();
    EXPECT_NE(written.find(R"("script":"")"), std::string::npos) << written;
    ASSERT_TRUE(load(written));
    EXPECT_EQ(objects.writeText(), written);
}

std::string firstTriggerName(app::HeadlessSimulation& objects)
{
    const auto* script
        = dynamic_cast<const scripting::Script*>(objects.objects().eventManager.getScriptHandler());
    return script && !script->getTriggers().empty() ? script->getTriggers().front()->getName() : "";
}

// A load of the same world and script files shares what the load before built from them; a file
// changed in between, even in one byte, is read anew, and every load gives the state a graph that
// never loaded anything gives.
TEST_F(StateBuilderTest, ALoadSharesTheWorldAndScriptOfTheLoadBeforeOnlyWhileTheirFilesStay)
{
    testsupport::TempDir scenario;
    const std::filesystem::path world = scenario.path() / "world.json";
    const std::filesystem::path script = scenario.path() / "main.script";
    std::filesystem::copy_file(folder() + "world.json", world);
    std::filesystem::copy_file(folder() + "main.script", script);
    auto replace = [](const std::filesystem::path& path, const std::string& from, const std::string& to) {
        std::string text = t2d::utils::readTextFile(path.string());
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        testsupport::writeFile(path, text.replace(at, from.size(), to));
    };
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool sameWorld;
        bool humanFirst;
        const char* trigger;
    };
    const Case cases[] = {
        { "none", [] {}, true, true, "Reinforcements" },
        { "a byte of the script", [&] { replace(script, "\"Reinforcements\"", "\"Reinforcementz\""); }, true,
            true, "Reinforcementz" },
        { "the world's flag", [&] { replace(world, "\"humanfirst\": true", "\"humanfirst\": false"); }, false,
            false, "Reinforcementz" },
        { "none again", [] {}, true, false, "Reinforcementz" },
    };
    const std::string state = savedGame(R"("world":"world.json","script":"main.script",)");
    auto loadInto = [&](app::HeadlessSimulation& into) {
        return into.loadText(state, "test-state.json", kCrossroadsState, scenario.str() + "/", false);
    };
    ASSERT_TRUE(loadInto(objects));
    for (const Case& c : cases) {
        c.apply();
        const staticmodel::World* before = objects.world();
        ASSERT_TRUE(loadInto(objects)) << c.change;
        // A new world may take the freed one's place: only a shared one is known by its address.
        if (c.sameWorld) {
            EXPECT_EQ(objects.world(), before) << c.change;
        }
        EXPECT_EQ(objects.world()->getHumanFirst(), c.humanFirst) << c.change;
        EXPECT_EQ(firstTriggerName(objects), c.trigger) << c.change;
        app::HeadlessSimulation fresh(root());
        ASSERT_TRUE(loadInto(fresh)) << c.change;
        EXPECT_EQ(objects.writeText(), fresh.writeText()) << c.change;
        EXPECT_EQ(objects.stateHash(), fresh.stateHash()) << c.change;
    }
}

// The files of two scenarios share names: the second scenario loaded by one graph is its own.
TEST_F(StateBuilderTest, AnotherScenarioAfterTheFirstGetsItsOwnWorldAndScript)
{
    const std::string hill = "data/scenarios/hill-112/state.json";
    ASSERT_TRUE(objects.loadFile(root() + kCrossroadsState, kCrossroadsState, true));
    const std::string crossroadsTrigger = firstTriggerName(objects);
    const int32_t crossroadsHexes = objects.world()->getHexCount();
    ASSERT_TRUE(objects.loadFile(root() + hill, hill, true));
    app::HeadlessSimulation fresh(root());
    ASSERT_TRUE(fresh.loadFile(root() + hill, hill, true));
    EXPECT_EQ(firstTriggerName(objects), firstTriggerName(fresh));
    EXPECT_NE(firstTriggerName(objects), crossroadsTrigger);
    EXPECT_EQ(objects.world()->getHexCount(), fresh.world()->getHexCount());
    EXPECT_NE(objects.world()->getHexCount(), crossroadsHexes);
    EXPECT_EQ(objects.writeText(), fresh.writeText());
    EXPECT_EQ(objects.stateHash(), fresh.stateHash());
}

TEST_F(StateBuilderTest, EntitiesWithAndWithoutIds)
{
    const std::string text
        = R"({"world":"world.json","script":"main.script","aiSides":[1,1],)"
          R"("netSides":{"1":"anna"},"entities":[0,{"Side":{"code":"blue"}},1,{"Side":{"code":"red"}},)"
          R"({"TurnCounter":{"ps":0}},{"ScriptUI":{}},5,{"blueprint":"truck"},{"blueprint":"truck",)"
          R"("Position":[1.0,2.0,0.0]}]})";
    ASSERT_TRUE(load(text));
    state::EntityManager& entities = objects.entities();
    EXPECT_TRUE(entities.exists(5));
    EXPECT_TRUE(entities.exists(state::kFirstNormalId + 2));
    // Side 1 is played over the network, so the computer does not play it.
    EXPECT_TRUE(objects.builder().getAISides().empty());
    EXPECT_EQ(objects.builder().getNetSides().at(1), "anna");
}

// A load finds the blueprints its entities name again without asking the
// blueprint manager each time; with more blueprints in turn than it keeps,
// and runs of one name between, every entity must still get the one it names.
TEST_F(StateBuilderTest, EveryEntityGetsTheBlueprintItNamesWhateverTheOrder)
{
    std::vector<std::string> names;
    for (const auto& entry :
        std::filesystem::directory_iterator(testsupport::sourceDir() / "data" / "blueprints"))
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    ASSERT_GT(names.size(), 16u);
    std::string text
        = R"({"world":"world.json","entities":[0,{"Side":{"code":"blue"}},1,{"Side":{"code":"red"}},)"
          R"({"TurnCounter":{"ps":0}},{"ScriptUI":{}})";
    std::vector<std::pair<uint32_t, std::string>> named;
    uint32_t id = 10;
    auto add = [&](const std::string& name) {
        text += "," + std::to_string(id) + R"(,{"blueprint":")" + name + R"(","Allegiance":{"s":0}})";
        named.emplace_back(id, name);
        id += 3;
    };
    // All in turn, twice; then back and forth over two; then runs of one, going down.
    for (int round = 0; round < 2; ++round)
        for (const std::string& name : names)
            add(name);
    for (int i = 0; i < 6; ++i)
        add(names[static_cast<size_t>(i % 2) * (names.size() - 1)]);
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        for (int run = 0; run < 3; ++run)
            add(*it);
    ASSERT_TRUE(load(text + "]}"));
    for (const auto& [entity, name] : named) {
        const components::Blueprint* blueprint = objects.entities().getBlueprint(entity);
        ASSERT_NE(blueprint, nullptr) << entity << " " << name;
        EXPECT_EQ(blueprint->getName(), name) << entity;
    }
}

TEST_F(StateBuilderTest, MalformedNetSideKeysAndStrayTokensEndTheLoad)
{
    for (const char* head : { R"("netSides":{"x":"anna"},)", R"("netSides":{"":"anna"},)",
             R"("aiSides":[-1],)", R"("world":"world.json","spawnable":{"":{"blueprint":"truck"}},)" }) {
        testsupport::LogCapture log;
        EXPECT_FALSE(load(savedGame(head))) << head;
    }
}

// What the state leaves out stays shared with the blueprint through the whole
// load: the children's spawn, the weapon groups, the checks after loading and
// the movement and position indexes only read it. A tank whose turret stands
// spawns none; one without links gets a turret and its own copy of the links.
TEST_F(StateBuilderTest, TheStepsAfterLoadingLeaveBlueprintValuesShared)
{
    using components::ComponentType;
    ASSERT_TRUE(
        load(R"({"world":"world.json","entities":[0,{"Side":{"code":"blue"}},1,{"Side":{"code":"red"}},)"
             R"({"TurnCounter":{"ps":0}},{"ScriptUI":{}},)"
             R"(10,{"blueprint":"rifle-squad","Allegiance":{"s":1}},)"
             R"(11,{"blueprint":"medium-tank","Allegiance":{"s":0},"Position":[1.0,1.0,0.0],)"
             R"("ChildLinks":{"l":[{"e":12,"p":true,"a":0}],"fl":"tank-turret"}},)"
             R"(12,{"blueprint":"medium-tank-turret","Allegiance":{"s":0},"Position":[1.0,1.0,0.0]},)"
             R"(13,{"blueprint":"medium-tank","Allegiance":{"s":1},"Position":[3.0,2.0,0.0]}]})"));
    state::EntityManager& entities = objects.entities();
    objects.stateHash();
    objects.writeText();
    const struct {
        uint32_t id;
        ComponentType type;
    } shared[] = { { 10, ComponentType::RangedWeapon }, { 10, ComponentType::CloseWeapon },
        { 10, ComponentType::HitPoints }, { 10, ComponentType::Obstruction },
        { 11, ComponentType::HitPoints }, { 11, ComponentType::Obstruction },
        { 13, ComponentType::HitPoints } };
    for (const auto& [id, type] : shared) {
        const components::Blueprint* blueprint = entities.getBlueprint(id);
        ASSERT_NE(blueprint, nullptr) << id;
        const components::Component* component = entities.peekComponent(id, type);
        ASSERT_NE(component, nullptr) << id << " " << components::componentTypeName(type);
        EXPECT_EQ(component, blueprint->getComponent(type))
            << id << " " << components::componentTypeName(type);
    }
    // Sides, counter, script UI, the four units and one new turret, for tank 13.
    EXPECT_EQ(entities.size(), 9u);
    const auto* links = entities.peek<components::ChildLinksComponent>(13);
    ASSERT_NE(links, nullptr);
    ASSERT_EQ(links->links.size(), 1u);
    EXPECT_TRUE(entities.exists(links->links[0].entity));
    EXPECT_NE(links->links[0].entity, 12u);
    EXPECT_NE(static_cast<const components::Component*>(links),
        entities.getBlueprint(13)->getComponent(ComponentType::ChildLinks));
}

} // namespace

namespace
{

TEST_F(StateBuilderTest, TheComputerPlayersLinesComeBackWithASavedGameOnly)
{
    const std::string head
        = R"("world":"world.json","aiSides":[0,1],"aiPlayers":{"0":"line of blue","1":"line of red"},)";
    ASSERT_TRUE(load(savedGame(head)));
    EXPECT_EQ(objects.builder().getAIStates(),
        (std::map<uint32_t, std::string> { { 0, "line of blue" }, { 1, "line of red" } }));
    // A save written before the lines were kept loads as ever, with none.
    ASSERT_TRUE(load(savedGame(R"("world":"world.json","aiSides":[0,1],)")));
    EXPECT_TRUE(objects.builder().getAIStates().empty());
    // A scenario starts with its computer players planning afresh.
    ASSERT_TRUE(load(savedGame(head), true));
    EXPECT_TRUE(objects.builder().getAIStates().empty());
    // Keys that are no side numbers end the load, as for the network sides.
    testsupport::LogCapture log;
    EXPECT_FALSE(load(savedGame(R"("world":"world.json","aiPlayers":{"blue":"x"},)")));
}

TEST_F(StateBuilderTest, ASavedSpeedUpComesBackAndOlderSavesHaveNone)
{
    ASSERT_TRUE(load(savedGame(R"("world":"world.json","aiSides":[0,1],"speedup":"1 1 16 0",)")));
    EXPECT_EQ(objects.builder().getSpeedUpState(), "1 1 16 0");
    ASSERT_TRUE(load(savedGame(R"("world":"world.json","aiSides":[0,1],)")));
    EXPECT_EQ(objects.builder().getSpeedUpState(), "");
}

} // namespace
