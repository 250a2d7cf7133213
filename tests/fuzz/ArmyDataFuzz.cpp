// The army catalogue's files come with mods that players download, and saved armies
// with the specification codes they name arrive through the server: any bytes as the
// era index, an era's index, a specification or an entity group must give a catalogue
// or logged refusals, never a crash or unbounded memory. The input holds up to four
// parts separated by a line "----": era index, era index of "e", specification "e/s"
// and entity group "g"; a missing part keeps a small valid file.
#include "armies/ArmySpec.h"
#include "armies/ArmySpecList.h"
#include "armies/EntityGroup.h"
#include "armies/EntityGroupBuilder.h"
#include "armies/EntityGroupList.h"
#include "components/TableComponentFactories.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/FileUtils.h"
#include "fuzz/FuzzTarget.h"
#include "net/PlayerContent.h"
#include "state/BlueprintManager.h"
#include "state/EntityFactory.h"
#include "staticmodel/SideSpecList.h"
#include "t2d/utils/Files.h"

#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// Sets up the fixed part of the data folder once. The four files under test are not written here
// but for each input, into folders that have to exist by then.
struct ArmyDataScratch {
    ArmyDataScratch()
    {
        fuzzsupport::isolateDataHome();
        const std::string data = root + "data/";
        for (const char* dir : { "sides", "blueprints", "armyspecs", "armyspecs/e", "entitygroups" })
            t2d::utils::makeDirectory(data + dir);
        t2d::utils::writeFileAtomically(data + "sides/blue.json",
            std::string(
                R"({"code": "blue", "displayName": "Blue", "collective": "the Blue", "fallbackCode": ""})"));
        t2d::utils::writeFileAtomically(data + "blueprints/truck.json",
            std::string(R"({"components": {"VictoryPoints": {"ap": 10}, "Quality": {"q": "Raw"}}})"));
        files = std::make_unique<engine::FileUtils>(root);
        sides = std::make_unique<staticmodel::SideSpecList>(*files);
        config = std::make_unique<core::Config>(options);
        playerContent = std::make_unique<net::PlayerContent>(*config);
        factory.registerFactory(quality);
        factory.registerFactory(victoryPoints);
    }
    fuzzsupport::ScratchFolder folder { "armydata" };
    std::string root = folder.root();
    core::LaunchOptions options;
    std::unique_ptr<engine::FileUtils> files;
    std::unique_ptr<staticmodel::SideSpecList> sides;
    std::unique_ptr<core::Config> config;
    std::unique_ptr<net::PlayerContent> playerContent;
    components::QualityComponentFactory quality;
    components::VictoryPointsComponentFactory victoryPoints;
    state::EntityFactory factory;
};

// The position in this array ties three things together: the part of the input, the file it is
// written to and the default in the array below. A change of order has to be made in both arrays.
const std::array<const char*, 4> kArmyDataFiles
    = { "armyspecs/index.json", "armyspecs/e/index.json", "armyspecs/e/s.json", "entitygroups/g.json" };
// The defaults contain some less usual forms too: an entry in the era's index without a name, a
// group inside a group, and a second truck with an ap of its own.
const std::array<const char*, 4> kArmyDataDefaults = {
    R"({"eras": [{"dir": "e", "title": "E"}]})",
    R"({"armyspecs": [{"name": "s", "side": "blue"}, {"side": "blue"}]})",
    R"({"army": {"side": "blue", "groups": [{"name": "h", "groups": [{"entities": "g", "quality": "Elite"}]}]}})",
    R"({"entities": [{"blueprint": "truck"}, {"blueprint": "truck", "VictoryPoints": {"ap": 3}}]})",
};

