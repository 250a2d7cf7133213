#include "staticmodel/ModelSpec.h"

#include "staticmodel/ModDataError.h"

#include <rapidjson/document.h>

namespace staticmodel
{

ModelSpec::ModelSpec(const rapidjson::Value& root, const std::string& name)
    : name_(name)
    , baseTextureName_(requireString(requireObject(root, ""), "basetexturename", ""))
{
}

} // namespace staticmodel
