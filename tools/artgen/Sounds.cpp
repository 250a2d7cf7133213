/*
 * Builds sound effects and tunes sample by sample from sine oscillators, filtered noise and
 * envelopes, and writes them with libsndfile. A table pairs names with generators; writeSounds
 * runs through it and then writes sounds.json, and writeMusic does the same for its tracks and
 * playlist. Generators hand a lambda to make, which calls it once per sample in time order, so
 * oscillators and filters can carry their state from one sample to the next. That state is created
 * afresh per sound, with fixed seeds, so a sound does not depend on those made before it.
 */
#include "Sounds.h"

#include "t2d/utils/DeterministicMath.h"
#include "t2d/utils/Files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sndfile.h>

namespace artgen
{

namespace
{

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

// Same numbers on every machine: no C library generator.
class Noise
{
public:
    // Zero would stay zero under the shifts and exclusive ors of next, a constant instead of
    // noise, so a zero seed becomes 1.
    explicit Noise(uint32_t seed)
        : state_(seed ? seed : 1u)
    {
    }
    // -1 .. 1
    float next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(static_cast<double>(state_) / 2147483648.0 - 1.0);
    }

private:
    uint32_t state_;
};

// A sine oscillator whose phase stays within (-pi, pi], where the deterministic sine is exact.
class Tone
{
public:
    float next(double frequency)
    {
        // Adds one sample's step to the running phase instead of computing it from the time, so a
        // frequency that changes between calls, as in boom and ricochet, bends the pitch without a
        // jump. The wrap below only subtracts, so frequencies must not be negative.
        phase_ += kTwoPi * frequency / kRate;
        while (phase_ > kTwoPi / 2)
            phase_ -= kTwoPi;
        return t2d::utils::detSin(static_cast<float>(phase_));
    }

private:
    double phase_ = 0.0;
};

// One-pole low-pass filter.
class LowPass
{
public:
    explicit LowPass(float amount)
        : amount_(amount)
    {
    }
    float next(float x)
    {
        // Moves the output by a share of its distance to the input: with 0.05, a constant input of
        // 1 gives 0.05, then 0.0975. Smaller amounts sound duller and quieter.
        y_ += amount_ * (x - y_);
        return y_;
    }

private:
    float amount_;
    float y_ = 0.0f;
};

using Samples = std::vector<float>;

Samples make(double seconds, const std::function<float(int, double)>& sample)
{
    const int count = static_cast<int>(seconds * kRate);
    Samples out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] = sample(i, static_cast<double>(i) / kRate);
    return out;
}

// About 2^(-t / halfLife): halvings for the whole part and a linear step for the rest,
// with only the four operations, so the same everywhere.
double decay(double t, double halfLife)
{
    const double halves = t / halfLife;
    double value = 1.0;
    int whole = static_cast<int>(halves);
    // Ends after 30 halvings at most, when the value has dropped below 1e-9, so a long time does
    // not cost a long loop.
    for (int n = 0; n < whole && value > 1e-9; ++n)
        value *= 0.5;
    // At 1.5 half-lives the loop leaves 0.5 and the linear step multiplies by 0.75, giving 0.375.
    // The step reaches one half just as the next halving takes over, so the curve has no jumps.
    return value * (1.0 - 0.5 * (halves - whole));
}

// A short rise at the start and a fall at the end, so that nothing clicks.
double edges(double t, double length)
{
    const double ramp = 0.005;
    double gain = 1.0;
    if (t < ramp)
        gain = t / ramp;
    if (length - t < ramp)
        gain = gain * ((length - t) / ramp);
    // Past the length the fall would turn negative and flip the wave, hence the floor at zero.
    return gain < 0.0 ? 0.0 : gain;
}

Samples click()
{
    Tone tone;
    return make(
        0.06, [&](int, double t) { return static_cast<float>(0.6 * tone.next(1200.0) * decay(t, 0.012)); });
}

// Plays the frequencies one after another, with a quieter tone at 1.5 times the pitch. The decay
// restarts with each note and falls to about a third by its end, while edges spans the whole
// phrase. An empty list gives no samples, so the index below is not computed for it.
Samples notes(const std::vector<double>& frequencies, double noteLength, float amplitude)
{
    Tone tone, fifth;
    const double length = noteLength * static_cast<double>(frequencies.size());
    return make(length, [&](int, double t) {
        const size_t index = std::min(static_cast<size_t>(t / noteLength), frequencies.size() - 1);
        const double local = t - noteLength * static_cast<double>(index);
        const double f = frequencies[index];
        const double body = 0.7 * tone.next(f) + 0.3 * fifth.next(f * 1.5);
        return static_cast<float>(amplitude * body * decay(local, noteLength * 0.6) * edges(t, length));
    });
}

