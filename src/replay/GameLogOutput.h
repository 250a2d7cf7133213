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

// The file's stream, counting what it is given and dropping it while told to: a log
// past its size keeps its records whole in the writer but none reaches the file.
class GameLogStream
{
public:
    using Ch = char;
    GameLogStream(FILE* file, char* buffer, size_t size)
        : file_(file, buffer, size)
    {
    }
    void Put(char c)
    {
        if (dropping_)
            return;
        ++written_;
        file_.Put(c);
    }
    void Flush() { file_.Flush(); }
    size_t written() const { return written_; }
    void setDropping(bool dropping) { dropping_ = dropping; }
    bool isDropping() const { return dropping_; }

private:
    rapidjson::FileWriteStream file_;
    size_t written_ = 0;
    bool dropping_ = false;
};

// Tells how deep the writer is: 1 between two records of the log's array.
class GameLogJsonWriter : public rapidjson::PrettyWriter<GameLogStream>
{
public:
    using rapidjson::PrettyWriter<GameLogStream>::PrettyWriter;
    size_t depth() const { return level_stack_.GetSize() / sizeof(Level); }
};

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
    GameLogStream stream;
    GameLogJsonWriter writer;
};

} // namespace replay
