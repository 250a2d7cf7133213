// The army deployer over the sample mod's farmland: where each kind of group lands and
// what it carries, the reserve split from fixed die states, the hex order and its bands,
// transports boarded at deployment, campaign rosters, reserves brought on by the
// scripts, and the same deployment from the same seed through a save and reload.
#include "armies/Deployer.h"
#include "app/HeadlessSimulation.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/ArmySpecGroup.h"
#include "armies/UnitRoster.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/CoreForceComponent.h"
#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PlanComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/tables/Die.h"
#include "scripting/ReserveDeployer.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGrid.h"
#include "staticmodel/World.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "t2d/utils/InternedString.h"

#include "gamerules/Spawner.h"
#include "state/EntityManager.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using components::ComponentType;

// The path is kept relative because it has two uses: joined to sampleRoot() it finds the file, and
// on its own it is the second argument of loadFile.
const std::string kFarmland = "data/data-packs/basic/scenarios/meeting-engagement/farmland/state.json";
const std::string kFarmlandFolder = "data/data-packs/basic/scenarios/meeting-engagement/farmland/";
// Each load below puts the die in this state, so the rolls of the reserve split come out the same
// in every run.
constexpr const char* kDieState = "424242";

// The closing slash matters: callers append relative paths by plain string concatenation.
std::string sampleRoot()
{
    return testsupport::binaryDir().string() + "/";
}

// The farmland world with its areas replaced, written with the scenario's state and
// script into a scratch folder.
void writeFarmlandWithAreas(const testsupport::TempDir& dir, const std::string& areasJson)
{
    std::string world = testsupport::readFile(testsupport::binaryDir() / kFarmlandFolder / "world.json");
    // The world is edited as text, not parsed: the cut runs from the "areas" key up to the "dep"
    // key, so "areas" has to come before "dep" in the sample file, and whatever lies between them
    // is replaced too.
    const size_t from = world.find("\"areas\"");
    const size_t to = world.find("\"dep\"");
    // The cut swallows the comma that parted the two keys, so the new text brings its own; without
    // it the result would not be valid JSON.
    world.replace(from, to - from, "\"areas\": " + areasJson + ",\n    ");
    testsupport::writeFile(dir.path() / "world.json", world);
    // An empty script means that nothing scripted touches the armies in the scratch scenario.
    testsupport::writeFile(dir.path() / "main.script", "");
}

// Owns one headless simulation and gives the tests short ways to load it, build armies, deploy
// them and look up the result. Call load() or loadWithAreas() first: specs, areas and hexes are
// all looked up in what was loaded.
struct Farmland {
    // The seed belongs to the deployer and is separate from the die state set on loading. It is
    // set once per fixture, yet the determinism test loads twice and expects the same deployment
    // both times.
    explicit Farmland(uint64_t seed = 7) { sim.deployer.setSeed(seed); }

    bool load()
    {
        if (!headless.loadFile(sampleRoot() + kFarmland, kFarmland, true))
            return false;
        // Set after the load, so that whatever loading does with the die, the test starts rolling
        // from the same state.
        headless.die().setStateText(kDieState);
        return true;
    }

    // Loads the sample's own state text, but with the scratch folder as its folder, so the edited
    // world.json is the one found there. The slash is added for the same reason as in
    // sampleRoot().
    bool loadWithAreas(const testsupport::TempDir& dir, const std::string& areasJson)
    {
        writeFarmlandWithAreas(dir, areasJson);
        const std::string state = testsupport::readFile(testsupport::binaryDir() / kFarmland);
        if (!headless.loadText(state, "state.json", "", dir.str() + "/", true))
            return false;
        headless.die().setStateText(kDieState);
        return true;
    }

    // Writes straight into the turn counter components, past the script command and its clamp.
    // That lets a test hand the deployer values such as 150, -5 or NaN.
    void setReservesPercentage(float rp)
    {
        for (const auto& [id, component] : sim.entityManager.getComponents(ComponentType::TurnCounter))
            sim.entityManager.get<components::TurnCounterComponent>(id)->reservesPercentage = rp;
    }

    // Wraps a JSON array of groups into a whole army document for the blue side and reads it
    // against the loaded entity groups and side specs. Answers null when the reading fails, so
    // callers assert on the pointer before using it.
    std::unique_ptr<armies::ArmySpec> spec(const std::string& groupsJson)
    {
        rapidjson::Document document;
        document.Parse(
            (R"({"army": {"title": "Test", "side": "blue", "groups": )" + groupsJson + "}}").c_str());
        auto made = std::make_unique<armies::ArmySpec>("ww2/test");
        armies::ArmySpecReading reading { sim.entityGroupList, "test", {} };
        if (!made->read(document, sim.sideSpecs, reading))
            return nullptr;
        return made;
    }

    // states: the value of each leaf group, "[1, 0, 2]", as a saved army holds them.
    static std::unique_ptr<armies::ArmySpecChoice> choose(const armies::ArmySpec& spec, const char* states)
    {
        // Turns the short list into the array of objects that the choice reads: "[1, 0]" becomes
        // [{"value": 1}, {"value": 0}]. The values stand in leaf group order; 0 leaves a group out
        // and 1 takes it, as the six units made from "[1, 1, 0, 0, 0]" show.
        rapidjson::Document values;
        values.Parse(states);
        rapidjson::Document document;
        document.SetArray();
        for (const rapidjson::Value& value : values.GetArray()) {
            rapidjson::Value entry(rapidjson::kObjectType);
            entry.AddMember("value", value.GetInt(), document.GetAllocator());
            document.PushBack(entry, document.GetAllocator());
        }
        return std::make_unique<armies::ArmySpecChoice>(spec, "Test army", document, 400, nullptr);
    }

    // Deploys for side 0 and answers the units it made, in the order made.
    std::vector<uint32_t> deploy(const armies::ArmySpecChoice& choice)
    {
        // The next free id is noted before deploying, so whatever existed earlier, such as a truck
        // a test placed itself, stays out of the answer.
        const uint32_t first = sim.entityManager.getNextNormalId();
        sim.deployer.deployArmy(choice, 0);
        return madeSince(first);
    }

