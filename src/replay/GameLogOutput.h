// The game log's open file and the JSON writer over it, shared by the files that write its
// records.
#pragma once

#include "replay/GameLog.h"

#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

#include <cstdio>
#include <vector>

namespace replay
{

struct GameLog::Output {
    explicit Output(FILE* opened)
        : file(opened)
        , stream(opened, buffer.data(), buffer.size())
        , writer(stream)
    {
        // The 64 KiB buffer above is the only one: a flush of it reaches the file.
        std::setvbuf(opened, nullptr, _IONBF, 0);
        writer.SetIndent(' ', 4);
        writer.SetMaxDecimalPlaces(6);
    }

    FILE* file;
    std::vector<char> buffer = std::vector<char>(kBufferBytes);
    rapidjson::FileWriteStream stream;
    rapidjson::PrettyWriter<rapidjson::FileWriteStream> writer;
};

} // namespace replay
