/*
 * Keeps the newest log lines in two bounded lists, one for every level and one for level 2 and up,
 * with running counts of warnings, errors and fatals. Text enters through add or addText, is split
 * into lines and reaches appendLocked, which trims both lists before adding. One mutex guards this
 * state, while the process-wide pointer is a separate atomic, so getLogHistory takes no lock.
 */
#include "t2d/utils/LogHistory.h"

#include "t2d/utils/KeptLine.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <atomic>
#include <climits>
#include <memory>
#include <vector>

namespace t2d::utils
{

namespace
{

// 129, not 128: a list is trimmed only once it holds more than 128 lines.
constexpr size_t TRIM_ABOVE = 128;

std::atomic<LogHistory*> currentHistory { nullptr };

void trim(std::deque<LogHistory::Line>& lines)
{
    if (lines.size() > TRIM_ABOVE)
        lines.pop_front();
}

} // namespace

LogHistory::LogHistory(std::string logFilePath)
    : logFilePath_(std::move(logFilePath))
{
}

// The caller holds mutex_. Both lists are trimmed on each call, so a line below level 2 can take
// infoLines_ from 129 to 128 without adding to it.
void LogHistory::appendLocked(const std::string& text, int level)
{
    trim(infoLines_);
    trim(allLines_);
    if (level >= 2)
        infoLines_.push_back({ keptLine(text), level });
    allLines_.push_back({ keptLine(text), level });
    // Wraps to 0 after INT_MAX - 1, so the increment can't overflow; a changed value tells of new
    // lines, not how many are held.
    changeCount_ = changeCount_ >= INT_MAX - 1 ? 0 : changeCount_ + 1;
}

// The level name goes on before the split, so a two-line message is stored as two lines of which
// only the first carries it, and still counts once below.
void LogHistory::add(const char* message, int level)
{
    std::string text = std::string(logger_getLevelName(static_cast<unsigned>(level))) + ": " + message;
    std::vector<std::string> pieces = split(text.data(), text.size(), '\n');
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& piece : pieces)
        appendLocked(piece, level);
    if (level == 3)
        ++warningCount_;
    else if (level == 4)
        ++errorCount_;
    else if (level == 5)
        ++fatalCount_;
}

void LogHistory::addText(const std::string& text)
{
    std::vector<std::string> pieces = split(text.data(), text.size(), '\n');
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& piece : pieces)
        appendLocked(piece, 2);
}

size_t LogHistory::getLineCount(bool allLevels) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return allLevels ? allLines_.size() : infoLines_.size();
}

LogHistory::Line LogHistory::getLine(size_t index, bool allLevels) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const std::deque<Line>& lines = allLevels ? allLines_ : infoLines_;
    return index < lines.size() ? lines[index] : Line {};
}

int LogHistory::getChangeCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return changeCount_;
}

int LogHistory::getWarningCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return warningCount_;
}

int LogHistory::getErrorCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return errorCount_;
}

int LogHistory::getFatalCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return fatalCount_;
}

void LogHistory::reportSummary() const
{
    // Copied first: the lines logged below come back into this history.
    int warnings, errors, fatals;
    std::string path;
    {
        // Released before the logging, because add locks this same non-recursive mutex. The
        // summary lines count too: after 2 warnings the text says 2 and the count becomes 3.
        std::lock_guard<std::mutex> lock(mutex_);
        warnings = warningCount_;
        errors = errorCount_;
        fatals = fatalCount_;
        path = logFilePath_;
    }
    if (warnings > 0)
        logger_log(3, "%d warning log lines", warnings);
    if (errors > 0)
        logger_log(4, "%d error log lines", errors);
    if (fatals > 0)
        logger_log(5, "%d critical log lines", fatals);
    if (warnings > 0 || errors > 0 || fatals > 0)
        logger_log(2, "See full log file at: %s", path.c_str());
}

std::string LogHistory::getText() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text;
    for (size_t i = 0; i < infoLines_.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += infoLines_[i].text;
    }
    return text;
}

LogHistory* getLogHistory()
{
    return currentHistory.load();
}

LogHistory& installLogHistory(const std::string& logFilePath)
{
    static std::mutex mutex;
    // Held by pointer, so a history keeps its address when the vector grows and references
    // returned earlier remain valid.
    static std::vector<std::unique_ptr<LogHistory>> all;
    std::lock_guard<std::mutex> lock(mutex);
    all.push_back(std::make_unique<LogHistory>(logFilePath));
    currentHistory = all.back().get();
    return *all.back();
}

} // namespace t2d::utils
