// Whole network games between two headless clients (`tessel --headless --challenge`) on the
// loopback test server: a fresh test authority and server per run, two users registered and a
// crossroads challenge issued and joined through the server client, both passwords in a private
// Secret Service, each client with a Library of its own and bounded by --frames. The clients
// play a test copy of crossroads whose turn limit is lower, so a paced game stays short.
#include "net/Challenge.h"
#include "net/Client.h"
#include "support/GameTrafficRig.h"
#include "support/HttpTestRig.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "t2d/utils/Files.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The turn at whose start the test copy of crossroads ends its game.
constexpr int kShortTurnLimit = 4;
// Enough for the short game at 60 frames a second, far less than the test's timeout.
constexpr int kClientFrames = 12000;

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The program beside a copy of the data whose crossroads ends as turn kShortTurnLimit starts; the
// fonts and the art are the build's own, linked.
class ShortCrossroadsRoot
{
public:
    ShortCrossroadsRoot()
    {
        const fs::path built = testsupport::binaryDir();
        std::error_code error;
        fs::create_hard_link(built / "tessel", root_.path() / "tessel", error);
        if (error)
            fs::copy_file(built / "tessel", root_.path() / "tessel");
        for (const char* folder : { "fonts", "art" })
            if (fs::exists(built / folder))
                fs::create_directory_symlink(fs::canonical(built / folder), root_.path() / folder);
        // The data is copied: a file behind a link that leads out of the data folder is refused.
        const fs::path data = root_.path() / "data";
        fs::copy(fs::canonical(built / "data"), data, fs::copy_options::recursive);
        const fs::path crossroads = data / "scenarios" / "crossroads";
        std::string script = testsupport::readFile(crossroads / "main.script");
        const std::string limit = "gameTurn() >= 10";
        const size_t at = script.find(limit);
        if (at == std::string::npos) {
            failure_ = "crossroads' script has no turn limit of 10";
            return;
        }
        script.replace(at, limit.size(), "gameTurn() >= " + std::to_string(kShortTurnLimit));
        std::ofstream(crossroads / "main.script", std::ios::binary | std::ios::trunc) << script;
    }

    fs::path program() const { return root_.path() / "tessel"; }
    const std::string& failure() const { return failure_; }

private:
    testsupport::TempDir root_;
    std::string failure_;
};

class HeadlessChallenge : public testsupport::HttpTestRig
{
protected:
    struct Client {
        int status = -1;
        std::vector<std::string> lines;
        std::string log;
    };
    struct Game {
        Client ann;
        Client bob;
        // Every file of both Libraries and the work folder, for the secrets check.
        std::vector<fs::path> files;
    };

    void SetUp() override
    {
        for (const char* program : { "dbus-run-session", "gnome-keyring-daemon", "secret-tool" })
            if (testsupport::runCommand("command -v " + std::string(program) + " >/dev/null 2>&1") != 0) {
                if (std::getenv("CI"))
                    FAIL() << program << " is missing: scripts/setup installs it";
                GTEST_SKIP() << program << " is missing: scripts/setup installs it";
            }
        HttpTestRig::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(server().reset());
        ASSERT_TRUE(root.failure().empty()) << root.failure();
        annPassword = "ann-" + std::to_string(::getpid()) + "-secret";
        bobPassword = "bob-" + std::to_string(::getpid()) + "-secret";
    }

    // Registers ann and bob, ann issues crossroads (she plays slot 0 and moves first) and bob
    // joins it, all through the server client; the challenge's id.
    std::string issueAndJoin()
    {
        testsupport::SampleModFactories& s = testsupport::gameTrafficSample();
        s.challenges.clear();
        net::Client traffic(s.commands, s.config, s.challenges, s.blueprints, s.mod.getCampaignList(),
            s.mod.getMultiplayerProduct(), s.mod.getMultiplayerVersion(), s.timer, s.players, *client,
            server().url("/api/"));
        for (const auto& [user, password] : { std::pair { "ann", annPassword }, std::pair { "bob", bobPassword } }) {
            bool done = false;
            bool ok = false;
            traffic.registerUser(user, password, std::string(user) + "@example.invalid", [&](bool success, const std::string&) {
                done = true;
                ok = success;
            });
            EXPECT_TRUE(pumpUntil([&] { return done; }));
            EXPECT_TRUE(ok) << user;
        }
        auto logIn = [&](const std::string& user, const std::string& password) {
            traffic.logOut();
            traffic.clearLoggedOut();
            bool done = false;
            traffic.logIn(user, password, "", s.mod.getMultiplayerVersion(), "",
                [&](bool, bool, const std::string&, int32_t) { done = true; });
            EXPECT_TRUE(pumpUntil([&] { return done; }));
            EXPECT_TRUE(traffic.isLoggedIn()) << user;
        };
        logIn("ann", annPassword);
        bool issued = false;
        traffic.issueChallenge(0, 0, "scenarios/crossroads/state.json", [&] { issued = true; });
        EXPECT_TRUE(pumpUntil([&] { return issued; }));
        logIn("bob", bobPassword);
        std::shared_ptr<net::Challenge> open = traffic.getOpenChallenge(0);
        if (!open) {
            ADD_FAILURE() << "bob sees no open challenge";
            return "";
        }
        const std::string id = open->id();
        bool joined = false;
        traffic.joinChallenge(*open, [&] { joined = true; });
        EXPECT_TRUE(pumpUntil([&] { return joined; }));
        traffic.logOut();
        return id;
    }

