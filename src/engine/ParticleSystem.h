// A 2D particle system read from the property-list particle format (gravity and radial
// emitters; rates, life, colours, sizes, rotation; a texture file or embedded image
// data). While in the running scene it updates itself every frame; tests and tools may
// call update(dt) directly. Its randomness comes from its own seedable source.
#pragma once

#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine
{

class TextureCache;

class ParticleSystem : public Node
{
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    // 16-bit indices bound the particles one system can draw.
    static constexpr int MAX_PARTICLES = 16000;

    // Null (logged) when the file is missing, malformed, or has no usable texture.
    static RefPtr<ParticleSystem> create(
        FileUtils& files, TextureCache& textures, const std::string& plistFile);
    // From a dictionary already read; `directory` (ending with "/") is where a named
    // texture file is looked up, `key` names embedded image data in the texture cache.
    static RefPtr<ParticleSystem> createWithDictionary(TextureCache& textures, const ValueMap& dictionary,
        const std::string& directory, const std::string& key);
    ~ParticleSystem() override;

    // Advances the system by dt seconds: emits, moves and ages particles.
    void update(float dt);
    // Stops emitting; live particles fade out as usual.
    void stopSystem();
    // Removes every particle and starts emitting again from time 0.
    void resetSystem();
    bool isActive() const { return active_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    int getTotalParticles() const { return totalParticles_; }
    Mode getEmitterMode() const { return mode_; }
    float getEmissionRate() const { return emissionRate_; }
    float getDuration() const { return duration_; }
    float getLife() const { return life_; }
    Texture2D* getTexture() const { return texture_.get(); }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setRandomSeed(uint32_t seed) { random_ = seed ? seed : 1u; }

    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const DrawItem& item) override;

private:
    struct Particle {
        Vec2 position;
        Vec2 direction;
        float radialAcceleration = 0;
        float tangentialAcceleration = 0;
        float angle = 0;
        float degreesPerSecond = 0;
        float radius = 0;
        float deltaRadius = 0;
        Color4F color;
        Color4F deltaColor;
        float size = 0;
        float deltaSize = 0;
        float rotation = 0;
        float deltaRotation = 0;
        float timeToLive = 0;
    };

    ParticleSystem() = default;
    bool initWithDictionary(TextureCache& textures, const ValueMap& dictionary, const std::string& directory,
        const std::string& key);
    void addParticle();
    // Uniform in [-1, 1).
    float randomMinus1To1();
    Color4F randomColor(const Color4F& base, const Color4F& variance);

    Mode mode_ = Mode::GRAVITY;
    int totalParticles_ = 0;
    float duration_ = DURATION_INFINITY;
    float emissionRate_ = 0;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
    uint32_t random_ = 1;

    float life_ = 0, lifeVar_ = 0;
    float angle_ = 0, angleVar_ = 0;
    Vec2 sourcePosition_, positionVar_;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = 0, endSizeVar_ = 0;
    Color4F startColor_, startColorVar_, endColor_, endColorVar_;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    // Gravity mode.
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    bool rotationIsDir_ = false;
    // Radius mode.
    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = 0, endRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;

    BlendFunc blend_;
    RefPtr<Texture2D> texture_;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    bool scheduled_ = false;
};

} // namespace engine
