// Plays every sound effect through OpenAL: reads the sound definitions once, loads a
// sound's samples into a buffer the first time it is asked for, and lends eight real
// sources to pooled virtual sources while they play. Interface sounds go through
// playSound (also the command "playSound"); positional unit sounds through virtual
// sources. Built once by the composition root over the process's audio device; main
// thread only.
#pragma once

#include "engine/Math.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundDefinition.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace core
{
class Config;
}
namespace platform
{
class AudioDevice;
}
namespace scripting
{
class CommandManager;
}

namespace sound
{

class VirtualSource;

class SoundManager
{
public:
    static constexpr int kRealSourceCount = 8;

    // Registers "playSound", then, when the device is open, sets up the listener and the
    // real sources; reads the definitions below resourceDirectory ("art/sounds/", else
    // "sounds/") with or without a device, so that only names the data lacks are reported
    // as undefined. A device that is not open logs "Cannot open audio device." at info when
    // silentAudioFailure is set (and undefined sounds are then not reported), else at
    // warning; every sound is then silent. Reads "sound-enabled" and listens to it.
    SoundManager(core::Config& settings, scripting::CommandManager& commands, platform::AudioDevice& device,
        bool silentAudioFailure, std::string resourceDirectory);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Plays the sound without position, cutting off the previous interface sound.
    void playSound(const std::string& name);
    // The name last given to playSound, also without a device or with sound off.
    const std::string& getLastInterfaceSound() const { return lastInterfaceSound_; }
    void setListenerPosition(const engine::Vec3& position);
    // The last position set, also without a device.
    const engine::Vec3& getListenerPosition() const { return listenerPosition_; }

    // A virtual source for the caller's use until releaseSource.
    VirtualSource* acquireSource();
    // Stops it and takes it back; one not handed out is reported and left alone.
    void releaseSource(VirtualSource* source);

    // The loaded sound, loading it on first use; null for an undefined name (reported at
    // every request) or one whose samples failed to load (reported once).
    const SoundBuffer* getBuffer(const std::string& name);
    bool isSoundEnabled() const { return soundEnabled_; }

    // The real-source pool, for the virtual sources: the first free source in slot order
    // (ok false when all are in use or there is no device), giving one back, and
    // replacing one OpenAL lost (returns the new name, kept in the same slot).
    uint32_t acquireRealSource(bool& ok);
    void releaseRealSource(uint32_t source);
    uint32_t regenerateRealSource(uint32_t source);

    void onConfigChanged(std::string_view key);

    const std::map<std::string, SoundDefinition>& getDefinitions() const { return definitions_; }
    // How many real sources are lent out now.
    int getRealSourcesInUse() const;

private:
    bool MyGetOpenALAudioData(const SoundDefinition& definition);
    std::string getSoundsDirectory() const;

    platform::AudioDevice& device_;
    std::string resourceDirectory_;
    std::map<std::string, SoundDefinition> definitions_;
    std::map<std::string, SoundBuffer> buffers_;
    bool soundEnabled_ = true;
    std::array<uint32_t, kRealSourceCount> realSources_ {};
    std::array<bool, kRealSourceCount> realSourceInUse_ {};
    bool hasRealSources_ = false;
    // Every virtual source made, for the whole run; each is on one of the two lists.
    std::vector<std::unique_ptr<VirtualSource>> virtualSources_;
    std::vector<VirtualSource*> freeSources_;
    std::vector<VirtualSource*> activeSources_;
    VirtualSource* interfaceSource_ = nullptr;
    core::Config& settings_;
    scripting::CommandManager& commands_;
    std::set<std::string> failedSounds_;
    engine::Vec3 listenerPosition_;
    bool reportMissingSounds_ = true;
    std::string lastInterfaceSound_;
};

} // namespace sound
