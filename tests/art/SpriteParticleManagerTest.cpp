// Sprite trails: where a moving emitter drops its particles, when it counts as finished,
// how particles fade and are reused, and how parameter files are read and cached.
#include "EffectsFixture.h"
#include "art/MapPoint.h"
#include "art/SpriteEmitter.h"
#include "engine/Sprite.h"
#include "support/LogCapture.h"
#include "t2d/utils/PresentationRandom.h"

#include <cmath>
#include <gtest/gtest.h>

using effectstest::EffectsFixture;
using effectstest::name;

namespace
{

constexpr float kStep = 1.0f / 6.0f;

// A trail of the scratch folder: every particle shows frame 1 of the sample's smoke puff.
const char* const kPlainTrail = R"({"anim-name": "smoke-puff/", "start-opacity": 1, "delta-opacity": -1,
    "emit-distance": 0.08})";

// The cast is unchecked, so the file has to be one for which the particle manager hands out a
// sprite emitter. The default entity 5 differs from the 6 used in the restart below, so the id
// check there can tell a new start from the old one.
art::SpriteEmitter* trail(EffectsFixture& f, const char* file, uint32_t entity = 5)
{
    return static_cast<art::SpriteEmitter*>(f.particles.getEmitter(name(file), entity));
}

} // namespace

TEST(SpriteEmitter, ParticlesLieEmitDistanceApartAlongThePath)
{
    EffectsFixture f(true);
    f.writeEmitterFile("plain.json", kPlainTrail);
    art::SpriteEmitter* emitter = trail(f, "plain.json");
    ASSERT_NE(emitter->getParameters(), nullptr);
    auto& sprites = f.sprites;
    // Asks the manager again at each call, so every expectation sees the particles live at that
    // moment.
    const auto live = [&sprites] { return sprites.getLiveParticles(name("plain.json")); };

    emitter->update({ 1.0f, 2.0f, 0.0f }, { 1.0f, 0.0f });
    EXPECT_EQ(live().size(), 0u) << "the first update only records the point";
    EXPECT_EQ(emitter->getTravelled(), 0.0f);

    // A way of 0.2 at 0.08 apart has room for two particles, at 0.08 and 0.16 from the recorded
    // point. The point itself gets none, hence the i + 1 below.
    emitter->update({ 1.2f, 2.0f, 0.0f }, { 1.0f, 0.0f });
    ASSERT_EQ(live().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const float along = 0.08f * static_cast<float>(i + 1);
        const engine::Vec2 expected = art::mapPosition(f.sample.mod, { 1.0f + along, 2.0f, 0.0f });
        EXPECT_EQ(live()[i].sprite->getPosition(), expected) << i;
        // Start opacity 1 becomes 255. It is still full here because the emitter's update only
        // drops particles; fading happens in the sprite manager's own update, which this test does
        // not call.
        EXPECT_EQ(live()[i].sprite->getOpacity(), 255);
        EXPECT_TRUE(live()[i].sprite->hasAdditionalTransform()) << "turned and flattened";
    }
    // 0.2 travelled less the 0.16 of the last particle leaves 0.04. If this rest were dropped at
    // the end of an update, the spacing would depend on how the way is cut into updates.
    EXPECT_NEAR(emitter->getTravelled() - emitter->getNextEmission(), 0.04f, 1e-6f) << "carried over";

    // The carried 0.04 and 0.05 more reach the next particle at 0.24.
    emitter->update({ 1.25f, 2.0f, 0.0f }, { 1.0f, 0.0f });
    ASSERT_EQ(live().size(), 3u);
    EXPECT_EQ(live()[2].sprite->getPosition(), art::mapPosition(f.sample.mod, { 1.24f, 2.0f, 0.0f }));
    // The last update moved the emitter by 0.05, so it still counts as running.
    EXPECT_FALSE(emitter->isFinished(kStep));

    // One step standing still finishes it; moving on emits again.
    emitter->update({ 1.25f, 2.0f, 0.0f }, { 1.0f, 0.0f });
    EXPECT_TRUE(emitter->isFinished(kStep));
    // The 0.01 left since the particle at 1.24 and the 0.2 of the new way make 0.21, enough for
    // two more steps of 0.08. Being finished is therefore a passing state that movement ends.
    emitter->update({ 1.25f, 2.2f, 0.0f }, { 0.0f, 1.0f });
    EXPECT_EQ(live().size(), 5u) << "two more along the new way";

    // A start forgets the path: the first update records again.
    emitter->start(6);
    EXPECT_EQ(emitter->getEntityId(), 6u);
    EXPECT_FALSE(emitter->isFinished(kStep));
    // Measured from the old point at (1.25, 2.2), this would be a way of about 10.3 and drop well
    // over a hundred particles. The count staying at 5 shows that the old point is gone, and also
    // that the restart leaves the particles already dropped alone.
    emitter->update({ 9.0f, 9.0f, 0.0f }, { 1.0f, 0.0f });
    EXPECT_EQ(live().size(), 5u);
}

