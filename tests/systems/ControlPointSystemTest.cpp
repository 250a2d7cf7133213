// Who holds each control point of a small state on the crossroads' world: at
// load, as units enter and leave the points' hexes, when units on them are
// destroyed, and how the points' images follow the holder's side code.
#include "systems/ControlPointSystem.h"

#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "components/ControlPointComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/StaticDrawComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/World.h"
#include "support/TestSupport.h"
#include "t2d/utils/InternedString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using components::kNoSide;
using scripting::EventId;

constexpr uint32_t kBlueSide = 0;
constexpr uint32_t kRedSide = 1;

std::string root()
{
    return testsupport::binaryDir().string() + "/";
}

// Loaded as a scenario's start, or as a saved game resumed.
struct Points {
    explicit Points(bool asScenarioStart = true)
    {
        sim.eventManager.subscribe(EventId::ControlPointCapture, this,
            [this](unsigned point, unsigned unit) { captures.emplace_back(point, unit); });
        const std::string text
            = testsupport::readFile(testsupport::fixturePath("control-points/points.json"));
        loaded = headless.loadText(text, "points.json", "data/scenarios/crossroads/state.json",
            root() + "data/scenarios/crossroads/", asScenarioStart);
        if (loaded)
            sim.systemManager.scenarioLoaded(*sim.getWorld(), nullptr);
    }
    ~Points() { sim.eventManager.unsubscribe(EventId::ControlPointCapture, this); }

    uint32_t holder(uint32_t point) const
    {
        return sim.entityManager.get<components::AllegianceComponent>(point)->side;
    }
    std::string image(uint32_t point, bool top = false) const
    {
        const auto* draw = sim.entityManager.get<components::StaticDrawComponent>(point);
        const auto name = top ? draw->topImage : draw->middleImage;
        return name ? t2d::utils::internedCString(name) : "";
    }
    int32_t hexOf(uint32_t entity) const { return sim.positionInfo.getHexIndex(entity); }
    // Puts the unit on the hex's centre and reports the change as a move does.
    void move(uint32_t unit, int32_t hex)
    {
        const int32_t from = hexOf(unit);
        const auto centre = sim.getWorld()->getGrid().getHexCentreByIndex(hex);
        auto* position = sim.entityManager.get<components::PositionComponent>(unit);
        position->x = centre.x;
        position->y = centre.y;
        sim.positionInfo.invalidate();
        sim.eventManager.raise(scripting::EventArgsUII(EventId::ChangeHexes, unit, from, hex));
    }

    app::HeadlessSimulation headless { root() };
    app::SimulationObjects& sim = headless.objects();
    systems::ControlPointSystem& points = sim.controlPointSystem;
    std::vector<std::pair<uint32_t, uint32_t>> captures;
    bool loaded = false;
};

TEST(ControlPointSystem, TheLoadSettlesEachHolderFromTheUnitsOnThePoint)
{
    Points p;
    ASSERT_TRUE(p.loaded);
    struct Case {
        uint32_t point;
        uint32_t holder;
        const char* image;
        const char* why;
    };
    for (const Case& c : {
             Case { 30, kNoSide, "flag.png", "neutral when vacated, nobody on it" },
             Case { 31, kRedSide, "flag-red.png", "a red unit stands on it" },
             Case { 32, kRedSide, "flag-red.png", "cannot be taken: a blue unit on it changes nothing" },
             Case { 33, kBlueSide, "flag-blue.png", "loaded neutral with two blue units on it" },
             Case { 35, kNoSide, "flag.png", "loaded red, neutral when vacated and empty" },
             Case { 36, kRedSide, "flag-red.png", "loaded red and empty, kept" },
             Case { 37, kRedSide, "flag-red.png", "a blue and a red unit: the last by id holds it" },
         }) {
        EXPECT_EQ(p.holder(c.point), c.holder) << c.point << ": " << c.why;
        EXPECT_EQ(p.image(c.point), c.image) << c.point << ": " << c.why;
    }
    EXPECT_EQ(p.image(30, true), "flag-top.png");
    // Loading captures nothing.
    EXPECT_TRUE(p.captures.empty());
    EXPECT_EQ(p.points.getWorld(), p.sim.getWorld());
}

