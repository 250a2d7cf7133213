// Model resources: counting and choosing facings, loading action animations and
// standing frames, last-use stamps, the texture budget and its ActionCompleted trigger,
// and the timings the rules read with and without the art tree.
#include "art/ModelResourceManager.h"

#include "art/ArtTestTree.h"
#include "engine/Clock.h"
#include "events/EventManager.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/ModelSpecManager.h"
#include "support/LogCapture.h"
#include "support/SilentGameLog.h"

#include <cmath>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

using arttest::ArtTestTree;
using staticmodel::ModelAction;
using testsupport::LogCapture;

namespace
{

// Runs the model resources over small art trees made by each test, and at the end over the real
// data. The catalogue gives the facing and frame counts, while the sheets matter once a frame is
// drawn, so a test can list an animation and leave its sheet out. Tests describe the catalogue and
// sheets first and then call start(), which loads them and builds the manager. The manual clock
// supplies the last-use stamps by which the budget picks what to free. The helper here needs valid
// JSON and gives every spec the name "tank-model", whatever its base texture.
std::unique_ptr<staticmodel::ModelSpec> spec(const char* text, const art::ArtInfo& info)
{
    rapidjson::Document doc;
    doc.Parse(text);
    return std::make_unique<staticmodel::ModelSpec>(doc, "tank-model", info);
}

// An art tree with a model "tank", a manual clock and the resource manager over it.
struct ModelArt : ArtTestTree {
    // load() comes first because the spec and the manager are built from the loaded catalogue. The
    // spec lists four actions; one it leaves out, such as Reload, has no animation.
    void start()
    {
        load();
        model = spec(R"({"basetexturename": "tank", "actions": {"Walk": "Walk", "Shoot": "Shoot",
            "Idle": "Idle", "Death": "Death"}})",
            *artInfo);
        manager = std::make_unique<art::ModelResourceManager>(*animations, *artInfo, events, &clock);
        resources = manager->getModelResources(*model);
    }

    // The order of the members matters: events is built from gameLog, and as members are destroyed
    // in reverse, the manager goes before the spec, the events and the clock it was given.
    engine::ManualClock clock;
    testsupport::SilentGameLog gameLog;
    scripting::EventManager events { gameLog };
    std::unique_ptr<staticmodel::ModelSpec> model;
    std::unique_ptr<art::ModelResourceManager> manager;
    art::ModelResources* resources = nullptr;
};

// Turns an angle counted from the positive x axis towards positive y into a unit vector: 60 gives
// about (0.5, 0.87).
engine::Vec2 degrees(float angle)
{
    const float r = angle * 3.14159265f / 180.0f;
    return engine::Vec2(std::cos(r), std::sin(r));
}

} // namespace

TEST(ModelActionAnimation, ChoosesTheFacingOfADirection)
{
    struct Case {
        engine::Vec2 direction;
        int facings;
        int facing;
    };
    // Facing 0 is centred on 60 degrees and the numbers rise as the angle falls, in steps of 360 /
    // facings; the nearest facing wins. With 6 facings, 85 degrees is 25 away from facing 0 and 35
    // from facing 5, so it gives 0, while 95 gives 5. With 12 the step is 30, so 90 degrees lies
    // one step before facing 0 and wraps to 11. No facings at all give -1.
    for (const Case& c : {
             Case { { 1, 0 }, 6, 1 },
             Case { { -1, 0 }, 6, 4 },
             Case { degrees(60), 6, 0 },
             Case { degrees(-60), 6, 2 },
             Case { degrees(-120), 6, 3 },
             Case { degrees(120), 6, 5 },
             Case { degrees(85), 6, 0 },
             Case { degrees(95), 6, 5 },
             Case { { 1, 0 }, 12, 2 },
             Case { degrees(30), 12, 1 },
             Case { degrees(60), 12, 0 },
             Case { degrees(90), 12, 11 },
             Case { { 1, 0 }, 1, 0 },
             Case { { 1, 0 }, 0, -1 },
         }) {
        EXPECT_EQ(art::ModelActionAnimation::chooseFacing(c.direction, c.facings), c.facing)
            << c.direction.x << "," << c.direction.y << " of " << c.facings;
    }
}

