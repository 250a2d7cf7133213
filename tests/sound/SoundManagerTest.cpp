// The sound manager on OpenAL's loopback device, which mixes only when asked, so the
// tests hear what a player would: the definitions, the loading and refusing of samples,
// the eight real sources lent to virtual ones, the interface sound and the sound setting.
#include "sound/SoundManager.h"

#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "core/SettingsKeys.h"
#include "engine/Math.h"
#include "platform/AudioDevice.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "sound/SoundTestFiles.h"
#include "sound/VirtualSource.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "t2d/utils/InternedString.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

using testsupport::LogCapture;

// The mixer's dither leaves a sample or two of noise where nothing plays; a sound at
// any audible gain peaks in the thousands.
constexpr int kSilence = 16;

// Lines at that level from when the capture began.
int levelOf(const std::string& text)
{
    const t2d::utils::LogHistory& history = *t2d::utils::getLogHistory();
    for (size_t i = 0; i < history.getLineCount(true); ++i) {
        const t2d::utils::LogHistory::Line line = history.getLine(i, true);
        if (line.text.find(text) != std::string::npos)
            return line.level;
    }
    return -1;
}

size_t countLines(const LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const std::string& line : log.lines())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// A resource folder with its own "art/sounds/" and a manager on the loopback device.
struct Sounds {
    // "tone" (0.1 s), "long" (looping), "click" (short) are defined and on disk.
    Sounds()
    {
        tone("tone", 1, 2205);
        tone("long", 1, 22050);
        tone("click", 1, 200);
    }

    std::filesystem::path folder() const { return root.path() / "art" / "sounds"; }
    void tone(const std::string& name, int channels, int frames)
    {
        ASSERT_TRUE(soundtest::writeTone(folder() / (name + ".pcm"), channels, frames));
    }

    sound::SoundManager& make(const std::string& definitions = R"({"sounds": [
        {"name": "tone", "looping": false, "gain": 1.0},
        {"name": "long", "looping": true, "gain": 0.5},
        {"name": "click", "looping": false, "gain": 1.0}]})",
        platform::AudioDevice::Kind kind = platform::AudioDevice::Kind::Loopback, bool silent = false)
    {
        testsupport::writeFile(folder() / "sounds.json", definitions);
        device = std::make_unique<platform::AudioDevice>(kind);
        manager = std::make_unique<sound::SoundManager>(config, commands, *device, silent, root.str());
        return *manager;
    }

    // The largest sample of the next tenth of a second.
    int loudness(int frames = platform::AudioDevice::kLoopbackRate / 10)
    {
        return soundtest::peak(device->render(frames));
    }

    testsupport::TempDir root;
    core::LaunchOptions options;
    core::Config config { options };
    scripting::ScriptMethodFactory scriptMethods;
    scripting::CommandManager commands { scriptMethods };
    std::unique_ptr<platform::AudioDevice> device;
    std::unique_ptr<sound::SoundManager> manager;
};

TEST(SoundManager, ADuplicateDefinitionKeepsTheFirstAndIsReportedOnce)
{
    Sounds s;
    LogCapture log;
    sound::SoundManager& manager = s.make(R"({"sounds": [
        {"name": "tone", "looping": false, "gain": 0.25},
        {"name": "tone", "looping": true, "gain": 0.75},
        {"looping": true, "gain": 1.0},
        {"name": "../tone", "looping": false, "gain": 1.0},
        {"name": "odd", "looping": 1, "gain": -2},
        {"name": "plain"}]})");
    ASSERT_TRUE(s.device->isOpen());
    const auto& definitions = manager.getDefinitions();
    ASSERT_EQ(definitions.size(), 3u);
    EXPECT_FALSE(definitions.at("tone").looping);
    EXPECT_EQ(definitions.at("tone").gain, 0.25f);
    EXPECT_EQ(countLines(log, "In 'art/sounds/sounds.json': Duplicate sound name 'tone'"), 1u);
    EXPECT_EQ(countLines(log, "Invalid sound element: no name."), 1u);
    // A name becomes a file name in the sounds folder.
    EXPECT_EQ(countLines(log, "refused the name '../tone'"), 1u);
    // Values of the wrong kind are reported and take the defaults, as absent ones do.
    EXPECT_FALSE(definitions.at("odd").looping);
    EXPECT_EQ(definitions.at("odd").gain, 1.0f);
    EXPECT_EQ(countLines(log, "sound 'odd' has a 'looping'"), 1u);
    EXPECT_EQ(countLines(log, "sound 'odd' has a 'gain'"), 1u);
    EXPECT_FALSE(definitions.at("plain").looping);
    EXPECT_EQ(definitions.at("plain").gain, 1.0f);
    // The buffer carries the first definition's values.
    const sound::SoundBuffer* buffer = manager.getBuffer("tone");
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->gain, 0.25f);
    EXPECT_EQ(buffer->size, 2205 * 2);
    EXPECT_EQ(manager.getBuffer("tone"), buffer) << "loaded once";
}

