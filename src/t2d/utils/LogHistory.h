// The recent log lines kept in memory for the developer console, the
// system-information text and the summary after an automatic load test.
#pragma once

#include <deque>
#include <mutex>
#include <string>

namespace t2d::utils
{

class LogHistory
{
public:
    struct Line {
        std::string text;
        int level = 0;
    };

    explicit LogHistory(std::string logFilePath);

    // Called by the logger for each message of a stored level.
    void add(const char* message, int level);
    // Stores the lines of a text at info level without a prefix (console echo).
    void addText(const std::string& text);

    // allLevels: every level; otherwise only info and above.
    size_t getLineCount(bool allLevels) const;
    // A copy, since the logging thread may drop the oldest line meanwhile; an
    // empty line for an index past the end.
    Line getLine(size_t index, bool allLevels) const;
    int getChangeCount() const;
    int getWarningCount() const;
    int getErrorCount() const;
    int getFatalCount() const;
    // Logs the warning, error and fatal counts and where the full log is.
    void reportSummary() const;
    // The info-and-above lines joined with "\n".
    std::string getText() const;

private:
    void appendLocked(const std::string& text, int level);

    // Readers run on the main thread while any thread may log.
    mutable std::mutex mutex_;
    std::deque<Line> infoLines_;
    std::deque<Line> allLines_;
    int changeCount_ = 0;
    int warningCount_ = 0;
    int errorCount_ = 0;
    int fatalCount_ = 0;
    std::string logFilePath_;
};

// The process-wide history the logger feeds; null before one is installed.
LogHistory* getLogHistory();
// Creates a history for the given log file and makes it the process-wide one.
// Earlier histories stay alive (a reader may still hold one) until exit.
LogHistory& installLogHistory(const std::string& logFilePath);

} // namespace t2d::utils
