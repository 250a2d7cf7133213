/*
 * Keeps the settings of one sound and writes them into a borrowed OpenAL source while it plays.
 * setSound must have bound a buffer before play does anything; play borrows a source from the
 * manager and copies every stored setting into it, and stop hands it back. Settings made while
 * stopped therefore take effect at the next play, except the gain, which setSound replaces.
 */
#include "sound/VirtualSource.h"

#include "sound/SoundBuffer.h"
#include "sound/SoundManager.h"
#include "t2d/utils/PresentationRandom.h"

#include <AL/al.h>

namespace sound
{

VirtualSource::VirtualSource(SoundManager& owner)
    : owner_(&owner)
{
}

// Gain and looping need no reset here, because each successful setSound overwrites them; pitch and
// the relative flag would otherwise carry over from the last user.
void VirtualSource::resetForReuse()
{
    pitch_ = 1.0f;
    sourceRelative_ = false;
}

bool VirtualSource::setSound(const std::string& name)
{
    stop();
    const SoundBuffer* buffer = owner_->getBuffer(name);
    if (!buffer) {
        // buffer_ keeps its old value, so this flag is what stops play from starting the previous
        // sound.
        bound_ = false;
        return false;
    }
    buffer_ = buffer->buffer;
    looping_ = buffer->looping;
    gain_ = buffer->gain;
    bound_ = true;
    return true;
}

bool VirtualSource::setRandomSound(const std::vector<t2d::utils::InternedString>& names)
{
    // Returns before the draw, since the remainder by a size of zero is undefined. With three
    // names, a draw of 7 picks index 1.
    if (names.empty())
        return setSound(std::string());
    const size_t index = static_cast<size_t>(t2d::utils::presentationRandom().next()) % names.size();
    const t2d::utils::InternedString name = names[index];
    return setSound(name ? std::string(t2d::utils::internedCString(name)) : std::string());
}

void VirtualSource::play()
{
    // A second play neither restarts the sound nor borrows another source.
    if (playing_ || !bound_)
        return;
    if (!hasRealSource_) {
        bool ok = false;
        const uint32_t source = owner_->acquireRealSource(ok);
        if (!ok) {
            // Silent until stopped: it never retries.
            playing_ = true;
            return;
        }
        realSource_ = source;
        hasRealSource_ = true;
    }
    alSourcei(realSource_, AL_BUFFER, static_cast<ALint>(buffer_));
    alSource3f(realSource_, AL_POSITION, position_.x, position_.y, position_.z);
    alSource3f(realSource_, AL_VELOCITY, velocity_.x, velocity_.y, velocity_.z);
    alSourcef(realSource_, AL_PITCH, pitch_);
    alSourcef(realSource_, AL_GAIN, gain_);
    alSourcei(realSource_, AL_LOOPING, looping_ ? AL_TRUE : AL_FALSE);
    alSourcei(realSource_, AL_SOURCE_RELATIVE, sourceRelative_ ? AL_TRUE : AL_FALSE);
    // With sound off the source is set up and held until stop, but not started.
    if (owner_->isSoundEnabled())
        alSourcePlay(realSource_);
    playing_ = true;
}

void VirtualSource::stop()
{
    if (!playing_)
        return;
    playing_ = false;
    if (!hasRealSource_)
        return;
    // Clears any older error, so that the next read reports on the stop alone.
    alGetError();
    alSourceStop(realSource_);
    // A source OpenAL no longer knows is replaced before its slot is given back.
    if (alGetError() == AL_INVALID_VALUE)
        realSource_ = owner_->regenerateRealSource(realSource_);
    owner_->releaseRealSource(realSource_);
    // The slot may now be lent to another virtual source, which this one must no longer query or
    // change.
    hasRealSource_ = false;
}

bool VirtualSource::isPlaying() const
{
    if (!hasRealSource_)
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(realSource_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void VirtualSource::setPosition(const engine::Vec3& position, const engine::Vec3& velocity)
{
    position_ = position;
    velocity_ = velocity;
    if (playing_ && hasRealSource_) {
        alSource3f(realSource_, AL_POSITION, position_.x, position_.y, position_.z);
        alSource3f(realSource_, AL_VELOCITY, velocity_.x, velocity_.y, velocity_.z);
    }
}

void VirtualSource::setPitch(float pitch)
{
    pitch_ = pitch;
    if (playing_ && hasRealSource_)
        alSourcef(realSource_, AL_PITCH, pitch_);
}

void VirtualSource::setGain(float gain)
{
    gain_ = gain;
    if (playing_ && hasRealSource_)
        alSourcef(realSource_, AL_GAIN, gain_);
}

void VirtualSource::setSourceRelative(bool relative)
{
    sourceRelative_ = relative;
    if (playing_ && hasRealSource_)
        alSourcei(realSource_, AL_SOURCE_RELATIVE, sourceRelative_ ? AL_TRUE : AL_FALSE);
}

} // namespace sound