    // Both clients, each in a Library of its own, with their passwords in one private Secret Service.
    Game play(const std::string& challenge, const std::vector<std::string>& users = { "ann", "bob" },
        int frames = kClientFrames)
    {
        const std::string t = work.str();
        fs::create_directories(work.path() / "run");
        fs::permissions(work.path() / "run", fs::perms::owner_all);
        std::string names;
        for (const std::string& user : users)
            names += " " + user;
        const std::string clients = "for user in" + names
            + "; do XDG_DATA_HOME=\"$0/$user\" \"$1\" --headless --challenge \"$2\" "
              "--server-url \"$3\" --server-ca \"$4\" --user-name \"$user\" --seed 7 --frames "
            + std::to_string(frames)
            + " >\"$0/$user.out\" 2>\"$0/$user.log\" & echo $! >\"$0/$user.pid\"; done; "
              "for user in"
            + names + "; do wait $(cat \"$0/$user.pid\"); echo $? >\"$0/$user.status\"; done";
        const std::string command = "cd '" + t + "' && env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY HOME='" + t
            + "' XDG_RUNTIME_DIR='" + t + "/run' XDG_DATA_HOME='" + t + "/keyring' ANN_PASSWORD='" + annPassword
            + "' BOB_PASSWORD='" + bobPassword
            + "' dbus-run-session -- sh -c '"
              "printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1; "
              "printf %s \"$ANN_PASSWORD\" | secret-tool store --label=ann service TesselMultiplayer account ann || exit 1; "
              "printf %s \"$BOB_PASSWORD\" | secret-tool store --label=bob service TesselMultiplayer account bob || exit 1; "
              "unset ANN_PASSWORD BOB_PASSWORD; "
            + clients + "' '" + t + "' '" + root.program().string() + "' '" + challenge + "' '"
            + server().url("/api/") + "' '" + server().caPath() + "' 2>&1";
        std::string output;
        EXPECT_EQ(testsupport::runCommand(command, &output), 0) << output;
        Game game;
        for (auto& [user, side] : { std::pair<const char*, Client*> { "ann", &game.ann }, { "bob", &game.bob } }) {
            const std::string status = testsupport::readFile(work.path() / (std::string(user) + ".status"));
            side->status = status.empty() ? -1 : std::atoi(status.c_str());
            side->lines = linesOf(testsupport::readFile(work.path() / (std::string(user) + ".out")));
            side->log = testsupport::readFile(work.path() / (std::string(user) + ".log"));
        }
        // The keyring daemon may still be taking its sockets down: a walk that meets a vanished
        // entry is made again.
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::error_code error;
            game.files.clear();
            for (fs::recursive_directory_iterator it(work.path(), error), end; !error && it != end;
                 it.increment(error))
                if (it->is_regular_file(error))
                    game.files.push_back(it->path());
            if (!error)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return game;
    }

