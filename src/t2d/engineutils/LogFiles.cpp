#include "t2d/engineutils/LogFiles.h"

#include "core/LaunchOptions.h"
#include "engine/FileUtils.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/LogHistory.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace t2d::utils
{

namespace
{

constexpr size_t LOG_NAME_LENGTH = 27;
// "log-" + the 19 characters of the time.
constexpr size_t LOG_TIME_END = 23;
// Runs started in the same second get "-2", "-3", ... before ".txt".
constexpr int MAX_LOGS_PER_SECOND = 1000;
constexpr long MAX_LOG_FILE_SIZE = 1048576;
constexpr unsigned char LOG_BACKUPS = 6;

// The date in the name, then the run's number within its second (1 for the first).
using LogDate = std::array<int, 7>;

// As the standard string-to-int conversion: blanks, a sign, then digits up to
// the first non-digit; nothing when there are no digits.
std::optional<int> leadingInt(const std::string& text)
{
    const char* start = text.c_str();
    char* end = nullptr;
    long value = std::strtol(start, &end, 10);
    if (end == start)
        return std::nullopt;
    return static_cast<int>(value);
}

// The date in a name "log-YYYY-MM-DD_hh-mm-ss.txt" or "log-YYYY-MM-DD_hh-mm-ss-N.txt",
// or nothing for other names.
std::optional<LogDate> logDate(const std::string& name)
{
    if (name.size() < LOG_NAME_LENGTH || !startsWith(name, "log-") || !endsWith(name, ".txt"))
        return std::nullopt;
    const size_t positions[6] = { 4, 9, 12, 15, 18, 21 };
    const size_t lengths[6] = { 4, 2, 2, 2, 2, 2 };
    LogDate date {};
    for (size_t i = 0; i < 6; ++i) {
        std::optional<int> value = leadingInt(name.substr(positions[i], lengths[i]));
        if (!value)
            return std::nullopt;
        date[i] = *value;
    }
    date[6] = 1;
    if (name.size() == LOG_NAME_LENGTH)
        return date;
    // "-N" between the time and ".txt": digits only, 2 or more.
    const std::string run = name.substr(LOG_TIME_END, name.size() - LOG_NAME_LENGTH);
    if (run.size() < 2 || run.size() > 4 || run[0] != '-' || run[1] == '0')
        return std::nullopt;
    for (size_t i = 1; i < run.size(); ++i)
        if (run[i] < '0' || run[i] > '9')
            return std::nullopt;
    date[6] = std::atoi(run.c_str() + 1);
    return date.back() >= 2 ? std::optional<LogDate>(date) : std::nullopt;
}

} // namespace

std::string makeLogFileName(std::time_t time)
{
    tm local {};
    localtime_r(&time, &local);
    char buffer[64];
    size_t n = std::strftime(buffer, sizeof buffer, "log-%Y-%m-%d_%H-%M-%S.txt", &local);
    return std::string(buffer, n);
}

std::string claimLogFileName(const std::string& dir, std::time_t time)
{
    const std::string first = makeLogFileName(time);
    const std::string stem = first.substr(0, first.size() - 4);
    for (int run = 1; run < MAX_LOGS_PER_SECOND; ++run) {
        const std::string name = run == 1 ? first : stem + "-" + std::to_string(run) + ".txt";
        // Created exclusively, so two processes never settle on the same name.
        int fd = ::open((dir + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            return first;
    }
    return first;
}

void pruneOldLogs(const std::string& dir, size_t keep)
{
    std::vector<std::pair<LogDate, std::string>> logs;
    for (const DirectoryEntry& entry : listDirectory(dir))
        if (std::optional<LogDate> date = logDate(entry.name))
            logs.emplace_back(*date, entry.name);
    if (logs.size() <= keep)
        return;
    std::sort(logs.begin(), logs.end());
    for (size_t i = 0; i + keep < logs.size(); ++i)
        removeFile(dir + logs[i].second);
}

void setupLogging(const engine::FileUtils& files, const core::LaunchOptions& options)
{
    std::string name = options.logFileName();
    const bool timestamped = name.empty();
    std::string dir = getLibraryDirectory();
    // With its parents: a fresh desktop account may have no ~/.local/share yet.
    if (!isDirectory(dir))
        engine::FileUtils::createDirectory(dir);
    if (timestamped) {
        pruneOldLogs(dir, KEPT_LOG_FILES);
        // A second start within the same second gets a name of its own instead of
        // deleting the first one's log.
        name = claimLogFileName(dir, std::time(nullptr));
    }
    std::string path = dir + name;
    // A name the player chose on the command line starts afresh each run.
    if (!timestamped && fileExists(files, path))
        removeFile(path);
    installLogHistory(path);
    logger_initConsoleLogger(nullptr);
    // The logger names the reason; the player also learns that the run keeps no log.
    if (!path.empty() && !logger_initFileLogger(path.c_str(), MAX_LOG_FILE_SIZE, LOG_BACKUPS))
        std::fprintf(stderr, "tessel: this run keeps no log file (can't open '%s')\n", path.c_str());
    logger_setLevel(2);
}

} // namespace t2d::utils
