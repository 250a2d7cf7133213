// Captures what the logger writes to the console (stderr in tests) while it is alive, at every level from
// trace up.
#pragma once

#include "t2d/utils/logger.h"

#include <gtest/gtest.h>
#include <string>

namespace testsupport
{

class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        logger_setLevel(0);
        testing::internal::CaptureStderr();
    }
    ~ConsoleCapture() { text(); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Stops capturing (on the first call) and returns everything logged.
    const std::string& text()
    {
        if (capturing_) {
            captured_ = testing::internal::GetCapturedStderr();
            capturing_ = false;
            logger_setLevel(2);
        }
        return captured_;
    }

    bool contains(const std::string& line) { return text().find(line) != std::string::npos; }

    size_t count(const std::string& line)
    {
        size_t n = 0;
        for (size_t at = text().find(line); at != std::string::npos; at = text().find(line, at + line.size()))
            ++n;
        return n;
    }

private:
    bool capturing_ = true;
    std::string captured_;
};

} // namespace testsupport
