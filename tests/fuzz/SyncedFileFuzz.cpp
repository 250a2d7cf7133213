// Any bytes the game server (or anything posing as it) may answer during a sync pass: the input
// is cut at the first two "\n--\n" into the list reply, the body of every download and the reply
// to every upload and deletion. No crash, and nothing is written, moved or removed outside the
// player's "armies/" folder: every file of the Library afterwards is one that was there before,
// unchanged, or a plain army in that folder.
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/Scheduler.h"
#include "fuzz/FuzzTarget.h"
#include "net/Client.h"
#include "net/NetSession.h"
#include "support/NetSessionParts.h"
#include "net/PlayerContent.h"
#include "platform/ScriptedTransport.h"
#include "platform/WHttpClient.h"
#include "support/SampleModFactories.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

testsupport::SampleModFactories& syncedFileSample()
{
    fuzzsupport::isolateDataHome();
    // Data is looked up from the working folder: the source tree for the fuzzer, the build
    // folder for the tests.
    static testsupport::SampleModFactories sample("./");
    return sample;
}

std::string syncedFileRead(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// XDG_DATA_HOME set for one input, then put back.
class SyncedFileHome
{
public:
    explicit SyncedFileHome(const std::string& home)
    {
        const char* before = std::getenv("XDG_DATA_HOME");
        hadBefore_ = before != nullptr;
        before_ = before ? before : "";
        setenv("XDG_DATA_HOME", home.c_str(), 1);
    }
    ~SyncedFileHome()
    {
        if (hadBefore_)
            setenv("XDG_DATA_HOME", before_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    SyncedFileHome(const SyncedFileHome&) = delete;
    SyncedFileHome& operator=(const SyncedFileHome&) = delete;

private:
    bool hadBefore_ = false;
    std::string before_;
};

} // namespace

TESSEL_FUZZ_TARGET(SyncedFile)
{
    namespace fs = std::filesystem;
    fuzzsupport::QuietLog quiet;
    testsupport::SampleModFactories& sample = syncedFileSample();
    static fuzzsupport::ScratchFolder scratch("SyncedFile");
    const std::string home = scratch.root() + "home";
    const fs::path library = fs::path(home) / "tessel";
    std::error_code error;
    fs::remove_all(home, error);
    SyncedFileHome homeSet(home);

    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t cut = i < 2 ? input.find("\n--\n", start) : std::string::npos;
        parts[i] = input.substr(
            std::min(start, input.size()), cut == std::string::npos ? std::string::npos : cut - start);
        start = cut == std::string::npos ? input.size() : cut + 4;
    }

    core::LaunchOptions options;
    core::Config settings(options);
    settings.setString("username", "ann");
    engine::Scheduler scheduler;
    auto owned = std::make_unique<wrappers::ScriptedTransport>();
    owned->setResponder([&parts](const wrappers::ScriptedTransport::Sent& sent) {
        if (sent.url.find("/SyncedFiles/list/") != std::string::npos)
            return wrappers::ScriptedTransport::Reply { 200, parts[0], "" };
        if (sent.type == wrappers::WHttpRequest::Type::Get)
            return wrappers::ScriptedTransport::Reply { 200, parts[1], "" };
        return wrappers::ScriptedTransport::Reply { 200, parts[2], "" };
    });
    wrappers::WHttpClient http(scheduler, std::move(owned));
    net::Client client(sample.commands, settings, sample.challenges, sample.blueprints,
        sample.mod.getCampaignList(), sample.mod.getMultiplayerProduct(), sample.mod.getMultiplayerVersion(),
        sample.timer, sample.players, http, "https://games.example/api/");
    client.setUserName("ann");
    net::PlayerContent content(client, settings);
    testsupport::NetSessionParts sessionParts(sample.graph, client, settings);
    content.setNetSession(sessionParts.session);

    // What lies in the Library before the pass: the settings, a file beside the player folder
    // and two armies of the player.
    const fs::path armies = fs::path(content.getPlayerDirectory()) / "armies";
    fs::create_directories(armies, error);
    std::ofstream(library / "beside.json") << "beside";
    std::ofstream(armies / "local.json") << "{\"army\":1}";
    std::ofstream(armies / "gone.json") << "{\"army\":2}";
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(library, error))
        if (!entry.is_directory())
            before[entry.path().string()] = syncedFileRead(entry.path());

    bool ended = false;
    content.setSyncListener([&ended] { ended = true; });
    content.listSyncedFiles();
    fs::remove(armies / "gone.json", error);
    content.deleteSyncedFile("armies/gone.json");
    for (int i = 0; i < 200 && !ended; ++i)
        scheduler.update(0.0f);
    if (!ended)
        std::abort();

    const std::string armiesFolder = armies.string() + "/";
    for (const auto& entry : fs::recursive_directory_iterator(library, error)) {
        if (entry.is_directory())
            continue;
        const std::string path = entry.path().string();
        const auto old = before.find(path);
        if (old != before.end() && (path.rfind(armiesFolder, 0) == 0 || old->second == syncedFileRead(path)))
            continue;
        // New or changed: only a plain army of the player's folder.
        if (path.rfind(armiesFolder, 0) != 0
            || !net::PlayerContent::isSyncedArmyPath("armies/" + path.substr(armiesFolder.size())))
            std::abort();
    }
    for (const auto& [path, text] : before)
        if (path.rfind(armiesFolder, 0) != 0 && !fs::exists(path))
            std::abort();
    return 0;
}