    // Collects the entities that have a position and an id of at least first. Units spawned under
    // a fixed lower id, as roster units are on their deployment points, do not show up here and
    // have to be looked up by that id.
    std::vector<uint32_t> madeSince(uint32_t first) const
    {
        std::vector<uint32_t> made;
        for (const auto& [id, component] : sim.entityManager.getComponents(ComponentType::Position))
            if (id >= first)
                made.push_back(id);
        return made;
    }

    // An empty name for an entity without a blueprint lets a comparison fail with a message where
    // a null pointer would crash the run.
    std::string blueprintOf(uint32_t id) const
    {
        const components::Blueprint* blueprint = sim.entityManager.getBlueprint(id);
        return blueprint ? blueprint->getName() : std::string();
    }

    // NaN equals nothing, itself included, so a unit without a position fails each expectAt check
    // and cannot match a real place by accident.
    t2d::utils::Vec3 positionOf(uint32_t id) const
    {
        const auto* at = sim.entityManager.peek<components::PositionComponent>(id);
        return at ? t2d::utils::Vec3 { at->x, at->y, at->z } : t2d::utils::Vec3 { NAN, NAN, NAN };
    }

    // The hex is worked out from the unit's x and y; height plays no part. Where no hex lies under
    // that point the answer is -1, which is no member of an area, so membership checks fail
    // cleanly.
    int32_t hexOf(uint32_t id) const
    {
        const t2d::utils::Vec3 at = positionOf(id);
        const staticmodel::Hex* hex = headless.world()->getHexAt({ at.x, at.y });
        return hex ? hex->getIndex() : -1;
    }

    // An unknown name gives an empty set. It is static because a reference is returned, and a
    // local set would be gone by the time the caller read it. For a known area the reference
    // points into the loaded world, so it must not be kept across an unload.
    const std::set<int32_t>& area(const std::string& name) const
    {
        static const std::set<int32_t> none;
        const staticmodel::Area* found = headless.world()->getArea(name);
        return found ? found->hexIndexes : none;
    }

    // Must stay declared before sim: members are initialised in the order of their declaration,
    // and sim is bound to an object that headless hands out.
    app::HeadlessSimulation headless { sampleRoot() };
    app::SimulationObjects& sim = headless.objects();
};

// Throws when the sample spec is absent, because the ASSERT macros return without a value and so
// cannot be used in a function that returns a reference.
const armies::ArmySpec& battlegroup(Farmland& farmland)
{
    const armies::ArmySpec* spec = farmland.sim.armySpecList.getSpec("ww2/blue-battlegroup");
    if (!spec)
        throw std::runtime_error("no sample battlegroup");
    return *spec;
}

// Compares each axis on its own, within the few units in the last place that EXPECT_FLOAT_EQ
// allows, so a failure tells which coordinate is off.
void expectAt(const t2d::utils::Vec3& at, const t2d::utils::Vec3& expected, const std::string& what)
{
    EXPECT_FLOAT_EQ(at.x, expected.x) << what;
    EXPECT_FLOAT_EQ(at.y, expected.y) << what;
    EXPECT_FLOAT_EQ(at.z, expected.z) << what;
}

// A unit on a hex stands at its centre and height.
void expectOnHexCentre(const Farmland& farmland, uint32_t id)
{
    // The hex is found from the unit's own position, so this checks that the unit stands at the
    // centre of whichever hex it is in, not that it is the right hex; callers check that
    // separately. The assertion below leaves only this helper, and keeps -1 from being used as an
    // index.
    const int32_t index = farmland.hexOf(id);
    ASSERT_GE(index, 0) << id;
    const staticmodel::Hex& hex = *farmland.headless.world()->getHex(index);
    expectAt(farmland.positionOf(id), { hex.getPosition().x, hex.getPosition().y, hex.getHeight() },
        std::to_string(id));
}

