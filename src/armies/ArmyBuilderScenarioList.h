// The scenario types the force builder offers ("data/data-packs/scenario-types.json",
// read on first use) and the scenario-type folders of every data pack.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace core
{
class DataPackList;
}
namespace engine
{
class FileUtils;
}

namespace armies
{

struct ArmyBuilderScenarioType {
    // The type's folder name inside each pack's "scenarios/".
    std::string dir;
    std::string title;
    std::string description;
};

class ArmyBuilderScenarioList
{
public:
    ArmyBuilderScenarioList(const core::DataPackList& packs, const engine::FileUtils& files);
    ArmyBuilderScenarioList(const ArmyBuilderScenarioList&) = delete;
    ArmyBuilderScenarioList& operator=(const ArmyBuilderScenarioList&) = delete;

    // Appends every type in file order, reading the file first while no type is
    // known. The pointers stay valid for the whole run.
    void getScenarioTypes(std::vector<const ArmyBuilderScenarioType*>& out);
    // Appends the types of "scenario-types.json" whose "dir" and "title" are
    // texts that are not empty; a file that is missing or broken adds none.
    void loadScenarioTypes();
    // Appends "pack/type" for every folder of every pack's "scenarios/", in listing
    // order, without clearing or sorting the vector.
    void findAllScenarios(std::vector<std::string>& out) const;
    // "pack/scenarios/rest/" relative to "data/data-packs/" for an id "pack/rest";
    // empty when the id holds no "/" or names no pack.
    std::string getScenarioPath(const std::string& id) const;

private:
    const core::DataPackList& packs_;
    const engine::FileUtils& files_;
    std::vector<std::unique_ptr<ArmyBuilderScenarioType>> types_;
};

} // namespace armies
