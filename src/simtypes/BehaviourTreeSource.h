// Where a unit's behaviour tree is found by its name: the library of the mod's
// trees, which stands above the components that name them, so their factory
// reaches it through this.
#pragma once

#include <string>

namespace behaviours
{

class BehaviourTree;

class BehaviourTreeSource
{
public:
    virtual ~BehaviourTreeSource() = default;
    // Null when the mod has no tree of that name.
    virtual const BehaviourTree* getTree(const std::string& name) = 0;
};

} // namespace behaviours