TEST(DeployerArmy, EveryKindOfGroupLandsWhereItBelongsWithItsRecords)
{
    Farmland farmland;
    ASSERT_TRUE(farmland.load());
    // With nothing asked for in reserve, the split holds back no group. The late rifles still
    // wait, because their own random arrival holds them, not the percentage.
    farmland.setReservesPercentage(0.0f);
    const armies::ArmySpec& spec = battlegroup(farmland);
    // The choice below gives one value per leaf group, so a sample spec with another number of
    // groups stops the test here.
    ASSERT_EQ(spec.getLeafGroupCount(), 5);
    auto choice = Farmland::choose(spec, "[1, 1, 1, 1, 1]");
    const std::vector<uint32_t> made = farmland.deploy(*choice);
    // Mounted rifles (truck, two squads), rifle platoon (two squads, truck), a gun, a bomber, late rifles
    // (truck, squad).
    ASSERT_EQ(made.size(), 10u);
    // The order of making is part of what is tested, and the indexes used below rest on it: 0 to 5
    // are the front's units, 6 the gun, 7 the bomber, 8 and 9 the late rifles. The truck leads the
    // mounted group but closes the platoon.
    const std::vector<std::string> kinds = { "truck", "rifle-squad", "rifle-squad", "rifle-squad",
        "rifle-squad", "truck", "field-artillery", "bomber", "truck", "rifle-squad" };
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(farmland.blueprintOf(made[i]), kinds[i]) << i;
    EXPECT_TRUE(farmland.sim.deployer.areArmiesDeployed());

    auto& entities = farmland.sim.entityManager;
    auto record = [&](uint32_t id) { return entities.peek<components::DeploymentComponent>(id); };
    // Immediate units on the front's hexes, at the centre and height of their hex.
    for (size_t i : { 0u, 1u, 2u, 3u, 4u, 5u }) {
        EXPECT_TRUE(farmland.area("deploy0-front").count(farmland.hexOf(made[i]))) << i;
        expectOnHexCentre(farmland, made[i]);
        ASSERT_NE(record(made[i]), nullptr);
        EXPECT_EQ(record(made[i])->turn, 0);
        EXPECT_TRUE(record(made[i])->deployed);
        EXPECT_TRUE(record(made[i])->mayDeploy);
        // A chance of -1 goes with units that are there from the start; the random arrivals
        // further down hold 3 in the same field.
        EXPECT_EQ(record(made[i])->returnChance, -1);
        // The record holds the area's name as the army spec gives it, without the "deploy0-" that
        // the world puts in front for side 0.
        EXPECT_STREQ(t2d::utils::internedCString(record(made[i])->armyArea), "front");
        // The enemy's area lies east: every unit on the map turns that way, by a unit vector.
        const auto* facing = entities.peek<components::FacingComponent>(made[i]);
        ASSERT_NE(facing, nullptr);
        EXPECT_GT(facing->x, 0.0f) << i;
        EXPECT_NEAR(facing->x * facing->x + facing->y * facing->y, 1.0f, 1e-5f);
    }
    // Troop quality comes from the unit's group: the first squad of the mounted rifles is veteran,
    // the first of the platoon average, though both are made from the same blueprint.
    EXPECT_EQ(
        entities.peek<components::QualityComponent>(made[1])->quality, components::TroopQuality::Veteran);
    EXPECT_EQ(
        entities.peek<components::QualityComponent>(made[3])->quality, components::TroopQuality::Average);

    // The mounted squads boarded their truck, in its free slots in order, one parent each.
    const auto* truck = entities.peek<components::ChildLinksComponent>(made[0]);
    // Both slots are read by index below, so the count is asserted first.
    ASSERT_EQ(truck->links.size(), 2u);
    for (size_t slot : { 0u, 1u }) {
        EXPECT_EQ(truck->links[slot].entity, made[1 + slot]);
        // Riding does not take a squad off the map: it keeps a position, and it has to be in the
        // hex of its truck.
        EXPECT_EQ(farmland.hexOf(made[1 + slot]), farmland.hexOf(made[0]));
        ASSERT_NE(entities.peek<components::ParentLinkComponent>(made[1 + slot]), nullptr);
        EXPECT_EQ(entities.peek<components::ParentLinkComponent>(made[1 + slot])->parent, made[0]);
    }
    // The platoon's squads came before their truck: each on a hex of its own.
    EXPECT_EQ(entities.peek<components::ParentLinkComponent>(made[3]), nullptr);

    // The guns arrive off the map with their preplanned turns; the bomber waits above it.
    expectAt(farmland.positionOf(made[6]), armies::Deployer::kOffMapPosition, "gun");
    const auto* plan = entities.peek<components::PlanComponent>(made[6]);
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->entries.size(), 2u);
    EXPECT_EQ(plan->entries[0].turn, 2);
    EXPECT_EQ(plan->entries[1].turn, 4);
    // No home edge is set when the army is deployed, so the planned turns have no target yet and
    // hold hex 0. The layout event raised further down fills them in.
    EXPECT_EQ(plan->entries[0].hex, 0);
    EXPECT_EQ(plan->lead, 2);
    EXPECT_EQ(record(made[6])->turn, 0);
    expectAt(farmland.positionOf(made[7]), armies::Deployer::kAirStrikePosition, "bomber");
    EXPECT_EQ(entities.peek<components::PlanComponent>(made[7]), nullptr);

    // Random arrivals stand in their area but have not arrived; their own record keeps its arrival points.
    for (size_t i : { 8u, 9u }) {
        EXPECT_TRUE(farmland.area("deploy0-rear").count(farmland.hexOf(made[i]))) << i;
        // These units have a place in the rear, but the turn and the flag still mark them as
        // waiting. A position on the map therefore does not prove that a unit has arrived.
        EXPECT_EQ(record(made[i])->turn, components::DeploymentComponent::kReserveTurn);
        EXPECT_FALSE(record(made[i])->deployed);
        EXPECT_EQ(record(made[i])->returnChance, 3);
        EXPECT_STREQ(t2d::utils::internedCString(record(made[i])->deploymentPointName), "reserve-arrival");
    }

    // Once the home edges are given, the preplanned turns name the hex in the middle column a
    // quarter of the way in from the side's edge (10 rows x 0.25 = 2.5, to even: 2).
    entities.get<components::SideComponent>(0)->homeEdge = components::HomeEdge::North;
    entities.get<components::SideComponent>(1)->homeEdge = components::HomeEdge::South;
    farmland.sim.eventManager.raise(scripting::EventData(scripting::EventId::OffMapLayout));
    const staticmodel::World& world = *farmland.headless.world();
    const int32_t expected = world.getGrid().getHexIndexAt(staticmodel::HexGrid::getHexCentre(6, 2));
    // Hexes are numbered row by row with twelve to a row, so column 6 of row 2 is 2 * 12 + 6 = 30.
    EXPECT_EQ(expected, 2 * 12 + 6);
    for (const components::PlanEntry& entry : entities.peek<components::PlanComponent>(made[6])->entries)
        EXPECT_EQ(entry.hex, expected);
    // Once the coming game deployed nothing, the layout leaves plans alone.
    entities.get<components::PlanComponent>(made[6])->entries[0].hex = 0;
    farmland.sim.deployer.clearArmiesDeployed();
    farmland.sim.eventManager.raise(scripting::EventData(scripting::EventId::OffMapLayout));
    EXPECT_EQ(entities.peek<components::PlanComponent>(made[6])->entries[0].hex, 0);

    // The game log keeps the force it deployed.
    const auto& entries = farmland.sim.gameLog.getEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().eventType, "DeployForce");
    EXPECT_EQ(entries.back().side, 0u);
    // The force is checked as raw JSON text, so these matches depend on it being written
    // compactly, without spaces after the colons.
    EXPECT_NE(entries.back().force.find("\"spec\":\"ww2/blue-battlegroup\""), std::string::npos);
    EXPECT_NE(entries.back().force.find("{\"truck\":1}"), std::string::npos) << entries.back().force;
}

