/*
 * Loads emitters from property list fixtures, steps them with fixed time steps and checks the live
 * particle count or the quads they draw. Most tests call update directly; one goes through a
 * director with a manual clock to show that entering and leaving the running scene starts and
 * stops the updates. Drawn positions come from building a draw list for the system and handing its
 * first item to a recording renderer. The last tests feed in bad numbers, paths and scripts and
 * expect a logged refusal or a fallback.
 */
#include "engine/ParticleSystem.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/DrawList.h"
#include "engine/FileUtils.h"
#include "engine/ParticleSystem3D.h"
#include "engine/TextureCache.h"
#include "support/LogCapture.h"
#include "support/RecordingRenderer.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace
{

// The order of the members matters: textures is built from files, so files must come first and is
// destroyed last.
struct Particles {
    FileUtils files { testsupport::fixturePath("").string() };
    TextureCache textures { files };
};

// Steps the system without scene or clock. Simulated time is frames times dt, so 8 frames at the
// default step are 0.4 s.
void run(ParticleSystem& system, int frames, float dt = 0.05f)
{
    for (int i = 0; i < frames; ++i)
        system.update(dt);
}

} // namespace

TEST(ParticleSystem, GravityEmitterWithEmbeddedImageEmitsAtItsRateAndStops)
{
    Particles p;
    RefPtr<ParticleSystem> system
        = ParticleSystem::create(p.files, p.textures, "particles-gravity-embedded-image.plist");
    ASSERT_TRUE(system);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(system->getTotalParticles(), 50);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 50.0f) << "max particles over life";
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 4);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ADDITIVE);

    // 50 a second for 0.4 s: about 20 alive (none has died yet: lives are 0.75 s or more).
    run(*system, 8);
    // 50 * 0.4 is 20, but float steps may add up to just under the last particle, so 19 passes
    // too.
    EXPECT_GE(system->getParticleCount(), 19);
    EXPECT_LE(system->getParticleCount(), 20);
    // Never more than the maximum.
    run(*system, 40);
    EXPECT_LE(system->getParticleCount(), 50);
    EXPECT_GT(system->getParticleCount(), 30);

    // Stopped, the live ones die out within their longest life.
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // 26 * 0.05 is 1.3 s, enough for the longest-lived particle to expire; with emission stopped
    // nothing replaces it.
    run(*system, 26);
    EXPECT_EQ(system->getParticleCount(), 0);
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    run(*system, 2);
    EXPECT_GT(system->getParticleCount(), 0);
}

TEST(ParticleSystem, SameSeedSameParticlesAndQuadsFollowTheNode)
{
    Particles p;
    // Each call builds a new system, so nothing but the seed can make two runs differ.
    const auto drawOnce = [&](uint32_t seed) {
        RefPtr<ParticleSystem> system
            = ParticleSystem::create(p.files, p.textures, "particles-gravity-embedded-image.plist");
        // Set before the first update, since particles take their random values as they are
        // emitted.
        system->setRandomSeed(seed);
        system->setPosition(100, 200);
        run(*system, 10);
        DrawList list;
        list.build(*system);
        testsupport::RecordingRenderer renderer;
        system->draw(renderer, list.getItems()[0]);
        return renderer.draws;
    };
    const auto a = drawOnce(7);
    const auto b = drawOnce(7);
    const auto c = drawOnce(8);
    ASSERT_EQ(a.size(), 1u);
    // Four vertices make one particle's quad.
    ASSERT_EQ(a[0].vertices.size() % 4, 0u);
    ASSERT_EQ(a[0].vertices.size(), b[0].vertices.size());
    // Another seed may change how many particles are alive as well as where they are; either
    // counts as a difference.
    bool differs = a[0].vertices.size() != c[0].vertices.size();
    for (size_t i = 0; i < a[0].vertices.size(); ++i) {
        EXPECT_EQ(a[0].vertices[i].position, b[0].vertices[i].position) << i;
        // The run with the other seed may have fewer vertices, so the index is checked before it
        // is read.
        if (i < c[0].vertices.size() && a[0].vertices[i].position != c[0].vertices[i].position)
            differs = true;
    }
    EXPECT_TRUE(differs) << "another seed, other particles";
    // Launched upwards (angle 90 +- 30) from around the node, falling under gravity but
    // not yet below it after half a second.
    for (const auto& v : a[0].vertices) {
        // The node is at y 200; the 10 units below it leave room for the start spread and the
        // lower corners of the quads.
        EXPECT_GT(v.position.y, 190.0f);
        EXPECT_NEAR(v.position.x, 100.0f, 40.0f);
    }
}

