// Effect names come from the Emitters components of saved games and blueprints and
// reach file loading: only plain relative names, which stay inside the art and data
// folders, are ever looked up.
#pragma once

#include <string>

namespace art
{

// True for a plain relative file name; otherwise logs a warning naming it and gives false.
bool isLoadableEffectName(const std::string& name);

} // namespace art
