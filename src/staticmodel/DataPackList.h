// The data packs found at start-up under "data/data-packs/" beside the executable,
// in the order the file system lists them; the force builder's scenario lists and
// the content description walk them. Fixed after construction.
#pragma once

#include "staticmodel/DataPack.h"

#include <string>
#include <vector>

namespace engine
{
class FileUtils;
}

namespace core
{

class DataPackList
{
public:
    // Scans "data/data-packs/" below the resource root (the executable's folder).
    explicit DataPackList(const engine::FileUtils& files);
    DataPackList(const DataPackList&) = delete;
    DataPackList& operator=(const DataPackList&) = delete;

    size_t size() const { return packs_.size(); }
    // Null for an index not below the size.
    const DataPack* at(size_t index) const;
    // The first pack of exactly that name, or null.
    const DataPack* find(const std::string& name) const;
    // The pack named by a scenario id's part before the first "/", with the part
    // after it in rest; null when the id holds no "/" or names no pack.
    const DataPack* findOfScenarioId(const std::string& id, std::string& rest) const;
    // "data/data-packs/" below the resource root, ending with "/".
    const std::string& getDirectory() const { return directory_; }

private:
    std::string directory_;
    std::vector<DataPack> packs_;
};

} // namespace core