TEST(SoundManager, MissingUndefinedAndRefusedSamplesAreReportedAsOftenAsTheyMatter)
{
    Sounds s;
    s.tone("three", 3, 100);
    ASSERT_TRUE(soundtest::writeLyingFlac(s.folder() / "huge.pcm", uint64_t { 1 } << 31));
    sound::SoundManager& manager = s.make(R"({"sounds": [
        {"name": "ghost", "looping": false, "gain": 1.0},
        {"name": "three", "looping": false, "gain": 1.0},
        {"name": "huge", "looping": false, "gain": 1.0},
        {"name": "tone", "looping": false, "gain": 1.0}]})");
    {
        // A defined sound without its file: one warning, however often it is asked for.
        LogCapture log;
        EXPECT_EQ(manager.getBuffer("ghost"), nullptr);
        EXPECT_EQ(manager.getBuffer("ghost"), nullptr);
        EXPECT_EQ(countLines(log, "Missing sound file: " + (s.folder() / "ghost.pcm").string()), 1u);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    {
        // An undefined name: a warning at every request.
        LogCapture log;
        EXPECT_EQ(manager.getBuffer("nosuch"), nullptr);
        EXPECT_EQ(manager.getBuffer("nosuch"), nullptr);
        EXPECT_EQ(countLines(log, "No sound buffer configuration with name 'nosuch'."), 2u);
    }
    {
        LogCapture log;
        EXPECT_EQ(manager.getBuffer("three"), nullptr);
        EXPECT_EQ(manager.getBuffer("three"), nullptr);
        EXPECT_EQ(countLines(
                      log, "MyGetOpenALAudioData - Unsupported Format, channel count is greater than stereo"),
            1u);
        EXPECT_EQ(countLines(log, "Null data returned when loading sound 'three'."), 1u);
    }
    {
        // The header's 2^31 frames are refused before anything is allocated.
        LogCapture log;
        EXPECT_EQ(manager.getBuffer("huge"), nullptr);
        EXPECT_EQ(countLines(log, "announces 2147483648 frames"), 1u);
        EXPECT_EQ(countLines(log, "Null data returned when loading sound 'huge'."), 1u);
    }
    // A virtual source cannot bind any of them.
    sound::VirtualSource* source = manager.acquireSource();
    for (const char* name : { "ghost", "nosuch", "three", "huge" })
        EXPECT_FALSE(source->setSound(name)) << name;
    EXPECT_FALSE(source->isBound());
    source->play();
    EXPECT_FALSE(source->hasRealSource());
    EXPECT_TRUE(source->setSound("tone"));
    EXPECT_TRUE(source->isBound());
}

TEST(SoundManager, ANinthSoundStaysSilentWhileEightPlay)
{
    Sounds s;
    sound::SoundManager& manager = s.make();
    std::vector<sound::VirtualSource*> sources;
    for (int n = 0; n < 9; ++n) {
        sources.push_back(manager.acquireSource());
        ASSERT_TRUE(sources.back()->setSound("long"));
        sources.back()->play();
    }
    for (int n = 0; n < 8; ++n) {
        EXPECT_TRUE(sources[n]->isPlaying()) << n;
        EXPECT_TRUE(sources[n]->hasRealSource()) << n;
    }
    EXPECT_FALSE(sources[8]->isPlaying());
    EXPECT_FALSE(sources[8]->hasRealSource());
    EXPECT_EQ(manager.getRealSourcesInUse(), 8);
    EXPECT_GT(s.loudness(), 1000);
    // It never retries: a freed real source goes to the next play, not to it.
    sources[0]->stop();
    EXPECT_EQ(manager.getRealSourcesInUse(), 7);
    EXPECT_FALSE(sources[8]->isPlaying());
    sources[8]->stop();
    sources[8]->play();
    EXPECT_TRUE(sources[8]->isPlaying());
    for (sound::VirtualSource* source : sources)
        manager.releaseSource(source);
    EXPECT_EQ(manager.getRealSourcesInUse(), 0);
    // Everything given back is silent.
    s.loudness();
    EXPECT_LT(s.loudness(), kSilence);
}

