// A campaign's forces come from mods that players share, its army history from a file
// in the Library and the recent saves from a setting anyone can edit: any bytes as a
// fixed-army file, a history file and the value of "armies-recent-saves" must give an
// army, a history and a list of saves (or logged refusals), never a crash or unbounded
// memory. The input holds up to three parts separated by a line "----"; a missing part
// keeps a small valid one.
#include "armies/ArmyHistory.h"
#include "armies/FixedArmies.h"
#include "armies/RecentArmySaves.h"
#include "armies/UnitRoster.h"
#include "components/TableComponentFactories.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "core/SettingsKeys.h"
#include "fuzz/FuzzTarget.h"
#include "state/BlueprintManager.h"
#include "state/EntityFactory.h"
#include "t2d/utils/Files.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{

struct CampaignArmyScratch {
    CampaignArmyScratch()
    {
        fuzzsupport::isolateDataHome();
        const std::string data = root + "data/";
        for (const char* dir : { "blueprints", "fixedarmies" })
            t2d::utils::makeDirectory(data + dir);
        t2d::utils::writeFileAtomically(data + "blueprints/squad.json",
            std::string(R"({"components": {"HitPoints": {"c": 4, "f": 4}}})"));
        t2d::utils::writeFileAtomically(
            data + "blueprints/truck.json", std::string(R"({"components": {"VictoryPoints": {"ap": 10}}})"));
        config = std::make_unique<core::Config>(options);
        factory.registerFactory(hitPoints);
        factory.registerFactory(victoryPoints);
    }
    fuzzsupport::ScratchFolder folder { "campaignarmy" };
    std::string root = folder.root();
    core::LaunchOptions options;
    std::unique_ptr<core::Config> config;
    components::HitPointsComponentFactory hitPoints;
    components::VictoryPointsComponentFactory victoryPoints;
    state::EntityFactory factory;
};

const std::array<const char*, 3> kCampaignArmyDefaults = {
    R"({"entities": [{"blueprint": "squad", "place": "a"}, {"blueprint": "truck", "place": "b"}]})",
    R"({"h": {"data/c/s.json": {"e": [{"b": "squad", "hp": 3, "p": "a"}, {"b": "truck", "hp": 1}]}}})",
    "s.json:campaigns/c/:autosave.json:campaigns/c/",
};

} // namespace

TESSEL_FUZZ_TARGET(CampaignArmy)
{
    fuzzsupport::QuietLog quiet;
    static CampaignArmyScratch scratch;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() < kCampaignArmyDefaults.size()) {
        const size_t separator = input.find("\n----\n", start);
        if (separator == std::string_view::npos) {
            parts.emplace_back(input.substr(start));
            break;
        }
        parts.emplace_back(input.substr(start, separator - start));
        start = separator + 6;
    }
    while (parts.size() < kCampaignArmyDefaults.size())
        parts.emplace_back(kCampaignArmyDefaults[parts.size()]);

    const std::string historyPath = scratch.root + "history.json";
    if (!t2d::utils::writeFileAtomically(scratch.root + "data/fixedarmies/f.json", parts[0])
        || !t2d::utils::writeFileAtomically(historyPath, parts[1]))
        return 0;

    components::BlueprintManager blueprints(scratch.factory, scratch.root);
    int sum = 0;

    // The army, its kinds and its roster; a second request answers alike.
    armies::FixedArmies fixed(blueprints, scratch.root);
    const armies::FixedArmy* army = fixed.get("f");
    if (fixed.get("f") != army)
        std::abort();
    armies::UnitRoster roster;
    if (army) {
        int32_t counted = 0;
        for (int32_t i = 0; i < army->getKindCount(); ++i) {
            int32_t count = 0;
            if (!army->getKind(i, count) || count < 1)
                std::abort();
            counted += count;
        }
        if (counted != army->getEntryCount())
            std::abort();
        armies::appendFixedArmyRoster(roster, *army);
        if (roster.getEntryCount() != army->getEntryCount())
            std::abort();
    }

    // The history, recorded into, saved and read back: the same bytes again.
    armies::ArmyHistory history(historyPath, blueprints);
    for (const std::string& key : { history.getFirstScenario(), std::string("data/c/s.json") })
        if (const armies::UnitRoster* found = history.find(key))
            for (const armies::RosterEntry& entry : found->getEntries())
                if (!entry.blueprint || entry.hitPoints < 1)
                    std::abort();
    history.set("data/c/t.json", std::move(roster));
    const std::string savedPath = scratch.root + "saved.json";
    const std::string againPath = scratch.root + "again.json";
    if (history.save(savedPath)) {
        armies::ArmyHistory reread(savedPath, blueprints);
        if (reread.save(againPath)
            && t2d::utils::readTextFile(againPath) != t2d::utils::readTextFile(savedPath))
            std::abort();
        sum += static_cast<int>(reread.getScenarioCount() & 1);
    }

    // The recent saves: what is written reads back as the same entries.
    scratch.config->setString(core::SETTING_ARMIES_RECENT_SAVES, parts[2]);
    armies::RecentArmySaves saves(*scratch.config);
    sum += static_cast<int>(saves.getSaveName("campaigns/c/").size());
    saves.add("x:%y.json", "campaigns/c/");
    const std::vector<armies::RecentArmySaves::Entry> written
        = armies::RecentArmySaves::decode(scratch.config->getString(core::SETTING_ARMIES_RECENT_SAVES));
    if (written.size() != saves.getEntries().size()
        || saves.getEntries().size() > armies::RecentArmySaves::kMaxEntries)
        std::abort();
    for (size_t i = 0; i < written.size(); ++i)
        if (written[i].saveName != saves.getEntries()[i].saveName
            || written[i].campaignDir != saves.getEntries()[i].campaignDir)
            std::abort();
    if (saves.getSaveName("campaigns/c/") != "x:%y.json")
        std::abort();
    sum += static_cast<int>(armies::ArmyHistory::getPath(saves.getSaveName("campaigns/c/")).size());
    return sum == -1 ? 1 : 0;
}
