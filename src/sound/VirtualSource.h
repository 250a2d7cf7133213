// A playing-sound handle handed out by the sound manager: it keeps what a sound should
// play and where, and borrows one of the manager's few real OpenAL sources only while it
// plays. Without a free real source it is marked playing and nothing is heard. The
// sound system uses these for positional unit sounds; the manager one for interface sounds.
#pragma once

#include "engine/Math.h"
#include "t2d/utils/InternedString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sound
{

class SoundManager;

class VirtualSource
{
public:
    explicit VirtualSource(SoundManager& owner);
    VirtualSource(const VirtualSource&) = delete;
    VirtualSource& operator=(const VirtualSource&) = delete;

    // Stops, then binds the named sound's buffer, looping and gain; false (and nothing
    // bound) for an undefined or unloadable name.
    bool setSound(const std::string& name);
    // setSound with an entry of the list picked by the presentation's random source; an
    // empty list asks for the empty name, which is undefined.
    bool setRandomSound(const std::vector<t2d::utils::InternedString>& names);

    void play();
    void stop();
    // Whether its real source is audibly playing: false without a real source, and for
    // a sound started while sound was switched off.
    bool isPlaying() const;

    // Each stores the value and applies it at once while a real source plays it.
    void setPosition(const engine::Vec3& position, const engine::Vec3& velocity);
    void setPitch(float pitch);
    void setGain(float gain);
    void setSourceRelative(bool relative);

    // Whether it holds one of the manager's real sources (between play and stop).
    bool hasRealSource() const { return hasRealSource_; }
    float getPitch() const { return pitch_; }
    float getGain() const { return gain_; }
    bool isSourceRelative() const { return sourceRelative_; }
    bool isBound() const { return bound_; }
    // The OpenAL buffer of the sound last bound: which sound it is.
    uint32_t getBuffer() const { return buffer_; }

private:
    friend class SoundManager;

    // The manager's reset of a source taken from its free list.
    void resetForReuse();

    SoundManager* owner_;
    uint32_t buffer_ = 0;
    engine::Vec3 position_;
    engine::Vec3 velocity_;
    float pitch_ = 1.0f;
    bool sourceRelative_ = false;
    float gain_ = 1.0f;
    bool looping_ = false;
    bool playing_ = false;
    uint32_t realSource_ = 0;
    bool hasRealSource_ = false;
    bool bound_ = false;
};

} // namespace sound