TEST(ControlPointSystem, ASavedGameKeepsItsHoldersAsSaved)
{
    // Who stands on a point does not tell who took it last: a saved game resumes
    // with the holders it was saved with, and nothing changes hands unannounced.
    Points p(false);
    ASSERT_TRUE(p.loaded);
    struct Case {
        uint32_t point;
        uint32_t holder;
        const char* image;
        const char* why;
    };
    for (const Case& c : {
             Case { 30, kNoSide, "flag.png", "saved neutral, nobody on it" },
             Case { 31, kRedSide, "flag-red.png", "saved red, a red unit on it" },
             Case { 32, kRedSide, "flag-red.png", "cannot be taken" },
             Case { 33, kNoSide, "flag.png", "saved neutral: the blue units on it never took it" },
             Case { 35, kRedSide, "flag-red.png", "saved red, neutral when vacated and empty: kept" },
             Case { 36, kRedSide, "flag-red.png", "saved red and empty" },
             Case { 37, kNoSide, "flag.png", "saved neutral with a blue and a red unit on it" },
         }) {
        EXPECT_EQ(p.holder(c.point), c.holder) << c.point << ": " << c.why;
        // The look still follows the holder.
        EXPECT_EQ(p.image(c.point), c.image) << c.point << ": " << c.why;
    }
    EXPECT_TRUE(p.captures.empty());
    // What happens next is as in any game: a unit entering takes the point.
    p.move(16, p.hexOf(33));
    EXPECT_EQ(p.holder(33), kBlueSide);
    ASSERT_EQ(p.captures.size(), 1u);
    EXPECT_EQ(p.captures[0], std::make_pair(33u, 16u));
}

TEST(ControlPointSystem, MovesTakeLeaveAndSpareThePoints)
{
    Points p;
    ASSERT_TRUE(p.loaded);
    using Capture = std::pair<uint32_t, uint32_t>;
    struct Step {
        uint32_t unit;
        int32_t hex;
        uint32_t point;
        uint32_t holder;
        std::vector<Capture> captures;
        const char* why;
    };
    const std::vector<Step> steps = {
        { 10, 1, 30, kBlueSide, { { 30, 10 } }, "a blue unit takes the neutral point" },
        { 10, 2, 30, kNoSide, {}, "and leaves it neutral behind" },
        { 11, 1, 30, kNoSide, {}, "an aircraft over the point takes nothing" },
        { 17, 3, 31, kRedSide, {}, "a red unit defends its point" },
        { 12, 7, 32, kRedSide, {}, "a point that cannot be taken stays red when vacated" },
        { 12, 6, 32, kRedSide, {}, "and when entered" },
        { 16, 48, 37, kRedSide, {}, "leaving a point not neutral when vacated keeps its holder" },
        { 16, 47, 37, kRedSide, {}, "the red unit still on it defends it" },
    };
    // 11 flies a little over 0.1 above the ground.
    p.sim.entityManager.get<components::PositionComponent>(11)->z = 0.11f;
    for (const Step& s : steps) {
        p.captures.clear();
        p.move(s.unit, s.hex);
        ASSERT_EQ(p.hexOf(s.unit), s.hex) << s.why;
        EXPECT_EQ(p.holder(s.point), s.holder) << s.why;
        EXPECT_EQ(p.captures, s.captures) << s.why;
    }
}

TEST(ControlPointSystem, TheLastUnitOfTheHolderDestroyedEmptiesAPointNeutralWhenVacated)
{
    Points p;
    ASSERT_TRUE(p.loaded);
    ASSERT_EQ(p.holder(33), kBlueSide);
    p.sim.entityManager.destroyEntity(13, state::RemovalReason::Destroyed);
    EXPECT_EQ(p.holder(33), kBlueSide);
    EXPECT_EQ(p.image(33), "flag-blue.png");
    p.sim.entityManager.destroyEntity(14, state::RemovalReason::Destroyed);
    EXPECT_EQ(p.holder(33), kNoSide);
    EXPECT_EQ(p.image(33), "flag.png");
    // A point that stays held when vacated keeps its holder when its defender goes.
    p.sim.entityManager.destroyEntity(21, state::RemovalReason::Destroyed);
    EXPECT_EQ(p.holder(31), kRedSide);
    // Undefended now: the blue unit takes it.
    p.move(17, 3);
    EXPECT_EQ(p.holder(31), kBlueSide);
    EXPECT_EQ(p.captures, (std::vector<std::pair<uint32_t, uint32_t>> { { 31, 17 } }));
}

