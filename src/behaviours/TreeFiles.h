// Where the behaviour tree library reads the mod's tree files. Declared here and filled by the
// composition root (app::SearchPathTreeFiles over the mod's search paths), so the rules read
// their trees without the engine's file look-up; tests hand in a look-up over their fixtures.
#pragma once

#include <rapidjson/fwd.h>

#include <string>

namespace behaviours
{

class TreeFiles
{
public:
    virtual ~TreeFiles() = default;
    // The JSON file at the path (relative to the mod's folders) into the document; false, with
    // the failure logged under the owner's name, when it is missing or does not parse.
    virtual bool readJson(
        const std::string& path, rapidjson::Document& document, const std::string& owner) const = 0;
};

} // namespace behaviours