TEST(ModelActionAnimation, CountsTheListedFacingsUpToTheFirstGap)
{
    ArtTestTree tree;
    // Walk has no facing 6, so facing 7 is out of reach. Shoot lacks facing 0, and Idle lists it
    // with 0 frames, which ends the count just as a missing entry does.
    tree.catalogue(R"({"animations": {"tank_Walk-0/": 8, "tank_Walk-1/": 8, "tank_Walk-2/": 8,
        "tank_Walk-3/": 7, "tank_Walk-4/": 8, "tank_Walk-5/": 8, "tank_Walk-7/": 8,
        "tank_Shoot-1/": 4, "tank_Idle-0/": 0, "tank_Idle-1/": 3}})");
    tree.load();
    engine::ManualClock clock;
    LogCapture log;
    const art::ModelActionAnimation walk("tank", "Walk", *tree.animations, *tree.artInfo, clock);
    // Facings 0 to 5 count. The frame count is that of facing 0, and the shorter facing 3 is
    // reported without changing it.
    EXPECT_EQ(walk.getFacingCount(), 6);
    EXPECT_EQ(walk.getFrameCount(), 8);
    EXPECT_EQ(walk.getDuration(), 8 * 0.033333335f);
    EXPECT_TRUE(log.contains("Model tank, action Walk: facing 0 had 8 frames, but facing 3 has 7 frames"));
    EXPECT_EQ(walk.getFacingAnimationName({ 1, 0 }), "tank_Walk-1/");
    // Without a first facing an action still gives an object, but with zero counts and an empty
    // name for any direction, which fits chooseFacing returning -1.
    for (const char* action : { "Shoot", "Idle", "Death" }) {
        const art::ModelActionAnimation none("tank", action, *tree.animations, *tree.artInfo, clock);
        EXPECT_EQ(none.getFacingCount(), 0) << action;
        EXPECT_EQ(none.getFrameCount(), 0) << action;
        EXPECT_EQ(none.getDuration(), 0.0f) << action;
        EXPECT_EQ(none.getFacingAnimationName({ 1, 0 }), "") << action;
    }
}

TEST(ModelResources, LoadsFacingsWhenFirstDrawnAndStampsTheirUse)
{
    ModelArt art;
    art.catalogue(R"({"animations": {"tank_Walk-0/": 2, "tank_Walk-1/": 2, "tank_Walk-2/": 2,
        "tank_Walk-3/": 2, "tank_Walk-4/": 2, "tank_Walk-5/": 2}})");
    // Sheets exist for facings 1 and 4 alone; the other four are listed but cannot be loaded.
    art.sheet("tank/tank_Walk-1.plist", "tank_Walk-1/", 2);
    art.sheet("tank/tank_Walk-4.plist", "tank_Walk-4/", 2);
    art.start();
    // An action missing from the spec and an index out of range both give null, whereas a known
    // action gives the same object at each call.
    EXPECT_EQ(art.resources->getActionAnimation(static_cast<int>(ModelAction::Reload)), nullptr);
    EXPECT_EQ(art.resources->getActionAnimation(-1), nullptr);
    art::ModelActionAnimation* walk = art.resources->getActionAnimation(static_cast<int>(ModelAction::Walk));
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(art.resources->getActionAnimation(static_cast<int>(ModelAction::Walk)), walk);
    // Nothing loads before it is drawn.
    EXPECT_FALSE(art.animations->isCached("tank_Walk-1/"));

    art.clock.advanceMilliseconds(1500);
    // With 6 facings the direction (1, 0) is facing 1. Frame indexes start at 0, so index 1 is the
    // second picture and index 2 is past the end of this two-frame sheet.
    engine::SpriteFrame* frame = walk->getFrameByDirection({ 1, 0 }, 1);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame, art.spriteFrames.getSpriteFrameByName("tank_Walk-1/0001.png"));
    EXPECT_EQ(walk->getLastUse(1), 1500);
    EXPECT_EQ(walk->getFrameByDirection({ 1, 0 }, 2), nullptr);
    art.clock.advanceMilliseconds(10);
    // At about 0.033 seconds a frame, 0.04 falls in the second frame, index 1. The direction (-1,
    // 0) is facing 4, whose stamp is the new clock time 1510.
    engine::SpriteFrame* atTime = walk->getFrameAtTime({ -1, 0 }, 0.04f);
    EXPECT_EQ(atTime, art.spriteFrames.getSpriteFrameByName("tank_Walk-4/0001.png"));
    // Rules out that the comparison above held because both sides were null.
    EXPECT_NE(atTime, nullptr);
    EXPECT_EQ(walk->getLastUse(4), 1510);

    {
        // A facing whose sheet is missing is reported and not stamped.
        LogCapture log;
        // 60 degrees is facing 0, which has no sheet. Its stamp stays at 0, the value of a facing
        // not used yet.
        EXPECT_EQ(walk->getFrameByDirection(degrees(60), 0), nullptr);
        EXPECT_TRUE(log.contains("Missing frame animation art files: 'tank_Walk-0/'"));
        EXPECT_EQ(walk->getLastUse(0), 0);
        EXPECT_EQ(walk->getFrameAtTime(degrees(60), 0), nullptr);
        EXPECT_EQ(walk->getLastUse(0), 0);
    }
    // getFacingAnimation stamps a failed load too.
    EXPECT_EQ(walk->getFacingAnimation(0), nullptr);
    EXPECT_EQ(walk->getLastUse(0), 1510);
    // With six facings the valid indexes are 0 to 5.
    EXPECT_EQ(walk->getFacingAnimation(6), nullptr);
    EXPECT_EQ(walk->getFacingAnimation(-1), nullptr);

    // collectUsage merges into the map and keeps the later time: 1500 replaces 1 for facing 1, but
    // 1510 does not replace 2000 for facing 4. Facing 0 was stamped by its failed load and still
    // does not appear.
    std::map<std::string, int64_t> usage { { "tank_Walk-4/", 2000 }, { "tank_Walk-1/", 1 } };
    art.resources->collectUsage(usage);
    EXPECT_EQ(usage, (std::map<std::string, int64_t> { { "tank_Walk-1/", 1500 }, { "tank_Walk-4/", 2000 } }));
}

