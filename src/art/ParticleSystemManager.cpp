/*
 * Creates particle emitters by effect name and reuses them, so that an effect played again need
 * not be loaded again. owned_ keeps the emitters until the manager is destroyed, while free_ and
 * stopping_ hold plain pointers to them by name. getEmitter takes one from free_ or makes it and
 * puts its node on the unit layer; release moves it to stopping_, and update returns it to free_
 * once it has finished. Without update or clear, released emitters never become available again.
 */
#include "art/ParticleSystemManager.h"

#include "art/EffectNames.h"
#include "art/Emitter2D.h"
#include "art/Emitter3D.h"
#include "art/SpriteEmitter.h"
#include "art/SpriteParticleManager.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/ParticleSystem3D.h"
#include "t2d/utils/TextUtils.h"

namespace art
{

ParticleSystemManager::ParticleSystemManager(engine::Node& unitLayer, state::EntityManager& entities,
    SpriteParticleManager& spriteParticles, engine::FileUtils& files, engine::TextureCache& textures)
    : unitLayer_(unitLayer)
    , entities_(entities)
    , spriteParticles_(spriteParticles)
    , files_(files)
    , textures_(textures)
{
}

ParticleSystemManager::~ParticleSystemManager()
{
    // The layer can still hold nodes of these emitters, so they are taken off it; nodes with
    // another parent are left alone.
    for (const auto& emitter : owned_)
        if (engine::Node* node = emitter->getNode(); node && node->getParent() == &unitLayer_)
            node->removeFromParent();
}

ParticleSystemManager::Kind ParticleSystemManager::kindOf(const std::string& name)
{
    // ".plist" may stand anywhere in the name, but a comma rules out this kind. What neither test
    // claims, such as "smoke.pu,smoke.material", is a 3D effect.
    if (name.find(',') == std::string::npos && name.find(".plist") != std::string::npos)
        return Kind::Particles2D;
    if (t2d::utils::endsWith(name, ".json"))
        return Kind::Sprite;
    return Kind::Particles3D;
}

AbstractEmitter* ParticleSystemManager::getEmitter(t2d::utils::InternedString name, uint32_t entityId)
{
    AbstractEmitter* emitter = nullptr;
    auto found = free_.find(name);
    if (found != free_.end() && !found->second.empty()) {
        emitter = found->second.back();
        found->second.pop_back();
        // A reused emitter was stopped when it was released, so it is started anew for this
        // entity.
        emitter->start(entityId);
    } else {
        emitter = createEmitter(name, entityId);
        if (!emitter)
            return nullptr;
    }
    if (engine::Node* node = emitter->getNode())
        unitLayer_.addChild(node);
    return emitter;
}

AbstractEmitter* ParticleSystemManager::createEmitter(t2d::utils::InternedString name, uint32_t entityId)
{
    if (name.isNull())
        return nullptr;
    const std::string text = t2d::utils::internedCString(name);
    std::unique_ptr<AbstractEmitter> made;
    switch (kindOf(text)) {
    case Kind::Particles2D: {
        // Failures return before owned_ is touched, so nothing is remembered and the next request
        // tries again.
        if (!isLoadableEffectName(text))
            return nullptr;
        engine::RefPtr<engine::ParticleSystem> system
            = engine::ParticleSystem::create(files_, textures_, text);
        if (!system)
            return nullptr;
        made = std::make_unique<Emitter2D>(std::move(system), name);
        break;
    }
    case Kind::Sprite:
        // The sprite-particle manager checks the name before it reads the file.
        made = std::make_unique<SpriteEmitter>(spriteParticles_, entities_, name, entityId);
        break;
    case Kind::Particles3D: {
        const std::vector<std::string> parts = t2d::utils::split(text, ',');
        // An empty part after the comma counts as no material.
        const bool withMaterial = parts.size() >= 2 && !parts[1].empty();
        const std::string script = parts.empty() ? std::string() : parts[0];
        if (!isLoadableEffectName(script) || (withMaterial && !isLoadableEffectName(parts[1])))
            return nullptr;
        engine::RefPtr<engine::ParticleSystem3D> system;
        if (withMaterial) {
            system = engine::ParticleSystem3D::create(script, parts[1]);
        } else {
            // Pop-ups are off only while a script without a material loads, and the earlier
            // setting is put back whether or not it loaded.
            const bool notify = files_.isPopupNotify();
            files_.setPopupNotify(false);
            system = engine::ParticleSystem3D::create(script);
            files_.setPopupNotify(notify);
        }
        if (!system)
            return nullptr;
        made = std::make_unique<Emitter3D>(Emitter3D::engineDriver(std::move(system)), name);
        break;
    }
    }
    owned_.push_back(std::move(made));
    return owned_.back().get();
}

void ParticleSystemManager::release(AbstractEmitter* emitter)
{
    if (!emitter)
        return;
    emitter->stop();
    // Release an emitter once per getEmitter: a second entry here would put it in free_ twice and
    // hand it to two users.
    stopping_[emitter->getName()].push_back(emitter);
}

void ParticleSystemManager::releaseNow(AbstractEmitter* emitter)
{
    if (!emitter)
        return;
    // Takes the effect off the map at once, but the emitter still waits in stopping_ and is
    // reusable only after update or clear.
    if (engine::Node* node = emitter->getNode(); node && node->getParent())
        node->removeFromParent();
    release(emitter);
}

void ParticleSystemManager::makeFree(AbstractEmitter* emitter)
{
    // Does not take the emitter out of stopping_; the callers do that.
    free_[emitter->getName()].push_back(emitter);
    if (engine::Node* node = emitter->getNode(); node && node->getParent())
        node->removeFromParent();
}

void ParticleSystemManager::update(float stepTime)
{
    for (auto& [name, emitters] : stopping_) {
        // Walks backwards so that erasing an entry does not shift those still to be visited.
        for (size_t i = emitters.size(); i-- > 0;) {
            if (!emitters[i]->isFinished(stepTime))
                continue;
            makeFree(emitters[i]);
            emitters.erase(emitters.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    spriteParticles_.update(stepTime);
}

void ParticleSystemManager::clear()
{
    for (auto& [name, emitters] : stopping_) {
        // Does not wait for isFinished; emitters not yet released are untouched.
        for (AbstractEmitter* emitter : emitters)
            makeFree(emitter);
        emitters.clear();
    }
    spriteParticles_.clear();
}

size_t ParticleSystemManager::getStoppingCount() const
{
    size_t count = 0;
    for (const auto& [name, emitters] : stopping_)
        count += emitters.size();
    return count;
}

size_t ParticleSystemManager::getFreeCount(t2d::utils::InternedString name) const
{
    const auto it = free_.find(name);
    return it == free_.end() ? 0 : it->second.size();
}

} // namespace art