// Both cases end at kNoAreaPosition. They differ in the log: a group that names no area is placed
// there without a warning, while one that names an area the world does not have gets a warning
// with the full area name and the blueprint.
TEST(DeployerArmy, UnitsWithoutAnAreaGoToTheFallbackPlace)
{
    struct Case {
        const char* name;
        const char* groups;
        const char* warning;
    };
    for (const Case& c : {
             Case { "empty area name", R"([{"name": "Scouts", "entities": "scout-team"}])", nullptr },
             Case { "missing area",
                 R"([{"name": "Scouts", "entities": "scout-team", "deploymentArea": "flank"}])",
                 "No such ScriptingArea: 'deploy0-flank' when deploying a 'rifle-squad'" },
         }) {
        Farmland farmland;
        ASSERT_TRUE(farmland.load());
        auto spec = farmland.spec(c.groups);
        ASSERT_NE(spec, nullptr) << c.name;
        auto choice = Farmland::choose(*spec, "[1]");
        // Capturing starts after the load and the reading of the spec, so the messages checked are
        // those of the deployment.
        testsupport::LogCapture log;
        const std::vector<uint32_t> made = farmland.deploy(*choice);
        ASSERT_EQ(made.size(), 1u) << c.name;
        expectAt(farmland.positionOf(made[0]), armies::Deployer::kNoAreaPosition, c.name);
        // A null warning is a check too: the message about a missing area must then be absent.
        if (c.warning)
            EXPECT_TRUE(log.contains(c.warning)) << c.name;
        else
            EXPECT_FALSE(log.contains("No such ScriptingArea")) << c.name;
    }
}

// The lines of the split's table, the last one cut into its words.
std::vector<std::string> lastRowWords(const std::string& table)
{
    std::vector<std::string> words;
    // Trailing line breaks are skipped by finding the last other character. For "a\n5  Total\n"
    // end is 9 and start is 1, so the eight characters from index 2 are taken: "5  Total".
    size_t end = table.find_last_not_of('\n');
    const size_t start = table.rfind('\n', end);
    // When there is no earlier line break, start is npos and the unsigned subtraction wraps to end
    // + 1, which is the length of the single line.
    std::string line = table.substr(start == std::string::npos ? 0 : start + 1, end - start);
    size_t at = 0;
    while (at < line.size()) {
        const size_t from = line.find_first_not_of(' ', at);
        if (from == std::string::npos)
            break;
        const size_t to = line.find(' ', from);
        // For the last word to is npos, so the count is far too large; substr cuts it at the end
        // of the line.
        words.push_back(line.substr(from, to - from));
        at = to == std::string::npos ? line.size() : to;
    }
    return words;
}

// Sets the percentage directly, past the script command's clamp, to show that the split itself
// holds it between 0 and 100: 150 counts as 100, while -5 and NaN count as 0. At either end the
// result does not hang on the rolls, since all groups or none are held back.
TEST(DeployerReserves, ThePercentageSplitsTheArmyFromFixedDieStates)
{
    struct Case {
        float rp;
        bool all;
        const char* desired;
    };
    for (const Case& c : { Case { 0.0f, false, "desired 0.0%" }, Case { 100.0f, true, "desired 100.0%" },
             Case { 150.0f, true, "desired 100.0%" }, Case { -5.0f, false, "desired 0.0%" },
             Case { std::numeric_limits<float>::quiet_NaN(), false, "desired 0.0%" } }) {
        Farmland farmland;
        ASSERT_TRUE(farmland.load());
        farmland.setReservesPercentage(c.rp);
        const armies::ArmySpec& spec = battlegroup(farmland);
        auto choice = Farmland::choose(spec, "[1, 1, 1, 1, 1]");
        const armies::Deployer::ReserveSplit split = farmland.sim.deployer.chooseReserves(*choice);
        const std::string name = "rp " + std::to_string(c.rp);
        EXPECT_GT(split.total, 0) << name;
        EXPECT_NE(split.table.find("Army 'Test army': Immediate deployment:"), std::string::npos) << name;
        EXPECT_NE(split.table.find(c.desired), std::string::npos) << name << "\n" << split.table;
        if (c.all) {
            // Reserves are listed by leaf group index in rising order, not in the order in which
            // they were picked.
            EXPECT_EQ(split.reserves, (std::vector<int32_t> { 0, 1, 2, 3, 4 })) << name;
            EXPECT_EQ(split.immediatePoints, 0) << name;
            // The table closes with the points held in reserve, which here is the whole army's
            // total; in the other branch the same row reads 0.
            EXPECT_EQ(lastRowWords(split.table),
                (std::vector<std::string> { std::to_string(split.total), "Total" }));
        } else {
            EXPECT_TRUE(split.reserves.empty()) << name;
            EXPECT_EQ(split.immediatePoints, split.total) << name;
            EXPECT_EQ(lastRowWords(split.table), (std::vector<std::string> { "0", "Total" })) << split.table;
        }
    }
}

