// One behaviour tree of the mod, shared by every unit that runs it and owned
// by the behaviour-tree library; units name it by the name it was loaded under.
#pragma once

#include <string>

namespace behaviours
{

class BehaviourTree
{
public:
    explicit BehaviourTree(std::string name);
    BehaviourTree(const BehaviourTree&) = delete;
    BehaviourTree& operator=(const BehaviourTree&) = delete;

    // The file name without folder and extension.
    const std::string& getName() const { return name_; }

private:
    std::string name_;
};

} // namespace behaviours
