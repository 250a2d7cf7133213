// modcheck [DIR] [--art ART]: checks the mod whose "data/" folder lies in DIR (by
// default the folder of this executable) before anyone plays it. It prints what it
// read (era, tile geometry, HUD windows, every weapon, model, static item and
// transporter), then lists every fault it finds as "file:line:column: what": JSON
// that does not parse, references that do not resolve (ModReferences.h), worlds
// (WorldCheck.h), campaign and scenario lists (CatalogueCheck.h), scripts and
// scenarios as the game reads them (GameChecks.h), and the army catalogue
// (ArmyCheck.h), whose size and default armies it prints. Exit status 1 when there is any
// fault, 2 for a usage error. The generated art is the game's, read from ART or
// from "art/" beside this executable, never from DIR.
#include "ArmyCheck.h"
#include "CatalogueCheck.h"
#include "GameChecks.h"
#include "ModFiles.h"
#include "ModReferences.h"
#include "TreeCheck.h"
#include "WorldCheck.h"
#include "app/HeadlessSimulation.h"
#include "art/SpriteEmitterParticles.h"
#include "art/catalogue/ArtInfo.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/FileUtils.h"
#include "sound/SoundDefinition.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/TransporterSpecManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "t2d/utils/EnumNames.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/LogHistory.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <map>
#include <rapidjson/document.h>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace staticmodel;

const double PI = 3.14159265358979323846;

// Sorted so that the listing does not depend on the order in which the file system returns names.
// The names come without ".json"; printEmitters adds it back.
std::vector<std::string> sortedJsonNames(const std::string& folder)
{
    std::vector<std::string> names = t2d::utils::listJsonFileNames(folder);
    std::sort(names.begin(), names.end());
    return names;
}

void printGeometry(const Mod& mod)
{
    fmt::print("Era: {} ({})\n", t2d::utils::enumValueName(kEraNames, static_cast<int>(mod.getEra()), "Era"),
        static_cast<int>(mod.getEra()));
    fmt::print("Tile size: {} x {}\n", mod.getTileSize().x, mod.getTileSize().y);
    fmt::print("Hex spacing: {} x {}\n", mod.getHexSpacing().x, mod.getHexSpacing().y);
    // The tilt is held in radians and shown in degrees as well: 0.5 rad prints as 28.65 degrees.
    fmt::print("Camera tilt: {} rad ({:.2f} degrees), sine {}\n", mod.getCameraTilt(),
        static_cast<double>(mod.getCameraTilt()) * 180.0 / PI, mod.getAirElevationProjection());
    fmt::print("Height projection: {}\n", mod.getHeightProjection());
    std::vector<std::string> hud(mod.getHudWindows().begin(), mod.getHudWindows().end());
    fmt::print("HUD windows: {}\n", hud.empty() ? "(none)" : t2d::utils::join(hud, ", "));
}

// Looks each file name up both as a ranged and as a close combat weapon, since one name may answer
// to both; the two descriptions are then joined with "; ". "not resolved" means neither lookup
// gave a spec. Like the other listings, this only prints: the exit status depends on the faults in
// ModFiles.
void printWeapons(WeaponSpecManager& weapons, const std::string& folder)
{
    fmt::print("Weapons:\n");
    for (const std::string& name : sortedJsonNames(folder)) {
        std::vector<std::string> parts;
        if (const RangedWeaponSpec* ranged = weapons.getRangedWeaponSpecQuiet(name))
            parts.push_back(
                fmt::format("ranged, range {} to {}, {} attack(s), projectile {}", ranged->getMinRange(),
                    ranged->getMaxRange(), ranged->getAttacks().size(), ranged->getProjectile()));
        // A weapon that uses its unit's strength has no number of its own worth showing, so the
        // flag is tested before getStrength.
        if (const CloseWeaponSpec* close = weapons.getCloseWeaponSpec(name))
            parts.push_back(close->isUserStrength()
                    ? std::string("close combat, strength of the unit")
                    : fmt::format("close combat, strength {}", close->getStrength()));
        fmt::print("  {}: {}\n", name, parts.empty() ? "not resolved" : t2d::utils::join(parts, "; "));
    }
}

void printModels(ModelSpecManager& models, const std::string& folder)
{
    fmt::print("Models:\n");
    for (const std::string& name : sortedJsonNames(folder)) {
        const ModelSpec* model = models.get(name);
        fmt::print(
            "  {}: {}\n", name, model ? "base texture " + model->getBaseTextureName() : "not resolved");
    }
}

