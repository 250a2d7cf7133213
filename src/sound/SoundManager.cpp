/*
 * Plays named sounds by sharing a fixed set of OpenAL sources, the real ones, among as many
 * virtual sources as are asked for. The constructor generates the real sources and reads the
 * definitions; sample data is loaded only when getBuffer is first asked for a sound. Virtual
 * sources move between an active and a free list, while real ones are lent by slot through
 * acquireRealSource and releaseRealSource. Interface sounds go through one virtual source kept for
 * them.
 */
#include "sound/SoundManager.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "platform/AudioDevice.h"
#include "platform/SampleDecoder.h"
#include "scripting/CommandManager.h"
#include "sound/VirtualSource.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <AL/al.h>
#include <algorithm>
#include <rapidjson/document.h>

namespace sound
{

SoundManager::SoundManager(core::Config& settings, scripting::CommandManager& commands,
    platform::AudioDevice& device, bool silentAudioFailure, std::string resourceDirectory)
    : device_(device)
    , resourceDirectory_(std::move(resourceDirectory))
    , settings_(settings)
    , commands_(commands)
{
    // Later paths are made by appending to this text, so it must end in a slash; an empty one
    // stays empty and gives relative paths.
    if (!resourceDirectory_.empty() && resourceDirectory_.back() != '/')
        resourceDirectory_ += '/';
    // Registered with this as owner, which is how the destructor removes it again.
    commands_.addCommand(
        "playSound", [this](const std::string& name) { playSound(name); }, "", this);

    if (!device_.isOpen()) {
        if (silentAudioFailure) {
            reportMissingSounds_ = false;
            logger_log(2, "Cannot open audio device.");
        } else {
            logger_log(3, "Cannot open audio device.");
        }
    } else {
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        // The first three numbers are the direction the listener faces, down the negative z axis,
        // and the last three its up direction, along y.
        const ALfloat orientation[6] = { 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f };
        alListenerfv(AL_ORIENTATION, orientation);
        for (uint32_t& source : realSources_) {
            ALuint name = 0;
            alGenSources(1, &name);
            source = name;
        }
        // Set only after the sources were generated; acquireRealSource and the destructor rely on
        // it to leave them alone when there was no device.
        hasRealSources_ = true;
    }
    // Read with no device too: a name the data lacks is then told apart from a machine
    // without sound, where every defined sound is silent and no name is reported missing.
    const std::string preferred = resourceDirectory_ + "art/sounds/sounds.json";
    const std::string path
        = t2d::utils::isRegularFile(preferred) ? preferred : resourceDirectory_ + "sounds/sounds.json";
    rapidjson::Document document;
    // Without a device a missing file is no news: nothing would play from it.
    if ((device_.isOpen() || t2d::utils::isRegularFile(path))
        && t2d::utils::parseJsonFile(document, path, "SoundManager")) {
        // Messages show the path without the resource directory: with "data/" in front,
        // "data/sounds/sounds.json" is named as "sounds/sounds.json".
        const std::string shown = path.compare(0, resourceDirectory_.size(), resourceDirectory_) == 0
            ? path.substr(resourceDirectory_.size())
            : path;
        readSoundDefinitions(document, shown, definitions_);
    }

    settings_.addListener(
        core::SETTING_SOUND_ENABLED, { this, [this](std::string_view key) { onConfigChanged(key); } });
    soundEnabled_ = settings_.getBool(core::SETTING_SOUND_ENABLED);
}

SoundManager::~SoundManager()
{
    settings_.removeListener(core::SETTING_SOUND_ENABLED, this);
    commands_.removeCommands(this);
    // Stopped while the real sources still exist, as these are deleted further down.
    for (const std::unique_ptr<VirtualSource>& source : virtualSources_)
        source->stop();
    if (!hasRealSources_)
        return;
    for (uint32_t source : realSources_) {
        ALuint name = source;
        alSourceStop(name);
        // Detaches the buffer, because OpenAL refuses to delete a buffer that a source still uses,
        // and the buffers are deleted next.
        alSourcei(name, AL_BUFFER, 0);
        alDeleteSources(1, &name);
    }
    for (auto& [name, buffer] : buffers_) {
        ALuint id = buffer.buffer;
        alDeleteBuffers(1, &id);
    }
}

std::string SoundManager::getSoundsDirectory() const
{
    const std::string preferred = resourceDirectory_ + "art/sounds/";
    return t2d::utils::isDirectory(preferred) ? preferred : resourceDirectory_ + "sounds/";
}

void SoundManager::playSound(const std::string& name)
{
    lastInterfaceSound_ = name;
    // One source serves all interface sounds, so a new one cuts off the one before.
    if (interfaceSource_) {
        interfaceSource_->stop();
    } else {
        interfaceSource_ = acquireSource();
        interfaceSource_->setPosition(engine::Vec3(), engine::Vec3());
        // Relative to the listener, so that moving the listener over the map does not change how
        // interface sounds are heard.
        interfaceSource_->setSourceRelative(true);
    }
    interfaceSource_->setSound(name);
    interfaceSource_->play();
}

void SoundManager::setListenerPosition(const engine::Vec3& position)
{
    // Kept without a device too; only the OpenAL call depends on one.
    listenerPosition_ = position;
    if (device_.isOpen())
        alListener3f(AL_POSITION, position.x, position.y, position.z);
}

VirtualSource* SoundManager::acquireSource()
{
    VirtualSource* source = nullptr;
    if (!freeSources_.empty()) {
        source = freeSources_.back();
        freeSources_.pop_back();
        // A used source still carries the settings of its last user, so it is reset before it is
        // handed out again.
        source->resetForReuse();
    } else {
        // Each source is allocated on its own, so growth of this vector does not invalidate the
        // plain pointers in the active and free lists.
        virtualSources_.push_back(std::make_unique<VirtualSource>(*this));
        source = virtualSources_.back().get();
    }
    activeSources_.push_back(source);
    return source;
}

void SoundManager::releaseSource(VirtualSource* source)
{
    // Only a source in the active list can be released. Null, or a source released twice, is
    // reported and changes nothing, so no source enters the free list twice.
    auto found = std::find(activeSources_.begin(), activeSources_.end(), source);
    if (!source || found == activeSources_.end()) {
        logger_log(3, "Could not relinquish a virtual sound source.");
        return;
    }
    source->stop();
    freeSources_.push_back(source);
    activeSources_.erase(found);
    // Forgotten here, or the next playSound would drive a source that acquireSource may have given
    // to someone else.
    if (source == interfaceSource_)
        interfaceSource_ = nullptr;
}

const SoundBuffer* SoundManager::getBuffer(const std::string& name)
{
    auto loaded = buffers_.find(name);
    if (loaded != buffers_.end())
        return &loaded->second;
    auto defined = definitions_.find(name);
    if (defined == definitions_.end()) {
        if (reportMissingSounds_)
            logger_log(3, "No sound buffer configuration with name '%s'.", name.c_str());
        return nullptr;
    }
    // A sound that failed to load once is not tried again, so its file error is logged once and
    // not at each play. A closed device is not recorded as a failure.
    if (failedSounds_.count(name) != 0 || !device_.isOpen())
        return nullptr;
    if (!MyGetOpenALAudioData(defined->second)) {
        failedSounds_.insert(name);
        return nullptr;
    }
    return &buffers_.at(name);
}

bool SoundManager::MyGetOpenALAudioData(const SoundDefinition& definition)
{
    const std::string path = getSoundsDirectory() + definition.name + ".pcm";
    if (!t2d::utils::isRegularFile(path)) {
        logger_log(3, "Missing sound file: %s", path.c_str());
        return false;
    }
    platform::DecodedSamples samples;
    std::string message;
    // A failed decode is only logged here; whether loading goes on is decided below by the samples
    // being empty or not.
    switch (platform::decodeSampleFile(path, samples, message)) {
    case platform::DecodeResult::Ok:
        break;
    case platform::DecodeResult::TooManyChannels:
        logger_log(3, "MyGetOpenALAudioData - Unsupported Format, channel count is greater than stereo");
        break;
    case platform::DecodeResult::CannotOpen:
    case platform::DecodeResult::BadLength:
    case platform::DecodeResult::ReadFailed:
        logger_log(3, "MyGetOpenALAudioData: %s", message.c_str());
        break;
    }
    if (samples.samples.empty()) {
        logger_log(4, "Null data returned when loading sound '%s'.", definition.name.c_str());
        return false;
    }
    // Clears an error left by earlier OpenAL calls, so that the check after the upload sees only
    // those of this buffer.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, samples.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
        samples.samples.data(), static_cast<ALsizei>(samples.byteSize()), samples.sampleRate);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        logger_log(4, "Error loading sound: %d", static_cast<int>(error));
        // Generating the buffer may itself have failed, so the name is deleted only if OpenAL
        // knows it.
        if (alIsBuffer(buffer))
            alDeleteBuffers(1, &buffer);
        return false;
    }
    buffers_[definition.name] = SoundBuffer { buffer, definition.looping, definition.gain,
        static_cast<int32_t>(samples.byteSize()) };
    logger_log(1, "Successfully loaded sound sample '%s'.", definition.name.c_str());
    return true;
}