TEST(SpriteEmitter, AJumpDropsABoundedNumberOfParticles)
{
    EffectsFixture f(true);
    f.writeEmitterFile(
        "fine.json", R"({"anim-name": "smoke-puff/", "start-opacity": 1, "emit-distance": 0.001})");
    art::SpriteEmitter* emitter = trail(f, "fine.json");
    emitter->update({ 0.0f, 0.0f, 0.0f }, { 1.0f, 0.0f });
    // At 0.001 apart, 5000 units would ask for five million particles; a single update stops at
    // 256.
    emitter->update({ 5000.0f, 0.0f, 0.0f }, { 1.0f, 0.0f });
    EXPECT_EQ(f.sprites.getLiveCount(), 256u);
    // Half a unit still asks for 500 particles, so the limit is met again. The total of 512 shows
    // that it holds per update and not for all live particles together.
    emitter->update({ 5000.0f, 0.5f, 0.0f }, { 0.0f, 1.0f });
    EXPECT_EQ(f.sprites.getLiveCount(), 256u + 256u);
}

TEST(SpriteParticleManager, FadingAndReuse)
{
    struct Case {
        const char* json;
        // Updates after which the particle is still live (and its 8-bit opacity then),
        // then recycled at the next one.
        int liveUpdates;
        int opacityAtEnd;
    };
    for (const Case& c : {
             // 1 - 60 steps of 1/60: invisible after 60, recycled at the 61st.
             Case { R"({"anim-name": "smoke-puff/", "start-opacity": 1, "delta-opacity": -1})", 60, 0 },
             // Twice as fast: gone in half the steps.
             Case { R"({"anim-name": "smoke-puff/", "start-opacity": 1, "delta-opacity": -2})", 29, 8 },
             // Nothing to fade: recycled at the first update.
             Case { R"({"anim-name": "smoke-puff/", "start-opacity": 0, "delta-opacity": 0})", 0, 0 },
         }) {
        EffectsFixture g(true);
        g.writeEmitterFile("fade.json", c.json);
        const auto effect = name("fade.json");
        const art::SpriteEmitterParticles* parameters = g.sprites.getParticles(effect);
        ASSERT_NE(parameters, nullptr) << c.json;
        // Spawned directly, without an emitter, so that only the fading and recycling of a single
        // particle are seen.
        g.sprites.spawnParticle({ 1.0f, 1.0f, 0.0f }, { 0.0f, 1.0f }, parameters);
        ASSERT_EQ(g.sprites.getLiveCount(), 1u);
        // This plain pointer is read again after the particle is recycled. That works because the
        // manager keeps the sprite in its free list instead of destroying it.
        engine::Sprite* sprite = g.sprites.getLiveParticles(effect)[0].sprite.get();
        // With liveUpdates 0 the loop does not run, and the checks below see the particle as it
        // was spawned: live, though already invisible.
        for (int i = 0; i < c.liveUpdates; ++i)
            g.sprites.update(kStep);
        EXPECT_EQ(g.sprites.getLiveCount(), 1u) << c.json;
        // The tolerance of 1 allows for rounding when the summed float opacity is turned into 8
        // bits.
        EXPECT_NEAR(sprite->getOpacity(), c.opacityAtEnd, 1) << c.json;
        g.sprites.update(kStep);
        // Recycling moves the particle from the live list to the free list of its effect name,
        // with its opacity at 0 so that the waiting sprite does not show.
        EXPECT_EQ(g.sprites.getLiveCount(), 0u) << c.json;
        EXPECT_EQ(g.sprites.getFreeCount(effect), 1u) << c.json;
        EXPECT_EQ(sprite->getOpacity(), 0) << c.json;

        // The next particle of the name takes the faded sprite again.
        g.sprites.spawnParticle({ 2.0f, 1.0f, 0.0f }, { 0.0f, 1.0f }, parameters);
        EXPECT_EQ(g.sprites.getLiveParticles(effect)[0].sprite.get(), sprite) << c.json;
        // Still one child after the second spawn: the reused sprite is not added to the layer a
        // second time, and no new one is made.
        EXPECT_EQ(g.particleLayer->getChildrenCount(), 1u) << c.json;
        // Clearing recycles live particles just as fading out does: the sprite goes back to the
        // free list, invisible, and can be taken again.
        g.sprites.clear();
        EXPECT_EQ(g.sprites.getLiveCount(), 0u);
        EXPECT_EQ(sprite->getOpacity(), 0);
        EXPECT_EQ(g.sprites.getFreeCount(effect), 1u);
    }
}