void printStaticItems(StaticItemSpecManager& items, const std::string& folder)
{
    fmt::print("Static items:\n");
    for (const std::string& name : sortedJsonNames(folder)) {
        const StaticItemSpec* item = items.get(name);
        if (!item) {
            fmt::print("  {}: not resolved\n", name);
            continue;
        }
        // Layers are listed from top to base, and those with an empty tile name are left out.
        std::vector<std::string> layers;
        for (const std::string* tile : { &item->getTopTileQualifiedName(), &item->getMidTileQualifiedName(),
                 &item->getBaseTileQualifiedName() })
            if (!tile->empty())
                layers.push_back(*tile);
        fmt::print("  {}: layers {}, secondary terrain {}\n", name, t2d::utils::join(layers, ", "),
            t2d::utils::enumValueName(kSecondaryHexTerrainTypeNames,
                static_cast<int>(item->getSecondaryHexTerrainType()), "SecondaryHexTerrainType"));
    }
}

// Every trail effect, read as the game reads it: a value of the wrong type is warned about by key.
void printEmitters(const std::string& folder)
{
    fmt::print("Emitters:\n");
    for (const std::string& name : sortedJsonNames(folder)) {
        rapidjson::Document document;
        const std::string file = name + ".json";
        // The && matters: the particle reader runs only on a document that parsed. The file is
        // opened by its full path, while the reader is given the path relative to the mod.
        const bool read = t2d::utils::parseJsonFile(document, folder + file, "modcheck")
            && art::SpriteEmitterParticles::read(
                document, t2d::utils::internString(file), "data/emitters/" + file);
        fmt::print("  {}: {}\n", name, read ? "read" : "not resolved");
    }
}

// Lists what the manager holds instead of the folder's file names, so there is no "not resolved"
// line here.
void printTransporters(const TransporterSpecManager& transporters)
{
    fmt::print("Transporters:\n");
    for (const auto& [name, spec] : transporters.getAll())
        fmt::print("  {}: capacity {}{}\n", name, spec.getCapacity(),
            spec.canContainedUnitsShoot() ? ", carried units can shoot" : "");
}

} // namespace

