/*
 * Checks a mod's army data in two ways: by walking its JSON documents, and by asking the game's
 * own lists whether the same entries load. The walk goes from the index of eras to the era
 * indexes, on to the specifications listed there and down their nested groups. A broken link is
 * recorded as a fault with its file and key, and the walk goes on with the next entry. Entity
 * group files are tried afterwards, including those that no specification names. A separate report
 * prints the default army choices and records no faults.
 */
#include "ArmyCheck.h"

#include "ModFiles.h"
#include "app/SimulationObjects.h"
#include "armies/ArmyDataPaths.h"
#include "armies/ArmySpecChoice.h"
#include "staticmodel/SideSpec.h"

#include <cstdio>
#include <fmt/format.h>

namespace modcheck
{

namespace
{

const std::string kSpecFolder = "data/armyspecs/";
const std::string kGroupFolder = "data/entitygroups/";

class ArmyChecker
{
public:
    ArmyChecker(ModFiles& files, app::SimulationObjects& game)
        : files_(files)
        , game_(game)
    {
    }

    // The index walk comes first, so its faults stand ahead of those for the entity groups. The
    // counts come from the game's lists, not from the walk.
    ArmyCounts run()
    {
        ArmyCounts counts;
        checkIndex();
        std::vector<std::string> eras;
        game_.armySpecList.getEras(eras);
        counts.eras = eras.size();
        std::vector<std::string> codes;
        game_.armySpecList.getCodes(codes);
        // The comparison adds 1 or 0, so a code whose specification does not load is left out of
        // the count.
        for (const std::string& code : codes)
            counts.specifications += game_.armySpecList.getSpec(code) != nullptr;
        for (const auto& [file, document] : files_.documents()) {
            if (!file.starts_with(kGroupFolder) || !file.ends_with(".json"))
                continue;
            // Turns "data/entitygroups/west/rifles.json" into "west/rifles". The subtraction
            // cannot wrap, because the prefix ends in a slash and so cannot overlap the ".json"
            // suffix tested above.
            const std::string name = file.substr(kGroupFolder.size(), file.size() - kGroupFolder.size() - 5);
            if (game_.entityGroupList.get(name))
                ++counts.entityGroups;
            else
                files_.fault(file, "", "does not read as an entity group (the warnings above say why)");
        }
        return counts;
    }

private:
    void checkIndex()
    {
        const std::string indexFile = kSpecFolder + "index.json";
        const rapidjson::Document* index = files_.find(indexFile);
        // The document may be null, so it is tested before its member is read. Without an array of
        // eras the walk ends here and records nothing.
        const rapidjson::Value* eras = index ? ModFiles::member(*index, "eras") : nullptr;
        if (!eras || !eras->IsArray())
            return;
        for (rapidjson::SizeType i = 0; i < eras->Size(); ++i) {
            const rapidjson::Value* dir = ModFiles::member((*eras)[i], "dir");
            if (!dir || !dir->IsString())
                continue;
            const std::string key = fmt::format("eras[{}].dir", i);
            const std::string era = dir->GetString();
            // Tested before the name is joined to the folder, so that no file is looked up by a
            // path that fails the test.
            if (!armies::isPlainDataPath(era)) {
                files_.fault(
                    indexFile, key, fmt::format("the era folder '{}' is no plain relative path", era));
                continue;
            }
            const std::string eraFile = kSpecFolder + era + "/index.json";
            if (!files_.exists(eraFile)) {
                files_.fault(indexFile, key, fmt::format("no {}", eraFile));
                continue;
            }
            // A file can exist and still yield no document; it is then passed over without a fault
            // from this walk.
            if (const rapidjson::Document* eraIndex = files_.find(eraFile))
                checkEra(era, eraFile, *eraIndex);
        }
    }