// Lends the first free slot's source and marks it used until releaseRealSource. Callers go by ok:
// it is false, with 0 returned, when there are no real sources or all are taken.
uint32_t SoundManager::acquireRealSource(bool& ok)
{
    ok = false;
    if (!hasRealSources_)
        return 0;
    for (int slot = 0; slot < kRealSourceCount; ++slot) {
        if (!realSourceInUse_[slot]) {
            realSourceInUse_[slot] = true;
            ok = true;
            return realSources_[slot];
        }
    }
    return 0;
}

void SoundManager::releaseRealSource(uint32_t source)
{
    for (int slot = 0; slot < kRealSourceCount; ++slot)
        if (realSources_[slot] == source)
            realSourceInUse_[slot] = false;
}

// Swaps the OpenAL source in its slot for a new one and keeps the slot's in-use mark, so the
// borrower still holds it but must go on with the returned name. A name found in no slot comes
// back unchanged.
uint32_t SoundManager::regenerateRealSource(uint32_t source)
{
    for (int slot = 0; slot < kRealSourceCount; ++slot) {
        if (realSources_[slot] != source)
            continue;
        ALuint old = source;
        alDeleteSources(1, &old);
        ALuint fresh = 0;
        alGenSources(1, &fresh);
        realSources_[slot] = fresh;
        return fresh;
    }
    return source;
}

int SoundManager::getRealSourcesInUse() const
{
    return static_cast<int>(std::count(realSourceInUse_.begin(), realSourceInUse_.end(), true));
}

void SoundManager::onConfigChanged(std::string_view key)
{
    // Only the flag changes here; sounds already playing are not stopped by this method.
    if (key == core::SETTING_SOUND_ENABLED)
        soundEnabled_ = settings_.getBool(core::SETTING_SOUND_ENABLED);
    logger_log(2, "SoundManager: Config Changed: %.*s", static_cast<int>(key.size()), key.data());
}

} // namespace sound
