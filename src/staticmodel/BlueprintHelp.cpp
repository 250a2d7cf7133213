/*
 * Answers help look-ups from a map that the first call to get fills from a JSON file. load builds
 * a separate map and moves it in only after the whole file was read, so get never sees part of a
 * file.
 */
#include "staticmodel/BlueprintHelp.h"

#include "engine/FileUtils.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/ModDataError.h"

#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

t2d::utils::InternedString readText(const rapidjson::Value& object, const char* key, const std::string& where)
{
    // Only an absent key gives null; a present one goes through requireString, so a wrong kind
    // counts against the whole file.
    if (!findMember(object, key))
        return {};
    return t2d::utils::internString(requireString(object, key, where));
}

} // namespace

BlueprintHelp::BlueprintHelp(engine::FileUtils& files)
    : files_(files)
{
}

BlueprintHelp::~BlueprintHelp() = default;

const BlueprintHelpEntry* BlueprintHelp::get(t2d::utils::InternedString blueprint)
{
    // Tests the flag and not the map, since an empty map is also the result of a missing file,
    // which would otherwise be looked up on every call.
    if (!loaded_)
        load();
    auto it = entries_.find(blueprint);
    // The entry belongs to the map: a later successful load replaces the map and leaves earlier
    // pointers dangling.
    return it == entries_.end() ? nullptr : it->second.get();
}

void BlueprintHelp::load()
{
    // A mod without help texts is normal: no notice for the missing file.
    const bool notify = files_.isPopupNotify();
    files_.setPopupNotify(false);
    rapidjson::Document document;
    if (t2d::utils::fileExists(files_, FILE_NAME)
        && t2d::utils::loadJsonFile(files_, document, FILE_NAME, "BlueprintHelp")) {
        // A broken file counts as not read at all, rather than half read.
        std::unordered_map<t2d::utils::InternedString, std::unique_ptr<BlueprintHelpEntry>> entries;
        const bool read = tryReadModData(FILE_NAME, [&] {
            for (const auto& member : requireObject(document, "the top level").GetObject()) {
                // The explicit length keeps a name with an embedded null character whole.
                const std::string name(member.name.GetString(), member.name.GetStringLength());
                const rapidjson::Value& value = requireObject(member.value, name);
                auto entry = std::make_unique<BlueprintHelpEntry>();
                entry->nonSelectableName = readText(value, "nonSelectableName", name);
                entry->helpText = readText(value, "helpText", name);
                entry->designation = readText(value, "designation", name);
                entry->size = readText(value, "size", name);
                entry->coreEquipment = readText(value, "coreEquipment", name);
                // If the file repeats a blueprint, the last entry replaces the earlier ones.
                entries[t2d::utils::internString(name)] = std::move(entry);
            }
        });
        if (read)
            entries_ = std::move(entries);
    }
    files_.setPopupNotify(notify);
    loaded_ = true;
}

} // namespace staticmodel
