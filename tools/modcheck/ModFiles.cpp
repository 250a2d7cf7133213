/*
 * Loads the mod's JSON below data/ into memory and gathers the faults of the run as finished lines
 * of text. The constructor parses each file once and keeps the document beside its text; fault()
 * uses that text to turn a key path into a line and column. foldFollowOn() works on the finished
 * lines, reading the file name back out of each, so a fault has to be added before the messages
 * that follow from it.
 */
#include "ModFiles.h"

#include "t2d/utils/Files.h"
#include "t2d/utils/JsonErrors.h"
#include "t2d/utils/TextUtils.h"

#include <filesystem>
#include <fmt/format.h>

namespace modcheck
{

ModFiles::ModFiles(const std::string& root)
    : root_(root)
{
    for (const std::string& path : t2d::utils::listFilesBelow(root_ + "data", ".json")) {
        const std::string file = std::filesystem::path(path).lexically_relative(root_).generic_string();
        std::string text = t2d::utils::readTextFile(path);
        rapidjson::Document document;
        document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        if (document.HasParseError()) {
            const t2d::utils::JsonErrorPlace error
                = t2d::utils::describeJsonError(text, document.GetParseError(), document.GetErrorOffset());
            // A broken file gets neither document nor text, so find() gives null for it and a
            // later fault() on it is placed at 1:1.
            faultAt(file, error.line, error.column, error.message);
            continue;
        }
        documents_[file].Swap(document);
        texts_[file] = std::move(text);
    }
}

const rapidjson::Document* ModFiles::find(const std::string& file) const
{
    auto found = documents_.find(file);
    return found == documents_.end() ? nullptr : &found->second;
}

bool ModFiles::exists(const std::string& file) const
{
    // With an error code, a path that cannot be examined counts as missing instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(root_ + file, error);
}

void ModFiles::fault(const std::string& file, const std::string& key, const std::string& what)
{
    std::string place = "1:1";
    auto text = texts_.find(file);
    if (!key.empty() && text != texts_.end()) {
        std::unique_ptr<JsonLocations>& locations = locations_[file];
        // Built at the first keyed fault of a file, as it reads the whole text again; files
        // without such a fault skip that cost.
        if (!locations)
            locations = std::make_unique<JsonLocations>(text->second);
        place = locations->find(key);
    }
    faults_.push_back(key.empty() ? fmt::format("{}:{}: {}", file, place, what)
                                  : fmt::format("{}:{}: {}: {}", file, place, key, what));
}

void ModFiles::faultAt(const std::string& file, int line, int column, const std::string& what)
{
    faults_.push_back(fmt::format("{}:{}:{}: {}", file, line, column, what));
}

bool ModFiles::foldFollowOn(const std::string& message, size_t times)
{
    for (size_t k = 0; k < faults_.size(); ++k) {
        const auto found = followOns_.find(k);
        // Matches against the text from before any folding, so the added count takes no part in
        // the search.
        const std::string& fault = found == followOns_.end() ? faults_[k] : found->second.first;
        const std::string file = fault.substr(0, fault.find(':'));
        // "data/blueprints/truck.json" is named by its path or, as a blueprint, by 'truck'.
        const std::string stem = std::filesystem::path(file).stem().string();
        const std::string relative = file.starts_with("data/") ? file.substr(5) : file;
        // A name the fault quotes ('rifel') that the message names as a file or in quotes.
        bool quoted = false;
        for (size_t open = fault.find('\''); open != std::string::npos && !quoted;) {
            const size_t close = fault.find('\'', open + 1);
            if (close == std::string::npos)
                break;
            const std::string name = fault.substr(open + 1, close - open - 1);
            quoted = !name.empty()
                && (message.find("/" + name + ".json") != std::string::npos
                    || message.find("'" + name + "'") != std::string::npos);
            open = fault.find('\'', close + 1);
        }
        if (!quoted && message.find(relative) == std::string::npos
            && message.find("'" + stem + "'") == std::string::npos)
            continue;
        auto& [text, count] = followOns_.try_emplace(k, fault, 0).first->second;
        // The stored text stays as it was and only the count grows: 2 warnings and then 1 more
        // give one ending that says 3, not two endings.
        count += times;
        faults_[k] = fmt::format("{}, and {} warning(s) of the game's load that follow from it", text, count);
        return true;
    }
    return false;
}

const rapidjson::Value* ModFiles::member(const rapidjson::Value& value, const char* key)
{
    // FindMember may only be called on an object.
    if (!value.IsObject())
        return nullptr;
    auto found = value.FindMember(key);
    return found == value.MemberEnd() ? nullptr : &found->value;
}

std::string ModFiles::folderOf(const std::string& file)
{
    // Without a slash, npos + 1 wraps to 0 and the folder comes out empty.
    return file.substr(0, file.rfind('/') + 1);
}

} // namespace modcheck
