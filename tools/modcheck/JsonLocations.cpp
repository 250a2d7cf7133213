/*
 * Turns a JSON text into a map from key path to byte offset, and a path into a line and column on
 * demand. One pass of the reader feeds a handler that keeps a stack of the open objects and arrays
 * and writes each new path into the map owned by JsonLocations. A lookup then only reads that map
 * and counts lines in the stored copy of the text.
 */
#include "JsonLocations.h"

#include "t2d/utils/TextUtils.h"

#include <rapidjson/reader.h>
#include <vector>

namespace modcheck
{

namespace
{

// Records the start of each value under its path while the reader goes through the text.
// The iterative reader calls the handler with the stream at the start of the token.
class LocatingHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, LocatingHandler>
{
public:
    LocatingHandler(const rapidjson::StringStream& stream, std::map<std::string, size_t>& offsets)
        : stream_(stream)
        , offsets_(offsets)
    {
    }

    bool Key(const char* name, rapidjson::SizeType length, bool)
    {
        frames_.back().key.assign(name, length);
        // emplace keeps the first place when an object gives the same key twice.
        offsets_.emplace(childPath(), stream_.Tell());
        return true;
    }
    bool StartObject() { return open(false); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(true); }
    bool EndArray(rapidjson::SizeType) { return close(); }
    bool String(const char*, rapidjson::SizeType, bool) { return scalar(); }
    bool Default() { return scalar(); }

private:
    // path is where the container itself lies; key (in an object) or index (in an array) tells
    // which child is being read.
    struct Frame {
        bool array = false;
        size_t index = 0;
        std::string key;
        std::string path;
    };

    std::string childPath() const
    {
        if (frames_.empty())
            return "";
        const Frame& frame = frames_.back();
        if (frame.array)
            return frame.path + "[" + std::to_string(frame.index) + "]";
        return frame.path.empty() ? frame.key : frame.path + "." + frame.key;
    }

    // An array element is found at its value; a member was recorded at its key.
    void recordValue(size_t offset)
    {
        if (!frames_.empty() && frames_.back().array)
            offsets_.emplace(childPath(), offset);
    }
    void advance()
    {
        if (!frames_.empty() && frames_.back().array)
            ++frames_.back().index;
    }

    bool open(bool array)
    {
        recordValue(stream_.Tell());
        Frame frame;
        frame.array = array;
        // Taken before the push, while the top frame is still the parent: the fourth element of
        // "entities" gets the path entities[3].
        frame.path = childPath();
        frames_.push_back(std::move(frame));
        return true;
    }
    bool close()
    {
        frames_.pop_back();
        // The closed container may itself be an element, so the parent's index moves on only now,
        // after the contents were recorded under the old one.
        advance();
        return true;
    }
    bool scalar()
    {
        recordValue(stream_.Tell());
        advance();
        return true;
    }

    const rapidjson::StringStream& stream_;
    std::map<std::string, size_t>& offsets_;
    std::vector<Frame> frames_;
};

} // namespace

JsonLocations::JsonLocations(const std::string& text)
    : text_(text)
{
    rapidjson::StringStream stream(text_.c_str());
    LocatingHandler handler(stream, offsets_);
    rapidjson::Reader reader;
    reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
}

std::string JsonLocations::find(const std::string& path) const
{
    std::string key = path;
    // Cuts one step at a time from the end: entities[3].pos.x falls back to entities[3].pos, then
    // entities[3], then entities.
    while (!key.empty()) {
        auto found = offsets_.find(key);
        if (found != offsets_.end()) {
            int line = 1, column = 1;
            t2d::utils::getLineAndColumn(text_.data(), text_.size(), found->second, line, column);
            return std::to_string(line) + ":" + std::to_string(column);
        }
        const size_t cut = key.find_last_of(".[");
        key.resize(cut == std::string::npos ? 0 : cut);
    }
    return "1:1";
}

} // namespace modcheck
