/*
 * Turns a node type into its name by looking it up in kNodeTypeNames.
 */
#include "behaviours/NodeType.h"

#include "staticmodel/EnumNames.h"

namespace behaviours
{

std::string nodeTypeName(NodeType type)
{
    return staticmodel::enumValueName(kNodeTypeNames, static_cast<long long>(type), "NodeType");
}

} // namespace behaviours
