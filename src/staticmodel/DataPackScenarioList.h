// The playable scenario folders of one scenario type across every data pack, for
// the force builder's map choice, and where a scenario id's folder lies.
#pragma once

#include <string>
#include <vector>

namespace core
{

class DataPackList;
struct DataPack;

class DataPackScenarioList
{
public:
    explicit DataPackScenarioList(const DataPackList& packs);

    // Appends "pack/scenario" for every scenario folder of the type that holds
    // "main.script", "state.json" and "world.json" as files, then sorts the whole
    // vector (what it held before too) byte-wise. The folders are listed afresh.
    void findScenarios(std::vector<std::string>& out, const std::string& type) const;
    // The pack's folder + "scenarios/" + type + "/" + the id's rest + "/"; empty
    // when the id holds no "/" or names no pack.
    std::string getScenarioDirectory(const std::string& id, const std::string& type) const;
    // The pack named by the id's part before the first "/", or null.
    const DataPack* findPack(const std::string& id) const;

private:
    const DataPackList& packs_;
};

} // namespace core
