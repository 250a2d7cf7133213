// The effect managers over the sample mod and its generated art: a unit layer and a
// particle layer that nothing draws, map frames at scale 1, and a scratch folder whose
// "data/emitters/" a test fills with its own sprite-trail files.
#pragma once

#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/ParticleSystemManager.h"
#include "art/SpriteParticleManager.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "t2d/utils/InternedString.h"

#include <filesystem>
#include <string>

namespace effectstest
{

inline t2d::utils::InternedString name(const std::string& text)
{
    return t2d::utils::internString(text);
}

struct EffectsFixture {
    // With ownEmitterFiles the sprite trails read their files from the scratch folder.
    explicit EffectsFixture(bool ownEmitterFiles = false)
        : emitterFiles(ownEmitterFiles ? scratchFiles : sample.files)
    {
        std::filesystem::create_directories(scratch.path() / "data" / "emitters");
    }

    // Writes "data/emitters/<file>" of the scratch folder.
    void writeEmitterFile(const std::string& file, const std::string& json) const
    {
        testsupport::writeFile(scratch.path() / "data" / "emitters" / file, json);
    }

    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    testsupport::TempDir scratch;
    engine::FileUtils scratchFiles { scratch.str() + "/" };
    engine::FileUtils& emitterFiles;
    art::Frames frames { sample.spriteFrames, 1.0f, 1.0f };
    engine::RefPtr<engine::Node> unitLayer = engine::Node::create();
    engine::RefPtr<engine::Node> particleLayer = engine::Node::create();
    art::SpriteParticleManager sprites { sample.mod, *particleLayer, frames, sample.animations,
        emitterFiles };
    art::ParticleSystemManager particles { *unitLayer, sample.entities, sprites, sample.files,
        sample.textures };
};

} // namespace effectstest
