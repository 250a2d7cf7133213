// What statecheck finds in a state's text before loading it, with the line of each
// finding: top-level keys no reader knows (warnings), entity ids given twice and
// blueprints that no blueprint folder holds (errors).
#pragma once

#include <string>
#include <vector>

namespace statecheck
{

struct StateFindings {
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
};

// The folders, below the mod root, in which a state's blueprints are looked up.
const std::vector<std::string>& blueprintFolders();

// text: a state's JSON; shownName: how findings name the file; root: the mod root
// (holding data/, ending with "/"). A text that is not JSON gives one error, at the
// fault's line and column, saying what was expected there.
StateFindings scanState(const std::string& text, const std::string& shownName, const std::string& root);

} // namespace statecheck
