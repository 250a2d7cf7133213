// The local scores file is the player's and may have been edited or cut short: any
// bytes must give a player (with what could be read) and never a crash, and what
// the player then writes must read back as the same records.
#include "app/HeadlessSimulation.h"
#include "fuzz/FuzzTarget.h"
#include "scores/AchievementManager.h"
#include "scores/LocalPlayerCollection.h"
#include "scores/LocalScores.h"
#include "t2d/utils/Files.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

struct FuzzedLocalScores {
    std::string root = std::filesystem::current_path().string() + "/";
    app::HeadlessSimulation objects { root };
};

FuzzedLocalScores& fuzzedLocalScores()
{
    fuzzsupport::isolateDataHome();
    static FuzzedLocalScores all;
    return all;
}

void removeFuzzedScores(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
    std::filesystem::remove(path + ".bad", error);
}

} // namespace

TESSEL_FUZZ_TARGET(LocalScores)
{
    fuzzsupport::QuietLog quiet;
    FuzzedLocalScores& f = fuzzedLocalScores();
    if (!f.objects.isModLoaded())
        std::abort();
    app::SimulationObjects& sim = f.objects.objects();
    const std::string path = t2d::utils::getLibraryDirectory() + "local-scores.json";
    std::error_code error;
    std::filesystem::create_directories(t2d::utils::getLibraryDirectory(), error);
    if (!t2d::utils::writeFileAtomically(path, data, size))
        return 0;
    {
        scores::LocalPlayerCollection players(sim.mod.getAchievementDefinitions(), sim.entityManager,
            sim.playerManager, sim.eventManager, sim.files(), scores::LocalScores::kDefaultKeyText);
        scores::AchievementManager achievements(sim.mod.getAchievementDefinitions(), players);
        players.createLocalPlayer(achievements, sim.blueprintManager, sim.mod.getCampaignList());
        scores::LocalPlayer* player = players.getCurrent();
        const std::string written = player->writeText();
        if (player->save()) {
            players.createLocalPlayer(achievements, sim.blueprintManager, sim.mod.getCampaignList());
            if (players.getCurrent()->writeText() != written)
                std::abort();
        }
    }
    // The tests share the process's Library directory.
    removeFuzzedScores(path);
    return 0;
}
