/*
 * Loads effect parameters on demand and recycles sprites, so a new one is made only when no faded
 * sprite of the same effect is left. A spawn takes a pooled sprite or adds a new one to the layer,
 * then lists it as live; update changes its opacity and returns it to the pool once that reaches
 * zero. Pooled sprites stay on the layer, hidden by zero opacity. Parameters are not dropped from
 * the cache, so emitters can hold plain pointers to them while the manager lives.
 */
#include "art/SpriteParticleManager.h"

#include "art/EffectNames.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/MapPoint.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/PresentationRandom.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <rapidjson/document.h>

namespace art
{

namespace
{

constexpr float kEpsilon = 1.1920929e-07f;
// rand() × 2^-31: uniform in [0, 1).
constexpr float kRandScale = 4.656612873077393e-10f;

// Opacities above 1 show as opaque.
uint8_t opacityByte(float opacity)
{
    // 0.5 gives 128 and 1.5 is capped at 255; negative values and NaN give 0. The cap comes before
    // the cast because converting a float outside the byte's range is undefined.
    const float scaled = std::nearbyint(opacity * 255.0f);
    return scaled > 0.0f ? static_cast<uint8_t>(std::min(scaled, 255.0f)) : 0;
}

} // namespace

SpriteParticleManager::SpriteParticleManager(const staticmodel::Mod& mod, engine::Node& particleLayer,
    const Frames& frames, FrameAnimationManager& animations, engine::FileUtils& files)
    : mod_(mod)
    , layer_(particleLayer)
    , frames_(frames)
    , animations_(animations)
    , files_(files)
{
}

SpriteParticleManager::~SpriteParticleManager() = default;

const SpriteEmitterParticles* SpriteParticleManager::getParticles(t2d::utils::InternedString name)
{
    if (name.isNull())
        return nullptr;
    if (const auto it = parameters_.find(name); it != parameters_.end())
        return it->second.get();
    const std::string effect = t2d::utils::internedCString(name);
    if (!isLoadableEffectName(effect))
        return nullptr;
    const std::string relative = "data/emitters/" + effect;
    const std::string path = files_.fullPathForFilename(relative);
    if (path.empty()) {
        logger_log(3, "SpriteEmitterParticles: cannot find %s", relative.c_str());
        return nullptr;
    }
    rapidjson::Document document;
    if (!t2d::utils::parseJsonFile(document, path, "SpriteEmitterParticles"))
        return nullptr;
    std::optional<SpriteEmitterParticles> read = SpriteEmitterParticles::read(document, name, relative);
    if (!read)
        return nullptr;
    // The entry is made only after a successful read, so the map never holds a null that update
    // would dereference. The separate allocation keeps the returned address valid when the map
    // grows.
    auto& cached = parameters_[name];
    cached = std::make_unique<SpriteEmitterParticles>(std::move(*read));
    return cached.get();
}

engine::RefPtr<engine::Sprite> SpriteParticleManager::makeSprite(const SpriteEmitterParticles& parameters)
{
    // The tile name wins when both names are given.
    if (!parameters.tileName.empty())
        return frames_.createSprite(parameters.tileName);
    FrameAnimation* animation = animations_.getAnimation(parameters.animName);
    if (!animation)
        return nullptr;
    return frames_.createSprite(animation->getFrameFileName(1));
}

void SpriteParticleManager::spawnParticle(
    const engine::Vec3& point, const engine::Vec2& direction, const SpriteEmitterParticles* parameters)
{
    if (!parameters)
        return;
    engine::RefPtr<engine::Sprite> sprite;
    // Pools are kept per effect because a reused sprite keeps the frame it was made with; only its
    // opacity, position and transform are set again.
    auto& freeSprites = free_[parameters->name];
    if (!freeSprites.empty()) {
        sprite = std::move(freeSprites.back());
        freeSprites.pop_back();
    } else {
        sprite = makeSprite(*parameters);
        // Without an image nothing is listed as live, and the next spawn tries again.
        if (!sprite)
            return;
        layer_.addChild(sprite.get());
    }
    const float opacity = parameters->startOpacity;
    sprite->setOpacity(opacityByte(opacity));
    live_[parameters->name].push_back(Particle { opacity, sprite });

    engine::Vec3 at = point;
    const float r = parameters->initialPositionRandomness;
    if (r > kEpsilon) {
        t2d::utils::PresentationRandom& random = t2d::utils::presentationRandom();
        // With r = 0.1 and both draws at 0.75, x shifts by +0.05 and y by -0.025. So x can move
        // either way, while y never increases.
        const float u1 = static_cast<float>(random.next()) * kRandScale;
        const float u2 = static_cast<float>(random.next()) * kRandScale;
        at.x += (2.0f * u1 - 1.0f) * r;
        at.y += (u2 - 1.0f) * r;
    }
    sprite->setPosition(mapPosition(mod_, at));

    // Turned to the direction of travel and flattened into the map's perspective.
    const float theta = std::atan2(direction.y, direction.x);
    const engine::Vec2 anchor = sprite->getAnchorPointInPoints();
    // Read from right to left: move the anchor to the origin, rotate, squash vertically, move
    // back. Squashing before the rotation would tilt the flattening along with the sprite. A
    // direction of (1, 0) gives a quarter turn, (0, -1) none.
    const engine::Mat4 transform = engine::Mat4::createTranslation(anchor.x, anchor.y, 0.0f)
        * engine::Mat4::createScale(1.0f, std::cos(mod_.getCameraTilt()), 1.0f)
        * engine::Mat4::createRotationZ(theta + 1.5707964f)
        * engine::Mat4::createTranslation(-anchor.x, -anchor.y, 0.0f);
    sprite->setAdditionalTransform(transform);
}

void SpriteParticleManager::update(float stepTime)
{
    for (auto& [name, particles] : live_) {
        // Spawning accepts parameters that did not come from the cache; without a cached delta
        // such particles keep their opacity.
        const auto cached = parameters_.find(name);
        if (cached == parameters_.end())
            continue;
        // A delta of -0.5 with a step time of 2 lowers the opacity by 0.1.
        const float delta = cached->second->deltaOpacity * stepTime / 10.0f;
        auto& freeSprites = free_[name];
        for (Particle& particle : particles) {
            particle.opacity += delta;
            if (particle.opacity <= 0.0f) {
                // The pointer is copied, not moved, because the sprite is still needed below to be
                // hidden. The entry leaves the live list after the loop, which keeps the iteration
                // valid.
                freeSprites.push_back(particle.sprite);
                particle.opacity = 0.0f;
            }
            particle.sprite->setOpacity(opacityByte(particle.opacity));
        }
        std::erase_if(particles, [](const Particle& particle) { return particle.opacity <= 0.0f; });
    }
}

void SpriteParticleManager::clear()
{
    for (auto& [name, particles] : live_) {
        auto& freeSprites = free_[name];
        for (Particle& particle : particles) {
            particle.sprite->setOpacity(0);
            freeSprites.push_back(std::move(particle.sprite));
        }
        particles.clear();
    }
}

const std::vector<SpriteParticleManager::Particle>& SpriteParticleManager::getLiveParticles(
    t2d::utils::InternedString name) const
{
    // A shared empty list lets an unknown name return a valid reference without adding an entry.
    static const std::vector<Particle> none;
    const auto it = live_.find(name);
    return it == live_.end() ? none : it->second;
}

size_t SpriteParticleManager::getFreeCount(t2d::utils::InternedString name) const
{
    const auto it = free_.find(name);
    return it == free_.end() ? 0 : it->second.size();
}

size_t SpriteParticleManager::getLiveCount() const
{
    size_t count = 0;
    for (const auto& [name, particles] : live_)
        count += particles.size();
    return count;
}

} // namespace art