TEST(ParticleSystem, RadialEmitterWithATextureFileEndsAfterItsDuration)
{
    Particles p;
    RefPtr<ParticleSystem> system
        = ParticleSystem::create(p.files, p.textures, "particles-radial-texture-file.plist");
    ASSERT_TRUE(system);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    EXPECT_FLOAT_EQ(system->getDuration(), 0.5f);
    // 4 steps are 0.2 s, well inside the 0.5 s duration, so the emitter is still active.
    run(*system, 4);
    EXPECT_GT(system->getParticleCount(), 0);
    // Particles start on the outer circle of radius 40 and spiral inwards.
    DrawList list;
    list.build(*system);
    testsupport::RecordingRenderer renderer;
    system->draw(renderer, list.getItems()[0]);
    ASSERT_FALSE(renderer.draws.empty());
    for (size_t i = 0; i < renderer.draws[0].vertices.size(); i += 4) {
        const auto& q = renderer.draws[0].vertices;
        // Corners 0 and 3 of a quad lie diagonally opposite, so their midpoint is the particle's
        // centre however the quad is turned. The node was never moved from the origin, so the
        // length of that point is the distance from the emitter.
        const Vec2 centre = (q[i].position.xy() + q[i + 3].position.xy()) * 0.5f;
        EXPECT_LE(centre.length(), 40.5f);
        EXPECT_GE(centre.length(), 5.0f);
    }
    // Brings the total to 12 steps or 0.6 s, past the duration. Emission ends by itself, and the
    // live particles then get another 1.5 s to die.
    run(*system, 8);
    EXPECT_FALSE(system->isActive()) << "a duration of 0.5 s";
    run(*system, 30);
    EXPECT_EQ(system->getParticleCount(), 0);
}

TEST(ParticleSystem, RunsFromTheSchedulerWhileInTheRunningScene)
{
    Particles p;
    ManualClock clock;
    Director director(clock);
    RefPtr<Scene> scene = Scene::create();
    director.runWithScene(scene);
    director.startAnimation();
    RefPtr<ParticleSystem> system
        = ParticleSystem::create(p.files, p.textures, "particles-gravity-embedded-image.plist");
    // Added to a scene that is already running, so the system enters at once and its updates are
    // scheduled without any call from here.
    scene->addChild(system);
    for (int i = 0; i < 5; ++i) {
        clock.advanceSeconds(0.05);
        director.mainLoop();
    }
    EXPECT_GT(system->getParticleCount(), 0);
    system->removeFromParent();
    // Taken after the removal. At 50 particles a second, one more step of 0.05 s would add two or
    // three, so a stray update would show in the count.
    const int count = system->getParticleCount();
    clock.advanceSeconds(0.05);
    director.mainLoop();
    EXPECT_EQ(system->getParticleCount(), count) << "no updates once out of the scene";
}

TEST(ParticleSystem, NumbersNoTypeCanHoldAreRefusedOrFallBack)
{
    Particles p;
    testsupport::LogCapture log;
    const ValueMap radial = p.files.getValueMapFromFile("particles-radial-texture-file.plist");
    ASSERT_FALSE(radial.empty());
    // Changes one key in a copy of a working dictionary, so the failure or fallback can come only
    // from that value. The key also serves as the name passed to the loader.
    const auto withReal = [&](const char* key, double value) {
        ValueMap d = radial;
        d[key] = PlistValue::real(value);
        return ParticleSystem::createWithDictionary(p.textures, d, p.files.getResourceRoot(), key);
    };

    // 1e10 does not fit a 32-bit integer, so it must be rejected before any conversion to the
    // mode.
    EXPECT_FALSE(withReal("emitterType", 1e10));
    EXPECT_TRUE(log.contains("unknown emitter type 1e+10"));

    // A bad blend factor is not fatal: the system is still made, with the default blend and a log
    // line.
    RefPtr<ParticleSystem> blended = withReal("blendFuncSource", -5);
    ASSERT_TRUE(blended);
    EXPECT_EQ(blended->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_TRUE(log.contains("unknown blend factors"));

    // A radius beyond the float range reads as none: the particles stay where they can be drawn.
    RefPtr<ParticleSystem> huge = withReal("maxRadius", 1e300);
    // 1e300 is far above the largest float, about 3.4e38. Carried into the positions it could give
    // infinite or NaN vertices, which the loop below rules out.
    ASSERT_TRUE(huge);
    run(*huge, 4);
    DrawList list;
    list.build(*huge);
    testsupport::RecordingRenderer renderer;
    huge->draw(renderer, list.getItems()[0]);
    ASSERT_FALSE(renderer.draws.empty());
    for (const Vertex& v : renderer.draws[0].vertices)
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
}

TEST(ParticleSystem, RefusesTexturesOutsideItsFolderAndMissingFiles)
{
    Particles p;
    testsupport::LogCapture log;
    EXPECT_FALSE(ParticleSystem::create(p.files, p.textures, "particles-texture-outside-folder.plist"));
    EXPECT_TRUE(log.contains("outside its folder"));
    // Two messages from one load: the path is refused first, and the system is then refused
    // because no texture is left.
    EXPECT_TRUE(log.contains("has no usable texture"));
    EXPECT_FALSE(ParticleSystem::create(p.files, p.textures, "no-such-particles.plist"));
    EXPECT_TRUE(log.contains("cannot find 'no-such-particles.plist'"));

    // 3-D particle scripts: never loaded, always said so.
    EXPECT_FALSE(ParticleSystem3D::create("particle3d/scripts/fire.pu"));
    // The form with a material also returns null, so callers must handle a missing system either
    // way.
    EXPECT_FALSE(
        ParticleSystem3D::create("particle3d/scripts/fire.pu", "particle3d/materials/fire.material"));
    EXPECT_TRUE(log.contains("cannot load 'particle3d/scripts/fire.pu'"));
}