TEST(SpriteParticleManager, RandomOffsetStaysInsideItsBox)
{
    EffectsFixture f(true);
    f.writeEmitterFile("spread.json",
        R"({"anim-name": "smoke-puff/", "start-opacity": 1, "initial-position-randomness": 2})");
    const art::SpriteEmitterParticles* parameters = f.sprites.getParticles(name("spread.json"));
    ASSERT_NE(parameters, nullptr);
    // The offsets come from this shared generator. A fixed seed keeps the 200 draws the same in
    // each run, and the check of the spread at the end depends on them.
    t2d::utils::presentationRandom().setSeed(42);
    const engine::Vec2 spacing = f.sample.mod.getHexSpacing();
    // An offset stuck at zero would pass all the bounds below. These flags ask for draws more than
    // 1 away to the left, to the right and below.
    bool below = false, left = false, right = false;
    for (int i = 0; i < 200; ++i) {
        f.sprites.spawnParticle({ 10.0f, 10.0f, 0.0f }, { 1.0f, 0.0f }, parameters);
        const engine::Vec2 at = f.sprites.getLiveParticles(name("spread.json")).back().sprite->getPosition();
        // Dividing by the hex spacing turns the sprite position back into map units, and taking
        // off the spawn point 10 leaves the bare offset.
        const float x = at.x / spacing.x - 10.0f;
        const float y = at.y / spacing.y - 10.0f;
        EXPECT_GE(x, -2.0f - 0.05f);
        EXPECT_LT(x, 2.0f + 0.05f);
        // A randomness of 2 spreads x to both sides, from -2 to 2, but y only from -2 to 0.
        EXPECT_GE(y, -2.0f - 0.05f);
        EXPECT_LE(y, 0.05f) << "the offset never lies above the point";
        below = below || y < -1.0f;
        left = left || x < -1.0f;
        right = right || x > 1.0f;
    }
    EXPECT_TRUE(below && left && right);
}

TEST(SpriteParticleManager, ParameterFiles)
{
    EffectsFixture f(true);
    struct Case {
        const char* file;
        const char* json; // null: no file
        bool read;
        // Null means that the log is not looked at, not that it stays empty: types.json is read
        // and still warns about its values.
        const char* message;
    };
    // An emit distance of zero or less refuses the whole file, while one of the wrong type only
    // falls back to the default 0.08.
    for (const Case& c : {
             Case { "empty.json", "{}", true, nullptr },
             Case { "missing.json", nullptr, false,
                 "SpriteEmitterParticles: cannot find data/emitters/missing.json" },
             Case { "broken.json", "{\"tile-name\": ", false, "SpriteEmitterParticles" },
             Case { "array.json", "[1, 2]", false, "holds no object" },
             Case { "zero.json", R"({"emit-distance": 0})", false, "emit-distance" },
             Case { "negative.json", R"({"emit-distance": -0.5})", false, "emit-distance" },
             Case { "types.json", R"({"tile-name": 3, "start-opacity": "1", "emit-distance": true})", true,
                 nullptr },
         }) {
        if (c.json)
            f.writeEmitterFile(c.file, c.json);
        // A new capture for each case, so that a message of an earlier file cannot satisfy this
        // one.
        testsupport::LogCapture log;
        const art::SpriteEmitterParticles* read = f.sprites.getParticles(name(c.file));
        EXPECT_EQ(read != nullptr, c.read) << c.file;
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << c.file;
        }
        if (read) {
            // Absent keys and values of another type take the defaults.
            EXPECT_EQ(read->tileName, "") << c.file;
            EXPECT_EQ(read->animName, "") << c.file;
            EXPECT_EQ(read->startOpacity, 0.0f) << c.file;
            EXPECT_EQ(read->deltaOpacity, 0.0f) << c.file;
            EXPECT_EQ(read->emitDistance, 0.08f) << c.file;
            EXPECT_EQ(read->initialPositionRandomness, 0.0f) << c.file;
        }
    }

    // A file without keys names no frame: its trail spawns nothing.
    art::SpriteEmitter* empty = trail(f, "empty.json");
    empty->update({ 0.0f, 0.0f, 0.0f }, { 1.0f, 0.0f });
    // One unit at the default distance 0.08 would give twelve particles if there were a frame to
    // show.
    empty->update({ 1.0f, 0.0f, 0.0f }, { 1.0f, 0.0f });
    EXPECT_EQ(f.sprites.getLiveCount(), 0u);
    EXPECT_EQ(f.particleLayer->getChildrenCount(), 0u);

    // A read file is cached; a missing one is looked for again.
    const art::SpriteEmitterParticles* cached = f.sprites.getParticles(name("empty.json"));
    // The rewritten file has start opacity 1, but the same pointer comes back with the old 0.
    // Emitters that already hold the parameters are thus not changed by an edit on disk.
    f.writeEmitterFile("empty.json", R"({"start-opacity": 1})");
    EXPECT_EQ(f.sprites.getParticles(name("empty.json")), cached);
    EXPECT_EQ(cached->startOpacity, 0.0f);
    f.writeEmitterFile("missing.json", R"({"start-opacity": 0.25})");
    // The failed lookup above left nothing behind in the cache, so the file written since is found
    // and read.
    const art::SpriteEmitterParticles* found = f.sprites.getParticles(name("missing.json"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->startOpacity, 0.25f);
}

