/*
 * Turns the change-log JSON into entries and finds the highest version among them. Malformed parts
 * are skipped one by one, so a bad element does not cost the rest of the log, and a file that
 * fails to load gives an empty list, for which the latest version is 0.0.0.
 */
#include "wincontrollers/ChangeLogEntry.h"

#include "t2d/engineutils/SearchPathFiles.h"

#include <rapidjson/document.h>

namespace wincontrollers
{

std::vector<ChangeLogEntry> readChangeLog(const rapidjson::Value& document)
{
    std::vector<ChangeLogEntry> entries;
    // FindMember may only be called on an object, hence this check and the one on each element.
    if (!document.IsObject())
        return entries;
    const auto versions = document.FindMember("versions");
    if (versions == document.MemberEnd() || !versions->value.IsArray())
        return entries;
    for (const rapidjson::Value& element : versions->value.GetArray()) {
        if (!element.IsObject())
            continue;
        const auto title = element.FindMember("title");
        const auto lines = element.FindMember("lines");
        // The comparison with MemberEnd must come before the value is read, as the end iterator
        // has no value.
        if (title == element.MemberEnd() || !title->value.IsString() || lines == element.MemberEnd()
            || !lines->value.IsArray())
            continue;
        ChangeLogEntry entry;
        entry.version = t2d::utils::VersionNumber(
            std::string(title->value.GetString(), title->value.GetStringLength()));
        for (const rapidjson::Value& line : lines->value.GetArray())
            if (line.IsString())
                entry.lines.emplace_back(line.GetString(), line.GetStringLength());
        // An entry whose lines were all skipped is still kept, with its version alone.
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<ChangeLogEntry> loadChangeLog(const engine::FileUtils& files)
{
    rapidjson::Document document;
    if (!t2d::utils::loadJsonFile(files, document, "data/changelog.json", "ChangeLog"))
        return {};
    return readChangeLog(document);
}

t2d::utils::VersionNumber latestChangeLogVersion(const std::vector<ChangeLogEntry>& entries)
{
    t2d::utils::VersionNumber latest(0, 0, 0);
    // Compares all entries, so the file need not be sorted by version.
    for (const ChangeLogEntry& entry : entries)
        if (latest < entry.version)
            latest = entry.version;
    return latest;
}

} // namespace wincontrollers