    static std::vector<std::string> withPrefix(const Client& client, const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& line : client.lines)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }

    // "turn <gt> side <ps> hash <h>" of each turn line, without the digest.
    static std::vector<std::string> turnHashes(const Client& client)
    {
        std::vector<std::string> found;
        for (const std::string& line : withPrefix(client, "turn "))
            found.push_back(line.substr(0, line.rfind(' ')));
        return found;
    }

    // "<verb> turn <gt> side <ps> step <si> hash <h>" by step; a line of another shape is skipped.
    // Read word by word: g++ 12 warns inside <regex> under the sanitizers.
    static std::map<int, std::string> hashesByStep(const Client& client, const std::string& verb)
    {
        const auto isNumber = [](const std::string& word) {
            return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
        };
        std::map<int, std::string> found;
        for (const std::string& line : client.lines) {
            std::istringstream words(line);
            std::string v, turn, gt, side, ps, step, si, hash, h, extra;
            if (!(words >> v >> turn >> gt >> side >> ps >> step >> si >> hash >> h) || (words >> extra))
                continue;
            if (v != verb || turn != "turn" || side != "side" || step != "step" || hash != "hash"
                || !isNumber(gt) || !isNumber(ps) || !isNumber(si) || h.size() != 16
                || h.find_first_not_of("0123456789abcdef") != std::string::npos)
                continue;
            found[std::stoi(si)] = h;
        }
        return found;
    }

    // The summary lines without their "acted a/b" words.
    static std::vector<std::string> summaryWithoutActed(const Client& client)
    {
        std::vector<std::string> found;
        for (const std::string& line : withPrefix(client, "summary: ")) {
            std::istringstream words(line);
            std::string kept;
            for (std::string word; words >> word;) {
                if (word == "acted") {
                    words >> word;
                    continue;
                }
                kept += (kept.empty() ? "" : " ") + word;
            }
            found.push_back(kept);
        }
        return found;
    }

    // Checks what every finished game must show; ann may miss as many turn starts as she
    // skipped through resynchronisations.
    void expectAFinishedGame(const Game& game, size_t skippedTurnStarts = 0)
    {
        for (const Client* side : { &game.ann, &game.bob }) {
            const std::string who = side == &game.ann ? "ann" : "bob";
            EXPECT_EQ(side->status, 0) << who << "\n" << side->log.substr(side->log.size() > 4000 ? side->log.size() - 4000 : 0);
            EXPECT_EQ(side->log.find("Detected failed step"), std::string::npos) << who;
            EXPECT_EQ(withPrefix(*side, "result: ").size(), 1u) << who;
        }
        EXPECT_EQ(withPrefix(game.ann, "result: "), withPrefix(game.bob, "result: "));
        // Each order counted once on each device, whatever was retried or resynchronised: the
        // counts travel in the states, so a device that loads a state past some steps takes
        // their orders from it. The turns in which a side acted are left out: bob joins from a
        // download within ann's first turn, which he never sees start.
        EXPECT_EQ(withPrefix(game.ann, "summary: ").size(), 1u);
        EXPECT_EQ(summaryWithoutActed(game.ann), summaryWithoutActed(game.bob));
        // The device that made the last move sends the end; the other sends nothing the server refuses.
        for (const Client* side : { &game.ann, &game.bob })
            EXPECT_EQ(side->log.find("ChallengeHasEnded"), std::string::npos) << (side == &game.ann ? "ann" : "bob");
        // Every turn start after the first is printed by both with the same state hash (the
        // digest of the written state also holds what each device records for itself).
        // A resynchronisation loads a state past a turn start, which that device then never sees.
        std::vector<std::string> annTurns = turnHashes(game.ann);
        std::vector<std::string> bobTurns = turnHashes(game.bob);
        ASSERT_FALSE(annTurns.empty());
        ASSERT_FALSE(bobTurns.empty());
        // The game's start is printed by the device that started it; bob joins from a download.
        const std::string start = annTurns.front();
        annTurns.erase(annTurns.begin());
        if (bobTurns.front() == start)
            bobTurns.erase(bobTurns.begin());
        if (skippedTurnStarts == 0) {
            EXPECT_EQ(annTurns, bobTurns);
        } else {
            std::sort(annTurns.begin(), annTurns.end());
            std::sort(bobTurns.begin(), bobTurns.end());
            std::vector<std::string> missing;
            std::set_difference(bobTurns.begin(), bobTurns.end(), annTurns.begin(), annTurns.end(),
                std::back_inserter(missing));
            EXPECT_LE(missing.size(), skippedTurnStarts);
            std::vector<std::string> common;
            std::set_intersection(annTurns.begin(), annTurns.end(), bobTurns.begin(), bobTurns.end(),
                std::back_inserter(common));
            EXPECT_EQ(common.size(), annTurns.size()) << "ann printed a turn start that bob did not";
        }
        EXPECT_GE(bobTurns.size(), static_cast<size_t>(2 * (kShortTurnLimit - 1) - 1));
        // A state loaded from the server is the one its sender sent at that step.
        std::map<int, std::string> sent = hashesByStep(game.ann, "sent");
        for (const auto& [step, hash] : hashesByStep(game.bob, "sent"))
            sent[step] = hash;
        for (const Client* side : { &game.ann, &game.bob })
            for (const auto& [step, hash] : hashesByStep(*side, "load")) {
                ASSERT_TRUE(sent.count(step)) << "load of step " << step << " that nobody sent";
                EXPECT_EQ(hash, sent[step]) << "step " << step;
            }
        EXPECT_FALSE(hashesByStep(game.bob, "load").empty());
        // No password or session id reached a Library file or a log line.
        const std::vector<std::string> secrets = { annPassword, bobPassword };
        for (const fs::path& file : game.files) {
            const std::string text = testsupport::readFile(file);
            for (const std::string& secret : secrets)
                EXPECT_EQ(text.find(secret), std::string::npos) << file;
            for (const std::string& session : sessionsSeen)
                EXPECT_EQ(text.find(session), std::string::npos) << file;
        }
    }

    // One headless run of ann per case, all at once, each with a Library of its own and its
    // own server address (the faults go by path, so each case has a path prefix of its own);
    // no Secret Service: an empty password is sent, which none of these exchanges gets to.
    struct Run {
        std::string name;
        std::string url;
        // Empty: no --user-name, and none stored.
        std::string user = "ann";
        int status = -1;
        std::string out;
        std::string err;
        long long milliseconds = -1;
    };
    static Run runOf(const std::string& name, const std::string& url, const std::string& user = "ann")
    {
        Run run;
        run.name = name;
        run.url = url;
        run.user = user;
        return run;
    }
    void runAlone(std::vector<Run>& runs, const std::string& challenge, int frames)
    {
        const std::string t = work.str();
        std::string script;
        for (size_t i = 0; i < runs.size(); ++i) {
            const std::string n = std::to_string(i);
            script += "( s=$(date +%s%N); XDG_DATA_HOME=\"$0/run" + n + "\" \"$1\" --headless --challenge \"$2\" "
                      "--server-url \"" + runs[i].url + "\" --server-ca \"$3\" "
                + (runs[i].user.empty() ? std::string() : "--user-name " + runs[i].user) + " --seed 7 --frames "
                + std::to_string(frames) + " >\"$0/run" + n + ".out\" 2>\"$0/run" + n
                + ".err\"; echo $? >\"$0/run" + n + ".status\"; e=$(date +%s%N); "
                  "echo $(( (e - s) / 1000000 )) >\"$0/run" + n + ".ms\" ) & ";
        }
        script += "wait";
        const std::string command = "cd '" + t + "' && env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY HOME='" + t
            + "' sh -c '" + script + "' '" + t + "' '" + root.program().string() + "' '" + challenge + "' '"
            + server().caPath() + "' 2>&1";
        std::string output;
        EXPECT_EQ(testsupport::runCommand(command, &output), 0) << output;
        for (size_t i = 0; i < runs.size(); ++i) {
            const fs::path base = work.path() / ("run" + std::to_string(i));
            const std::string status = testsupport::readFile(base.string() + ".status");
            runs[i].status = status.empty() ? -1 : std::atoi(status.c_str());
            const std::string ms = testsupport::readFile(base.string() + ".ms");
            runs[i].milliseconds = ms.empty() ? -1 : std::atoll(ms.c_str());
            runs[i].out = testsupport::readFile(base.string() + ".out");
            runs[i].err = testsupport::readFile(base.string() + ".err");
        }
    }

    // The session ids the server handed out, read while the clients are logged in (the server
    // forgets none until a log-out).
    std::vector<std::string> sessionsSeen;
    ShortCrossroadsRoot root;
    testsupport::TempDir work;
    std::string annPassword;
    std::string bobPassword;
};

