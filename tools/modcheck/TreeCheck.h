// The behaviour trees of a mod: every node's "type" one the game knows. The game reads an unknown
// type as a Priority node, so the unit it drives may never fire; the fault is named at the node's
// own line, in the tree's file.
#pragma once

namespace modcheck
{

class ModFiles;

void checkBehaviourTrees(ModFiles& files);

} // namespace modcheck
