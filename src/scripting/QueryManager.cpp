/*
 * Looks queries up by exact name and lists the registered names in sorted order; a returned
 * pointer stays owned by the registry, and null means that no query has that name.
 */
#include "scripting/QueryManager.h"

#include <algorithm>
#include <utility>

namespace scripting
{

const Query* QueryManager::getQuery(const std::string& name) const
{
    auto found = queries_.find(name);
    return found == queries_.end() ? nullptr : found->second.get();
}

std::vector<std::string> QueryManager::getQueryNames() const
{
    std::vector<std::string> names;
    names.reserve(queries_.size());
    for (const auto& entry : queries_)
        names.push_back(entry.first);
    // The map's own order differs between standard libraries.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace scripting
