/*
 * Builds the art catalogue once, at construction, and answers lookups from it afterwards. Both
 * constructors go through the same read, which copies frame counts and substitution sets out of
 * the JSON, so the document may be discarded. Bad entries are logged and skipped one by one.
 * Whatever the input, read ends with a first substitution set in place, so callers need no null
 * check for it.
 */
#include "art/catalogue/ArtInfo.h"

#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <climits>
#include <rapidjson/document.h>

namespace art
{

namespace
{

const char* const OWNER = "ArtInfo";

} // namespace

ArtInfo::ArtInfo(const engine::FileUtils& files)
{
    rapidjson::Document doc;
    // A failed load reads an empty object instead of returning, because read also installs the
    // identity set.
    if (t2d::utils::loadJsonFile(files, doc, kPath, OWNER))
        read(doc, kPath);
    else
        read(rapidjson::Value(rapidjson::kObjectType), kPath);
}

ArtInfo::ArtInfo(const rapidjson::Value& root, const std::string& path)
{
    read(root, path);
}

ArtInfo::~ArtInfo() = default;

void ArtInfo::read(const rapidjson::Value& root, const std::string& path)
{
    const rapidjson::Value* animations = nullptr;
    if (root.IsObject()) {
        auto it = root.FindMember("animations");
        if (it != root.MemberEnd())
            animations = &it->value;
    }
    // Substitution sets are read only when the animations are a valid object; otherwise the
    // identity set is used.
    if (!animations) {
        logger_log(3, "Error parsing '%s': Missing member 'animations'", path.c_str());
    } else if (!animations->IsObject()) {
        logger_log(3, "ArtInfo: '%s': 'animations' is not an object; no animation is listed", path.c_str());
    } else {
        for (const auto& member : animations->GetObject()) {
            std::string name(member.name.GetString(), member.name.GetStringLength());
            // Counts are stored as int, so 3000000000 is skipped although it is a valid unsigned
            // value; -1 and 12.5 fail the type test. Zero is accepted and then looks the same as
            // an unlisted name.
            if (!member.value.IsUint() || member.value.GetUint() > static_cast<unsigned>(INT_MAX)) {
                logger_log(3,
                    "ArtInfo: '%s': frame count of 'animations.%s' is not an unsigned integer; skipped",
                    path.c_str(), name.c_str());
                continue;
            }
            // Of equal names the first accepted count stays, since emplace does not overwrite.
            frameCounts_.emplace(std::move(name), static_cast<int>(member.value.GetUint()));
        }
        auto sets = root.FindMember("substitutions");
        if (sets == root.MemberEnd()) {
            // Not an error: a mod without terrain styles has nothing to substitute.
        } else if (!sets->value.IsObject()) {
            logger_log(3, "ArtInfo: '%s': 'substitutions' is not an object; skipped", path.c_str());
        } else {
            for (const auto& member : sets->value.GetObject()) {
                std::string name(member.name.GetString(), member.name.GetStringLength());
                // The first set of a name wins; testing before construction also spares the
                // repeat's warnings.
                if (substitutions_.count(name))
                    continue;
                if (!member.value.IsObject()) {
                    logger_log(3, "ArtInfo: '%s': 'substitutions.%s' is not an object; skipped", path.c_str(),
                        name.c_str());
                    continue;
                }
                auto set = std::make_unique<Substitutions>(
                    member.value, t2d::utils::internString(name), "'" + path + "' set '" + name + "'");
                // The map does not keep file order, so this pointer is the only record of which
                // set came first. It stays valid as the map grows, because the map owns the set
                // through a pointer and the set itself does not move.
                if (!firstSubstitutions_)
                    firstSubstitutions_ = set.get();
                substitutions_.emplace(std::move(name), std::move(set));
            }
        }
    }
    if (!firstSubstitutions_) {
        // The map drawing substitutes through the first set unconditionally; an identity
        // set keeps frame names as they are instead of leaving it nothing to call.
        identity_ = std::make_unique<Substitutions>(t2d::utils::internString(""));
        firstSubstitutions_ = identity_.get();
        logger_log(
            2, "ArtInfo: '%s' has no substitution set; frame names are used as they are", path.c_str());
    }
}

int ArtInfo::getFrameCount(const std::string& name) const
{
    auto it = frameCounts_.find(name);
    return it == frameCounts_.end() ? 0 : it->second;
}

float ArtInfo::getDuration(const std::string& name) const
{
    // 15 frames last about 0.5 s.
    return static_cast<float>(getFrameCount(name)) * kFramePeriod;
}

const Substitutions* ArtInfo::getSubstitution(const std::string& name) const
{
    auto it = substitutions_.find(name);
    return it == substitutions_.end() ? nullptr : it->second.get();
}

} // namespace art
