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
#include <cstdlib>
#include <optional>
#include <vector>

namespace t2d::utils
{

namespace
{

constexpr size_t LOG_NAME_LENGTH = 27;
constexpr long MAX_LOG_FILE_SIZE = 1048576;
constexpr unsigned char LOG_BACKUPS = 6;

using LogDate = std::array<int, 6>;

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

// The date in a name "log-YYYY-MM-DD_hh-mm-ss.txt", or nothing for other names.
std::optional<LogDate> logDate(const std::string& name)
{
    if (name.size() != LOG_NAME_LENGTH || !startsWith(name, "log-") || !endsWith(name, ".txt"))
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
    return date;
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
    bool timestamped = name.empty();
    if (timestamped)
        name = makeLogFileName(std::time(nullptr));
    std::string dir = getLibraryDirectory();
    // With its parents: a fresh desktop account may have no ~/.local/share yet.
    if (!isDirectory(dir))
        engine::FileUtils::createDirectory(dir);
    std::string path = dir + name;
    if (fileExists(files, path))
        removeFile(path);
    if (timestamped)
        pruneOldLogs(dir, KEPT_LOG_FILES);
    installLogHistory(path);
    logger_initConsoleLogger(nullptr);
    if (!path.empty())
        logger_initFileLogger(path.c_str(), MAX_LOG_FILE_SIZE, LOG_BACKUPS);
    logger_setLevel(2);
}

} // namespace t2d::utils
