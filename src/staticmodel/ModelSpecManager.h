// The model specifications of the mod, one file each in "data/models/", loaded
// on first request and kept for the whole run. Two models may not share a base
// texture: the later one is refused on every request.
#pragma once

#include "staticmodel/ModelSpec.h"

#include <map>
#include <memory>
#include <string>

namespace engine
{
class FileUtils;
}
namespace art
{
class ArtInfo;
}

namespace staticmodel
{

class ModelSpecManager
{
public:
    // files: where "data/models/" is looked up; artInfo: the art catalogue the
    // specifications take their door timings from.
    ModelSpecManager(const engine::FileUtils& files, const art::ArtInfo& artInfo);
    ~ModelSpecManager();
    ModelSpecManager(const ModelSpecManager&) = delete;
    ModelSpecManager& operator=(const ModelSpecManager&) = delete;

    // Null when the file cannot be read or built, when its base texture is
    // taken, or when the name is no plain file name; nothing is kept then.
    const ModelSpec* get(const std::string& name);
    // Whether the model's file exists (numbered variants are counted so).
    bool exists(const std::string& name) const;

private:
    const engine::FileUtils& files_;
    const art::ArtInfo& artInfo_;
    // Ordered, so that clashes are reported in the same order everywhere.
    std::map<std::string, std::unique_ptr<ModelSpec>> specs_;
};

} // namespace staticmodel