// The selection stops at the first picked group that does not fit the gap and does not look for a
// smaller one. The test finds one die state that picks the tanks first and one that picks the
// scouts first, and compares the two outcomes.
TEST(DeployerReserves, AGroupLargerThanTheGapEndsTheSelection)
{
    Farmland farmland;
    ASSERT_TRUE(farmland.load());
    auto spec = farmland.spec(R"([{"name": "Tanks", "entities": "tank-platoon"},
        {"name": "Scouts", "entities": "scout-team"}])");
    ASSERT_NE(spec, nullptr);
    const int32_t tanks = spec->getLeafGroup(0)->getPoints();
    const int32_t scouts = spec->getLeafGroup(1)->getPoints();
    farmland.setReservesPercentage(10.0f);
    const int32_t total = tanks + scouts;
    // The gap is the number of points that may go into reserve: the total less the rounded share
    // that deploys at once. At 10 percent, a total of 50 would keep 45 on the map and leave a gap
    // of 5.
    const int32_t gap = total - static_cast<int32_t>(std::nearbyint(0.9f * static_cast<float>(total)));
    // The scouts fit in the gap, the tanks do not.
    ASSERT_LE(scouts, gap);
    // The test means something only while the sample's points straddle the gap, so a change to
    // those points stops it here.
    ASSERT_GT(tanks, gap);

    // Die states whose first successful roll picks each group (both optional: a roll
    // of 1 or 2 in three sends a group).
    auto firstPick = [](uint32_t state) {
        // Repeats the deployer's rolls on a die of its own: one roll picks the group, the next
        // decides whether it goes. Both are drawn on each pass, even when the second one fails, or
        // the sequence would fall out of step with the real one.
        gamerules::Die die;
        die.setStateText(std::to_string(state));
        for (;;) {
            const uint32_t g = die.next();
            const uint32_t r = die.next();
            // With g = 7 and r = 4, 4 % 3 is 1, so group 7 % 2 = 1, the scouts, is picked. With r
            // = 6 the remainder is 0 and both rolls are made again.
            if (r % 3u > 0u)
                return static_cast<int32_t>(g % 2u);
        }
    };
    std::map<int32_t, uint32_t> stateFor;
    // Tries die states upward from 1000 until each of the two groups has one. emplace leaves an
    // existing key alone, so the lowest state found for a group is the one kept.
    for (uint32_t state = 1000; stateFor.size() < 2; ++state)
        stateFor.emplace(firstPick(state), state);
    auto choice = Farmland::choose(*spec, "[1, 1]");
    // Tanks first: they exceed the gap, so the selection ends with no reserves at all, although
    // the scouts would have fitted.
    farmland.headless.die().setStateText(std::to_string(stateFor[0]));
    EXPECT_TRUE(farmland.sim.deployer.chooseReserves(*choice).reserves.empty());
    // Scouts first: they fit and are taken, and the tanks, which are larger than even the full
    // gap, cannot follow.
    farmland.headless.die().setStateText(std::to_string(stateFor[1]));
    EXPECT_EQ(farmland.sim.deployer.chooseReserves(*choice).reserves, (std::vector<int32_t> { 1 }));
}

// The first argument of the command is the side and the second the number of units wanted. Asking
// for nine brings two, because only the truck and squad of the late rifles have an arrival point,
// and a command for side 1 leaves side 0's reserves where they are.
TEST(DeployerReserves, TheScriptCommandBringsReservesToTheirArrivalPoints)
{
    struct Case {
        const char* command;
        size_t arrived;
    };
    for (const Case& c : { Case { "addReserves(0, 1);", 1 }, Case { "addReserves(0, 2);", 2 },
             Case { "addReserves(0, 9);", 2 }, Case { "addReserves(1, 2);", 0 } }) {
        Farmland farmland;
        ASSERT_TRUE(farmland.load());
        // Holding back the whole army puts all ten units off the map, the late rifles too, which
        // stand in the rear when the percentage is 0.
        farmland.setReservesPercentage(100.0f);
        auto choice = Farmland::choose(battlegroup(farmland), "[1, 1, 1, 1, 1]");
        const std::vector<uint32_t> made = farmland.deploy(*choice);
        ASSERT_EQ(made.size(), 10u);
        auto& entities = farmland.sim.entityManager;
        // Every unit held back waits off the map; the late rifles know where they will arrive.
        for (uint32_t id : made) {
            expectAt(farmland.positionOf(id), armies::Deployer::kOffMapPosition, std::to_string(id));
            EXPECT_FALSE(entities.peek<components::DeploymentComponent>(id)->deployed);
            EXPECT_EQ(entities.peek<components::DeploymentComponent>(id)->turn,
                components::DeploymentComponent::kReserveTurn);
        }
        // The front's groups wait for the rear, the area their heading holds them in.
        for (size_t i : { 0u, 1u, 2u, 3u, 4u, 5u })
            EXPECT_STREQ(t2d::utils::internedCString(
                             entities.peek<components::DeploymentComponent>(made[i])->armyArea),
                "rear");
        // Both flags are cleared by hand so that finding them set after the command proves that
        // the arrival set them, and not the spawning of the unit.
        entities.get<components::ModelDrawComponent>(made[8])->modelChanged = false;
        entities.get<components::SymbolDrawComponent>(made[8])->changed = false;
        ASSERT_TRUE(farmland.sim.commandManager.run(c.command)) << c.command;

        std::set<int32_t> arrivalHexes;
        for (const auto* point : farmland.headless.world()->findDeploymentPoints("reserve-arrival", 0))
            arrivalHexes.insert(
                farmland.headless.world()->getHexAt({ point->position.x, point->position.y })->getIndex());
        // Two distinct hexes are needed: if both points fell into one, the set would shrink to a
        // single entry.
        ASSERT_EQ(arrivalHexes.size(), 2u);
        size_t arrived = 0;
        for (uint32_t id : made) {
            // The deployed flag and the position have to agree: a unit that is still waiting must
            // not have moved from the off-map place.
            if (!entities.peek<components::DeploymentComponent>(id)->deployed) {
                expectAt(farmland.positionOf(id), armies::Deployer::kOffMapPosition, c.command);
                continue;
            }
            ++arrived;
            EXPECT_TRUE(id == made[8] || id == made[9]) << c.command;
            EXPECT_TRUE(arrivalHexes.count(farmland.hexOf(id))) << c.command;
            expectOnHexCentre(farmland, id);
            // Limited to the truck, because its flags are the ones cleared before the command ran.
            if (id == made[8]) {
                EXPECT_TRUE(entities.peek<components::ModelDrawComponent>(id)->modelChanged);
                EXPECT_TRUE(entities.peek<components::SymbolDrawComponent>(id)->changed);
            }
        }
        EXPECT_EQ(arrived, c.arrived) << c.command;
    }
}

