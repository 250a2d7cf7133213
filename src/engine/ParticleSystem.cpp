/*
 * Loads a particle effect from a dictionary, simulates it and turns the live particles into one
 * batch of textured quads. Creation copies the settings into members and fails without a particle
 * count, a known emitter type and a texture. After that, update emits through addParticle, then
 * ages and moves what is in particles_, and draw rebuilds the vertex and index buffers from the
 * same vector. Entering a scene with a director hooks update to its scheduler, and leaving unhooks
 * it. Every random value comes from random_, so the order of the draws decides what a given seed
 * produces.
 */
#include "engine/ParticleSystem.h"

#include "engine/Director.h"
#include "engine/DrawList.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine
{

namespace
{

constexpr float PI = 3.14159265358979f;
// Embedded images larger than this when inflated are refused.
constexpr size_t MAX_EMBEDDED_IMAGE = 16u << 20;

// Reads one setting as a finite float. A missing key, another value type or an unusable number
// gives the fallback, so callers need no checks of their own.
float number(const ValueMap& dict, const char* key, float fallback = 0.0f)
{
    auto found = dict.find(key);
    if (found == dict.end())
        return fallback;
    const PlistValue& v = found->second;
    // NaN or a number beyond the float range would poison every particle.
    float value = fallback;
    if (v.type() == PlistValue::Type::Real || v.type() == PlistValue::Type::Integer) {
        if (toFiniteFloat(v.asDouble(), value))
            return value;
    } else if (v.type() == PlistValue::Type::String) {
        // Some tools write numbers as strings.
        char* end = nullptr;
        // strtod stops at the first character it cannot use, so "12px" reads as 12. When nothing
        // was parsed, end still points at the start and the fallback applies.
        const double d = std::strtod(v.asString().c_str(), &end);
        if (end != v.asString().c_str() && toFiniteFloat(d, value))
            return value;
    }
    return fallback;
}

// The blend factor under `key`; one no factor matches when the number cannot be one.
uint32_t blendFactor(const ValueMap& dict, const char* key, uint32_t fallback)
{
    const float value = number(dict, key, static_cast<float>(fallback));
    // The range is checked before the cast because converting a negative or too large float to an
    // unsigned integer is undefined. A value of -1 therefore comes back as 4294967295.
    if (!(value >= 0.0f && value < 65536.0f))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

// A missing key reads as an empty string, which the texture code treats as not given.
std::string text(const ValueMap& dict, const char* key)
{
    auto found = dict.find(key);
    return found == dict.end() ? std::string() : found->second.asString();
}

// Builds the four channel keys from the prefix: "startColor" reads startColorRed, startColorGreen,
// startColorBlue and startColorAlpha. A missing channel is 0, alpha included.
Color4F colorOf(const ValueMap& dict, const char* prefix)
{
    const std::string p = prefix;
    return Color4F(number(dict, (p + "Red").c_str()), number(dict, (p + "Green").c_str()),
        number(dict, (p + "Blue").c_str()), number(dict, (p + "Alpha").c_str()));
}

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

RefPtr<ParticleSystem> ParticleSystem::create(
    FileUtils& files, TextureCache& textures, const std::string& plistFile)
{
    const std::string path = files.fullPathForFilename(plistFile);
    if (path.empty()) {
        logger_log(3, "ParticleSystem: cannot find '%s'", plistFile.c_str());
        return nullptr;
    }
    const ValueMap dict = files.getValueMapFromFile(path);
    if (dict.empty())
        return nullptr;
    // The slash stays in the directory so that a texture name can be appended directly:
    // "fx/fire.plist" gives "fx/". A path without a slash gives an empty directory.
    const size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return createWithDictionary(textures, dict, directory, path);
}

RefPtr<ParticleSystem> ParticleSystem::createWithDictionary(
    TextureCache& textures, const ValueMap& dictionary, const std::string& directory, const std::string& key)
{
    RefPtr<ParticleSystem> system(new ParticleSystem());
    // Loading can fail halfway, so it runs outside the constructor and callers get either a fully
    // read system or null.
    if (!system->initWithDictionary(textures, dictionary, directory, key))
        return nullptr;
    return system;
}

ParticleSystem::~ParticleSystem()
{
    // The flag is cleared in onExit, so finding it set here means the scheduler was not told to
    // drop the callback that captures this object.
    if (scheduled_)
        logger_log(3, "ParticleSystem: destroyed while scheduled");
}

bool ParticleSystem::initWithDictionary(
    TextureCache& textures, const ValueMap& d, const std::string& directory, const std::string& key)
{
    const float maxParticles = number(d, "maxParticles");
    // Counts below 1 are refused before truncation, so 0.5 fails here instead of becoming a system
    // of 0 particles.
    if (!(maxParticles >= 1)) {
        logger_log(3, "ParticleSystem: '%s' has no particles", key.c_str());
        return false;
    }
    // The cap is applied while the number is still a float, which keeps the conversion to int in
    // range.
    totalParticles_ = static_cast<int>(std::min(maxParticles, float(MAX_PARTICLES)));
    if (maxParticles > MAX_PARTICLES)
        logger_log(3, "ParticleSystem: '%s' limited to %d particles", key.c_str(), MAX_PARTICLES);

    // Compared as a number first: a value beyond the int range cannot be converted.
    const float modeNumber = number(d, "emitterType");
    // The cast truncates toward zero, so 1.9 reads as mode 1, while 2 or more becomes -1 and is
    // refused below.
    const int mode = modeNumber > -2.0f && modeNumber < 2.0f ? static_cast<int>(modeNumber) : -1;
    if (mode != 0 && mode != 1) {
        logger_log(3, "ParticleSystem: '%s' has the unknown emitter type %g", key.c_str(),
            static_cast<double>(modeNumber));
        return false;
    }
    // Relies on the Mode enumerators having the same values, 0 and 1, as the file's emitter types.
    mode_ = static_cast<Mode>(mode);
    duration_ = number(d, "duration", DURATION_INFINITY);
    life_ = number(d, "particleLifespan");
    lifeVar_ = number(d, "particleLifespanVariance");
    angle_ = number(d, "angle");
    angleVar_ = number(d, "angleVariance");
    sourcePosition_ = Vec2(number(d, "sourcePositionx"), number(d, "sourcePositiony"));
    positionVar_ = Vec2(number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey"));
    startSize_ = number(d, "startParticleSize");
    startSizeVar_ = number(d, "startParticleSizeVariance");
    endSize_ = number(d, "finishParticleSize");
    endSizeVar_ = number(d, "finishParticleSizeVariance");
    startColor_ = colorOf(d, "startColor");
    startColorVar_ = colorOf(d, "startColorVariance");
    endColor_ = colorOf(d, "finishColor");
    endColorVar_ = colorOf(d, "finishColorVariance");
    startSpin_ = number(d, "rotationStart");
    startSpinVar_ = number(d, "rotationStartVariance");
    endSpin_ = number(d, "rotationEnd");
    endSpinVar_ = number(d, "rotationEndVariance");
    // The particle positions are relative to the node, so the emitter sits at its origin.
    sourcePosition_ = Vec2::ZERO;

    if (mode_ == Mode::GRAVITY) {
        gravity_ = Vec2(number(d, "gravityx"), number(d, "gravityy"));
        speed_ = number(d, "speed");
        speedVar_ = number(d, "speedVariance");
        radialAccel_ = number(d, "radialAcceleration");
        radialAccelVar_ = number(d, "radialAccelVariance");
        tangentialAccel_ = number(d, "tangentialAcceleration");
        tangentialAccelVar_ = number(d, "tangentialAccelVariance");
        auto dir = d.find("rotationIsDir");
        rotationIsDir_ = dir != d.end() && dir->second.asBool();
    } else {
        // A radial particle starts at maxRadius and travels to minRadius over its life, hence
        // start takes the max keys and end the min keys.
        startRadius_ = number(d, "maxRadius");
        startRadiusVar_ = number(d, "maxRadiusVariance");
        endRadius_ = number(d, "minRadius");
        endRadiusVar_ = number(d, "minRadiusVariance");
        rotatePerSecond_ = number(d, "rotatePerSecond");
        rotatePerSecondVar_ = number(d, "rotatePerSecondVariance");
    }
    const float rate = number(d, "emissionRate", -1.0f);
    // Without a positive rate, one is derived that fills the system in one mean lifetime: 100
    // particles living 2 seconds give 50 per second. With no lifespan either, the rate is 0 and
    // update emits nothing.
    emissionRate_ = rate > 0 ? rate : (life_ > 0 ? static_cast<float>(totalParticles_) / life_ : 0.0f);

    const uint32_t src = blendFactor(d, "blendFuncSource", BlendFunc::SRC_ALPHA);
    const uint32_t dst = blendFactor(d, "blendFuncDestination", BlendFunc::ONE_MINUS_SRC_ALPHA);
    // The factors are taken as a pair. One unknown factor leaves both at the default of blend_,
    // and loading goes on.
    if (BlendFunc::isFactor(src) && BlendFunc::isFactor(dst))
        blend_ = BlendFunc { src, dst };
    else
        logger_log(3, "ParticleSystem: '%s' has unknown blend factors %u/%u", key.c_str(), src, dst);

    // The texture: the named file beside the particle file, else the embedded image.
    const std::string textureName = text(d, "textureFileName");
    if (!textureName.empty()) {
        // The name is checked before it is joined to the directory. A refused name is no failure
        // yet, as the embedded image is tried next.
        if (!FileUtils::isPlainRelativePath(textureName))
            logger_log(3, "ParticleSystem: '%s' names the texture '%s' outside its folder", key.c_str(),
                textureName.c_str());
        else if (Texture2D* texture = textures.addImage(directory + textureName))
            texture_ = RefPtr<Texture2D>(texture);
    }
    if (!texture_) {
        const std::string data = text(d, "textureImageData");
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> inflated;
        Image image;
        if (!data.empty() && t2d::utils::decodeBase64(data, bytes) && !bytes.empty()) {
            // A gzip stream starts with 0x1F and the usual zlib stream with 0x78. If inflating
            // fails or passes the limit, bytes keeps its content and goes to the image decoder as
            // it is.
            const bool compressed = bytes[0] == 0x1F || bytes[0] == 0x78;
            if (compressed && inflateData(bytes.data(), bytes.size(), inflated, MAX_EMBEDDED_IMAGE))
                bytes.swap(inflated);
            if (image.initWithImageData(bytes.data(), bytes.size(), key + " (embedded)"))
                if (Texture2D* texture = textures.addImage(std::move(image), key + "#embedded"))
                    texture_ = RefPtr<Texture2D>(texture);
        }
    }
    if (!texture_) {
        logger_log(3, "ParticleSystem: '%s' has no usable texture", key.c_str());
        return false;
    }
    // update stops emitting at totalParticles_, so with this reserve addParticle does not
    // reallocate the vector during play.
    particles_.reserve(static_cast<size_t>(totalParticles_));
    return true;
}

float ParticleSystem::randomMinus1To1()
{
    // xorshift32: small, fast and the same on every machine.
    random_ ^= random_ << 13;
    // The state must not be 0, since shifts and xors would keep it there; setRandomSeed turns 0
    // into 1 for that reason.
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // The top 24 bits fit a float exactly. Dividing by 2^23 gives 0 up to just below 2, and
    // subtracting 1 centres it. From state 1 the next state is 270369, the shifted value 1056 and
    // the result about -0.99987.
    return static_cast<float>(random_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

Color4F ParticleSystem::randomColor(const Color4F& base, const Color4F& variance)
{
    // A draw is used up even where the variance is 0, so setting a variance to 0 does not shift
    // the values drawn after it.
    const float r = clamp01(base.r + variance.r * randomMinus1To1());
    const float g = clamp01(base.g + variance.g * randomMinus1To1());
    const float b = clamp01(base.b + variance.b * randomMinus1To1());
    const float a = clamp01(base.a + variance.a * randomMinus1To1());
    return Color4F(r, g, b, a);
}

// Draws the start and end values of one particle and stores the start with a change per second,
// (end - start) / life, so update needs just additions. A size going from 10 to 30 in 2 seconds
// gets a deltaSize of 10.
void ParticleSystem::addParticle()
{
    Particle p;
    // A large variance can push the life below 0: 1 + 2 * -0.75 is -0.5, stored as 0. Such a
    // particle is removed in the update that emitted it.
    p.timeToLive = std::max(0.0f, life_ + lifeVar_ * randomMinus1To1());
    // One draw per statement: argument evaluation order is not fixed, draws must be.
    const float dx = positionVar_.x * randomMinus1To1();
    const float dy = positionVar_.y * randomMinus1To1();
    p.position = Vec2(sourcePosition_.x + dx, sourcePosition_.y + dy);
    const Color4F start = randomColor(startColor_, startColorVar_);
    const Color4F end = randomColor(endColor_, endColorVar_);
    p.color = start;
    // Replaces a zero life as divisor, keeping the deltas finite.
    const float ttl = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.deltaColor = Color4F(
        (end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl, (end.a - start.a) / ttl);
    p.size = std::max(0.0f, startSize_ + startSizeVar_ * randomMinus1To1());
    // The marker is compared with the setting itself, before any variance, and the size then stays
    // constant for the whole life.
    if (endSize_ == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, endSize_ + endSizeVar_ * randomMinus1To1());
        p.deltaSize = (endSize - p.size) / ttl;
    }
    const float startSpin = startSpin_ + startSpinVar_ * randomMinus1To1();
    const float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / ttl;

    // Converted to radians here; 0 points along +x and 90 along +y.
    const float a = (angle_ + angleVar_ * randomMinus1To1()) * PI / 180.0f;
    if (mode_ == Mode::GRAVITY) {
        const float speed = speed_ + speedVar_ * randomMinus1To1();
        p.direction = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAcceleration = radialAccel_ + radialAccelVar_ * randomMinus1To1();
        p.tangentialAcceleration = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();
        // Node rotation is clockwise, so the sign flips: a direction of (0, 1) gives -90. This
        // replaces just the starting rotation, and deltaRotation still turns the particle
        // afterwards.
        if (rotationIsDir_)
            p.rotation = -std::atan2(p.direction.y, p.direction.x) * 180.0f / PI;
    } else {
        p.radius = startRadius_ + startRadiusVar_ * randomMinus1To1();
        const float endRadius = endRadius_ + endRadiusVar_ * randomMinus1To1();
        // The position drawn above is replaced at the first step, where update computes it from
        // angle and radius.
        p.deltaRadius = (endRadius - p.radius) / ttl;
        p.angle = a;
        // Holds radians per second despite its name, matching p.angle, because update passes their
        // sum straight to cos and sin.
        p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * randomMinus1To1()) * PI / 180.0f;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt)
{
    // The negated test turns away NaN as well as zero and negative steps.
    if (!(dt > 0))
        return;
    if (active_ && emissionRate_ > 0) {
        // This is the interval between two particles, in seconds: 50 per second gives 0.02.
        const float rate = 1.0f / emissionRate_;
        // Time is not saved up while the system is full; otherwise a burst would follow as soon as
        // particles died.
        if (getParticleCount() < totalParticles_)
            emitCounter_ += dt;
        // Several particles may be due in one step. With an interval of 0.02 and 0.05 on the
        // counter, two are emitted and 0.01 carries over to the next update.
        while (getParticleCount() < totalParticles_ && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (duration_ != DURATION_INFINITY && duration_ < elapsed_)
            stopSystem();
    }
    // Particles emitted just above are aged by the full dt too. The index stays put after a
    // removal, because the slot then holds the former last particle, which has not been stepped
    // yet.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order does not matter for drawing additive or equal-depth particles.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (mode_ == Mode::GRAVITY) {
            Vec2 radial;
            const float length = p.position.length();
            // A particle exactly at the emitter has no outward direction, and dividing by its
            // length would give NaN.
            if (length > 0)
                radial = p.position / length;
            // The outward unit vector turned 90 degrees counterclockwise, (1, 0) to (0, 1). It has
            // to be taken before radial is scaled in the next step.
            Vec2 tangential(-radial.y, radial.x);
            radial *= p.radialAcceleration;
            tangential *= p.tangentialAcceleration;
            // Velocity changes first and the new velocity then moves the particle; swapping the
            // two lines would alter the paths.
            p.direction += (radial + tangential + gravity_) * dt;
            p.position += p.direction * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The particle sits opposite its angle: angle 0 and radius 100 give (-100, 0).
            p.position = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleSystem::stopSystem()
{
    // Only emission depends on this flag, so update keeps ageing the particles that are left.
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem()
{
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    // random_ is left alone, so a restart continues the random sequence. Seed again before the
    // next update to repeat a run.
    particles_.clear();
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    Scene* scene = getScene();
    Director* director = scene ? scene->getDirector() : nullptr;
    // The flag prevents a second registration. Without a scene or director nothing is scheduled,
    // and update has to be called by hand.
    if (director && !scheduled_) {
        director->getScheduler().scheduleUpdate(this, 0, [this](float dt) { update(dt); });
        scheduled_ = true;
    }
}

void ParticleSystem::onExit()
{
    Scene* scene = getScene();
    Director* director = scene ? scene->getDirector() : nullptr;
    // The callback holds a raw this, so it must be removed before the node can go away.
    if (director && scheduled_)
        director->getScheduler().unscheduleAllForTarget(this);
    scheduled_ = false;
    Node::onExit();
}

void ParticleSystem::draw(Renderer& renderer, const DrawItem& item)
{
    if (particles_.empty() || !texture_)
        return;
    // Each particle takes 4 vertices and 6 indices, so both buffers follow the live count.
    vertices_.resize(particles_.size() * 4);
    indices_.resize(particles_.size() * 6);
    const float opacity = item.displayedOpacity / 255.0f;
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        // Accumulated steps can carry a channel slightly past its range, so it is clamped on the
        // way out. Node opacity scales alpha alone.
        const Color4B color(Color4F(
            clamp01(p.color.r), clamp01(p.color.g), clamp01(p.color.b), clamp01(p.color.a) * opacity));
        const float half = p.size * 0.5f;
        // Clockwise degrees, as node rotations.
        const float r = -p.rotation * PI / 180.0f;
        const float c = std::cos(r), s = std::sin(r);
        // Bottom left, bottom right, top left, top right with y up. The texture's v runs the other
        // way, 1 at the bottom corners and 0 at the top.
        const Vec2 corners[4] = { { -half, -half }, { half, -half }, { -half, half }, { half, half } };
        const Vec2 uvs[4] = { { 0, 1 }, { 1, 1 }, { 0, 0 }, { 1, 0 } };
        for (int k = 0; k < 4; ++k) {
            const Vec2 q = corners[k];
            Vertex& v = vertices_[i * 4 + static_cast<size_t>(k)];
            v.position = Vec3(p.position.x + q.x * c - q.y * s, p.position.y + q.x * s + q.y * c, 0);
            v.color = color;
            v.texCoord = uvs[k];
        }
        // Fits 16 bits thanks to MAX_PARTICLES: particle 15999 has base 63996 and last index
        // 63999.
        const auto base = static_cast<uint16_t>(i * 4);
        // Two triangles sharing the edge between corners 1 and 2, both wound counterclockwise.
        const uint16_t quad[6] = { 0, 1, 2, 3, 2, 1 };
        for (int k = 0; k < 6; ++k)
            indices_[i * 6 + static_cast<size_t>(k)] = static_cast<uint16_t>(base + quad[k]);
    }
    TrianglesCommand command;
    // The command carries raw pointers into members, not locals, so the data outlives this call;
    // the next draw overwrites it.
    command.texture = texture_.get();
    command.blend = blend_;
    command.vertices = vertices_.data();
    command.vertexCount = vertices_.size();
    command.indices = indices_.data();
    command.indexCount = indices_.size();
    command.transform = item.transform;
    renderer.drawTriangles(command);
}

} // namespace engine
