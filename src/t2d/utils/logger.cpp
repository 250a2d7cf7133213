#include "t2d/utils/logger.h"
#include "t2d/utils/LoggerObserver.h"

#include "t2d/utils/LogHistory.h"

// With the console on standard output, warnings and worse go to standard error,
// where users and scripts look for failures. The file is written out at once for
// a warning or worse, within a second otherwise (a thread flushes lines that wait
// while nothing else is logged), and at exit.

#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr unsigned CONSOLE_OUTPUT = 1;
constexpr unsigned FILE_OUTPUT = 2;
constexpr long DEFAULT_MAX_FILE_SIZE = 1048576;
constexpr size_t FILE_NAME_SIZE = 256;
constexpr size_t HISTORY_MESSAGE_SIZE = 2048;
// A longer message is cut here, with a note of how much was cut, so a huge text in a
// data file cannot fill the disk with a few lines.
constexpr size_t MAX_LINE_BYTES = 4096;
// Lines below a warning wait at most this long in the stream's buffer, so a
// crash, a kill or a hang loses little of the log a user would send.
constexpr auto FLUSH_INTERVAL = std::chrono::seconds(1);

const char* const LEVEL_NAMES[] = { "trace", "debug", "info", "warning", "error", "fatal" };

struct LoggerState {
    std::mutex mutex;
    std::atomic<unsigned> outputs { 0 };
    std::atomic<unsigned> minimumLevel { 2 };
    std::atomic<LoggerObserver> observer { nullptr };
    std::atomic<void*> observerUser { nullptr };
    FILE* console = nullptr;
    FILE* file = nullptr;
    char fileName[FILE_NAME_SIZE] = {};
    long long fileSize = 0;
    long long maxFileSize = DEFAULT_MAX_FILE_SIZE;
    unsigned char maxBackupFiles = 0;
    // Set when reopening the log file failed: later lines only try to open it
    // again, they do not shift the backups once more (which would lose them all).
    bool reopenFailed = false;
    // Set once a write to the log file failed (a full disk), so it is told once.
    bool writeFailed = false;
    // Lines written since the last flush, and when that was.
    bool unflushed = false;
    std::chrono::steady_clock::time_point lastFlush;
    // Flushes lines that wait in the buffer while nothing else is logged.
    std::thread flusher;
    std::condition_variable wake;
    bool stopping = false;
};

LoggerState& state()
{
    static LoggerState instance;
    return instance;
}

long logger_writeLine(FILE* stream, const char* timestamp, const char* levelName, const char* message)
{
    int n = std::fprintf(stream, "%s %s : %s\n", timestamp, levelName, message);
    return n > 0 ? n : 0;
}

// The message, cut at MAX_LINE_BYTES (on a character boundary) with a note of the
// bytes left out.
std::string formatMessage(const char* format, va_list args)
{
    // One byte past the cut is kept, to tell whether the cut splits a character.
    std::string message(MAX_LINE_BYTES + 2, '\0');
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(message.data(), message.size(), format, copy);
    va_end(copy);
    if (n < 0)
        return "(a message that could not be formatted)";
    const auto length = static_cast<size_t>(n);
    if (length <= MAX_LINE_BYTES) {
        message.resize(length);
        return message;
    }
    size_t kept = MAX_LINE_BYTES;
    while (kept > 0 && (static_cast<unsigned char>(message[kept]) & 0xC0) == 0x80)
        --kept;
    message.resize(kept);
    message += " [" + std::to_string(length - kept) + " more bytes cut]";
    return message;
}

// Appends only to a regular file the name itself points at: a symlink planted in its
// place must not send the log elsewhere.
FILE* openForAppend(const char* name)
{
    const int fd = ::open(name, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return nullptr;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "a");
    if (!file)
        ::close(fd);
    return file;
}

