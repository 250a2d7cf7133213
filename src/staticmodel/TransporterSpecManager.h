// The transporter specifications of the mod, every file of
// "data/transporter-specs/" read at start-up, looked up by the name a unit's
// link component stores.
#pragma once

#include "staticmodel/TransporterSpec.h"

#include <map>
#include <string>

namespace engine
{
class FileUtils;
}

namespace staticmodel
{

class TransporterSpecManager
{
public:
    // Reads every ".json" file of the folder under the files' resource root; a
    // file that cannot be read or has a key of the wrong type is left out.
    explicit TransporterSpecManager(const engine::FileUtils& files);

    // Null for a name without a spec.
    const TransporterSpec* get(const std::string& name) const;
    const std::map<std::string, TransporterSpec>& getAll() const { return specs_; }

private:
    std::map<std::string, TransporterSpec> specs_;
};

} // namespace staticmodel