// Visits a group and everything below it, reading as it goes. The results are added to sum, which
// the target's return value depends on, so the reads have a use.
void walkGroup(const armies::ArmySpecGroup& group, int& sum)
{
    // Only the lowest bit is added, so large point values cannot make sum overflow.
    sum += group.getPoints() & 1;
    if (const armies::EntityGroup* entities = group.getEntities()) {
        // Goes one step past each end on purpose: getEntity must return something with a readable
        // blueprintName for -1 and for the count itself.
        for (int32_t i = -1; i <= entities->getEntityCount(); ++i)
            sum += static_cast<int>(entities->getEntity(i).blueprintName.size());
        // The index equals the count, so it lies one past the last kind. It is asked for only when
        // the group has at least one kind.
        if (entities->getKindCount() > 0)
            sum += entities->getKindCountAt(entities->getKindCount());
    }
    // The recursion goes as deep as the groups are nested in the accepted specification.
    for (const auto& child : group.getGroups())
        walkGroup(*child, sum);
}

} // namespace

TESSEL_FUZZ_TARGET(ArmyData)
{
    fuzzsupport::QuietLog quiet;
    static ArmyDataScratch scratch;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Stops after four parts, and whatever follows a fourth separator is ignored. An input without
    // separators is one part, so only the era index comes from it and the other three files get
    // their defaults. Empty input also counts as one part: the era index is then an empty file,
    // not the default.
    while (parts.size() < kArmyDataFiles.size()) {
        const size_t separator = input.find("\n----\n", start);
        if (separator == std::string_view::npos) {
            parts.push_back(input.substr(start));
            break;
        }
        parts.push_back(input.substr(start, separator - start));
        start = separator + 6;
    }
    // All four files are written every time, defaults included, so nothing from the previous input
    // stays in the folder.
    for (size_t i = 0; i < kArmyDataFiles.size(); ++i) {
        const std::string text = i < parts.size() ? std::string(parts[i]) : std::string(kArmyDataDefaults[i]);
        if (!t2d::utils::writeFileAtomically(scratch.root + "data/" + kArmyDataFiles[i], text))
            return 0;
    }

    // New for each input, so that answers kept by the lists cannot hide the files just written.
    components::BlueprintManager blueprints(scratch.factory, scratch.root);
    armies::EntityGroupBuilder builder(scratch.factory);
    armies::EntityGroupList groups(blueprints, builder, scratch.root);
    armies::ArmySpecList list(groups, *scratch.sides, *scratch.playerContent, scratch.root);

    int sum = 0;
    std::vector<std::string> eras;
    list.getEras(eras);
    std::vector<const staticmodel::SideSpec*> sides;
    list.getSides(sides);
    std::map<std::string, std::vector<const staticmodel::SideSpec*>> byEra;
    list.getSidesByEra(byEra);
    // e/s is asked for whether or not the index names it, so the third part is read even when the
    // first two are broken. The other code tries a step to the parent folder.
    std::vector<std::string> codes { "e/s", "../e/s" };
    list.getCodes(codes);
    for (const std::string& era : eras) {
        sum += static_cast<int>(list.getEraTitle(era).size());
        // Each era is combined with each known side, including pairs for which the index has no
        // specification.
        for (const staticmodel::SideSpec* side : sides) {
            std::vector<const armies::ArmySpec*> specs;
            list.getSpecs(specs, *side, era);
            sum += static_cast<int>(specs.size());
        }
    }
    for (const std::string& code : codes) {
        // Twice: the second answer comes from the cache or the invalid set.
        const armies::ArmySpec* spec = list.getSpec(code);
        // The same pointer must come back, which also means that a refused code stays null.
        if (list.getSpec(code) != spec)
            std::abort();
        if (!spec)
            continue;
        for (int32_t i = 0; i < spec->getGroupCount(); ++i)
            walkGroup(*spec->getGroup(i), sum);
        // The list of leaf groups must hold only groups without children that do have entities;
        // code that uses a leaf may rely on both.
        for (int32_t i = 0; i < spec->getLeafGroupCount(); ++i)
            if (!spec->getLeafGroup(i)->getEntities() || !spec->getLeafGroup(i)->isLeaf())
                std::abort();
    }
    // Asked for directly, because the specification may be refused or may not name g, and the
    // fourth part would then go unread.
    if (const armies::EntityGroup* group = groups.get("g"))
        sum += static_cast<int>(group->getTotal() > 0);
    // The builder is ready for the next read whatever happened.
    if (builder.getState() != armies::EntityGroupBuilder::Before || scratch.factory.getDraftEntity())
        std::abort();
    return sum == -1 ? 1 : 0;
}
