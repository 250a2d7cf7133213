// The log files of the Library directory: naming this run's log, pruning old
// logs, and starting the logger first thing at start-up.
#pragma once

#include <ctime>
#include <string>

namespace core
{
class LaunchOptions;
}
namespace engine
{
class FileUtils;
}

namespace t2d::utils
{

// How many timestamped logs are kept from earlier runs.
constexpr size_t KEPT_LOG_FILES = 16;

// "log-" + local time as "%Y-%m-%d_%H-%M-%S" + ".txt".
std::string makeLogFileName(std::time_t time);
// Creates this run's log in the directory and returns its name: makeLogFileName's,
// or, when a run of the same second has that one, the name with "-2", "-3", ...
// before ".txt".
std::string claimLogFileName(const std::string& dir, std::time_t time);
// Removes all but the newest `keep` timestamped logs of the directory, by the
// date in their names (and their run number within a second); backups and other
// files are left alone.
void pruneOldLogs(const std::string& dir, size_t keep);
// Names this run's log (the launch option, else a timestamped name of its own),
// prunes old logs when the name is timestamped, installs the log history and starts the
// logger on standard output and the file, at info level.
void setupLogging(const engine::FileUtils& files, const core::LaunchOptions& options);

} // namespace t2d::utils