TEST(ControlPointSystem, APointNeutralWhenVacatedStaysHeldWhileAUnitOfItsHolderIsLeftOnIt)
{
    Points p;
    ASSERT_TRUE(p.loaded);
    ASSERT_EQ(p.holder(33), kBlueSide);
    const int32_t point = p.hexOf(33);
    ASSERT_EQ(p.hexOf(13), point);
    ASSERT_EQ(p.hexOf(14), point);
    // One of the two blue units steps off: the other still holds it.
    p.move(13, 2);
    EXPECT_EQ(p.holder(33), kBlueSide);
    EXPECT_EQ(p.image(33), "flag-blue.png");
    // The last one steps off: vacated.
    p.move(14, 2);
    EXPECT_EQ(p.holder(33), kNoSide);
    EXPECT_EQ(p.image(33), "flag.png");
    // And a blue unit back on it takes it again.
    p.move(13, point);
    EXPECT_EQ(p.holder(33), kBlueSide);
    EXPECT_EQ(p.captures, (std::vector<std::pair<uint32_t, uint32_t>> { { 33, 13 } }));
}

TEST(ControlPointSystem, OnlyMoversTakePointsAndOnlyWhileAWorldIsLoaded)
{
    Points p;
    ASSERT_TRUE(p.loaded);
    // A unit that cannot move (no Mobility) reported on a point's hex takes nothing.
    p.sim.entityManager.removeComponent(10, components::ComponentType::Mobility);
    p.move(10, 1);
    EXPECT_EQ(p.holder(30), kNoSide);
    EXPECT_TRUE(p.captures.empty());
    p.sim.systemManager.unloaded();
    EXPECT_EQ(p.points.getWorld(), nullptr);
}

TEST(ControlPointSystem, TheImagesNameTheHolderSideCode)
{
    Points p;
    ASSERT_TRUE(p.loaded);
    auto& controlPoint = *p.sim.entityManager.get<components::ControlPointComponent>(30);
    auto& draw = *p.sim.entityManager.get<components::StaticDrawComponent>(30);
    struct Case {
        uint32_t holder;
        const char* middle;
        const char* top;
        bool changed;
    };
    draw.changed = false;
    for (const Case& c : { Case { kRedSide, "flag-red.png", "flag-top-red.png", true },
             Case { kRedSide, "flag-red.png", "flag-top-red.png", false },
             Case { kBlueSide, "flag-blue.png", "flag-top-blue.png", true },
             Case { kNoSide, "flag.png", "flag-top.png", true },
             // A holder without a Side component has no code: the bare stems.
             Case { 10, "flag.png", "flag-top.png", false } }) {
        p.sim.entityManager.get<components::AllegianceComponent>(30)->side = c.holder;
        p.points.updateFlag(30, controlPoint);
        EXPECT_EQ(p.image(30), c.middle) << c.holder;
        EXPECT_EQ(p.image(30, true), c.top) << c.holder;
        EXPECT_EQ(draw.changed, c.changed) << c.holder;
        draw.changed = false;
    }
    // The bottom image is not the point's to name.
    EXPECT_EQ(t2d::utils::internedCString(draw.bottomImage), std::string("base.png"));
}

TEST(ControlPointSystem, ASpawnedPointWithAModelTakesItsHolderLook)
{
    Points p;
    ASSERT_TRUE(p.loaded);
    auto spawned = [&p](uint32_t point) {
        p.sim.eventManager.raise(scripting::EventArgsUU(EventId::EntitySpawned, point, 0));
    };
    p.sim.entityManager.get<components::AllegianceComponent>(36)->side = kBlueSide;
    // Without a model the spawn is not the point system's business.
    spawned(36);
    EXPECT_EQ(p.image(36), "flag-red.png");
    p.sim.entityManager.addComponent(std::make_unique<components::ModelDrawComponent>(), 36);
    spawned(36);
    EXPECT_EQ(p.image(36), "flag-blue.png");
    // A point without "bmn" leaves the model alone.
    EXPECT_EQ(p.sim.entityManager.get<components::ModelDrawComponent>(36)->model, nullptr);
}

} // namespace