// Each game of its own suite: a suite is one process of the test run, so the games run side
// by side and none waits for another's.
class HeadlessChallengeFaults : public HeadlessChallenge
{
};
class HeadlessChallengeRefusal : public HeadlessChallenge
{
};
class HeadlessChallengeLogIn : public HeadlessChallenge
{
};

TEST_F(HeadlessChallenge, TwoClientsFinishACrossroadsGameWithEqualStatesEveryTurn)
{
    const std::string id = issueAndJoin();
    ASSERT_FALSE(id.empty());
    const Game game = play(id);
    rapidjson::Document state;
    state.Parse(server().control("/_test/stepstate", R"({"challenge":")" + id + "\"}").second.c_str());
    ASSERT_TRUE(state.IsObject());
    for (const auto& session : state["sessions"].GetArray())
        sessionsSeen.push_back(session.GetString());
    expectAFinishedGame(game);
    for (const Client* side : { &game.ann, &game.bob })
        EXPECT_EQ(side->log.find("Out of sync"), std::string::npos);
    // One upload per turn: each side's sent lines, one per turn it ended, and the last.
    EXPECT_EQ(state["uploads"].GetInt(),
        static_cast<int>(withPrefix(game.ann, "sent ").size() + withPrefix(game.bob, "sent ").size()));
    // The server refused nothing: no result other than 0 was shown to either player.
    for (const Client* side : { &game.ann, &game.bob })
        EXPECT_EQ(side->log.find("Headless challenge run failed"), std::string::npos) << side->log;

    // The finished challenge opened again: its result, and the run ends well at once.
    const Game again = play(id, { "ann" }, 1200);
    EXPECT_EQ(again.ann.status, 0) << again.ann.log.substr(again.ann.log.size() > 4000 ? again.ann.log.size() - 4000 : 0);
    EXPECT_EQ(withPrefix(again.ann, "result: "), withPrefix(game.ann, "result: "));
    EXPECT_EQ(withPrefix(again.ann, "load ").size(), 1u);
    EXPECT_TRUE(withPrefix(again.ann, "sent ").empty());
}