TEST(ModelResources, MissingStandingFramesWarnOnce)
{
    ModelArt art;
    // Listed in the catalogue, but without a sheet to load.
    art.catalogue(R"({"animations": {"tank_standing/": 6}})");
    art.start();
    {
        LogCapture log;
        EXPECT_EQ(art.resources->getStandingFrames(), nullptr);
        EXPECT_TRUE(
            log.contains("Missing standing frames for model spec tank-model (looked for 'tank_standing/')"));
    }
    {
        // A fresh capture, so the warning of the first call cannot hide or stand in for a second
        // one.
        LogCapture log;
        EXPECT_EQ(art.resources->getStandingFrames(), nullptr);
        EXPECT_TRUE(log.empty());
    }
    std::set<std::string> sheets;
    art.resources->collectSpriteSheets(sheets);
    // Already asked for (and missed): not loaded ahead again.
    EXPECT_TRUE(sheets.empty());
    // The count comes from the catalogue, so it holds although the frames could not be loaded.
    EXPECT_EQ(art.resources->getStandingFrameCount(), 6);

    ModelArt found;
    found.catalogue(R"({"animations": {"tank_standing/": 6}})");
    found.sheet("tank/tank_standing.plist", "tank_standing/", 6);
    found.start();
    // Asked before getStandingFrames(), while the sheet is still waiting to be loaded. The set is
    // still empty from above, so its one entry comes from here.
    found.resources->collectSpriteSheets(sheets);
    EXPECT_EQ(sheets, (std::set<std::string> { "tank/tank_standing.plist" }));
    art::FrameAnimation* standing = found.resources->getStandingFrames();
    ASSERT_NE(standing, nullptr);
    EXPECT_EQ(standing->getFrameCount(), 6);
    EXPECT_EQ(found.resources->getStandingFrames(), standing);
}

TEST(ModelResourceManager, OneResourcesPerBaseTexture)
{
    ModelArt art;
    art.catalogue(R"({"animations": {}})");
    art.start();
    EXPECT_EQ(art.manager->getModelResources(*art.model), art.resources);
    // The resources refer to the very spec they were made from, not to a copy.
    EXPECT_EQ(&art.resources->getModelSpec(), art.model.get());
    EXPECT_EQ(art.resources->getName(), "tank-model");
    // This spec has the same name "tank-model" and another base texture, so the name cannot be
    // what tells resources apart.
    const auto other = spec(R"({"basetexturename": "truck"})", *art.artInfo);
    EXPECT_NE(art.manager->getModelResources(*other), art.resources);
}

