// The launch parameters handed over on the command line: a challenge to open,
// a scenario to start at once, a force-builder or content-description run, and
// overrides of settings. Filled by LaunchOptionsParser before start-up and
// read-only afterwards; every field is empty, false or 0 unless given.
#pragma once

#include <cstdint>
#include <string>

namespace core
{

class LaunchOptions
{
public:
    // Id of a multiplayer challenge to open ("--challenge").
    const std::string& challenge() const { return challenge_; }
    // Base address of the multiplayer server, replacing the default one.
    const std::string& serverUrl() const { return serverUrl_; }
    // A PEM file of the certificate authorities the HTTPS client trusts in place of the
    // system's store ("--server-ca").
    const std::string& serverCa() const { return serverCa_; }
    const std::string& userName() const { return userName_; }
    // Scenario folder, relative to "data/", to start at once ("--startlocal").
    const std::string& startLocal() const { return startLocal_; }
    // Side indices played by the computer, separated by ",".
    const std::string& aiSides() const { return aiSides_; }
    // Window size as width "x" height, replacing the setting "screen-res".
    const std::string& screenRes() const { return screenRes_; }
    const std::string& gameLogUploadUrl() const { return gameLogUploadUrl_; }
    // A plain file name in the Library directory for this run's log.
    const std::string& logFileName() const { return logFileName_; }
    // The whole command line, for the system-information report.
    const std::string& commandLine() const { return commandLine_; }
    bool forceBuilder() const { return forceBuilder_; }
    // 0 leaves the setting "full-screen" alone, 1 sets it on, 2 sets it off.
    int fullScreen() const { return fullScreen_; }
    // Send the content description to the server and exit ("--info-update").
    bool infoUpdate() const { return infoUpdate_; }
    // A missing audio device is not worth a warning.
    bool silentAudioFailure() const { return silentAudioFailure_; }
    bool silentAudioFailure2() const { return silentAudioFailure2_; }
    // Run without a window.
    bool headless() const { return headless_; }
    // Stop after this many frames; 0 runs until the player quits.
    int frames() const { return frames_; }
    // "--seed": the game's die and every computer player's random source start
    // from it instead of the clock, so a run can be played again.
    bool hasSeed() const { return hasSeed_; }
    uint64_t seed() const { return seed_; }

private:
    friend class LaunchOptionsParser;

    std::string challenge_;
    std::string serverUrl_;
    std::string serverCa_;
    std::string userName_;
    std::string startLocal_;
    std::string aiSides_;
    std::string screenRes_;
    std::string gameLogUploadUrl_;
    std::string logFileName_;
    std::string commandLine_;
    bool forceBuilder_ = false;
    int fullScreen_ = 0;
    bool infoUpdate_ = false;
    bool silentAudioFailure_ = false;
    bool silentAudioFailure2_ = false;
    bool headless_ = false;
    int frames_ = 0;
    bool hasSeed_ = false;
    uint64_t seed_ = 0;
};

} // namespace core
