// The static item specifications of the mod, one file each in
// "data/static-item-specs/", loaded when a world first places the item and kept
// for the whole run; worlds keep pointers to them.
#pragma once

#include "staticmodel/StaticItemSpec.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace engine
{
class FileUtils;
}

namespace staticmodel
{

class StaticItemSpecManager
{
public:
    // files: where "data/static-item-specs/" is looked up.
    explicit StaticItemSpecManager(const engine::FileUtils& files);
    ~StaticItemSpecManager();
    StaticItemSpecManager(const StaticItemSpecManager&) = delete;
    StaticItemSpecManager& operator=(const StaticItemSpecManager&) = delete;

    // Null when the file cannot be read or built or the name is no plain file
    // name; nothing is kept then, so a later request tries again.
    const StaticItemSpec* get(const std::string& name);

private:
    const engine::FileUtils& files_;
    std::unordered_map<std::string, std::unique_ptr<StaticItemSpec>> specs_;
};

} // namespace staticmodel
