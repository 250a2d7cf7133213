// Collects what is logged while it lives, through a fresh log history, so a
// test can check the messages a failure writes.
#pragma once

#include "t2d/utils/LogHistory.h"

#include <string>
#include <vector>

namespace testsupport
{

class LogCapture
{
public:
    LogCapture()
        : history_(t2d::utils::installLogHistory(""))
    {
    }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> all;
        for (size_t i = 0; i < history_.getLineCount(true); ++i)
            all.push_back(history_.getLine(i, true).text);
        return all;
    }

    bool contains(const std::string& text) const
    {
        for (const std::string& line : lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    bool empty() const { return history_.getLineCount(true) == 0; }
    size_t size() const { return history_.getLineCount(true); }
    // The lines from the first counted on whose level is at least minLevel (3: warnings).
    std::vector<std::string> linesFrom(size_t first, int minLevel) const
    {
        std::vector<std::string> found;
        for (size_t i = first; i < history_.getLineCount(true); ++i)
            if (history_.getLine(i, true).level >= minLevel)
                found.push_back(history_.getLine(i, true).text);
        return found;
    }

private:
    t2d::utils::LogHistory& history_;
};

} // namespace testsupport
