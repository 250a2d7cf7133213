// The model of a unit or object, from "data/models/<name>.json": for now its
// base texture name, which tells its sprite frames apart from every other
// model's. The presentation reads the rest of the file (actions, attachment and
// muzzle points, remnant tile) into it.
#pragma once

#include <rapidjson/fwd.h>
#include <string>

namespace staticmodel
{

class ModelSpec
{
public:
    // root: the model file's document; its "basetexturename" is required (else ModDataError).
    ModelSpec(const rapidjson::Value& root, const std::string& name);

    const std::string& getName() const { return name_; }
    const std::string& getBaseTextureName() const { return baseTextureName_; }

private:
    std::string name_;
    std::string baseTextureName_;
};

} // namespace staticmodel
