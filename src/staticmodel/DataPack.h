// One data pack of scenarios for the force builder: a folder under
// "data/data-packs/" with its description file and the preview image of each
// scenario, keyed by type folder + "/" + scenario folder.
#pragma once

#include <map>
#include <string>

namespace core
{

struct DataPack {
    // The pack's folder name.
    std::string name;
    // The pack's folder, ending with "/".
    std::string directory;
    // "type/scenario" -> preview image name.
    std::map<std::string, std::string> previews;
};

} // namespace core