TEST_F(HeadlessChallengeFaults, FaultsAndAnOutOfSyncStepStillEndTheGameAlike)
{
    const std::string id = issueAndJoin();
    ASSERT_FALSE(id.empty());
    // Every third step batch refused, every check reply doubled and backwards, one turn upload
    // held 3 s, one poll's connection dropped; and one step's hash corrupted once in a check
    // reply, in bob's second turn, which ann watches live once she has caught up.
    for (const std::string& fault : {
             std::string(R"({"path":"/api/GameMessage/send","every":3,"status":500})"),
             std::string(R"({"path":"/api/GameChallenge/upload","count":1,"delay":3})"),
             std::string(R"({"path":"/api/GameMessage/check/","prefix":true,"count":1,"drop":true})") })
        ASSERT_TRUE(server().fault(fault)) << fault;
    ASSERT_EQ(server().control("/_test/checkshape", R"({"doubled":true,"reversed":true,"corruptStep":33})").first, 200);
    const Game game = play(id);
    rapidjson::Document state;
    state.Parse(server().control("/_test/stepstate", R"({"challenge":")" + id + "\"}").second.c_str());
    ASSERT_TRUE(state.IsObject());
    for (const auto& session : state["sessions"].GetArray())
        sessionsSeen.push_back(session.GetString());
    expectAFinishedGame(game, 1);
    size_t outOfSync = 0;
    for (const Client* side : { &game.ann, &game.bob })
        for (size_t at = side->log.find("Out of sync"); at != std::string::npos; at = side->log.find("Out of sync", at + 1))
            ++outOfSync;
    EXPECT_EQ(outOfSync, 1u);
    EXPECT_NE(game.ann.log.find("Resync request succeeded"), std::string::npos);
}

TEST_F(HeadlessChallengeRefusal, ARefusedUploadEndsTheRunWithItsMessageAndAWaitEndsAtTheFrameLimit)
{
    const std::string id = issueAndJoin();
    ASSERT_FALSE(id.empty());
    // ann's first upload is refused for good: her run ends at once with the reason, status 1.
    ASSERT_TRUE(server().fault(R"({"path":"/api/GameChallenge/upload","count":1,"status":200,"body":"{\"result\":8}"})"));
    Game refused = play(id, { "ann" });
    EXPECT_EQ(refused.ann.status, 1) << refused.ann.log;
    EXPECT_NE(refused.ann.log.find("Your turn could not be sent to the server (8 FileTooLarge)."), std::string::npos);
    EXPECT_TRUE(withPrefix(refused.ann, "sent ").empty());
    // bob alone: his opponent never moves, and the frame limit ends the wait with status 3.
    Game waiting = play(id, { "bob" }, 900);
    EXPECT_EQ(waiting.bob.status, 3) << waiting.bob.log;
    EXPECT_NE(waiting.bob.log.find("Waiting for the opponent"), std::string::npos) << waiting.bob.log;
}

// A step send the server keeps failing is retried, but only so often: the run then ends with the
// call, how often it failed and why, and status 1, long before its frames run out.
TEST_F(HeadlessChallengeRefusal, AStepSendThatKeepsFailingEndsTheRunWithItsCause)
{
    const std::string id = issueAndJoin();
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(server().fault(R"({"path":"/api/GameMessage/send","count":1000,"status":500})"));
    const Game failed = play(id, { "ann" });
    EXPECT_EQ(failed.ann.status, 1) << failed.ann.log;
    EXPECT_NE(failed.ann.log.find("step send failed " + std::to_string(net::Client::kFailuresInARow)
                  + " times in a row: HTTP status 500"),
        std::string::npos)
        << failed.ann.log.substr(failed.ann.log.size() > 4000 ? failed.ann.log.size() - 4000 : 0);
    // It ended there, in ann's first turn, not at the game's end.
    EXPECT_TRUE(withPrefix(failed.ann, "result: ").empty());
}

} // namespace