// A looping engine: a low pulse with rumble, whole cycles long so the loop does not click.
Samples engine(double frequency, uint32_t seed)
{
    Noise noise(seed);
    LowPass rumble(0.05f);
    Tone base, overtone;
    // One second holds whole cycles of the tones as long as the frequency is a whole number of
    // hertz: 40 gives 40 cycles, and 80 of the overtone. A decay or edges would make the level dip
    // at every repeat.
    return make(1.0, [&](int, double) {
        const float n = rumble.next(noise.next());
        return static_cast<float>(
            0.35 * base.next(frequency) + 0.15 * overtone.next(frequency * 2.0) + 0.5 * n);
    });
}

Samples burst(double seconds, double halfLife, float smoothing, uint32_t seed, float amplitude)
{
    Noise noise(seed);
    LowPass filter(smoothing);
    return make(seconds, [&](int, double t) {
        return static_cast<float>(
            amplitude * filter.next(noise.next()) * decay(t, halfLife) * edges(t, seconds));
    });
}

Samples boom(double seconds, double pitch, uint32_t seed)
{
    Noise noise(seed);
    LowPass filter(0.08f);
    Tone thump;
    return make(seconds, [&](int, double t) {
        // The thump slides towards half its pitch by the end, from 60 to 30 Hz for the tank
        // explosion.
        const double body
            = 0.6 * thump.next(pitch * (1.0 - 0.5 * t / seconds)) + 0.8 * filter.next(noise.next());
        return static_cast<float>(0.9 * body * decay(t, seconds * 0.2) * edges(t, seconds));
    });
}

Samples clang()
{
    Tone a, b, c;
    return make(0.4, [&](int, double t) {
        const double body = 0.4 * a.next(523.0) + 0.3 * b.next(1287.0) + 0.2 * c.next(2211.0);
        return static_cast<float>(0.8 * body * decay(t, 0.07) * edges(t, 0.4));
    });
}

Samples ricochet()
{
    Tone whistle;
    return make(0.35, [&](int, double t) {
        return static_cast<float>(0.5 * whistle.next(2600.0 - 3000.0 * t) * decay(t, 0.12) * edges(t, 0.35));
    });
}

// Half a second holds 55 cycles of the hum and 220 of the whine, so the tones meet their own start
// when looped.
Samples traverse()
{
    Tone hum, whine;
    return make(0.5,
        [&](int, double) { return static_cast<float>(0.3 * hum.next(110.0) + 0.15 * whine.next(440.0)); });
}

// The gain goes into sounds.json as a number and is not applied to the samples. The name serves as
// file name and as JSON text without escaping, so it must hold no quotes or backslashes.
struct SoundSpec {
    const char* name;
    bool looping;
    double gain;
    std::function<Samples()> make;
};

// Built at the first call and kept. The order here is the order of sampleSoundNames and
// sounds.json. The noise sounds take different seeds so that they do not share the same noise.
const std::vector<SoundSpec>& soundSpecs()
{
    static const std::vector<SoundSpec> specs = {
        { "button-press", false, 1.0, [] { return click(); } },
        { "victory", false, 1.0,
            [] {
                return notes({ 523.25, 659.25, 783.99, 1046.5 }, 0.2, 0.5f);
            } },
        { "defeat", false, 1.0,
            [] {
                return notes({ 392.0, 349.23, 311.13, 261.63 }, 0.25, 0.5f);
            } },
        { "tank-engine", true, 0.8, [] { return engine(40.0, 11); } },
        { "truck-engine", true, 0.7, [] { return engine(65.0, 12); } },
        { "tank-explosion", false, 1.0, [] { return boom(1.2, 60.0, 13); } },
        { "tank-hit", false, 0.9, [] { return clang(); } },
        { "turret-traverse", true, 0.6, [] { return traverse(); } },
        { "tank-gun-shot", false, 1.0, [] { return boom(0.6, 90.0, 14); } },
        { "rifle-shot-1", false, 0.8, [] { return burst(0.25, 0.03, 0.6f, 15, 0.9f); } },
        { "rifle-shot-2", false, 0.8, [] { return burst(0.25, 0.035, 0.5f, 16, 0.9f); } },
        { "shell-explosion", false, 1.0, [] { return boom(0.9, 70.0, 17); } },
        { "shell-hit-armour", false, 1.0, [] { return clang(); } },
        { "bullet-hit", false, 0.7, [] { return burst(0.12, 0.02, 0.2f, 18, 0.8f); } },
        { "ricochet", false, 0.7, [] { return ricochet(); } },
        { "melee-hit", false, 0.8, [] { return burst(0.15, 0.03, 0.1f, 19, 0.9f); } },
        { "bayonet-charge", false, 0.8, [] { return burst(0.3, 0.08, 0.15f, 20, 0.8f); } },
    };
    return specs;
}

