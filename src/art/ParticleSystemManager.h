// Makes effects from their names and pools them: an emitter given back keeps running
// down (its particles finish their lives) until it is finished, then waits in the free
// pool of its name for the next caller. The kind comes from the name: a property list of
// the engine's 2-D particles, a sprite trail ("data/emitters/*.json"), or a 3-D script,
// which the engine does not load (callers then show their fall-back). Owns every
// emitter it makes; built once by the composition root.
#pragma once

#include "art/AbstractEmitter.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine
{
class FileUtils;
class Node;
class TextureCache;
} // namespace engine
namespace state
{
class EntityManager;
}

namespace art
{

class SpriteParticleManager;

class ParticleSystemManager
{
public:
    enum class Kind { Particles2D, Sprite, Particles3D };

    ParticleSystemManager(engine::Node& unitLayer, state::EntityManager& entities,
        SpriteParticleManager& spriteParticles, engine::FileUtils& files, engine::TextureCache& textures);
    ParticleSystemManager(const ParticleSystemManager&) = delete;
    ParticleSystemManager& operator=(const ParticleSystemManager&) = delete;
    ~ParticleSystemManager();

    // ".plist" and no comma: 2-D, even when the name ends in ".json"; else a name ending
    // in ".json": a sprite trail; anything else: a 3-D script (and material after a comma).
    static Kind kindOf(const std::string& name);

    // A free emitter of the name started again, else a new one; null when the name
    // makes none. A node joins the unit layer. The caller holds it until it gives it back.
    AbstractEmitter* getEmitter(t2d::utils::InternedString name, uint32_t entityId);
    // A new emitter; null for a name that is no plain relative file name (warned), or
    // whose files do not load.
    AbstractEmitter* createEmitter(t2d::utils::InternedString name, uint32_t entityId);
    // Stops the emitter; its node stays until it is finished.
    void release(AbstractEmitter* emitter);
    // Takes its node off the layer at once, then as release.
    void releaseNow(AbstractEmitter* emitter);
    // Finished emitters go to their free pools; then the sprite particles fade.
    void update(float stepTime);
    // Every stopping emitter goes to its free pool at once; the sprite particles vanish.
    void clear();

    size_t getStoppingCount() const;
    size_t getFreeCount(t2d::utils::InternedString name) const;
    size_t getOwnedCount() const { return owned_.size(); }

private:
    void makeFree(AbstractEmitter* emitter);

    std::unordered_map<t2d::utils::InternedString, std::vector<AbstractEmitter*>> stopping_;
    std::unordered_map<t2d::utils::InternedString, std::vector<AbstractEmitter*>> free_;
    engine::Node& unitLayer_;
    state::EntityManager& entities_;
    SpriteParticleManager& spriteParticles_;
    engine::FileUtils& files_;
    engine::TextureCache& textures_;
    std::vector<std::unique_ptr<AbstractEmitter>> owned_;
};

} // namespace art