namespace
{

TEST(ControlPointSystem, TheCrossroadsPointsHoldAsTheirKeysSay)
{
    app::HeadlessSimulation headless(root());
    const std::string crossroads = "data/scenarios/crossroads/state.json";
    ASSERT_TRUE(headless.loadFile(root() + crossroads, crossroads, true));
    app::SimulationObjects& sim = headless.objects();
    sim.systemManager.scenarioLoaded(*sim.getWorld(), nullptr);
    auto holder = [&sim](uint32_t point) {
        return sim.entityManager.get<components::AllegianceComponent>(point)->side;
    };
    // The flag each point shows: the bare stem while nobody holds it.
    auto flag = [&sim](uint32_t point) -> std::string {
        const auto* draw = sim.entityManager.get<components::ModelDrawComponent>(point);
        const staticmodel::ModelSpec* spec = draw ? draw->getModelSpec() : nullptr;
        return spec ? spec->getName() : "";
    };
    struct Case {
        uint32_t point;
        bool neutralWhenVacated;
        bool cannotBeTaken;
        uint32_t holder;
        const char* flag;
    };
    for (const Case& c :
        { Case { 30, true, false, kNoSide, "flagpole" }, Case { 31, false, false, kNoSide, "flagpole" },
            Case { 32, false, true, kRedSide, "flagpole-red" } }) {
        const auto* point = sim.entityManager.get<components::ControlPointComponent>(c.point);
        ASSERT_NE(point, nullptr) << c.point;
        EXPECT_EQ(point->neutralWhenVacated, c.neutralWhenVacated) << c.point;
        EXPECT_EQ(point->cannotBeTaken, c.cannotBeTaken) << c.point;
        EXPECT_STREQ(t2d::utils::internedCString(point->baseModelName), "flagpole") << c.point;
        EXPECT_EQ(holder(c.point), c.holder) << c.point;
        EXPECT_EQ(flag(c.point), c.flag) << c.point;
    }
    // Red's headquarters cannot be taken, even by a blue tank standing on it.
    constexpr uint32_t kBlueTank = 14;
    const int32_t headquarters = sim.positionInfo.getHexIndex(32);
    const int32_t from = sim.positionInfo.getHexIndex(kBlueTank);
    const auto centre = sim.getWorld()->getGrid().getHexCentreByIndex(headquarters);
    auto* position = sim.entityManager.get<components::PositionComponent>(kBlueTank);
    ASSERT_NE(position, nullptr);
    position->x = centre.x;
    position->y = centre.y;
    sim.positionInfo.invalidate();
    sim.eventManager.raise(scripting::EventArgsUII(EventId::ChangeHexes, kBlueTank, from, headquarters));
    EXPECT_EQ(holder(32), kRedSide);
    EXPECT_EQ(flag(32), "flagpole-red");

    // The tank takes the crossroads' point and raises its flag; leaving, it leaves a white one.
    const int32_t pointHex = sim.positionInfo.getHexIndex(30);
    struct Step {
        int32_t to;
        uint32_t side;
        const char* shown;
    };
    for (const auto& [to, side, shown] :
        { Step { pointHex, kBlueSide, "flagpole-blue" }, Step { from, kNoSide, "flagpole" } }) {
        const int32_t at = sim.positionInfo.getHexIndex(kBlueTank);
        const auto target = sim.getWorld()->getGrid().getHexCentreByIndex(to);
        position->x = target.x;
        position->y = target.y;
        sim.positionInfo.invalidate();
        sim.eventManager.raise(scripting::EventArgsUII(EventId::ChangeHexes, kBlueTank, at, to));
        EXPECT_EQ(holder(30), side);
        EXPECT_EQ(flag(30), shown);
        EXPECT_TRUE(sim.entityManager.get<components::ModelDrawComponent>(30)->modelChanged);
    }
}

} // namespace
