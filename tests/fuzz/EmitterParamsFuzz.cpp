// Sprite-trail parameter files come with mods and their names with saved games: any
// bytes as such a file must give a trail that emits a bounded number of fading
// particles, or a refusal with a warning; never a crash, a hang or a particle that
// never fades out of the live list while its effect fades.
#include "app/HeadlessSimulation.h"
#include "art/Frames.h"
#include "art/SpriteEmitter.h"
#include "art/SpriteParticleManager.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "fuzz/FuzzTarget.h"
#include "t2d/utils/Files.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

struct Sample {
    // Data is looked up from the working folder: the source tree for the fuzzer, the
    // build folder (with the generated art) for the tests.
    std::string root = std::filesystem::current_path().string() + "/";
    app::HeadlessSimulation objects { root };
    art::Frames frames { objects.spriteFrames(), 1.0f, 1.0f };
    fuzzsupport::ScratchFolder scratch { "emitterparams" };
};

Sample& sample()
{
    fuzzsupport::isolateDataHome();
    static Sample all;
    return all;
}

} // namespace

TESSEL_FUZZ_TARGET(EmitterParams)
{
    fuzzsupport::QuietLog quiet;
    Sample& s = sample();
    if (!s.objects.isModLoaded())
        return 0;
    std::filesystem::create_directories(s.scratch.root() + "data/emitters");
    if (!t2d::utils::writeFileAtomically(s.scratch.root() + "data/emitters/fuzzed.json", data, size))
        return 0;
    engine::FileUtils files(s.scratch.root());
    engine::RefPtr<engine::Node> layer = engine::Node::create();
    app::SimulationObjects& sim = s.objects.objects();
    art::SpriteParticleManager particles(sim.mod, *layer, s.frames, sim.frameAnimations, files);
    const auto name = t2d::utils::internString("fuzzed.json");
    art::SpriteEmitter emitter(particles, sim.entityManager, name, 1);
    const art::SpriteEmitterParticles* parameters = emitter.getParameters();
    if (parameters && !(parameters->emitDistance >= art::SpriteEmitterParticles::kMinEmitDistance))
        std::abort();

    // A short drive, a stop, and a jump across the map.
    const engine::Vec3 path[] = { { 0, 0, 0 }, { 0.3f, 0, 0 }, { 0.6f, 0.4f, 0.1f }, { 0.6f, 0.4f, 0.1f },
        { 900.0f, -700.0f, 3.0f }, { 900.5f, -700.0f, 3.0f } };
    size_t updates = 0;
    for (const engine::Vec3& point : path) {
        const size_t before = particles.getLiveCount();
        emitter.update(point, { 1.0f, 0.0f });
        if (particles.getLiveCount() - before > 256)
            std::abort();
        particles.update(1.0f / 6.0f);
        ++updates;
    }
    // A trail that fades empties its live list in time.
    if (parameters && parameters->deltaOpacity < -0.01f && parameters->startOpacity <= 1.0f) {
        const int steps = static_cast<int>(60.0f * (1.0f / -parameters->deltaOpacity)) + 2;
        for (int i = 0; i < steps; ++i)
            particles.update(1.0f / 6.0f);
        if (particles.getLiveCount() != 0)
            std::abort();
    }
    particles.clear();
    if (particles.getLiveCount() != 0 || updates != std::size(path))
        std::abort();
    return 0;
}
