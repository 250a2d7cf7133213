// The side specifications of the mod by side code: those of "data/sides/" at
// start-up, and any other code on its first request. Built before the mod,
// which hands it to the campaigns; entries stay for the whole run.
#pragma once

#include "staticmodel/SideSpec.h"

#include <map>
#include <memory>
#include <string>

namespace engine
{
class FileUtils;
}

namespace staticmodel
{

class SideSpecList
{
public:
    // Loads every side file in "data/sides/" under the files' resource root.
    explicit SideSpecList(const engine::FileUtils& files);

    // The specification of the code, loading "data/sides/<code>.json" on first
    // use; null when it cannot be loaded (a later call tries again).
    const SideSpec* get(const std::string& code);
    // The last of the specifications with exactly that display name, or null.
    const SideSpec* findByDisplayName(const std::string& name) const;
    size_t size() const { return specs_.size(); }

private:
    const engine::FileUtils& files_;
    std::map<std::string, std::unique_ptr<SideSpec>> specs_;
};

} // namespace staticmodel