TEST(SoundManager, VirtualSourcesArePooledAndADoubleReleaseIsReported)
{
    Sounds s;
    sound::SoundManager& manager = s.make();
    sound::VirtualSource* first = manager.acquireSource();
    first->setPitch(1.5f);
    first->setSourceRelative(true);
    manager.releaseSource(first);
    LogCapture log;
    manager.releaseSource(first);
    EXPECT_EQ(countLines(log, "Could not relinquish a virtual sound source."), 1u);
    manager.releaseSource(nullptr);
    EXPECT_EQ(countLines(log, "Could not relinquish a virtual sound source."), 2u);
    // Given back once: reused once, with its pitch and listener-relative flag reset.
    sound::VirtualSource* again = manager.acquireSource();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->getPitch(), 1.0f);
    EXPECT_FALSE(again->isSourceRelative());
    EXPECT_NE(manager.acquireSource(), first);
}

TEST(SoundManager, ASecondInterfaceSoundCutsTheFirstAndKeepsItsRealSource)
{
    Sounds s;
    sound::SoundManager& manager = s.make();
    manager.playSound("long");
    EXPECT_GT(s.loudness(), 1000);
    EXPECT_EQ(manager.getRealSourcesInUse(), 1);
    // "click" lasts a hundredth of a second; the looping "long" would go on forever.
    manager.playSound("click");
    s.loudness();
    EXPECT_LT(s.loudness(), kSilence) << "the first interface sound was cut off";
    // Ended, yet its real source stays taken: positional sounds share the other seven.
    EXPECT_EQ(manager.getRealSourcesInUse(), 1);
    std::vector<sound::VirtualSource*> sources;
    for (int n = 0; n < 8; ++n) {
        sources.push_back(manager.acquireSource());
        sources.back()->setSound("long");
        sources.back()->play();
    }
    EXPECT_TRUE(sources[6]->isPlaying());
    EXPECT_FALSE(sources[7]->isPlaying());
    // The command plays the same way; an undefined name plays nothing.
    LogCapture log;
    EXPECT_TRUE(s.commands.run("playSound(\"nosuch\");"));
    EXPECT_EQ(countLines(log, "No sound buffer configuration with name 'nosuch'."), 1u);
    EXPECT_EQ(manager.getRealSourcesInUse(), 7) << "the interface source stopped and plays nothing";
}

TEST(SoundManager, WithSoundOffNothingIsHeardYetASourceIsTaken)
{
    Sounds s;
    sound::SoundManager& manager = s.make();
    LogCapture log;
    s.config.setBool(core::SETTING_SOUND_ENABLED, false);
    EXPECT_FALSE(manager.isSoundEnabled());
    EXPECT_EQ(countLines(log, "SoundManager: Config Changed: sound-enabled"), 1u);
    manager.playSound("long");
    EXPECT_LT(s.loudness(), kSilence);
    EXPECT_EQ(manager.getRealSourcesInUse(), 1);
    // Switching sound on does not start what began silently; the next sound is heard.
    s.config.setBool(core::SETTING_SOUND_ENABLED, true);
    EXPECT_LT(s.loudness(), kSilence);
    manager.playSound("long");
    EXPECT_GT(s.loudness(), 1000);
    // Switching off leaves playing sounds alone.
    s.config.setBool(core::SETTING_SOUND_ENABLED, false);
    EXPECT_GT(s.loudness(), 1000);
}

TEST(SoundManager, PositionalSoundsFadeWithDistanceFromTheListener)
{
    Sounds s;
    sound::SoundManager& manager = s.make();
    sound::VirtualSource* source = manager.acquireSource();
    ASSERT_TRUE(source->setSound("long"));
    source->setPosition(engine::Vec3(1, 0, 0), engine::Vec3());
    source->play();
    const int near = s.loudness();
    source->setPosition(engine::Vec3(40, 0, 0), engine::Vec3());
    s.loudness();
    const int far = s.loudness();
    EXPECT_GT(near, 2 * far);
    manager.setListenerPosition(engine::Vec3(40, 0, 6));
    s.loudness();
    EXPECT_GT(s.loudness(), 2 * far);
    source->setGain(0.0f);
    s.loudness();
    EXPECT_LT(s.loudness(), kSilence);
}

