/*
 * Reads the documentation title and its sections of header and paragraph pairs from a JSON file.
 * The constructor loads the file and hands the document to fromJson, which can also be used alone
 * on a document already in memory. Parts of the wrong shape are left out without an error, so the
 * result may be partly filled or empty.
 */
#include "staticmodel/Documentation.h"

#include "t2d/engineutils/SearchPathFiles.h"

#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

const rapidjson::Value* documentationMember(const rapidjson::Value& object, const char* key)
{
    // FindMember may be called on objects alone, and callers pass array elements of any type.
    if (!object.IsObject())
        return nullptr;
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string documentationText(const rapidjson::Value& value)
{
    // Passing the length keeps text behind an embedded null character, which the pointer alone
    // would cut off.
    return std::string(value.GetString(), value.GetStringLength());
}

} // namespace

Documentation::Documentation(const engine::FileUtils& files)
{
    rapidjson::Document document;
    // If loading fails, the object keeps its default state.
    if (t2d::utils::loadJsonFile(files, document, FILE_NAME, "Documentation"))
        *this = fromJson(document);
}

Documentation Documentation::fromJson(const rapidjson::Value& document)
{
    Documentation result;
    const rapidjson::Value* root = documentationMember(document, "documentation");
    if (!root || !root->IsObject())
        return result;
    if (const rapidjson::Value* title = documentationMember(*root, "title"); title && title->IsString())
        result.title_ = documentationText(*title);
    const rapidjson::Value* sections = documentationMember(*root, "sections");
    if (!sections || !sections->IsArray())
        return result;
    for (const rapidjson::Value& section : sections->GetArray()) {
        const rapidjson::Value* title = documentationMember(section, "title");
        const rapidjson::Value* lines = documentationMember(section, "lines");
        // Checked before the section is added, so a bad title or missing lines drop it whole.
        if (!title || !title->IsString() || !lines || !lines->IsArray())
            continue;
        DocumentationSection& added = result.sections_.emplace_back();
        added.title = documentationText(*title);
        for (const rapidjson::Value& line : lines->GetArray()) {
            const rapidjson::Value* header = documentationMember(line, "header");
            const rapidjson::Value* paragraph = documentationMember(line, "paragraph");
            // A line needs both texts to be kept. A section whose lines all fail still stays, with
            // its title and no lines.
            if (header && header->IsString() && paragraph && paragraph->IsString())
                added.lines.push_back({ documentationText(*header), documentationText(*paragraph) });
        }
    }
    return result;
}

} // namespace staticmodel
