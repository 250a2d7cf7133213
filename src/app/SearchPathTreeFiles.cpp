/*
 * Answers the tree library's JSON requests by forwarding them to the shared JSON loader together
 * with the engine's file look-up.
 */
#include "app/SearchPathTreeFiles.h"

#include "t2d/engineutils/SearchPathFiles.h"

namespace app
{

bool SearchPathTreeFiles::readJson(
    const std::string& path, rapidjson::Document& document, const std::string& owner) const
{
    return t2d::utils::loadJsonFile(files_, document, path, owner);
}

} // namespace app