// With the lock held: a write error of the log file goes to standard error, once.
void checkFileError(LoggerState& s)
{
    if (!s.file || !std::ferror(s.file) || s.writeFailed)
        return;
    s.writeFailed = true;
    std::fprintf(
        stderr, "ERROR: logger: can't write the log file `%s`: %s\n", s.fileName, std::strerror(errno));
}

// With the lock held.
void flushOutputs(LoggerState& s)
{
    if (s.file) {
        std::fflush(s.file);
        checkFileError(s);
    }
    if (s.console)
        std::fflush(s.console);
    s.unflushed = false;
    s.lastFlush = std::chrono::steady_clock::now();
}

void runFlusher()
{
    LoggerState& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    while (!s.stopping) {
        s.wake.wait_for(lock, FLUSH_INTERVAL);
        if (s.unflushed)
            flushOutputs(s);
    }
}

// At exit, before the streams are closed: write what waits and stop the flusher.
void stopFlusher()
{
    LoggerState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.stopping = true;
        flushOutputs(s);
    }
    s.wake.notify_all();
    if (s.flusher.joinable())
        s.flusher.join();
}

// With the lock held; once per process.
void startFlusher(LoggerState& s)
{
    if (s.flusher.joinable() || s.stopping)
        return;
    s.lastFlush = std::chrono::steady_clock::now();
    s.flusher = std::thread(runFlusher);
    std::atexit(stopFlusher);
}

// With the lock held. Returns whether the file is open afterwards.
bool openLogFile(LoggerState& s)
{
    s.file = openForAppend(s.fileName);
    if (!s.file) {
        if (!s.reopenFailed)
            std::fprintf(stderr, "ERROR: logger: Failed to open file: `%s`\n", s.fileName);
        s.reopenFailed = true;
        return false;
    }
    s.reopenFailed = false;
    s.fileSize = logger_getFileSize(s.fileName);
    return true;
}

// With the lock held: the current file becomes backup 1, backup 1 becomes 2, ...
void rotate(LoggerState& s)
{
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    char destination[LOGGER_BACKUP_NAME_SIZE];
    char source[LOGGER_BACKUP_NAME_SIZE];
    for (unsigned i = s.maxBackupFiles; i >= 1; --i) {
        getBackupFileName(static_cast<unsigned char>(i), destination);
        getBackupFileName(static_cast<unsigned char>(i - 1), source);
        if (logger_fileExists(destination) && std::remove(destination) != 0)
            std::fprintf(stderr, "ERROR: logger: Failed to remove file: `%s`\n", destination);
        if (logger_fileExists(source) && std::rename(source, destination) != 0)
            std::fprintf(stderr, "ERROR: logger: Failed to rename file: `%s` -> `%s`\n", source, destination);
    }
    openLogFile(s);
}

} // namespace

int logger_initConsoleLogger(FILE* output)
{
    if (!output)
        output = stdout;
    assert((output == stdout || output == stderr) && "output must be stdout or stderr");
    LoggerState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.console = output;
    s.outputs |= CONSOLE_OUTPUT;
    return 1;
}

int logger_initFileLogger(const char* filename, long maxFileSize, unsigned char maxBackupFiles)
{
    // A name the fixed buffer cannot hold would silently log somewhere else.
    if (!filename) {
        std::fprintf(stderr, "ERROR: logger: No file name\n");
        return 0;
    }
    if (std::strlen(filename) >= FILE_NAME_SIZE) {
        std::fprintf(stderr, "ERROR: logger: File name too long: `%s`\n", filename);
        return 0;
    }
    LoggerState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    FILE* file = openForAppend(filename);
    if (!file) {
        std::fprintf(
            stderr, "ERROR: logger: Failed to open file: `%s`: %s\n", filename, std::strerror(errno));
        s.outputs &= ~FILE_OUTPUT;
        return 0;
    }
    s.file = file;
    std::snprintf(s.fileName, sizeof s.fileName, "%s", filename);
    s.fileSize = logger_getFileSize(filename);
    s.maxFileSize = maxFileSize > 0 ? maxFileSize : DEFAULT_MAX_FILE_SIZE;
    s.maxBackupFiles = maxBackupFiles;
    s.reopenFailed = false;
    s.writeFailed = false;
    s.outputs |= FILE_OUTPUT;
    startFlusher(s);
    return 1;
}

