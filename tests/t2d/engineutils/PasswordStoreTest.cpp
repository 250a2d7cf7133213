// The multiplayer password store: through a real Secret Service (a private D-Bus
// session with gnome-keyring, started for the test) and without any, where nothing may
// reach the disk.
#include "t2d/engineutils/PasswordStore.h"

#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using t2d::utils::PasswordStore;
using testsupport::ScopedEnv;

namespace
{

// Set to the session's home in the child that runs inside the private session.
const char* const kChildVariable = "TESSEL_SECRET_SERVICE_CHILD";

// Every file below the folder whose bytes hold the text.
std::vector<std::string> filesHolding(const fs::path& dir, const std::string& text)
{
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file() && testsupport::readFile(it->path()).find(text) != std::string::npos)
            found.push_back(it->path().string());
    return found;
}

bool onPath(const std::string& program)
{
    return testsupport::runCommand("command -v " + program + " >/dev/null 2>&1") == 0;
}

std::string lookupWithSecretTool(const std::string& account)
{
    std::string out;
    testsupport::runCommand("secret-tool lookup service TesselMultiplayer account '" + account + "'", &out);
    return out;
}

// Runs inside the private session, whose home (where the keyring lives) is given: the
// checks against the real Secret Service.
void checkWithSecretService(const fs::path& sessionHome)
{
    PasswordStore store;
    EXPECT_EQ(store.getPassword("never-stored"), "");

    store.setPassword("alice", "first secret");
    store.setPassword("alice", "second secret");
    store.setPassword("Alice", "upper case");
    store.setPassword("alice ", "with a blank");
    EXPECT_EQ(store.getPassword("alice"), "second secret");
    EXPECT_EQ(store.getPassword("Alice"), "upper case");
    EXPECT_EQ(store.getPassword("alice "), "with a blank");
    EXPECT_EQ(store.getPassword("bob"), "");
    // Another program of the desktop finds it under the same service and account.
    EXPECT_EQ(lookupWithSecretTool("alice"), "second secret");

    // Nothing of ours holds it: not the test's Library directory, not the session's home.
    EXPECT_EQ(filesHolding(testsupport::dataHome(), "second secret"), std::vector<std::string>());
    EXPECT_EQ(filesHolding(sessionHome, "second secret"), std::vector<std::string>());
}

} // namespace

TEST(PasswordStore, StoresAndReadsThroughTheSecretService)
{
    if (const char* sessionHome = std::getenv(kChildVariable)) {
        checkWithSecretService(sessionHome);
        return;
    }
    for (const char* program : { "dbus-run-session", "gnome-keyring-daemon", "secret-tool" })
        if (!onPath(program)) {
            // scripts/setup installs them; CI must not pass without this check.
            if (std::getenv("CI"))
                FAIL() << program << " is missing: scripts/setup installs it";
            GTEST_SKIP() << program << " is missing: scripts/setup installs it";
        }
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);

    // A session of its own in a fresh home: the keyring is made and unlocked there, and
    // both go when the session ends.
    testsupport::TempDir home;
    const std::string t = home.str();
    fs::create_directory(home.path() / "run");
    fs::permissions(home.path() / "run", fs::perms::owner_all);
    const std::string command = "cd '" + t + "' && env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY HOME='" + t
        + "' XDG_DATA_HOME='" + t + "/data' XDG_RUNTIME_DIR='" + t + "/run' " + kChildVariable
        + "=1 dbus-run-session -- sh -c '"
          "printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "
          "exec \"$0\" --gtest_filter=PasswordStore.StoresAndReadsThroughTheSecretService' '"
        + std::string(self, static_cast<size_t>(length)) + "' 2>&1";
    std::string output;
    const int status = testsupport::runCommand(command, &output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    // The keyring keeps the passwords in its own file, encrypted.
    EXPECT_TRUE(fs::exists(home.path() / "data" / "keyrings" / "login.keyring"));
    EXPECT_EQ(filesHolding(home.path(), "second secret"), std::vector<std::string>());
}

TEST(PasswordStore, WithoutASecretServiceNothingIsStoredAnywhere)
{
    // No session bus to find: libsecret gives up at once.
    testsupport::TempDir runtime;
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.str().c_str());

    testsupport::LogCapture log;
    PasswordStore store;
    const std::string password = "do-not-keep-" + std::to_string(getpid());
    store.setPassword("carol", password);
    EXPECT_EQ(store.getPassword("carol"), "");
    EXPECT_TRUE(log.contains("Keychain: no Secret Service took the password, so it is not stored"));
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find(password), std::string::npos) << line;
    EXPECT_EQ(filesHolding(testsupport::dataHome(), password), std::vector<std::string>());
    EXPECT_EQ(filesHolding(runtime.path(), password), std::vector<std::string>());
}