TEST(ModelResourceManager, TheBudgetFreesTheAnimationsUsedLongestAgo)
{
    ModelArt art;
    art.catalogue(R"({"animations": {"tank_Walk-0/": 1, "tank_Shoot-0/": 1, "tank_Idle-0/": 1,
        "tank_standing/": 1}})");
    // Each sheet is 64 x 40 pixels at 1/32 of a pixel a point: 2048 x 1280 points, 10 MiB.
    art.spriteFrames.setContentScaleFactor(1.0f / 32);
    for (const char* action : { "Walk", "Shoot", "Idle" })
        art.sheet(fmt::format("tank/tank_{}-0.plist", action), fmt::format("tank_{}-0/", action), 1, 64, 40);
    art.sheet("tank/tank_standing.plist", "tank_standing/", 1, 64, 40);
    art.start();
    ASSERT_NE(art.resources->getStandingFrames(), nullptr);
    // 2048 x 1280 points at 4 bytes each are 10,485,760 bytes.
    EXPECT_EQ(art.resources->getStandingFrames()->getMemorySize(), 10 * 1024 * 1024);
    int64_t time = 0;
    // Stamps Walk with 1, Shoot with 2 and Idle with 3. Each action has a single facing, so any
    // direction would pick facing 0.
    for (ModelAction action : { ModelAction::Walk, ModelAction::Shoot, ModelAction::Idle }) {
        art.clock.advanceMilliseconds(1);
        ++time;
        ASSERT_NE(
            art.resources->getActionAnimation(static_cast<int>(action))->getFrameByDirection(degrees(60), 0),
            nullptr)
            << time;
    }
    // Under the loose budget all 30 MiB stay.
    art.manager->freeResources(false);
    EXPECT_TRUE(art.animations->isCached("tank_Walk-0/"));
    {
        // Walking back from time 3, 20 MiB at time 2 exceed 16 MiB: only time 1 goes.
        LogCapture log;
        // The animation at which the sum passes the budget is itself kept: Idle makes 10 MiB,
        // Shoot 20, and freeing starts with the next older one, Walk.
        art.manager->freeResources(true);
        EXPECT_EQ(log.lines(), (std::vector<std::string> { "info: Freeing 'tank_Walk-0/'" }));
    }
    EXPECT_FALSE(art.animations->isCached("tank_Walk-0/"));
    EXPECT_TRUE(art.animations->isCached("tank_Shoot-0/"));
    EXPECT_TRUE(art.animations->isCached("tank_Idle-0/"));
    // Standing frames are never counted nor freed here.
    EXPECT_TRUE(art.animations->isCached("tank_standing/"));
    // Freeing also takes the sheet out of the sprite frame cache, not just the animation out of
    // the animation cache.
    EXPECT_FALSE(art.spriteFrames.isSpriteFramesWithFileLoaded("tank/tank_Walk-0.plist"));

    // The freed facing loads again at its next use.
    art.clock.advanceMilliseconds(1);
    // Walk is stamped 4 here, so the order from the newest is Walk, Idle, Shoot, and the sum
    // passes 16 MiB at Idle.
    art::ModelActionAnimation* walk = art.resources->getActionAnimation(static_cast<int>(ModelAction::Walk));
    EXPECT_NE(walk->getFrameByDirection(degrees(60), 0), nullptr);
    EXPECT_TRUE(art.animations->isCached("tank_Walk-0/"));
    {
        // Now Shoot (time 2) is the oldest.
        LogCapture log;
        art.manager->freeResources(true);
        EXPECT_EQ(log.lines(), (std::vector<std::string> { "info: Freeing 'tank_Shoot-0/'" }));
    }
}

TEST(ModelResourceManager, EveryEighthCompletedActionRunsTheLooseBudget)
{
    ModelArt art;
    art.catalogue(R"({"animations": {"tank_Walk-0/": 1, "tank_Shoot-0/": 1, "tank_Idle-0/": 1}})");
    // 64 x 40 pixels at 1/128 of a pixel a point: 160 MiB each. The newest is always kept,
    // and so is the second newest, at which the total crosses 256 MiB: the oldest of three goes.
    art.spriteFrames.setContentScaleFactor(1.0f / 128);
    for (const char* action : { "Walk", "Shoot", "Idle" })
        art.sheet(fmt::format("tank/tank_{}-0.plist", action), fmt::format("tank_{}-0/", action), 1, 64, 40);
    art.start();
    art::ModelActionAnimation* walk = art.resources->getActionAnimation(static_cast<int>(ModelAction::Walk));
    art::ModelActionAnimation* shoot
        = art.resources->getActionAnimation(static_cast<int>(ModelAction::Shoot));
    art::ModelActionAnimation* idle = art.resources->getActionAnimation(static_cast<int>(ModelAction::Idle));
    std::vector<int> freedAt;
    // Walk is drawn just when it is not cached, while Shoot and Idle are drawn in every round.
    // Walk therefore has the oldest stamp whenever the budget runs: freed at event 8, it loads
    // again in round 9 and is freed next at 16.
    for (int event = 1; event <= 24; ++event) {
        if (!art.animations->isCached("tank_Walk-0/")) {
            art.clock.advanceMilliseconds(1);
            ASSERT_NE(walk->getFrameByDirection(degrees(60), 0), nullptr);
        }
        for (art::ModelActionAnimation* used : { shoot, idle }) {
            art.clock.advanceMilliseconds(1);
            ASSERT_NE(used->getFrameByDirection(degrees(60), 0), nullptr);
        }
        // Starts after the drawing, so it holds just what this event causes. The log is read
        // straight after raise(), which works because the freeing happens within that call.
        LogCapture log;
        art.events.raise(scripting::EventData(scripting::EventId::ActionCompleted));
        if (log.contains("Freeing 'tank_Walk-0/'"))
            freedAt.push_back(event);
    }
    EXPECT_EQ(freedAt, (std::vector<int> { 8, 16, 24 }));
}