TEST(DeployerReserves, ThePercentageIsHeldWithinItsRange)
{
    // NaN is passed to the function directly. It compares false with both ends of the range, so
    // ordinary bound checks alone would let it through.
    EXPECT_EQ(scripting::clampReservesPercentage(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    struct Case {
        const char* command;
        float stored;
    };
    // The values can be compared exactly: 12.5 has an exact float form, and the other two are
    // stored as the ends of the range.
    for (const Case& c : { Case { "setReservesPercentage(150);", 100.0f },
             Case { "setReservesPercentage(-5);", 0.0f }, Case { "setReservesPercentage(12.5);", 12.5f } }) {
        Farmland farmland;
        ASSERT_TRUE(farmland.load());
        ASSERT_TRUE(farmland.sim.commandManager.run(c.command)) << c.command;
        for (const auto& [id, component] :
            farmland.sim.entityManager.getComponents(ComponentType::TurnCounter))
            EXPECT_EQ(
                farmland.sim.entityManager.peek<components::TurnCounterComponent>(id)->reservesPercentage,
                c.stored)
                << c.command;
    }
}

// The order is held in vectors that run side by side: distances[j] belongs to hexes[j], and
// bandStarts holds indexes into both. It is checked first with as many units as hexes, where
// nothing is thinned out, and then with five units.
TEST(DeployerHexes, TheOrderRunsFromTheEnemyInBandsAndThinArmiesLeaveGaps)
{
    Farmland farmland;
    ASSERT_TRUE(farmland.load());
    const std::set<std::string> areas = { "front", "rear" };
    std::set<int32_t> candidates = farmland.area("deploy0-front");
    // Area sets are merged, so a hex lying in both would count once; the count of twenty is what
    // the numbers below rest on.
    candidates.insert(farmland.area("deploy0-rear").begin(), farmland.area("deploy0-rear").end());
    ASSERT_EQ(candidates.size(), 20u);

    const armies::Deployer::HexOrder full = farmland.sim.deployer.orderDeploymentHexes(0, areas, 20);
    ASSERT_EQ(std::set<int32_t>(full.hexes.begin(), full.hexes.end()), candidates);
    ASSERT_FALSE(full.enemyCentres.empty());
    for (size_t j = 0; j < full.hexes.size(); ++j) {
        // Each distance is that of the hex to the nearest enemy hex, and they only grow.
        const t2d::utils::Vec2 at = farmland.headless.world()->getHex(full.hexes[j])->getPosition();
        float nearest = std::numeric_limits<float>::infinity();
        for (const t2d::utils::Vec2& enemy : full.enemyCentres)
            nearest = std::min(nearest,
                std::sqrt((at.x - enemy.x) * (at.x - enemy.x) + (at.y - enemy.y) * (at.y - enemy.y)));
        // The comparison is exact, so this formula has to give the same float results as the
        // deployer's; a reordered calculation could differ in the last bit.
        EXPECT_EQ(full.distances[j], nearest);
        if (j > 0) {
            EXPECT_GE(full.distances[j], full.distances[j - 1]);
        }
    }
    // Bands start at the front and wherever the distance grows by more than a tenth.
    ASSERT_FALSE(full.bandStarts.empty());
    EXPECT_EQ(full.bandStarts.front(), 0u);
    // For distances 3.0, 3.05 and 4.0 the bands start at 0 and 2: 3.05 is within a tenth of 3.0,
    // while 4.0 is not within a tenth of 3.05.
    for (size_t b = 1; b < full.bandStarts.size(); ++b)
        EXPECT_GT(full.distances[full.bandStarts[b]], full.distances[full.bandStarts[b - 1]] + 0.1f);
    // The reverse check: a hex that does not start a band may be at most a tenth farther away than
    // the one before it.
    for (size_t j = 1; j < full.hexes.size(); ++j)
        if (!std::count(full.bandStarts.begin(), full.bandStarts.end(), j)) {
            EXPECT_LE(full.distances[j], full.distances[j - 1] + 0.1f);
        }
    EXPECT_GT(full.bandStarts.size(), 1u);

    // Five units for twenty hexes: nine hexes go to the back, the rest keep their order.
    const armies::Deployer::HexOrder thin = farmland.sim.deployer.orderDeploymentHexes(0, areas, 5);
    ASSERT_EQ(std::set<int32_t>(thin.hexes.begin(), thin.hexes.end()), candidates);
    // Eleven of the twenty hexes stay in front, so the distances have to keep rising up to index
    // 10. Past that come the hexes moved back, whose distances may start low again.
    for (size_t j = 1; j < 11; ++j)
        EXPECT_GE(thin.distances[j], thin.distances[j - 1]);
    std::vector<int32_t> front(thin.hexes.begin(), thin.hexes.begin() + 11);
    std::vector<int32_t> expectedFront;
    // Filters the full order down to the eleven hexes kept; equal lists prove that thinning takes
    // hexes out without shuffling those that remain.
    for (int32_t hex : full.hexes)
        if (std::count(front.begin(), front.end(), hex))
            expectedFront.push_back(hex);
    EXPECT_EQ(front, expectedFront);
    EXPECT_NE(thin.hexes, full.hexes);
}

TEST(DeployerHexes, WithoutAnEnemyAreaEveryUnitFacesTheOrigin)
{
    // Declared before the fixture so that it is destroyed after it, and the scratch files outlast
    // the simulation that loaded them.
    testsupport::TempDir dir;
    Farmland farmland;
    ASSERT_TRUE(farmland.loadWithAreas(dir,
        R"({"deploy0-front": [50, 51, 62, 63, 74, 75, 86, 87, 98, 99, 26, 27, 38, 39, 40, 41, 52, 53, 64, 65]})"));
    // Nineteen or twenty units on twenty hexes thin nothing: one band of infinite distances in hex order.
    for (size_t count : { 19u, 20u }) {
        const armies::Deployer::HexOrder order
            = farmland.sim.deployer.orderDeploymentHexes(0, { "front" }, count);
        const std::set<int32_t>& area = farmland.area("deploy0-front");
        // The area is a set, so its hexes come in rising index order, however the JSON above lists
        // them. With equal distances throughout, sorting has no reason to change that order.
        EXPECT_EQ(order.hexes, std::vector<int32_t>(area.begin(), area.end())) << count;
        // Infinity is not greater than infinity plus a tenth, so no second band can start.
        EXPECT_EQ(order.bandStarts, std::vector<size_t> { 0 }) << count;
        for (float distance : order.distances)
            EXPECT_EQ(distance, std::numeric_limits<float>::infinity());
    }
    // Takes just the two groups that deploy at the front, three units each; the replaced areas
    // contain no rear.
    auto choice = Farmland::choose(battlegroup(farmland), "[1, 1, 0, 0, 0]");
    const std::vector<uint32_t> made = farmland.deploy(*choice);
    ASSERT_EQ(made.size(), 6u);
    for (uint32_t id : made) {
        const t2d::utils::Vec3 at = farmland.positionOf(id);
        const float length = std::sqrt(at.x * at.x + at.y * at.y);
        const auto* facing = farmland.sim.entityManager.peek<components::FacingComponent>(id);
        // The expected facing is the position turned round and scaled to length one: a unit at (3,
        // 4) would face (-0.6, -0.8).
        EXPECT_NEAR(facing->x, -at.x / length, 1e-5f) << id;
        EXPECT_NEAR(facing->y, -at.y / length, 1e-5f) << id;
    }
}

TEST(DeployerHexes, BoardingUnitsTakeTheFreeSlotsOfOneTransportInTheHex)
{
    // One hex for the group. In the second case an empty same-side truck already waits
    // there; without an Obstruction it leaves room for the group's own truck, so two
    // transports with free slots share the hex when the squads board.
    for (bool waiting : { false, true }) {
        testsupport::TempDir dir;
        Farmland farmland;
        ASSERT_TRUE(farmland.loadWithAreas(dir, R"({"deploy0-one": [50], "deploy1-front": [33, 34]})"));
        auto spec
            = farmland.spec(R"([{"name": "Trucks", "entities": "mounted-rifles", "deploymentArea": "one"}])");
        ASSERT_NE(spec, nullptr);
        auto& entities = farmland.sim.entityManager;
        // Stays kNoEntity when no truck is waiting. The count of holders below still looks it up,
        // and the null check there skips it.
        uint32_t other = state::kNoEntity;
        if (waiting) {
            const components::Blueprint* truck = farmland.sim.blueprintManager.get("truck", true);
            ASSERT_NE(truck, nullptr);
            const staticmodel::Hex& hex = *farmland.headless.world()->getHex(50);
            const t2d::utils::Vec3 centre { hex.getPosition().x, hex.getPosition().y, 0.0f };
            other = farmland.sim.spawner.spawn(
                truck, state::kNoEntity, state::SpawnType::ArmyDeployment, centre, 0);
            ASSERT_NE(other, state::kNoEntity);
            // The sample truck names no place of its own.
            entities.addComponent(
                std::make_unique<components::PositionComponent>(centre.x, centre.y, 0.0f), other);
            entities.removeComponent(other, ComponentType::Obstruction);
            // The truck's position and obstruction were changed directly in the entity manager, so
            // positionInfo has to drop what it worked out before; otherwise the deployment could
            // miss the truck in this hex.
            farmland.sim.positionInfo.invalidate();
            ASSERT_EQ(farmland.hexOf(other), 50);
        }
        auto choice = Farmland::choose(*spec, "[1]");
        const std::vector<uint32_t> made = farmland.deploy(*choice);
        ASSERT_EQ(made.size(), 3u);
        for (uint32_t id : made)
            ASSERT_EQ(farmland.hexOf(id), 50) << id;
        // The first transport in the hex's order with room takes both squads, in its slots in order.
        const uint32_t carrier = waiting ? other : made[0];
        const auto* links = entities.peek<components::ChildLinksComponent>(carrier);
        EXPECT_EQ(links->links[0].entity, made[1]) << waiting;
        EXPECT_EQ(links->links[1].entity, made[2]) << waiting;
        for (uint32_t squad : { made[1], made[2] }) {
            EXPECT_EQ(entities.peek<components::ParentLinkComponent>(squad)->parent, carrier) << waiting;
            // Each squad rides in one transport only.
            int holders = 0;
            // Looks through the slots of both trucks, so a squad entered in two transports, or in
            // two slots of one, would count twice.
            for (uint32_t truck : { made[0], other })
                if (const auto* held = entities.peek<components::ChildLinksComponent>(truck))
                    for (const components::ChildLink& link : held->links)
                        holders += link.entity == squad;
            EXPECT_EQ(holders, 1) << waiting;
        }
    }
}

TEST(DeployerRosters, EntriesGoToTheirPointsWithTheirStrength)
{
    struct Case {
        components::AIDifficulty difficulty;
        int32_t damaged;
    };
    // The AI difficulty of side 1 changes how a damaged unit of side 0 starts: the squad listed
    // with 2 hit points gets 4 on Casual and 3 on Standard, and stays at 2 on Hard.
    for (const Case& c : { Case { components::AIDifficulty::Casual, 4 },
             Case { components::AIDifficulty::Standard, 3 }, Case { components::AIDifficulty::Hard, 2 } }) {
        Farmland farmland;
        ASSERT_TRUE(farmland.load());
        farmland.sim.entityManager.get<components::SideComponent>(1)->aiDifficulty = c.difficulty;
        const components::Blueprint* squad = farmland.sim.blueprintManager.get("rifle-squad", true);
        ASSERT_NE(squad, nullptr);
        using t2d::utils::internString;
        armies::UnitRoster core;
        // Each entry gives a blueprint, the hit points left and the name of a deployment point.
        // Together the entries cover a damaged unit, a dead one, a point used twice and a name no
        // point has.
        core.append({ squad, 2, internString("core-a") });
        core.append({ squad, 0, internString("core-b") });
        core.append({ squad, 4, internString("core-a") });
        core.append({ squad, 4, internString("nowhere") });
        armies::UnitRoster support;
        support.append({ squad, 4, internString("support-a") });
        testsupport::LogCapture log;
        // Units that take over a point's id, 5 and 7 here, lie below this mark, so
        // madeSince(first) gives just the two that had to get new ids.
        const uint32_t first = farmland.sim.entityManager.getNextNormalId();
        farmland.sim.deployer.deployRosters(&core, &support, 0);
        auto& entities = farmland.sim.entityManager;

        // The damaged unit on its point, under the point's id.
        ASSERT_TRUE(entities.exists(5));
        EXPECT_EQ(entities.peek<components::HitPointsComponent>(5)->current, c.damaged);
        expectAt(farmland.positionOf(5), { 1.1547f, 2.0f, 0.0f }, "core-a");
        EXPECT_EQ(entities.peek<components::FacingComponent>(5)->x, 1.0f);
        EXPECT_STREQ(
            t2d::utils::internedCString(entities.peek<components::CoreForceComponent>(5)->name), "core-a");
        // No hit points: not spawned.
        EXPECT_FALSE(entities.exists(6));
        // The support entry on its point, without a core mark.
        ASSERT_TRUE(entities.exists(7));
        EXPECT_EQ(entities.peek<components::CoreForceComponent>(7), nullptr);
        EXPECT_EQ(entities.peek<components::HitPointsComponent>(7)->current, 4);

        // The second entry for core-a and the one with no such point come under new ids.
        const std::vector<uint32_t> automatic = farmland.madeSince(first);
        ASSERT_EQ(automatic.size(), 2u);
        EXPECT_TRUE(log.contains("Deployment point 5 already taken, 'rifle-squad' gets a new id"));
        // Sharing a point costs the second unit the id but not the place: it stands at the same
        // coordinates as the first.
        expectAt(farmland.positionOf(automatic[0]), { 1.1547f, 2.0f, 0.0f }, "second on core-a");
        EXPECT_TRUE(log.contains("No such deployment: 'nowhere'"));
        expectAt(farmland.positionOf(automatic[1]), armies::Deployer::kNoAreaPosition, "nowhere");
        // Without a point there is no direction to take over, so the unit faces (0, 1).
        EXPECT_EQ(entities.peek<components::FacingComponent>(automatic[1])->x, 0.0f);
        EXPECT_EQ(entities.peek<components::FacingComponent>(automatic[1])->y, 1.0f);
        // The core mark comes from the roster the entry is in, so it is there even though the
        // named point does not exist.
        ASSERT_NE(entities.peek<components::CoreForceComponent>(automatic[1]), nullptr);
    }
}

TEST(DeployerRosters, APointWhoseIdAnEntityHoldsGivesANewId)
{
    Farmland farmland;
    ASSERT_TRUE(farmland.load());
    const components::Blueprint* squad = farmland.sim.blueprintManager.get("rifle-squad", true);
    armies::UnitRoster core;
    // The point "west" has id 1, the red side's.
    core.append({ squad, 4, t2d::utils::internString("west") });
    testsupport::LogCapture log;
    const uint32_t first = farmland.sim.entityManager.getNextNormalId();
    // The support roster may be null; the core entries are then deployed alone.
    farmland.sim.deployer.deployRosters(&core, nullptr, 0);
    ASSERT_EQ(farmland.madeSince(first).size(), 1u);
    EXPECT_TRUE(log.contains("Deployment point 1 already taken"));
    // The red side's own entity must come through untouched: a unit spawned under id 1 would have
    // collided with it.
    EXPECT_NE(farmland.sim.entityManager.peek<components::SideComponent>(1), nullptr);
}

// Every deployed unit's hex and the state's hash.
struct Deployed {
    // Units off the map, such as the gun, are recorded with hex -1, so the number of entries still
    // equals the number of units.
    std::map<uint32_t, int32_t> hexes;
    uint64_t hash = 0;
};

// Loads afresh on each call, so one fixture can deploy repeatedly. A failed load returns an empty
// result, since ASSERT cannot be used here; the caller notices by the count of ten.
Deployed deployBattlegroup(Farmland& farmland)
{
    Deployed out;
    if (!farmland.load())
        return out;
    auto choice = Farmland::choose(battlegroup(farmland), "[1, 1, 1, 1, 1]");
    for (uint32_t id : farmland.deploy(*choice))
        out.hexes[id] = farmland.hexOf(id);
    out.hash = farmland.headless.stateHash();
    return out;
}

// Compares three deployments from seed 11, two in one simulation and one in another, by the hash
// of the whole state, and then takes the deployed game through a file.
TEST(DeployerDeterminism, OneSeedDeploysAlikeAndTheSavedGameReloadsAlike)
{
    Farmland farmland(11);
    const Deployed first = deployBattlegroup(farmland);
    ASSERT_EQ(first.hexes.size(), 10u);
    // The second load in a row frees the first one's made blueprints and deploys the same.
    farmland.headless.unload();
    const Deployed second = deployBattlegroup(farmland);
    EXPECT_EQ(first.hexes, second.hexes);
    EXPECT_EQ(first.hash, second.hash);
    // Another graph with the same seed as well.
    Farmland other(11);
    EXPECT_EQ(deployBattlegroup(other).hash, first.hash);

    // The deployed game, saved, reads back and writes again with the same hash.
    const std::filesystem::path saved = testsupport::binaryDir() / "deployed-farmland.json";
    // What is written is the second deployment, whose hash was just shown to equal the first
    // one's, so first.hash can stand for both.
    testsupport::writeFile(saved, farmland.headless.writeText());
    std::string output;
    // The check runs as a separate program, with its error stream joined to its output so that a
    // failure here prints what it reported.
    EXPECT_EQ(testsupport::runCommand((testsupport::binaryDir() / "statecheck").string() + " --saved-game "
                      + saved.string() + " 2>&1",
                  &output),
        0)
        << output;
    EXPECT_NE(output.find("OK: "), std::string::npos) << output;
    // A fresh simulation reads the file and deploys nothing, so an equal hash shows that the save
    // itself carries the whole hashed state.
    app::HeadlessSimulation reread(sampleRoot());
    ASSERT_TRUE(reread.loadFile(saved.string(), kFarmland, false));
    EXPECT_EQ(reread.stateHash(), first.hash);
}

} // namespace
