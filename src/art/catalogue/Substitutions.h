// A named set of frame-name replacements (remnant tiles per terrain style and the
// like), read from the art catalogue. The map drawing passes frame names through the
// set chosen by the loaded world's base terrain.
#pragma once

#include "t2d/utils/InternedString.h"

#include <rapidjson/fwd.h>
#include <string>
#include <unordered_map>

namespace art
{

class Substitutions
{
public:
    // object: frame name -> replacement; of equal names the first counts. Members whose
    // value is no string are skipped with a warning naming `where` and the key.
    Substitutions(const rapidjson::Value& object, t2d::utils::InternedString name,
        const std::string& where = std::string());
    // The identity set: replaces nothing.
    explicit Substitutions(t2d::utils::InternedString name);

    t2d::utils::InternedString getName() const { return name_; }
    // The replacement, or the name itself when the set has none for it.
    const std::string& substitute(const std::string& name) const;
    size_t size() const { return replacements_.size(); }

private:
    t2d::utils::InternedString name_;
    std::unordered_map<std::string, std::string> replacements_;
};

} // namespace art