    void checkEra(const std::string& era, const std::string& eraFile, const rapidjson::Value& eraIndex)
    {
        const rapidjson::Value* specs = ModFiles::member(eraIndex, "armyspecs");
        if (!specs || !specs->IsArray())
            return;
        for (rapidjson::SizeType i = 0; i < specs->Size(); ++i) {
            const rapidjson::Value* name = ModFiles::member((*specs)[i], "name");
            if (!name || !name->IsString())
                continue;
            const std::string key = fmt::format("armyspecs[{}].name", i);
            // The code serves twice: with the folder and ".json" around it as the file's path, and
            // as it stands as the key into the game's list. Era "west" and name "guards" give
            // "west/guards".
            const std::string code = era + "/" + name->GetString();
            if (!armies::isPlainDataPath(code)) {
                files_.fault(
                    eraFile, key, fmt::format("the specification code '{}' is no plain relative path", code));
                continue;
            }
            const std::string specFile = kSpecFolder + code + ".json";
            if (!files_.exists(specFile)) {
                files_.fault(eraFile, key, fmt::format("no specification file {}", specFile));
                continue;
            }
            // Remembers the count so that a specification is not reported twice. If it was 7 and a
            // missing entity group makes it 8, the general fault below is left out when the game
            // refuses the specification.
            const size_t faultsBefore = files_.faults().size();
            if (const rapidjson::Document* document = files_.find(specFile))
                if (const rapidjson::Value* army = ModFiles::member(*document, "army"))
                    checkGroups(specFile, "army", *army);
            const armies::ArmySpec* spec = game_.armySpecList.getSpec(code);
            if (!spec) {
                // The general fault also needs a document: a file that yields none gets no second
                // message here.
                if (files_.faults().size() == faultsBefore && files_.find(specFile))
                    files_.fault(specFile, "", "is not a valid specification (the warnings above say why)");
                continue;
            }
            // The side in the index is optional; it is compared only when it is a string and the
            // loaded specification has a side too.
            const rapidjson::Value* side = ModFiles::member((*specs)[i], "side");
            if (side && side->IsString() && spec->getSide()
                && spec->getSide()->getCode() != side->GetString())
                files_.fault(eraFile, fmt::format("armyspecs[{}].side", i),
                    fmt::format("the index says '{}', {} says '{}'", side->GetString(), specFile,
                        spec->getSide()->getCode()));
        }
    }

    // The entity groups that the groups below path name.
    void checkGroups(const std::string& file, const std::string& path, const rapidjson::Value& holder)
    {
        const rapidjson::Value* groups = ModFiles::member(holder, "groups");
        if (!groups || !groups->IsArray())
            return;
        for (rapidjson::SizeType i = 0; i < groups->Size(); ++i) {
            // The place grows with the depth, for example "army.groups[0].groups[2]", so a fault
            // points at the exact nested group.
            const std::string place = fmt::format("{}.groups[{}]", path, i);
            const rapidjson::Value& group = (*groups)[i];
            const rapidjson::Value* entities = ModFiles::member(group, "entities");
            if (entities && entities->IsString()) {
                const std::string name = entities->GetString();
                // The two tests exclude each other, so a name gets at most one fault, and only a
                // plain path is looked up.
                if (!armies::isPlainDataPath(name))
                    files_.fault(file, place + ".entities",
                        fmt::format("the entity group name '{}' is no plain relative path", name));
                else if (!files_.exists(kGroupFolder + name + ".json"))
                    files_.fault(file, place + ".entities",
                        fmt::format("no entity group {}{}.json", kGroupFolder, name));
            }
            // Goes deeper whether or not this group names entities, and even when its name was at
            // fault. The recursion ends at a group without a "groups" array.
            checkGroups(file, place, group);
        }
    }

    // Both are references to the caller's objects; the checker lives only for the one call in
    // checkArmies.
    ModFiles& files_;
    app::SimulationObjects& game_;
};

} // namespace

ArmyCounts checkArmies(ModFiles& files, app::SimulationObjects& game)
{
    return ArmyChecker(files, game).run();
}

// Prints to standard output only, and skips codes whose specification does not load.
void printDefaultArmies(app::SimulationObjects& game)
{
    const int32_t limit = game.mod.getDefaultArmySize();
    std::vector<std::string> codes;
    game.armySpecList.getCodes(codes);
    for (const std::string& code : codes) {
        const armies::ArmySpec* spec = game.armySpecList.getSpec(code);
        if (!spec)
            continue;
        const armies::ArmySpecChoice choice(*spec, "modcheck", limit, nullptr);
        int32_t groups = 0;
        // Counts the groups with a state other than zero, not the sum of the states: 0, 2 and 1
        // make 2 groups.
        for (int32_t i = 0; i < choice.getStateCount(); ++i)
            groups += choice.getState(i) != 0;
        fmt::print("spec {}: {} of {} points, {} groups\n", code, choice.getTotalPoints(), limit, groups);
        // A note under the specification's line, not a fault, so it does not change the result of
        // the check.
        if (choice.isCheapestOverLimit())
            fmt::print("  note: even the cheapest valid selection of {} is above {} points\n", code, limit);
    }
    // Standard output may be buffered, above all into a pipe or file; the flush puts the report
    // out before the caller writes elsewhere.
    std::fflush(stdout);
}

} // namespace modcheck
