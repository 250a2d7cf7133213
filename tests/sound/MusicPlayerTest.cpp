// The music player: playlists that repeat, single files that interrupt them, the music
// setting, late notices of tracks already left, and broken playlists. Most cases use a
// probe output that records what would play; one runs the real stream on OpenAL's null
// output.
#include "sound/MusicPlayer.h"

#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "core/SettingsKeys.h"
#include "engine/Scheduler.h"
#include "platform/AudioDevice.h"
#include "platform/StreamedTrackOutput.h"
#include "platform/TrackOutput.h"
#include "sound/SoundTestFiles.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace
{

using testsupport::LogCapture;

// Records what the player asks of the output; a test ends tracks when it likes.
class ProbeOutput : public platform::TrackOutput
{
public:
    bool startTrack(const std::string& path, uint64_t token) override
    {
        started.push_back(path);
        if (refused.count(path) != 0) {
            playing = false;
            return false;
        }
        current = token;
        playing = true;
        return true;
    }
    void stopTrack() override
    {
        ++stops;
        playing = false;
    }
    bool isTrackPlaying() const override { return playing; }
    void setFinishedCallback(FinishedCallback callback) override { finished = std::move(callback); }

    // The current track plays to its end.
    void finish()
    {
        playing = false;
        finished(current);
    }

    std::vector<std::string> started;
    std::set<std::string> refused;
    uint64_t current = 0;
    bool playing = false;
    int stops = 0;
    FinishedCallback finished;
};

// A resource folder with "art/music/" holding the files named, and a player over the probe.
struct Music {
    std::string folder() const { return root.str() + "/art/music/"; }
    void track(const std::string& name) { testsupport::writeFile(folder() + name + ".mp3", "mp3"); }
    void playlist(const std::string& name, const std::string& json)
    {
        testsupport::writeFile(folder() + name + ".json", json);
    }
    sound::MusicPlayer& make()
    {
        player = std::make_unique<sound::MusicPlayer>(config, output, root.str());
        return *player;
    }
    // The base names of the tracks started so far.
    std::vector<std::string> played() const
    {
        std::vector<std::string> names;
        for (const std::string& path : output.started)
            names.push_back(path.substr(path.rfind('/') + 1));
        return names;
    }

    testsupport::TempDir root;
    core::LaunchOptions options;
    core::Config config { options };
    ProbeOutput output;
    std::unique_ptr<sound::MusicPlayer> player;
};

using Names = std::vector<std::string>;

TEST(MusicPlayer, TheSampleInGamePlaylistRepeatsItsThreeTracks)
{
    core::LaunchOptions options;
    core::Config config(options);
    ProbeOutput output;
    sound::MusicPlayer player(config, output, testsupport::binaryDir().string());
    EXPECT_TRUE(player.hasPlaylist("ingame"));
    EXPECT_TRUE(player.hasPlaylist("victory"));
    EXPECT_TRUE(player.hasPlaylist("defeat"));
    EXPECT_FALSE(player.isPlaying());
    player.playPlaylist("ingame");
    EXPECT_TRUE(player.isPlaying());
    for (int n = 0; n < 3; ++n)
        output.finish();
    const std::string music = testsupport::binaryDir().string() + "/art/music/";
    EXPECT_EQ(output.started,
        (Names { music + "ingame-1.mp3", music + "ingame-2.mp3", music + "ingame-3.mp3",
            music + "ingame-1.mp3" }));
    // Every track of the sample playlist and both end-of-game tracks are there.
    for (const char* name : { "ingame-1", "ingame-2", "ingame-3", "victory", "defeat" })
        EXPECT_TRUE(std::filesystem::is_regular_file(music + name + ".mp3")) << name;
}

TEST(MusicPlayer, ASingleFileWinsOverAPlaylistAndThePlaylistGoesOnAfterIt)
{
    Music m;
    for (const char* name : { "a", "b", "c", "both", "single" })
        m.track(name);
    m.playlist("list", R"({"items": ["a", "b", "c"]})");
    m.playlist("both", R"({"items": ["a"]})");
    sound::MusicPlayer& player = m.make();
    player.playPlaylist("both");
    EXPECT_EQ(m.played(), (Names { "both.mp3" }));
    // No playlist was loaded: the single file's end ends the music.
    m.output.finish();
    EXPECT_EQ(m.played(), (Names { "both.mp3" }));

    player.playPlaylist("list");
    m.output.finish();
    player.playPlaylist("single");
    m.output.finish();
    m.output.finish();
    EXPECT_EQ(m.played(), (Names { "both.mp3", "a.mp3", "b.mp3", "single.mp3", "c.mp3", "a.mp3" }));
}

TEST(MusicPlayer, APlaylistAskedForWhileMusicIsOffStartsFromItsFirstItemWhenSwitchedOn)
{
    Music m;
    for (const char* name : { "a", "b" })
        m.track(name);
    m.playlist("list", R"({"items": ["a", "b"]})");
    m.config.setBool(core::SETTING_MUSIC_ENABLED, false);
    sound::MusicPlayer& player = m.make();
    player.playPlaylist("list");
    EXPECT_TRUE(m.played().empty());
    EXPECT_EQ(player.getPlaylistName(), "list");
    LogCapture log;
    m.config.setBool(core::SETTING_MUSIC_ENABLED, true);
    EXPECT_TRUE(log.contains("MusicPlayer: Config Changed: music-enabled"));
    m.output.finish();
    EXPECT_EQ(m.played(), (Names { "a.mp3", "b.mp3" }));
    // Off stops at once; on again starts the remembered playlist from its first item.
    m.config.setBool(core::SETTING_MUSIC_ENABLED, false);
    EXPECT_FALSE(player.isPlaying());
    m.config.setBool(core::SETTING_MUSIC_ENABLED, true);
    EXPECT_EQ(m.played(), (Names { "a.mp3", "b.mp3", "a.mp3" }));
}

TEST(MusicPlayer, ASecondPlaylistCutsTheFirstAndLateNoticesChangeNothing)
{
    Music m;
    for (const char* name : { "a", "b", "x", "y" })
        m.track(name);
    m.playlist("first", R"({"items": ["a", "b"]})");
    m.playlist("second", R"({"items": ["x", "y"]})");
    sound::MusicPlayer& player = m.make();
    player.playPlaylist("first");
    const uint64_t firstToken = m.output.current;
    player.playPlaylist("second");
    EXPECT_EQ(m.played(), (Names { "a.mp3", "x.mp3" }));
    // The first track's end, reported after it was replaced, skips nothing.
    m.output.finished(firstToken);
    EXPECT_EQ(m.played(), (Names { "a.mp3", "x.mp3" }));
    m.output.finish();
    EXPECT_EQ(m.played(), (Names { "a.mp3", "x.mp3", "y.mp3" }));

    // After stopMusic a notice of the stopped track starts nothing.
    const uint64_t stoppedToken = m.output.current;
    player.stopMusic();
    m.output.finished(stoppedToken);
    EXPECT_EQ(m.played().size(), 3u);
    EXPECT_EQ(player.getIndex(), 2) << "set past the end, so the next start is the first item";
    // A notice is counted once only.
    player.nextTrack();
    EXPECT_EQ(m.played().back(), "x.mp3");
    const uint64_t token = m.output.current;
    m.output.finished(token);
    m.output.finished(token);
    EXPECT_EQ(m.played(), (Names { "a.mp3", "x.mp3", "y.mp3", "x.mp3", "y.mp3" }));
}

TEST(MusicPlayer, BrokenPlaylistsAndTracksAreReportedAndTheMusicGoesOnAsBefore)
{
    Music m;
    for (const char* name : { "a", "b" })
        m.track(name);
    m.playlist("list", R"({"items": ["a", "b"]})");
    m.playlist("empty", R"({"items": []})");
    m.playlist("none", R"({"tracks": ["a"]})");
    m.playlist("broken", R"({"items": ["a", )");
    m.playlist("odd", R"({"items": [7, "../list", "b"]})");
    sound::MusicPlayer& player = m.make();
    player.playPlaylist("list");
    {
        // An empty playlist: reported; the current track plays on, and the music ends with it.
        LogCapture log;
        player.playPlaylist("empty");
        EXPECT_TRUE(log.contains("Empty playlist '" + m.folder() + "empty.json'"));
        EXPECT_TRUE(player.isPlaying());
        m.output.finish();
        EXPECT_EQ(m.played(), (Names { "a.mp3" }));
        EXPECT_EQ(t2d::utils::getLogHistory()->getWarningCount(), 1);
        player.playPlaylist("none");
        EXPECT_TRUE(log.contains("Empty playlist '" + m.folder() + "none.json'"));
    }
    {
        // Unreadable or absent: reported by the JSON reader; the current track plays on.
        player.playPlaylist("list");
        const int stops = m.output.stops;
        LogCapture log;
        player.playPlaylist("broken");
        player.playPlaylist("absent");
        EXPECT_TRUE(log.contains("MusicPlayer: Error parsing"));
        EXPECT_EQ(m.output.stops, stops);
        EXPECT_TRUE(player.isPlaying());
    }
    {
        // Items that are no texts or no plain names are left out.
        LogCapture log;
        player.playPlaylist("odd");
        EXPECT_EQ(player.getPlaylist()->getItems(), (Names { "b" }));
        EXPECT_TRUE(log.contains("a playlist item that is not a text is left out"));
        EXPECT_TRUE(log.contains("refused the name '../list'"));
        EXPECT_EQ(m.played().back(), "b.mp3");
    }
    {
        // A name that is no plain name never reaches a path.
        LogCapture log;
        const size_t before = m.played().size();
        player.playPlaylist("../music/list");
        EXPECT_EQ(m.played().size(), before);
        EXPECT_FALSE(player.hasPlaylist("../music/list"));
        EXPECT_FALSE(player.hasPlaylist("absent"));
        EXPECT_TRUE(player.hasPlaylist("a"));
        EXPECT_TRUE(player.hasPlaylist("empty"));
    }
    {
        // A track that cannot play: reported, and no notice follows, so the playlist waits.
        m.output.refused.insert(m.folder() + "a.mp3");
        LogCapture log;
        player.playPlaylist("list");
        EXPECT_TRUE(log.contains("Failed to play " + m.folder() + "a.mp3"));
        EXPECT_FALSE(player.isPlaying());
    }
}

TEST(MusicPlayer, ThePlaylistPlaysOnTheStreamOfTheNullOutput)
{
    testsupport::ScopedEnv driver("ALSOFT_DRIVERS", "null");
    testsupport::TempDir root;
    const std::string music = root.str() + "/music/";
    // Without "art/music/" the player looks in "music/".
    for (const char* name : { "one", "two", "three" })
        ASSERT_TRUE(soundtest::writeTone(
            music + name + ".mp3", 1, 1102, 22050, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III));
    testsupport::writeFile(music + "list.json", R"({"items": ["one", "two", "three"]})");
    core::LaunchOptions options;
    core::Config config(options);
    platform::AudioDevice device(platform::AudioDevice::Kind::Default);
    ASSERT_TRUE(device.isOpen());
    engine::Scheduler scheduler;
    platform::StreamedTrackOutput output(device, scheduler);
    sound::MusicPlayer player(config, output, root.str());
    EXPECT_EQ(player.getMusicDirectory(), music);
    player.playPlaylist("list");
    EXPECT_TRUE(player.isPlaying());
    std::vector<int> indices { player.getIndex() };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (indices.size() < 4 && std::chrono::steady_clock::now() < end) {
        scheduler.update(0.01f);
        if (player.getIndex() != indices.back())
            indices.push_back(player.getIndex());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(indices, (std::vector<int> { 0, 1, 2, 0 }));
    // Switched off: the stream stops and nothing moves on.
    config.setBool(core::SETTING_MUSIC_ENABLED, false);
    EXPECT_FALSE(player.isPlaying());
    const int index = player.getIndex();
    for (int n = 0; n < 30; ++n) {
        scheduler.update(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(player.getIndex(), index);
    EXPECT_FALSE(player.isPlaying());
}

} // namespace
