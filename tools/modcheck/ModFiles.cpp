#include "ModFiles.h"

#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"

#include <filesystem>
#include <fmt/format.h>
#include <rapidjson/error/en.h>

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
            int line = 0, column = 0;
            t2d::utils::getLineAndColumn(text.data(), text.size(), document.GetErrorOffset(), line, column);
            faultAt(file, line, column, rapidjson::GetParseError_En(document.GetParseError()));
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
    std::error_code error;
    return std::filesystem::is_regular_file(root_ + file, error);
}

void ModFiles::fault(const std::string& file, const std::string& key, const std::string& what)
{
    std::string place = "1:1";
    auto text = texts_.find(file);
    if (!key.empty() && text != texts_.end()) {
        std::unique_ptr<JsonLocations>& locations = locations_[file];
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

const rapidjson::Value* ModFiles::member(const rapidjson::Value& value, const char* key)
{
    if (!value.IsObject())
        return nullptr;
    auto found = value.FindMember(key);
    return found == value.MemberEnd() ? nullptr : &found->value;
}

std::string ModFiles::folderOf(const std::string& file)
{
    return file.substr(0, file.rfind('/') + 1);
}

} // namespace modcheck
