/*
 * Maps frame names to replacements through a single lookup. Results are not looked up again: with
 * a to b and b to c, a gives b. Strings are copied from the JSON, so the set outlives its
 * document.
 */
#include "art/catalogue/Substitutions.h"

#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace art
{

Substitutions::Substitutions(
    const rapidjson::Value& object, t2d::utils::InternedString name, const std::string& where)
    : name_(name)
{
    if (!object.IsObject())
        return;
    for (const auto& member : object.GetObject()) {
        std::string key(member.name.GetString(), member.name.GetStringLength());
        if (!member.value.IsString()) {
            logger_log(
                3, "ArtInfo: %s: replacement '%s' is not a string; skipped", where.c_str(), key.c_str());
            continue;
        }
        replacements_.emplace(
            std::move(key), std::string(member.value.GetString(), member.value.GetStringLength()));
    }
}

Substitutions::Substitutions(t2d::utils::InternedString name)
    : name_(name)
{
}

// Without a replacement the result refers to the argument itself, so the caller must keep that
// string alive while using it.
const std::string& Substitutions::substitute(const std::string& name) const
{
    auto it = replacements_.find(name);
    return it == replacements_.end() ? name : it->second;
}

} // namespace art