std::vector<short> toPcm(const Samples& samples)
{
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float v = samples[i];
        // Clamping must precede the cast, as a float outside the range of short has no defined
        // conversion. Full level becomes 32000, just under the limit of 32767.
        v = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
        pcm[i] = static_cast<short>(v * 32000.0f);
    }
    return pcm;
}

// Writes beside the path and renames over it, so a half-written file never stays.
bool writeAudio(const std::string& path, int format, const Samples& samples)
{
    const std::string temporary = path + ".tmp";
    SF_INFO info {};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "artgen: cannot write %s: %s\n", temporary.c_str(), sf_strerror(nullptr));
        return false;
    }
    const std::vector<short> pcm = toPcm(samples);
    const sf_count_t written = sf_writef_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    // Closed before the count is checked, so the handle is released on failure too, and before the
    // rename, since closing can still write data and fail.
    const bool closed = sf_close(file) == 0;
    std::error_code error;
    if (written != static_cast<sf_count_t>(pcm.size()) || !closed) {
        std::fprintf(stderr, "artgen: cannot write %s\n", temporary.c_str());
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    return !error;
}

bool makeFolder(const std::string& folder)
{
    std::error_code error;
    // The returned bool is false for a folder that already exists, so success is read from the
    // error code.
    std::filesystem::create_directories(folder, error);
    return !error;
}

std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// A tune of whole notes: a melody over a drone, about four seconds.
Samples tune(const std::vector<double>& melody, double drone)
{
    Tone lead, bass;
    const double noteLength = 0.5;
    const double length = noteLength * static_cast<double>(melody.size());
    return make(length, [&](int, double t) {
        const size_t index = std::min(static_cast<size_t>(t / noteLength), melody.size() - 1);
        const double local = t - noteLength * static_cast<double>(index);
        // The melody note dies away while the drone holds its level and fills the gaps between
        // notes.
        const double body = 0.5 * lead.next(melody[index]) * decay(local, 0.35) + 0.25 * bass.next(drone);
        return static_cast<float>(0.8 * body * edges(t, length));
    });
}

} // namespace

std::vector<std::string> sampleSoundNames()
{
    std::vector<std::string> names;
    for (const SoundSpec& spec : soundSpecs())
        names.push_back(spec.name);
    return names;
}

// The folder name is joined as plain text, so artFolder must end with a slash. The first failing
// file ends the run, and sounds.json comes last, so a new one is written after its samples are in
// place.
bool writeSounds(const std::string& artFolder)
{
    const std::string folder = artFolder + "sounds/";
    if (!makeFolder(folder))
        return false;
    std::string json = "{\n    \"sounds\": [\n";
    const std::vector<SoundSpec>& specs = soundSpecs();
    for (size_t i = 0; i < specs.size(); ++i) {
        const SoundSpec& spec = specs[i];
        // ".pcm" is the sample files' name in the sounds folder; their content is WAV.
        if (!writeAudio(folder + spec.name + ".pcm", SF_FORMAT_WAV | SF_FORMAT_PCM_16, spec.make()))
            return false;
        json += std::string("        { \"name\": \"") + spec.name
            + "\", \"looping\": " + (spec.looping ? "true" : "false") + ", \"gain\": " + number(spec.gain)
            + " }" + (i + 1 < specs.size() ? ",\n" : "\n");
    }
    json += "    ]\n}\n";
    return t2d::utils::writeFileAtomically(folder + "sounds.json", json);
}

bool writeMusic(const std::string& artFolder)
{
    const std::string folder = artFolder + "music/";
    if (!makeFolder(folder))
        return false;
    // Needs a libsndfile built with MPEG encoding; without it the open fails and writeMusic
    // returns false.
    const int mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    struct Track {
        const char* name;
        std::vector<double> melody;
        double drone;
    };
    const std::vector<Track> tracks = {
        { "ingame-1", { 293.66, 349.23, 440.0, 349.23, 392.0, 329.63, 293.66, 261.63 }, 73.42 },
        { "ingame-2", { 329.63, 392.0, 493.88, 392.0, 440.0, 392.0, 329.63, 293.66 }, 82.41 },
        { "ingame-3", { 261.63, 329.63, 392.0, 523.25, 392.0, 329.63, 293.66, 261.63 }, 65.41 },
        { "victory", { 392.0, 493.88, 587.33, 783.99, 587.33, 783.99 }, 98.0 },
        { "defeat", { 392.0, 349.23, 311.13, 293.66, 261.63, 196.0 }, 65.41 },
    };
    for (const Track& track : tracks)
        if (!writeAudio(folder + track.name + ".mp3", mp3, tune(track.melody, track.drone)))
            return false;
    // The playlist repeats the track names by hand, so a renamed or added in-game track has to be
    // changed here as well. Victory and defeat are left out of it.
    return t2d::utils::writeFileAtomically(
        folder + "ingame.json", "{\n    \"items\": [\"ingame-1\", \"ingame-2\", \"ingame-3\"]\n}\n");
}

} // namespace artgen