// Runs in a fixed order: arguments and paths, then the game's own managers and the listing made
// from them, then the checks, which all add to one ModFiles, and last the faults and the exit
// status. Objects built early are passed by reference to later ones, so the order of declaration
// also keeps them alive long enough.
int main(int argc, char** argv)
{
    // Log output goes to stderr, leaving stdout for the listing and the faults.
    logger_initConsoleLogger(stderr);
    t2d::utils::installLogHistory("");
    const char* const usage = "usage: modcheck [DIR] [--art ART]  (DIR holds the mod's data/ folder, default: "
                              "beside modcheck; ART holds the generated art, default: art/ beside modcheck)\n";
    std::string root;
    std::string art;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        // "--art" as the last argument, or followed by empty text, fails this test and falls to
        // the next branch, where its leading '-' makes it a usage error. So does a second DIR. If
        // "--art" is given twice, the later one counts.
        if (argument == "--art" && i + 1 < argc && argv[i + 1][0] != '\0') {
            art = argv[++i];
        } else if (argument.empty() || argument[0] == '-' || !root.empty()) {
            std::fputs(usage, stderr);
            return 2;
        } else {
            root = argument;
        }
    }
    if (root.empty())
        root = t2d::utils::getExecutableDirectory();
    if (art.empty())
        art = t2d::utils::getExecutableDirectory() + "art";
    // The error_code overload of absolute reports failure through its argument instead of
    // throwing.
    std::error_code error;
    root = std::filesystem::absolute(root, error).string();
    // Paths are built below by plain concatenation, such as root + "data", so both folders must
    // end in a slash: "mods/x" run from /home becomes "/home/mods/x/".
    if (root.empty() || root.back() != '/')
        root += '/';
    art = std::filesystem::absolute(art, error).string();
    if (art.empty() || art.back() != '/')
        art += '/';
    if (!std::filesystem::is_directory(root + "data", error)) {
        std::fprintf(stderr, "modcheck: no data/ folder in %s\n", root.c_str());
        return 2;
    }
    // Missing art is only a warning. The run goes on, and the preview check further down is
    // skipped.
    if (!std::filesystem::is_directory(art + "sd", error))
        std::fprintf(stderr, "modcheck: no generated art in %s (build the target 'art', or name it with --art)\n",
            art.c_str());

    engine::FileUtils files(root);
    files.setSearchPaths({ art + "sd/" });
    core::LaunchOptions options;
    core::Config config(options);
    SideSpecList sides(files);
    Mod mod(files, sides, false, config, 1.0f, 1.0f);
    // The managers and checks below are not started on a mod that failed to load; this counts as a
    // fault of the mod, status 1, not as a usage error.
    if (!mod.isLoaded()) {
        std::fprintf(stderr, "modcheck: the mod in %sdata/ is invalid\n", root.c_str());
        return 1;
    }

    fmt::print("Mod: {}{}\n", root, Mod::FILE_NAME);
    printGeometry(mod);
    WeaponSpecManager weapons(files);
    printWeapons(weapons, root + "data/weapons/");
    // Must exist before the model manager, which is constructed from it.
    const art::ArtInfo artInfo(files);
    ModelSpecManager models(files, artInfo);
    printModels(models, root + "data/models/");
    StaticItemSpecManager items(files);
    printStaticItems(items, root + "data/static-item-specs/");
    TransporterSpecManager transporters(files);
    printTransporters(transporters);
    printEmitters(root + "data/emitters/");
    // stdout may be buffered while stderr is not, so flushing here keeps the listing ahead of
    // warnings logged by the checks when both go to the same place.
    std::fflush(stdout);

    // Collects the faults of all the checks below; none is printed until they have finished.
    modcheck::ModFiles modFiles(root);
    // The sounds as the game reads them beside the art.
    std::set<std::string> soundNames;
    // Stays empty when the art has no sounds.json or the file does not parse. The specs then carry
    // a null pointer, which turns the sound check off instead of faulting each sound the mod
    // names.
    std::map<std::string, sound::SoundDefinition> sounds;
    rapidjson::Document soundFile;
    const std::string soundPath = art + "sounds/sounds.json";
    if (t2d::utils::isRegularFile(soundPath) && t2d::utils::parseJsonFile(soundFile, soundPath, "modcheck"))
        sound::readSoundDefinitions(soundFile, soundPath, sounds);
    // The checks need only the names, so the keys are copied. specs points at this set, which
    // therefore has to outlive checkReferences.
    for (const auto& [name, definition] : sounds)
        soundNames.insert(name);
    modcheck::ModSpecs specs { files, weapons, models, items, transporters, sounds.empty() ? nullptr : &soundNames };
    modcheck::checkReferences(modFiles, specs);
    modcheck::checkWorlds(modFiles);
    modcheck::checkCatalogues(modFiles);
    modcheck::checkBehaviourTrees(modFiles);
    {
        // Loads the mod a second time, now as a whole simulation, for the checks that need scripts
        // and scenarios to run through the game. The block ends its life before the faults are
        // printed. If the mod does not load here, the script, scenario, preview and army checks
        // are skipped.
        app::HeadlessSimulation game(root, art);
        if (game.isModLoaded()) {
            modcheck::checkScripts(modFiles, game);
            modcheck::checkScenarioLoads(modFiles, game);
            // Tested again because the earlier warning did not stop the run: previews are checked
            // only when the generated art is there.
            if (std::filesystem::is_directory(art + "sd", error))
                modcheck::checkPreviews(modFiles, game);
            // A scenario that never ends is playable, so it is no fault; a modder hears of it.
            for (const std::string& warning : modcheck::scenariosWithoutEnd(modFiles, game))
                fmt::print("{}\n", warning);
            // Does two jobs: it records army faults in modFiles and returns the counts printed
            // next.
            const modcheck::ArmyCounts armies = modcheck::checkArmies(modFiles, game.objects());
            fmt::print("armies: {} eras, {} specifications, {} entity groups\n", armies.eras,
                armies.specifications, armies.entityGroups);
            modcheck::printDefaultArmies(game.objects());
            std::fflush(stdout);
        }
    }
    // Both streams are flushed by now, so the fault list comes after the listing and the logged
    // warnings.
    std::fflush(stderr);
    for (const std::string& fault : modFiles.faults())
        std::fprintf(stdout, "%s\n", fault.c_str());
    // Only recorded faults decide the status; the notes about scenarios without an end and the
    // "not resolved" lines do not by themselves make it 1.
    if (!modFiles.faults().empty()) {
        std::fprintf(stdout, "modcheck: %zu fault(s) in %sdata/\n", modFiles.faults().size(), root.c_str());
        return 1;
    }
    fmt::print("No faults found.\n");
    return 0;
}
