// Sound files, the sound definitions and music playlists come with mods that players
// download: any bytes must give samples within the decoder's bound, definitions with
// plain names and usable gains, or a playlist whose tracks all lie in the music folder,
// never a crash or an allocation the header did not earn. The first byte picks what the
// rest is: 0 a sample file, 1 "sounds.json", 2 a playlist.
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "fuzz/FuzzTarget.h"
#include "platform/SampleDecoder.h"
#include "platform/TrackOutput.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundDefinition.h"
#include "t2d/utils/Files.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <rapidjson/document.h>
#include <string>
#include <vector>

namespace
{

// Remembers the tracks the player starts; each ends when the fuzzer says.
class Probe : public platform::TrackOutput
{
public:
    bool startTrack(const std::string& path, uint64_t token) override
    {
        started.push_back(path);
        current = token;
        return true;
    }
    void stopTrack() override { }
    bool isTrackPlaying() const override { return false; }
    void setFinishedCallback(FinishedCallback callback) override { finished = std::move(callback); }

    std::vector<std::string> started;
    uint64_t current = 0;
    FinishedCallback finished;
};

void checkSamples(const std::string& path)
{
    platform::DecodedSamples samples;
    std::string message;
    if (platform::decodeSampleFile(path, samples, message) != platform::DecodeResult::Ok) {
        if (!samples.samples.empty())
            std::abort();
        return;
    }
    if (samples.samples.empty() || samples.channels < 1 || samples.channels > 2 || samples.sampleRate <= 0
        || samples.byteSize() > platform::kMaxSampleBytes || samples.samples.size() % samples.channels != 0)
        std::abort();
}

void checkDefinitions(const uint8_t* data, size_t size)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(data), size);
    if (document.HasParseError())
        return;
    std::map<std::string, sound::SoundDefinition> definitions;
    sound::readSoundDefinitions(document, "sounds.json", definitions);
    for (const auto& [name, definition] : definitions)
        if (name != definition.name || !t2d::utils::isPlainFileName(name) || !std::isfinite(definition.gain)
            || definition.gain < 0.0f)
            std::abort();
}

void checkPlaylist(const std::string& root)
{
    static core::LaunchOptions options;
    static core::Config config(options);
    Probe probe;
    sound::MusicPlayer player(config, probe, root);
    player.playPlaylist("list");
    for (int n = 0; n < 4 && probe.finished; ++n)
        probe.finished(probe.current);
    const std::string music = player.getMusicDirectory();
    for (const std::string& path : probe.started) {
        const std::string name = path.substr(music.size());
        if (path.compare(0, music.size(), music) != 0 || name.size() < 4
            || name.compare(name.size() - 4, 4, ".mp3") != 0
            || (name != "list.mp3" && !t2d::utils::isPlainFileName(name.substr(0, name.size() - 4))))
            std::abort();
    }
}

} // namespace

TESSEL_FUZZ_TARGET(SoundFile)
{
    fuzzsupport::QuietLog quiet;
    fuzzsupport::isolateDataHome();
    if (size == 0)
        return 0;
    static fuzzsupport::ScratchFolder folder("soundfile");
    const uint8_t kind = data[0] % 3;
    ++data;
    --size;
    switch (kind) {
    case 0: {
        const std::string path = folder.root() + "sample.pcm";
        if (t2d::utils::writeFileAtomically(path, data, size))
            checkSamples(path);
        break;
    }
    case 1:
        checkDefinitions(data, size);
        break;
    default: {
        t2d::utils::makeDirectory(folder.root() + "music");
        if (t2d::utils::writeFileAtomically(folder.root() + "music/list.json", data, size))
            checkPlaylist(folder.root());
        break;
    }
    }
    return 0;
}
