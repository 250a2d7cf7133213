// The base of the per-unit state that behaviour nodes keep between steps; a
// unit's behaviour-tree component owns these records and drops them on reset.
#pragma once

namespace behaviours
{

class NodeData
{
public:
    virtual ~NodeData() = default;

protected:
    NodeData() = default;
    NodeData(const NodeData&) = default;
    NodeData& operator=(const NodeData&) = default;
};

} // namespace behaviours
