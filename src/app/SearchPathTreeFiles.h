// The behaviour tree library's file look-up over the engine's search paths: the composition
// root hands it to the library, which sits below the engine's file utilities.
#pragma once

#include "behaviours/TreeFiles.h"

namespace engine
{
class FileUtils;
}

namespace app
{

class SearchPathTreeFiles : public behaviours::TreeFiles
{
public:
    explicit SearchPathTreeFiles(const engine::FileUtils& files)
        : files_(files)
    {
    }
    bool readJson(
        const std::string& path, rapidjson::Document& document, const std::string& owner) const override;

private:
    const engine::FileUtils& files_;
};

} // namespace app
