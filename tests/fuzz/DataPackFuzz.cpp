// Data packs are downloaded or copied in by players: any bytes as a pack's data-pack.json and as
// the packs' scenario-types.json must give a pack list and a list of scenario types (empty where
// the file gives none) or a logged refusal, never a crash. The same input feeds both files of one
// scratch folder, which holds one pack with one scenario.
#include "armies/ArmyBuilderScenarioList.h"
#include "engine/FileUtils.h"
#include "fuzz/FuzzTarget.h"
#include "staticmodel/DataPackList.h"
#include "t2d/utils/Files.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{

struct ScratchPacks {
    ScratchPacks()
    {
        std::error_code error;
        std::filesystem::create_directories(packs + "pack/scenarios/meeting/farmland", error);
    }
    fuzzsupport::ScratchFolder folder { "datapack" };
    std::string packs = folder.root() + "data/data-packs/";
};

} // namespace

TESSEL_FUZZ_TARGET(DataPack)
{
    fuzzsupport::QuietLog quiet;
    static ScratchPacks scratch;
    if (!t2d::utils::writeFileAtomically(scratch.packs + "pack/data-pack.json", data, size)
        || !t2d::utils::writeFileAtomically(scratch.packs + "scenario-types.json", data, size))
        return 0;
    engine::FileUtils files(scratch.folder.root());
    core::DataPackList packs(files);
    std::string rest;
    for (size_t k = 0; k < packs.size(); ++k)
        packs.findOfScenarioId(packs.at(k)->name + "/meeting/farmland", rest);
    armies::ArmyBuilderScenarioList list(packs, files);
    std::vector<const armies::ArmyBuilderScenarioType*> types;
    list.getScenarioTypes(types);
    std::vector<std::string> scenarios;
    list.findAllScenarios(scenarios);
    for (const std::string& id : scenarios)
        list.getScenarioPath(id);
    return 0;
}
