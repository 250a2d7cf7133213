// Owns every sprite particle of the sprite-trail effects: the cache of their parameter
// files under "data/emitters/", the particles that are fading on the particle layer and
// the faded sprites kept for reuse. Built once by the composition root; sprite emitters
// spawn through it and the particle-system manager updates and clears it.
#pragma once

#include "art/SpriteEmitterParticles.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine
{
class FileUtils;
class Node;
} // namespace engine
namespace staticmodel
{
class Mod;
}

namespace art
{

class FrameAnimationManager;
class Frames;

class SpriteParticleManager
{
public:
    struct Particle {
        float opacity;
        engine::RefPtr<engine::Sprite> sprite;
    };

    SpriteParticleManager(const staticmodel::Mod& mod, engine::Node& particleLayer, const Frames& frames,
        FrameAnimationManager& animations, engine::FileUtils& files);
    SpriteParticleManager(const SpriteParticleManager&) = delete;
    SpriteParticleManager& operator=(const SpriteParticleManager&) = delete;
    ~SpriteParticleManager();

    // The cached parameters of the effect, else read from "data/emitters/" + name. Null
    // (nothing cached, so a later call looks again) for a name that is not a plain
    // relative file name, a missing file or one that does not parse.
    const SpriteEmitterParticles* getParticles(t2d::utils::InternedString name);
    // One particle at the point (hex-grid units) turned to the direction of travel.
    void spawnParticle(
        const engine::Vec3& point, const engine::Vec2& direction, const SpriteEmitterParticles* parameters);
    // Fades every live particle by its effect's delta for this step time; faded ones are
    // kept for reuse.
    void update(float stepTime);
    // Every live particle disappears at once and is kept for reuse.
    void clear();

    // For the tests and the benchmark.
    const std::vector<Particle>& getLiveParticles(t2d::utils::InternedString name) const;
    size_t getFreeCount(t2d::utils::InternedString name) const;
    size_t getLiveCount() const;

private:
    engine::RefPtr<engine::Sprite> makeSprite(const SpriteEmitterParticles& parameters);

    const staticmodel::Mod& mod_;
    engine::Node& layer_;
    const Frames& frames_;
    FrameAnimationManager& animations_;
    engine::FileUtils& files_;
    std::unordered_map<t2d::utils::InternedString, std::vector<Particle>> live_;
    std::unordered_map<t2d::utils::InternedString, std::vector<engine::RefPtr<engine::Sprite>>> free_;
    std::unordered_map<t2d::utils::InternedString, std::unique_ptr<SpriteEmitterParticles>> parameters_;
};

} // namespace art
