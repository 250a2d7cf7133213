/*
 * Walks a state's JSON as a stream of parser events instead of building a document, so each
 * finding can be tied to a place in the text. scanState hands one stream to both the reader and
 * the Scanner; the reader drives the callbacks, which track nesting depth and the last key to tell
 * ids and blueprint names from other values. Findings collect in a StateFindings that is returned
 * only if the whole text parses.
 */
#include "StateScan.h"

#include "t2d/utils/JsonErrors.h"
#include "t2d/utils/TextUtils.h"

#include <filesystem>
#include <fmt/format.h>
#include <map>
#include <rapidjson/reader.h>

namespace statecheck
{

namespace
{

// Every key the state readers and the scenario details read at the top level.
const char* const KNOWN_TOP_LEVEL_KEYS[]
    = { "world", "script", "aiSides", "netSides", "netInstanceID", "aiPlayers", "links", "speedup", "summary",
          "ids", "originalstate", "entities", "spawnable", "replay", "desc", "title" };

// Holds references only, so the text, names, stream and findings must outlive it. Each callback
// returns true, which keeps the parse going after a finding; a parse error therefore means
// malformed JSON.
class Scanner : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Scanner>
{
public:
    Scanner(const std::string& text, const std::string& shownName, const std::string& root,
        rapidjson::StringStream& stream, StateFindings& findings)
        : text_(text)
        , shown_(shownName)
        , root_(root)
        , stream_(stream)
        , findings_(findings)
    {
    }

    // Null, booleans, doubles and 64-bit numbers arrive here through the base handler. Clearing
    // the key ends its claim, so a later value can't be taken for its value.
    bool Default()
    {
        pendingKey_.clear();
        return true;
    }
    bool Uint(unsigned id)
    {
        if (depth_ == 2 && inEntities_)
            entityId(id);
        return Default();
    }
    bool Int(int id)
    {
        // The sign test keeps the cast from wrapping a negative number into a large id.
        if (depth_ == 2 && inEntities_ && id >= 0)
            entityId(static_cast<unsigned>(id));
        return Default();
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        if (depth_ == 3 && inEntities_ && pendingKey_ == "blueprint")
            blueprint(std::string(text, length));
        return Default();
    }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        pendingKey_.assign(text, length);
        if (depth_ == 1) {
            bool known = false;
            for (const char* key : KNOWN_TOP_LEVEL_KEYS)
                known = known || pendingKey_ == key;
            if (!known)
                findings_.warnings.push_back(
                    fmt::format("{}: line {}: unknown top-level key '{}' (no reader uses it)", shown_, line(),
                        pendingKey_));
        }
        return true;
    }
    bool StartObject() { return start(); }
    bool StartArray() { return start(); }
    bool EndObject(rapidjson::SizeType) { return end(); }
    bool EndArray(rapidjson::SizeType) { return end(); }

private:
    bool start()
    {
        // The key must be tested before it is cleared, and the depth before it is raised: an
        // "entities" key nested deeper doesn't count.
        if (depth_ == 1 && pendingKey_ == "entities")
            inEntities_ = true;
        pendingKey_.clear();
        ++depth_;
        return true;
    }
    bool end()
    {
        --depth_;
        // Closing an entity goes from 3 to 2 and stays inside; closing the "entities" container
        // goes from 2 to 1 and leaves it.
        if (depth_ <= 1)
            inEntities_ = false;
        pendingKey_.clear();
        return true;
    }
    // Works only because the reader consumes this same stream, so its position is at the current
    // token.
    int line() const { return lineAt(stream_.Tell()); }
    int lineAt(size_t offset) const
    {
        int line = 0, column = 0;
        t2d::utils::getLineAndColumn(text_.data(), text_.size(), offset, line, column);
        return line;
    }
    void entityId(unsigned id)
    {
        // The offset, not the line: counting lines from the start for every id
        // made a large state's scan quadratic.
        auto [first, added] = idOffsets_.emplace(id, stream_.Tell());
        if (!added)
            findings_.errors.push_back(
                fmt::format("{}: line {}: entity id {} is given twice (first at line {})", shown_, line(), id,
                    lineAt(first->second)));
    }
    void blueprint(const std::string& name)
    {
        // With an error code, a path that can't be checked counts as not found instead of
        // throwing.
        std::error_code error;
        for (const std::string& folder : blueprintFolders())
            if (std::filesystem::is_regular_file(root_ + folder + name + ".json", error))
                return;
        findings_.errors.push_back(fmt::format("{}: line {}: no blueprint '{}' (looked for {}.json in {})",
            shown_, line(), name, name, t2d::utils::join(blueprintFolders(), ", ")));
    }

    const std::string& text_;
    const std::string& shown_;
    const std::string& root_;
    rapidjson::StringStream& stream_;
    StateFindings& findings_;
    // For {"entities": [4, {"blueprint": "tank"}]} the id 4 is seen at depth 2 and "tank" at depth
    // 3.
    int depth_ = 0;
    bool inEntities_ = false;
    std::string pendingKey_;
    std::map<unsigned, size_t> idOffsets_;
};

} // namespace

const std::vector<std::string>& blueprintFolders()
{
    // Each folder needs its trailing "/", since root, folder and name are simply joined.
    static const std::vector<std::string> folders
        = { "data/blueprints/", "data/blueprints/weapon-spawn/", "data/blueprints/variants/" };
    return folders;
}

StateFindings scanState(const std::string& text, const std::string& shownName, const std::string& root)
{
    StateFindings findings;
    rapidjson::StringStream stream(text.c_str());
    Scanner scanner(text, shownName, root, stream, findings);
    rapidjson::Reader reader;
    // Iterative parsing keeps deeply nested input from using up the call stack.
    const rapidjson::ParseResult result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, scanner);
    if (!result.IsError())
        return findings;
    // Named at the fault itself with what was expected there (a trailing comma at its ','), not
    // where the parser gave up; the findings before it may follow from it and are left out.
    const t2d::utils::JsonErrorPlace place
        = t2d::utils::describeJsonError(text, result.Code(), result.Offset());
    return { {},
        { fmt::format("{}: line {}, col {}: {}", shownName, place.line, place.column, place.message) } };
}

} // namespace statecheck
