// The particle-system manager: the kind of effect a name gives, the names it refuses
// before any file is read, and the life of an emitter from handed out to stopping to
// free and handed out again; the 2-D and 3-D rules of when a stopped emitter is finished.
#include "EffectsFixture.h"
#include "art/Emitter2D.h"
#include "art/Emitter3D.h"
#include "art/SpriteEmitter.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using art::ParticleSystemManager;
using effectstest::EffectsFixture;
using effectstest::name;

// Follows emitters through the particle-system manager and tests the 3-D finishing rule on its
// own. The name alone settles the kind of emitter, and an unacceptable path is refused before any
// lookup. An emitter given back is stopped and waits in the stopping list until an update finds it
// finished; it then leaves the unit layer and becomes free for the next request of the same name.
// The manager goes on owning it throughout. The 3-D test needs no effect files, since a stub
// driver reports the particle counts.
TEST(ParticleSystemManager, KindByName)
{
    using Kind = ParticleSystemManager::Kind;
    struct Case {
        const char* name;
        Kind kind;
    };
    // A comma makes a name 3-D whatever its parts end in. Otherwise ".plist" anywhere means 2-D,
    // even before ".json" or "-variant"; then a ".json" ending means a sprite trail; and what is
    // left, the empty name included, is 3-D.
    for (const Case& c : {
             Case { "effects/burning.plist", Kind::Particles2D },
             Case { "fire.plist.json", Kind::Particles2D },
             Case { "a.plist-variant", Kind::Particles2D },
             Case { "fire.plist,material", Kind::Particles3D },
             Case { "smoke.json,x.plist", Kind::Particles3D },
             Case { "exhaust-smoke.json", Kind::Sprite },
             Case { "exhaust-smoke", Kind::Particles3D },
             Case { "smoke.pu,smoke.material", Kind::Particles3D },
             Case { "smoke.pu,", Kind::Particles3D },
             Case { "", Kind::Particles3D },
         })
        EXPECT_EQ(ParticleSystemManager::kindOf(c.name), c.kind) << c.name;
}

TEST(ParticleSystemManager, EmittersMadeFromTheSampleEffects)
{
    EffectsFixture f;
    struct Case {
        const char* name;
        bool twoD;
        bool sprite;
    };
    for (const Case& c : {
             Case { "effects/burning.plist", true, false },
             Case { "exhaust-smoke.json", false, true },
             Case { "dust.json", false, true },
             // A sprite trail without a file exists but emits nothing.
             Case { "no-such-trail.json", false, true },
         }) {
        art::AbstractEmitter* emitter = f.particles.getEmitter(name(c.name), 7);
        ASSERT_NE(emitter, nullptr) << c.name;
        EXPECT_EQ(emitter->getName(), name(c.name));
        EXPECT_EQ(dynamic_cast<art::Emitter2D*>(emitter) != nullptr, c.twoD) << c.name;
        auto* sprite = dynamic_cast<art::SpriteEmitter*>(emitter);
        EXPECT_EQ(sprite != nullptr, c.sprite) << c.name;
        // A 2-D emitter has a node and is on the unit layer as soon as it is handed out. A sprite
        // emitter has no node and carries the entity id it was asked for.
        if (c.twoD) {
            ASSERT_NE(emitter->getNode(), nullptr);
            EXPECT_EQ(emitter->getNode()->getParent(), f.unitLayer.get()) << "shown on the unit layer";
        } else {
            EXPECT_EQ(emitter->getNode(), nullptr) << c.name;
            EXPECT_EQ(sprite->getEntityId(), 7u);
        }
    }
    // A null parameter set is how a trail without a file shows itself; the emitter is still there
    // to be held and given back.
    EXPECT_EQ(dynamic_cast<art::SpriteEmitter*>(f.particles.getEmitter(name("no-such-trail.json"), 7))
                  ->getParameters(),
        nullptr);
}

TEST(ParticleSystemManager, NamesThatGiveNoEmitter)
{
    EffectsFixture f;
    struct Case {
        const char* name;
        bool refused;
    };
    for (const Case& c : {
             // 3-D scripts do not load here: the caller shows its fall-back.
             Case { "exhaust-smoke", false },
             Case { "smoke.pu,smoke.material", false },
             Case { "missing.plist", false },
             // Names from saved games never reach the files outside the art and data folders.
             Case { "../../etc/passwd.plist", true },
             Case { "/etc/fire.plist", true },
             Case { "effects/../../fire.plist", true },
             Case { "smoke.pu,../material", true },
             Case { "/abs/smoke.pu", true },
         }) {
        // One capture a case, so a refusal logged for an earlier name does not count for this one.
        // The refused names are absolute or contain "..", and in a name with a comma the second
        // part is judged too.
        testsupport::LogCapture log;
        EXPECT_EQ(f.particles.getEmitter(name(c.name), 3), nullptr) << c.name;
        EXPECT_EQ(log.contains("Effect name refused"), c.refused) << c.name;
    }
    // A failed request leaves nothing behind, neither an owned emitter nor a node on the layer.
    EXPECT_EQ(f.particles.getOwnedCount(), 0u);
    EXPECT_EQ(f.unitLayer->getChildrenCount(), 0u);
    EXPECT_EQ(f.particles.getEmitter(t2d::utils::InternedString(), 3), nullptr);
}