void logger_closeConsoleLogger()
{
    LoggerState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.outputs &= ~CONSOLE_OUTPUT;
}

void logger_closeFileLogger()
{
    LoggerState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    s.outputs &= ~FILE_OUTPUT;
    s.reopenFailed = false;
}

void logger_setObserver(LoggerObserver observer, void* user)
{
    LoggerState& s = state();
    s.observer = nullptr;
    s.observerUser = user;
    s.observer = observer;
}

void logger_setLevel(unsigned level)
{
    state().minimumLevel = level;
}

unsigned logger_getLevel()
{
    return state().minimumLevel;
}

const char* logger_getLevelName(unsigned level)
{
    return level < sizeof LEVEL_NAMES / sizeof LEVEL_NAMES[0] ? LEVEL_NAMES[level] : "";
}

void logger_log(unsigned level, const char* format, ...)
{
    LoggerState& s = state();
    assert(s.outputs != 0 && "logger is not initialized");
    unsigned minimumLevel = s.minimumLevel;
    const LoggerObserver observer = s.observer.load();
    if (level < minimumLevel && !observer)
        return;

    timeval now;
    gettimeofday(&now, nullptr);
    tm local;
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    char timestamp[64];
    size_t length = std::strftime(timestamp, sizeof timestamp, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(
        timestamp + length, sizeof timestamp - length, ".%03ld", static_cast<long>(now.tv_usec / 1000));
    const char* levelName = logger_getLevelName(level);

    va_list args;
    va_start(args, format);
    const std::string message = formatMessage(format, args);
    va_end(args);
    if (observer)
        observer(level, message.c_str(), s.observerUser.load());
    if (level < minimumLevel)
        return;

    std::lock_guard<std::mutex> lock(s.mutex);
    if ((s.outputs & CONSOLE_OUTPUT) && s.console) {
        // Warnings and errors go where a user or a script looks for failures;
        // what stdout holds so far goes first, to keep the order on a terminal.
        FILE* stream = s.console;
        if (stream == stdout && level >= 3) {
            std::fflush(stdout);
            stream = stderr;
        }
        logger_writeLine(stream, timestamp, levelName, message.c_str());
    }
    if (s.outputs & FILE_OUTPUT) {
        if (!s.file)
            openLogFile(s);
        else if (s.fileSize >= s.maxFileSize)
            rotate(s);
        if (s.file) {
            s.fileSize += logger_writeLine(s.file, timestamp, levelName, message.c_str());
            s.unflushed = true;
            checkFileError(s);
        }
    }
    if (s.unflushed && (level >= 3 || std::chrono::steady_clock::now() - s.lastFlush >= FLUSH_INTERVAL))
        flushOutputs(s);
    if (minimumLevel <= 2 && !message.empty() && message.size() < HISTORY_MESSAGE_SIZE)
        if (t2d::utils::LogHistory* history = t2d::utils::getLogHistory())
            history->add(message.c_str(), static_cast<int>(level));
}

void getBackupFileName(unsigned char index, char* out)
{
    // The name holds at most 255 characters, so ".255" always fits behind it.
    const char* name = state().fileName;
    size_t length = strnlen(name, FILE_NAME_SIZE - 1);
    std::memcpy(out, name, length);
    out[length] = '\0';
    if (index > 0)
        std::snprintf(out + length, LOGGER_BACKUP_NAME_SIZE - length, ".%d", index);
}

long logger_getFileSize(const char* path)
{
    // stat rather than opening the file: it works when no descriptor is left.
    struct stat status;
    return stat(path, &status) == 0 ? static_cast<long>(status.st_size) : 0;
}

bool logger_fileExists(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0;
}