TEST(SpriteParticleManager, EachValueOfTheWrongTypeIsWarnedAboutByKey)
{
    EffectsFixture f(true);
    // 1e39 is a valid JSON number and fits a double, but lies above the largest float of about
    // 3.4e38. It gets a message of its own instead of becoming infinite.
    f.writeEmitterFile("types.json",
        R"({"tile-name": 3, "anim-name": "puff/", "start-opacity": "1", "delta-opacity": -0.5,
            "emit-distance": true, "initial-position-randomness": 1e39})");
    testsupport::LogCapture log;
    const art::SpriteEmitterParticles* read = f.sprites.getParticles(name("types.json"));
    ASSERT_NE(read, nullptr);
    // Ends with the opening quote, so that the texts below start right at the key.
    const std::string prefix = "SpriteEmitterParticles: data/emitters/types.json: '";
    for (const char* warned : { "tile-name' is not a text", "start-opacity' is not a number",
             "emit-distance' is not a number", "initial-position-randomness' is too large" })
        EXPECT_TRUE(log.contains(prefix + warned)) << warned;
    // Four bad values give exactly four lines: neither the two good values nor the file as a whole
    // adds one.
    EXPECT_EQ(log.lines().size(), 4u);
    // The good values are taken, the others keep their defaults.
    EXPECT_EQ(read->animName, "puff/");
    EXPECT_EQ(read->deltaOpacity, -0.5f);
    EXPECT_EQ(read->tileName, "");
    EXPECT_EQ(read->startOpacity, 0.0f);
    EXPECT_EQ(read->emitDistance, 0.08f);
    EXPECT_EQ(read->initialPositionRandomness, 0.0f);
}

TEST(SpriteParticleManager, TheSampleTrails)
{
    // Writes no parameter file of its own, unlike the tests above: the two trails have to be there
    // already and to load without a message.
    EffectsFixture f;
    for (const char* file : { "exhaust-smoke.json", "dust.json" }) {
        testsupport::LogCapture log;
        art::SpriteEmitter* emitter = trail(f, file);
        ASSERT_NE(emitter->getParameters(), nullptr) << file;
        emitter->update({ 3.0f, 3.0f, 0.0f }, { 0.0f, 1.0f });
        emitter->update({ 3.0f, 3.5f, 0.0f }, { 0.0f, 1.0f });
        const auto& live = f.sprites.getLiveParticles(name(file));
        // The first update records the point and the second covers 0.5, so four particles need an
        // emit distance of at most 0.125. The default 0.08 would give six.
        EXPECT_GE(live.size(), 4u) << file;
        for (const auto& particle : live)
            EXPECT_NE(particle.sprite->getSpriteFrame(), nullptr) << file;
        EXPECT_TRUE(log.empty()) << file << ": " << (log.lines().empty() ? "" : log.lines()[0]);
    }
}
