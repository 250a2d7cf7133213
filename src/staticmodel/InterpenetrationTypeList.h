// The mod's interpenetration types ("interpenetrationtypes" of "data/mod.json"),
// by name and in file order; a type's index is its position in the file.
#pragma once

#include "staticmodel/InterpenetrationType.h"

#include <memory>
#include <rapidjson/fwd.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace staticmodel
{

class InterpenetrationTypeList
{
public:
    // Throws ModDataError when the value breaks the list's structure.
    explicit InterpenetrationTypeList(const rapidjson::Value& value);

    // Null when no type has that name.
    const InterpenetrationType* get(const std::string& name) const;
    // The name at the record's index; empty for a record of another list.
    std::string getName(const InterpenetrationType& type) const;
    const std::vector<std::string>& getNames() const { return names_; }
    const std::vector<const InterpenetrationType*>& getTypes() const { return ordered_; }
    size_t size() const { return ordered_.size(); }

private:
    std::unordered_map<std::string, std::unique_ptr<InterpenetrationType>> byName_;
    std::vector<const InterpenetrationType*> ordered_;
    std::vector<std::string> names_;
};

} // namespace staticmodel
