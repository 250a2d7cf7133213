// Where a streamed JSON read takes its text from: a file, or a NUL-terminated
// text already in memory (an inflated saved game), with the name used in messages.
#pragma once

#include <string>

namespace t2d::utils
{

struct DataSource {
    // A file source.
    DataSource(const std::string& filePath, const std::string& sourceName)
        : path(filePath)
        , name(sourceName)
    {
    }
    // An in-memory source; the text is not copied and must outlive the read.
    DataSource(const char* memoryText, const std::string& sourceName)
        : text(memoryText)
        , name(sourceName)
    {
    }

    // Empty for an in-memory text.
    std::string path;
    const char* text = nullptr;
    std::string name;
};

} // namespace t2d::utils
