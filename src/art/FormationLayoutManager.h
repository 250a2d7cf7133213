// The formation layouts of the mod, one file each in "data/formations/", read
// on first request and kept for the whole run; the ChildLinks reader resolves
// a unit's "fl" through it. A file that fails is read again on the next request.
#pragma once

#include "art/FormationLayout.h"

#include <map>
#include <memory>
#include <string>

namespace engine
{
class FileUtils;
}

class FormationLayoutManager
{
public:
    // files: where "data/formations/" is looked up.
    explicit FormationLayoutManager(const engine::FileUtils& files);
    FormationLayoutManager(const FormationLayoutManager&) = delete;
    FormationLayoutManager& operator=(const FormationLayoutManager&) = delete;
    ~FormationLayoutManager();

    // Null when the name is no plain file name or the file is missing or of
    // another form (logged); the same pointer for every later request once it loaded.
    const FormationLayout* layoutByName(const std::string& name);

private:
    std::unique_ptr<FormationLayout> load(const std::string& name);

    const engine::FileUtils& files_;
    std::map<std::string, std::unique_ptr<FormationLayout>> layouts_;
};
