// 2D particle files come with mods that players download: any bytes as a particle
// property list must give a system that runs or a logged refusal, never a crash, a hang
// or an allocation the file did not earn. Each input is written as the particle file of
// one scratch folder, beside a small valid texture.
#include "engine/DrawList.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/TextureCache.h"
#include "fuzz/FuzzTarget.h"
#include "support/RecordingRenderer.h"
#include "t2d/utils/Files.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

struct ScratchParticleFile {
    ScratchParticleFile()
    {
        std::vector<uint8_t> pixels(8 * 8 * 4, 0xFF);
        engine::Image(8, 8, std::move(pixels)).saveToPNG(folder.root() + "dot.png");
    }
    fuzzsupport::ScratchFolder folder { "particlefile" };
    std::string file = folder.root() + "particles.plist";
};

} // namespace

TESSEL_FUZZ_TARGET(ParticleFile)
{
    fuzzsupport::QuietLog quiet;
    static ScratchParticleFile scratch;
    if (!t2d::utils::writeFileAtomically(scratch.file, data, size))
        return 0;
    engine::FileUtils files(scratch.folder.root());
    engine::TextureCache textures(files);
    engine::RefPtr<engine::ParticleSystem> system
        = engine::ParticleSystem::create(files, textures, scratch.file);
    if (!system)
        return 0;
    system->setRandomSeed(12345);
    testsupport::RecordingRenderer renderer;
    engine::DrawList list;
    list.build(*system);
    for (int step = 0; step < 8; ++step) {
        system->update(0.25f);
        if (system->getParticleCount() > system->getTotalParticles())
            std::abort();
        renderer.draws.clear();
        system->draw(renderer, list.getItems()[0]);
        // Every index of a drawn batch names one of its vertices.
        for (const testsupport::RecordedDraw& draw : renderer.draws)
            for (uint16_t index : draw.indices)
                if (index >= draw.vertices.size())
                    std::abort();
    }
    return 0;
}