TEST(ModelResources, TheTimingsTheRulesReadDoNotDependOnTheArt)
{
    struct Timings {
        int standingFrames;
        std::vector<int> frameCounts;
        std::vector<float> durations;
        std::vector<int> facings;
        float doorOpen;
        // Compares the floats exactly: both runs must give the same values, not merely close ones.
        bool operator==(const Timings&) const = default;
    };
    // Builds the whole chain of managers afresh over one root folder, so nothing cached in one run
    // can reach the other. Returns the timings in the order of the names, and how many models had
    // standing frames to draw.
    const auto timings = [](const std::string& root) {
        engine::FileUtils files(root);
        files.setSearchPaths({ "art/sd/" });
        engine::TextureCache textures(files);
        engine::SpriteFrameCache spriteFrames(files, textures);
        art::ArtInfo artInfo(files);
        art::FrameAnimationManager animations(artInfo, files, spriteFrames, textures);
        staticmodel::ModelSpecManager specs(files, artInfo);
        testsupport::SilentGameLog gameLog;
        scripting::EventManager events(gameLog);
        art::ModelResourceManager manager(animations, artInfo, events);
        std::vector<Timings> all;
        int drawn = 0;
        for (const char* name : { "medium-tank", "medium-tank-turret", "rifle-squad", "truck" }) {
            const staticmodel::ModelSpec* spec = specs.get(name);
            // The lambda returns a value, so a fatal assertion would not compile here; a missing
            // spec is reported and skipped, and the size check below then fails.
            EXPECT_NE(spec, nullptr) << name;
            if (!spec)
                continue;
            art::ModelResources* resources = manager.getModelResources(*spec);
            Timings t { resources->getStandingFrameCount(), {}, {}, {}, spec->getDoorOpenDuration() };
            // Drawing first must not change what the rules read afterwards.
            drawn += resources->getStandingFrames() != nullptr;
            for (int action = 0; action < staticmodel::kModelActionCount; ++action) {
                art::ModelActionAnimation* animation = resources->getActionAnimation(action);
                if (animation)
                    animation->getFrameByDirection({ 1, 0 }, 0);
                // An action without an animation is recorded as -1, which keeps the vectors
                // indexed by ModelAction and distinct from an action with zero frames.
                t.frameCounts.push_back(animation ? animation->getFrameCount() : -1);
                t.durations.push_back(animation ? animation->getDuration() : -1.0f);
                t.facings.push_back(animation ? animation->getFacingCount() : -1);
            }
            all.push_back(t);
        }
        return std::pair { all, drawn };
    };
    // The build tree holds the generated art; the source tree the same data without it.
    LogCapture log;
    const auto [withArt, drawnWithArt] = timings(testsupport::binaryDir().string() + "/");
    const auto [withoutArt, drawnWithoutArt] = timings(testsupport::sourceDir().string() + "/");
    // Shows that the two runs really differ in their art: all four models draw in one and none in
    // the other.
    EXPECT_EQ(drawnWithArt, 4);
    EXPECT_EQ(drawnWithoutArt, 0);
    // Keeps two empty lists from passing as equal and guards the indexes below.
    ASSERT_EQ(withArt.size(), 4u);
    EXPECT_TRUE(withArt == withoutArt);
    // Index 0 is medium-tank and index 1 its turret, as in the list of names above.
    EXPECT_EQ(withArt[0].standingFrames, 6);
    EXPECT_EQ(withArt[1].standingFrames, 24);
    EXPECT_EQ(withArt[0].facings[static_cast<int>(ModelAction::Walk)], 12);
    EXPECT_EQ(withArt[0].frameCounts[static_cast<int>(ModelAction::Shoot)], 4);
}