TEST(SoundManager, WithoutADeviceEverySoundIsSilent)
{
    struct Case {
        bool silent;
        int level;
        size_t undefinedWarnings;
    };
    for (const Case& c : { Case { true, 2, 0 }, Case { false, 3, 1 } }) {
        Sounds s;
        LogCapture log;
        sound::SoundManager& manager
            = s.make(R"({"sounds": [{"name": "tone"}]})", platform::AudioDevice::Kind::None, c.silent);
        EXPECT_EQ(countLines(log, "Cannot open audio device."), 1u);
        EXPECT_EQ(levelOf("Cannot open audio device."), c.level) << c.silent;
        // The definitions are read all the same: a defined sound is silent without a word,
        // only a name the data lacks is reported.
        EXPECT_EQ(manager.getDefinitions().count("tone"), 1u);
        EXPECT_EQ(manager.getBuffer("tone"), nullptr);
        EXPECT_EQ(countLines(log, "No sound buffer configuration with name 'tone'."), 0u);
        EXPECT_EQ(manager.getBuffer("nosuch"), nullptr);
        EXPECT_EQ(countLines(log, "No sound buffer configuration with name 'nosuch'."), c.undefinedWarnings);
        manager.playSound("tone");
        sound::VirtualSource* source = manager.acquireSource();
        source->play();
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(manager.getRealSourcesInUse(), 0);
        manager.setListenerPosition(engine::Vec3(1, 2, 3));
    }
}

TEST(SoundManager, ARandomSoundIsPickedFromTheList)
{
    Sounds s;
    sound::SoundManager& manager = s.make();
    sound::VirtualSource* source = manager.acquireSource();
    const std::vector<t2d::utils::InternedString> none;
    LogCapture log;
    EXPECT_FALSE(source->setRandomSound(none));
    EXPECT_EQ(countLines(log, "No sound buffer configuration with name ''."), 1u);
    EXPECT_TRUE(source->setRandomSound({ t2d::utils::internString("tone") }));
    EXPECT_FALSE(source->setRandomSound({ t2d::utils::internString("nosuch") }));
    // Over many picks both entries come up: "long" binds gain 0.5, "click" gain 1.
    const std::vector<t2d::utils::InternedString> two
        = { t2d::utils::internString("click"), t2d::utils::internString("long") };
    int longPicks = 0;
    for (int n = 0; n < 64; ++n) {
        ASSERT_TRUE(source->setRandomSound(two));
        longPicks += source->getGain() == 0.5f ? 1 : 0;
    }
    EXPECT_GT(longPicks, 8);
    EXPECT_LT(longPicks, 56);
}

TEST(SoundManagerLoopback, TheButtonPressOfTheSampleArtIsHeardUnlessSoundIsOff)
{
    struct Case {
        bool enabled;
        bool heard;
    };
    for (const Case& c : { Case { true, true }, Case { false, false } }) {
        core::LaunchOptions options;
        core::Config config(options);
        config.setBool(core::SETTING_SOUND_ENABLED, c.enabled);
        scripting::ScriptMethodFactory scriptMethods;
        scripting::CommandManager commands(scriptMethods);
        platform::AudioDevice device(platform::AudioDevice::Kind::Loopback);
        ASSERT_TRUE(device.isOpen());
        LogCapture log;
        sound::SoundManager manager(config, commands, device, false, testsupport::binaryDir().string());
        ASSERT_NE(manager.getDefinitions().count("button-press"), 0u);
        EXPECT_TRUE(commands.run("playSound(\"button-press\");"));
        const std::vector<int16_t> heard = device.render(platform::AudioDevice::kLoopbackRate / 10);
        EXPECT_EQ(soundtest::peak(heard) > 1000, c.heard) << soundtest::peak(heard);
        EXPECT_EQ(t2d::utils::getLogHistory()->getWarningCount(), 0);
        EXPECT_EQ(t2d::utils::getLogHistory()->getErrorCount(), 0);
    }
}

} // namespace