TEST(ParticleSystemManager, TrailFilesOutsideTheEmittersFolderAreRefused)
{
    EffectsFixture f;
    // Even "./dust.json" is refused, although plain "dust.json" is one of the sample trails.
    for (const char* bad : { "../mod.json", "/tmp/x.json", "a/../../b.json", "./dust.json" }) {
        testsupport::LogCapture log;
        art::AbstractEmitter* emitter = f.particles.getEmitter(name(bad), 1);
        // Unlike a refused 2-D or 3-D name, a refused trail still gives an emitter, one with null
        // parameters.
        ASSERT_NE(emitter, nullptr) << bad;
        EXPECT_EQ(static_cast<art::SpriteEmitter*>(emitter)->getParameters(), nullptr) << bad;
        EXPECT_TRUE(log.contains("Effect name refused")) << bad;
        EXPECT_FALSE(log.contains("cannot find")) << bad << ": no file looked up";
    }
}

TEST(ParticleSystemManager, GivenBackEmittersRunDownAndAreHandedOutAgain)
{
    EffectsFixture f;
    const auto burning = name("effects/burning.plist");
    art::AbstractEmitter* first = f.particles.getEmitter(burning, 1);
    ASSERT_NE(first, nullptr);
    auto& system = static_cast<art::Emitter2D*>(first)->getSystem();
    system.setRandomSeed(5);
    // Thirty steps make one second of effect, with a fixed seed so that each run starts from the
    // same particles.
    for (int i = 0; i < 30; ++i)
        system.update(1.0f / 30.0f);
    // Without a live particle the emitter could finish at the first update, and the waiting below
    // would not be tested.
    ASSERT_GT(system.getParticleCount(), 0);

    f.particles.release(first);
    EXPECT_FALSE(system.isActive());
    EXPECT_EQ(f.particles.getStoppingCount(), 1u);
    f.particles.update(1.0f / 6.0f);
    EXPECT_EQ(f.particles.getStoppingCount(), 1u) << "particles still alive";
    EXPECT_EQ(first->getNode()->getParent(), f.unitLayer.get()) << "its particles finish on the map";
    // A second emitter of the name is made while the first runs down.
    art::AbstractEmitter* second = f.particles.getEmitter(burning, 2);
    EXPECT_NE(second, first);

    int updates = 0;
    // Steps the particle system directly, so the manager does not notice the end until its own
    // update below. The bound of 1000 steps turns an effect that does not die out into a failure
    // instead of a hang.
    while (system.getParticleCount() > 0 && updates < 1000) {
        system.update(0.1f);
        ++updates;
    }
    ASSERT_EQ(system.getParticleCount(), 0);
    f.particles.update(1.0f / 6.0f);
    EXPECT_EQ(f.particles.getStoppingCount(), 0u) << "finished at the first update with no particle";
    EXPECT_EQ(f.particles.getFreeCount(burning), 1u);
    EXPECT_EQ(first->getNode()->getParent(), nullptr);

    EXPECT_EQ(f.particles.getEmitter(burning, 9), first) << "the free one is reused";
    EXPECT_TRUE(system.isActive()) << "and started again";
    EXPECT_EQ(first->getNode()->getParent(), f.unitLayer.get());
    // The first emitter, now reused, and the second: the third request made no new one.
    EXPECT_EQ(f.particles.getOwnedCount(), 2u);

    // Given back at once, and cleared: free without waiting for the particles.
    f.particles.releaseNow(second);
    EXPECT_EQ(second->getNode()->getParent(), nullptr);
    // release() alone would leave it in the stopping list; clear() moves it on to the free ones
    // without an update.
    f.particles.release(first);
    f.particles.clear();
    EXPECT_EQ(f.particles.getStoppingCount(), 0u);
    EXPECT_EQ(f.particles.getFreeCount(burning), 2u);
    EXPECT_EQ(f.unitLayer->getChildrenCount(), 0u);
}

namespace
{

// A driver that counts its starts and stops and reads the particle count through a pointer, so the
// test can change the count while the emitter owns the driver. The pointer has no default and must
// be set before the count is read.
struct Probe : art::Emitter3D::Driver {
    void start() override { ++starts; }
    void stop() override { ++stops; }
    int aliveParticleCount() const override { return *alive; }
    engine::Node* node() override { return nullptr; }
    int* alive;
    int starts = 0;
    int stops = 0;
};

} // namespace

TEST(Emitter3D, FinishedOnlyAfterItsParticlesStayedGoneFiftyUnitsOfStepTime)
{
    int alive = 4;
    auto owned = std::make_unique<Probe>();
    owned->alive = &alive;
    // Taken before the move; the reference stays valid because the emitter then owns the same
    // object.
    Probe& probe = *owned;
    art::Emitter3D emitter(std::move(owned), name("smoke.pu"));
    EXPECT_EQ(probe.starts, 1) << "runs from its creation";
    constexpr float kStep = 1.0f / 6.0f;
    alive = 0;
    EXPECT_FALSE(emitter.isFinished(100.0f)) << "a running emitter is never finished";

    emitter.stop();
    EXPECT_EQ(probe.stops, 1);
    struct Step {
        int alive;
        int steps;
        bool finishedAtEnd;
    };
    // 299 quiet steps fall short of 50; a live particle starts the count again; 300 reach it.
    for (const Step& s : { Step { 3, 10, false }, Step { 0, 299, false }, Step { 1, 1, false },
             Step { 0, 299, false }, Step { 0, 1, true } }) {
        alive = s.alive;
        bool finished = false;
        // Each call of isFinished adds its step to the quiet time, so the total carries over from
        // one row to the next: 299 / 6 is about 49.8, and the single step of the last row brings
        // it to 50.
        for (int i = 0; i < s.steps; ++i)
            finished = emitter.isFinished(kStep);
        EXPECT_EQ(finished, s.finishedAtEnd) << s.alive << " alive for " << s.steps;
    }
    emitter.start(2);
    EXPECT_EQ(probe.starts, 2);
    EXPECT_FALSE(emitter.isFinished(kStep)) << "running again";
}
