/*
 * Stores the tree's name, moving the by-value argument into place.
 */
#include "behaviours/BehaviourTree.h"

#include <utility>

namespace behaviours
{

BehaviourTree::BehaviourTree(std::string name)
    : name_(std::move(name))
{
}

} // namespace behaviours
