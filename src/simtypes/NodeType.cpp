/*
 * Turns a node type into its text through the table kNodeTypeNames.
 */
#include "simtypes/NodeType.h"

#include "t2d/utils/EnumNames.h"

namespace behaviours
{

std::string nodeTypeName(NodeType type)
{
    return t2d::utils::enumValueName(kNodeTypeNames, static_cast<long long>(type), "NodeType");
}

} // namespace behaviours