namespace
{

// The time-outs the README states: a stalled exchange is given up after 10 s, a connection
// not made after 10 s. What a run may take beyond that: the start of the program and the
// data under the sanitizers, twelve runs at once on a machine that may have two cores. A run
// that waited instead would take the 100 s of its frames and end with status 3.
constexpr long long kStallMs = 10000;
constexpr long long kStartSlackMs = 45000;

TEST_F(HeadlessChallengeLogIn, EachKindOfFailedLogInEndsTheRunWithItsCauseAndStatus1)
{
    using Certificate = testsupport::LoopbackServer::Certificate;
    struct Case {
        const char* name;
        std::string fault; // for the case's log-in path, or empty
        Certificate certificate;
        const char* cause;
        bool stalls;
    };
    const std::vector<Case> cases = {
        { "authority", "", Certificate::OtherAuthority, "the secure connection (TLS) failed", false },
        { "host", "", Certificate::OtherHost, "the secure connection (TLS) failed", false },
        { "status", R"({"status":500,"body":"oops"})", Certificate::Trusted,
            "the server answered with HTTP status 500", false },
        { "drop", R"({"drop":true})", Certificate::Trusted, "the connection failed", false },
        { "garbage", R"({"status":200,"body":"garbage"})", Certificate::Trusted,
            "the server's reply was malformed", false },
        { "large", R"({"bodyBytes":60000000})", Certificate::Trusted, "the server's reply was too large", false },
        { "endless", R"({"bodyBytes":-1})", Certificate::Trusted, "the server's reply was too large", false },
        { "trickle", R"({"trickle":1})", Certificate::Trusted, "the server did not answer in time", true },
        { "silent", R"({"delay":40,"status":200,"body":"{}"})", Certificate::Trusted,
            "the server did not answer in time", true },
        { "redirect", R"({"redirectStatus":307,"redirect":"/elsewhere/api/GameSession/login"})",
            Certificate::Trusted, "the server answered with a redirect (HTTP 307)", false },
        // The server answers, and refuses: the server knows no users here.
        { "", "", Certificate::Trusted, "Sorry, can't log in. Unknown username or password", false },
    };
    std::vector<Run> runs;
    for (const Case& c : cases) {
        const std::string prefix = *c.name ? std::string("/") + c.name + "/api/" : std::string("/api/");
        if (!c.fault.empty()) {
            std::string fault = c.fault;
            fault.insert(1, R"("path":")" + prefix + R"(GameSession/login",)");
            ASSERT_TRUE(server().fault(fault)) << c.name;
        }
        runs.push_back(runOf(c.name, server().url(prefix, c.certificate)));
    }
    runs.push_back(runOf("nobody", server().url("/api/"), ""));
    // Far more frames than the runs may take: a run that waits is stopped with status 3.
    runAlone(runs, "c-none", 6000);
    EXPECT_EQ(runs.back().status, 1) << runs.back().err;
    EXPECT_NE(runs.back().err.find("tessel: Can't open the challenge: no user name is set"), std::string::npos)
        << runs.back().err;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Run& run = runs[i];
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.err;
        const std::string told = *c.name ? std::string("tessel: login failed: ") + c.cause
                                         : std::string("tessel: ") + c.cause;
        EXPECT_NE(run.err.find(told), std::string::npos) << c.name << "\n" << run.err;
        EXPECT_LT(run.milliseconds, (c.stalls ? kStallMs : 0) + kStartSlackMs) << c.name;
    }
    // The redirected log-in was not sent again, there or anywhere.
    EXPECT_EQ(requestsOf("/redirect/api/GameSession/login"), 1);
    EXPECT_EQ(requestsOf("/elsewhere/api/GameSession/login"), 0);
}

} // namespace
