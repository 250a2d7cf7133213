/*
 * Looks up the names by which a mod's data refers to weapons, models, static items, transporters,
 * sounds, blueprints, scripts and worlds, and adds a fault where the lookup fails. It first asks
 * the game's spec managers for the mod's own spec files, then walks the parsed documents, checking
 * components by their known fields and blueprint names by a search through the tree. Key paths are
 * built up on the way down and must keep the form JsonLocations records, or a fault is placed at
 * an enclosing key instead.
 */
#include "ModReferences.h"

#include "ModFiles.h"
#include "components/ComponentType.h"
#include "engine/FileUtils.h"
#include "staticmodel/Era.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/TransporterSpecManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "t2d/utils/EnumNames.h"
#include "t2d/utils/TextUtils.h"

#include <fmt/format.h>
#include <initializer_list>
#include <set>

namespace modcheck
{

namespace
{

// Deeper values are not searched for blueprint names; no mod file nests this deep.
constexpr int MAX_SEARCH_DEPTH = 64;

// A bare name is tried in these folders only. A blueprint file in some other subfolder is still
// checked itself, but its bare name does not resolve.
const char* const BLUEPRINT_FOLDERS[]
    = { "data/blueprints/", "data/blueprints/weapon-spawn/", "data/blueprints/variants/" };

// Keeps no results of its own: what the checks find goes straight into files_, in the order run()
// calls them.
class ReferenceChecker
{
public:
    ReferenceChecker(ModFiles& files, ModSpecs& specs)
        : files_(files)
        , specs_(specs)
    {
    }

    // The order also decides where later messages go, as ModFiles::foldFollowOn() counts a message
    // into the first fault that matches it.
    void run()
    {
        // A mod.json that is missing or does not parse gives null here, and its checks are
        // skipped.
        if (const rapidjson::Document* mod = files_.find("data/mod.json"))
            checkMod(*mod);
        checkSpecFolder("data/weapons/", "weapon", [this](const std::string& name) { return weapon(name); });
        // Unlike checkSpecFolder(), this takes in weapon files in subfolders too.
        for (const auto& [file, document] : files_.documents())
            if (t2d::utils::startsWith(file, "data/weapons/"))
                checkSoundNames(file, "", document, { "soundshoot", "soundhitsoft", "soundhitarmoured" });
        checkSpecFolder("data/models/", "model", [this](const std::string& name) { return model(name); });
        checkSpecFolder(
            "data/static-item-specs/", "static item", [this](const std::string& name) { return item(name); });
        checkSpecFolder("data/transporter-specs/", "transporter",
            [this](const std::string& name) { return transporter(name); });
        // Blueprints and states are gone through twice: once by their known fields, and once by
        // the search for "blueprint" keys, which can sit at different depths.
        for (const auto& [file, document] : files_.documents()) {
            if (t2d::utils::startsWith(file, "data/blueprints/"))
                checkBlueprint(file, document);
            if (file.ends_with("/state.json"))
                checkState(file, document);
            // Any file may name a blueprint: a blueprint its base, mod.json its achievements,
            // a state its entities.
            checkBlueprintNames(file, "", document, spawnableNames(document), 0);
        }
    }

private:
    void checkMod(const rapidjson::Value& mod)
    {
        // A mod without an era passes; only a value outside the game's list is a fault.
        if (const rapidjson::Value* era = ModFiles::member(mod, "era")) {
            const std::string text = era->IsString() ? era->GetString() : "";
            if (t2d::utils::findEnumName(staticmodel::kEraNames, text) < 0)
                files_.fault("data/mod.json", "era",
                    fmt::format("unknown era '{}' (known: {})", text,
                        t2d::utils::join(std::vector<std::string>(
                                             staticmodel::kEraNames.begin(), staticmodel::kEraNames.end()),
                            ", ")));
        }
        // Without a string here the name falls back to green, so the sheet looked for is
        // core-ingame-5551-green/core-ingame-5551-green.plist. The sheet has to exist even when
        // mod.json names none.
        const rapidjson::Value* tileset = ModFiles::member(mod, "defaultTerrainTileset");
        const std::string name = tileset && tileset->IsString() ? tileset->GetString() : "green";
        const std::string sheet = "core-ingame-5551-" + name;
        const std::string path = sheet + "/" + sheet + ".plist";
        // With the key absent there is nothing to point at, so the empty key puts the fault at the
        // start of mod.json.
        if (specs_.files.fullPathForFilename(path).empty())
            files_.fault("data/mod.json", tileset ? "defaultTerrainTileset" : "",
                fmt::format("no terrain sheet '{}' in the art folders", path));
    }

    // resolves gets the bare name of a file and answers whether the game's manager has a spec for
    // it. It gives no reason for a failure, so the fault carries no key and refers to the messages
    // printed earlier.
    template <typename Resolves>
    void checkSpecFolder(const std::string& folder, const char* kind, Resolves resolves)
    {
        for (const auto& [file, document] : files_.documents()) {
            // A further slash after the folder means a subfolder, and its files are left out:
            // their names would come out with a folder in them.
            if (!t2d::utils::startsWith(file, folder) || file.find('/', folder.size()) != std::string::npos)
                continue;
            // The 5 is the length of ".json": data/weapons/rifle.json has 23 characters, less 13
            // for the folder and 5 for the ending, which leaves rifle.
            const std::string name = file.substr(folder.size(), file.size() - folder.size() - 5);
            if (!resolves(name))
                files_.fault(file, "", fmt::format("does not read as a {}; see the messages above", kind));
        }
    }

    // Either kind will do here, and the close weapons are asked only when no ranged one is found.
    // checkWeaponNames() is stricter and wants the kind that fits the component.
    bool weapon(const std::string& name)
    {
        return specs_.weapons.getRangedWeaponSpecQuiet(name) || specs_.weapons.getCloseWeaponSpec(name);
    }
    // An Inventory key names ammunition: a weapon's own name or the "shared-ammo" of one,
    // with "__s" appended for its smoke rounds.
    bool ammunition(std::string name)
    {
        // name is taken by value so that it can be cut here: rifle__s becomes rifle, and both
        // lookups below use it without the ending.
        if (t2d::utils::endsWith(name, "__s"))
            name.resize(name.size() - 3);
        if (weapon(name))
            return true;
        // A shared name need not be a weapon of its own, so the weapon files are searched for one
        // that declares it.
        for (const auto& [file, document] : files_.documents()) {
            if (!t2d::utils::startsWith(file, "data/weapons/"))
                continue;
            const rapidjson::Value* shared = ModFiles::member(document, "shared-ammo");
            if (shared && shared->IsString() && name == shared->GetString())
                return true;
        }
        return false;
    }
    bool model(const std::string& name) { return specs_.models.get(name) != nullptr; }
    bool item(const std::string& name) { return specs_.items.get(name) != nullptr; }
    bool transporter(const std::string& name) { return specs_.transporters.get(name) != nullptr; }
    bool blueprint(const std::string& name)
    {
        // Asks the disk and not the parsed documents, so a blueprint with broken JSON still counts
        // as present. Its parse fault is then not followed by another for each place that names
        // it.
        for (const char* folder : BLUEPRINT_FOLDERS)
            if (files_.exists(folder + name + ".json"))
                return true;
        return false;
    }

    // The components of a blueprint, a state's entity or a spawnable: every key names a
    // component type, and the weapons, models and transporters they name resolve.
    void checkComponents(const std::string& file, const std::string& path, const rapidjson::Value& components)
    {
        if (!components.IsObject())
            return;
        // Gives keys such as entities[3].ModelDraw.s; with an empty path the dot has to go, or the
        // key would match nothing in the text.
        const std::string prefix = path.empty() ? "" : path + ".";
        for (const auto& entry : components.GetObject()) {
            const std::string key = entry.name.GetString();
            components::ComponentType type {};
            // "blueprint" stands among the components but names the base, which
            // checkBlueprintNames() looks up. type is only there to receive the result.
            if (key != "blueprint" && !components::findComponentType(key, type))
                files_.fault(file, prefix + key, fmt::format("no component type '{}'", key));
        }
        // The ammunition names are the keys of the object "a", so its values are not looked at.
        if (const rapidjson::Value* weapons = ModFiles::member(components, "Inventory"))
            if (const rapidjson::Value* list = ModFiles::member(*weapons, "a"); list && list->IsObject())
                for (const auto& entry : list->GetObject())
                    if (!ammunition(entry.name.GetString()))
                        files_.fault(file, prefix + "Inventory.a." + entry.name.GetString(),
                            fmt::format("no weapon '{}' in data/weapons/", entry.name.GetString()));
        // The first letter picks the kind: R has the names looked up among the ranged weapons,
        // anything else among the close ones. A further component in this list would need another
        // test.
        for (const char* kind : { "RangedWeapon", "CloseWeapon" })
            if (const rapidjson::Value* component = ModFiles::member(components, kind))
                checkWeaponNames(file, prefix + kind, *component, kind[0] == 'R', 0);
        if (const rapidjson::Value* draw = ModFiles::member(components, "ModelDraw"))
            if (const rapidjson::Value* name = ModFiles::member(*draw, "s"); name && name->IsString())
                if (!model(name->GetString()))
                    files_.fault(file, prefix + "ModelDraw.s",
                        fmt::format("no model '{}' in data/models/", name->GetString()));
        if (const rapidjson::Value* links = ModFiles::member(components, "ChildLinks"))
            if (const rapidjson::Value* name = ModFiles::member(*links, "trs"); name && name->IsString())
                if (!transporter(name->GetString()))
                    files_.fault(file, prefix + "ChildLinks.trs",
                        fmt::format("no transporter '{}' in data/transporter-specs/", name->GetString()));
        if (const rapidjson::Value* sound = ModFiles::member(components, "Sound"))
            checkSoundNames(file, prefix + "Sound", *sound, { "move", "lturn", "dest", "t-hit" });
    }

    // Each name of the lists under the keys is a sound the art defines.
    void checkSoundNames(const std::string& file, const std::string& path, const rapidjson::Value& object,
        std::initializer_list<const char*> keys)
    {
        // Null sounds turn the check off, rather than making each sound name a fault.
        if (!specs_.sounds || !object.IsObject())
            return;
        for (const char* key : keys) {
            const rapidjson::Value* list = ModFiles::member(object, key);
            if (!list || !list->IsArray())
                continue;
            // A bad second entry of move in a blueprint is placed at components.Sound.move[1]. For
            // a weapon file, whose path is empty, the key starts with the list itself, as in
            // soundshoot[1].
            for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
                if ((*list)[i].IsString() && specs_.sounds->count((*list)[i].GetString()) == 0)
                    files_.fault(file, fmt::format("{}{}{}[{}]", path, path.empty() ? "" : ".", key, i),
                        fmt::format("no sound '{}' in the art's sounds/sounds.json", (*list)[i].GetString()));
        }
    }

    // A weapon component names its weapon with "w", in its own value and in each of its links.
    void checkWeaponNames(
        const std::string& file, const std::string& path, const rapidjson::Value& value, bool ranged, int depth)
    {
        // Each nested array or object adds one level, so this bounds the recursion. The documents
        // were parsed iteratively, which sets no such bound.
        if (depth > MAX_SEARCH_DEPTH)
            return;
        if (value.IsArray()) {
            for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
                checkWeaponNames(file, fmt::format("{}[{}]", path, i), value[i], ranged, depth + 1);
            return;
        }
        if (!value.IsObject())
            return;
        for (const auto& entry : value.GetObject()) {
            const std::string key = entry.name.GetString();
            // Only a string counts as a name; a "w" that holds an object or array is searched like
            // the other keys.
            if (key == "w" && entry.value.IsString()) {
                const std::string name = entry.value.GetString();
                // A name known only as a close weapon is a fault in a RangedWeapon component,
                // though weapon() would accept it.
                const bool found = ranged ? specs_.weapons.getRangedWeaponSpecQuiet(name) != nullptr
                                          : specs_.weapons.getCloseWeaponSpec(name) != nullptr;
                if (!found)
                    files_.fault(file, path + ".w",
                        fmt::format("no {} weapon '{}' in data/weapons/", ranged ? "ranged" : "close", name));
            } else {
                checkWeaponNames(file, path + "." + key, entry.value, ranged, depth + 1);
            }
        }
    }

    void checkBlueprint(const std::string& file, const rapidjson::Value& document)
    {
        if (const rapidjson::Value* components = ModFiles::member(document, "components"))
            checkComponents(file, "components", *components);
        // The value of each member is the blueprint's name; the member's key only serves to place
        // the fault.
        if (const rapidjson::Value* children = ModFiles::member(document, "children");
            children && children->IsObject())
            for (const auto& child : children->GetObject())
                if (child.value.IsString() && !blueprint(child.value.GetString()))
                    files_.fault(file, std::string("children.") + child.name.GetString(),
                        noBlueprint(child.value.GetString()));
    }

    // The script and the world are named relative to the state's own folder: for
    // data/a/state.json, a script b.txt is looked for at data/a/b.txt.
    void checkState(const std::string& file, const rapidjson::Value& document)
    {
        const std::string folder = ModFiles::folderOf(file);
        if (const rapidjson::Value* entities = ModFiles::member(document, "entities");
            entities && entities->IsArray())
            for (rapidjson::SizeType i = 0; i < entities->Size(); ++i)
                if ((*entities)[i].IsObject())
                    checkComponents(file, fmt::format("entities[{}]", i), (*entities)[i]);
        if (const rapidjson::Value* spawnables = ModFiles::member(document, "spawnable");
            spawnables && spawnables->IsObject())
            for (const auto& entry : spawnables->GetObject())
                checkComponents(file, std::string("spawnable.") + entry.name.GetString(), entry.value);
        // Only the presence of the file is tested here; checkScripts() is the one that reads
        // scripts.
        if (const rapidjson::Value* script = ModFiles::member(document, "script"); script && script->IsString())
            if (!files_.exists(folder + script->GetString()))
                files_.fault(
                    file, "script", fmt::format("no script file '{}{}'", folder, script->GetString()));
        const rapidjson::Value* worldName = ModFiles::member(document, "world");
        if (!worldName || !worldName->IsString())
            return;
        const std::string worldFile = folder + worldName->GetString();
        const rapidjson::Document* world = files_.find(worldFile);
        // A world that is on disk but not among the documents ends the check without a fault: a
        // .json file below data/ that failed to parse was already named when it was read.
        if (!world) {
            if (!files_.exists(worldFile))
                files_.fault(file, "world", fmt::format("no world file '{}'", worldFile));
            return;
        }
        const rapidjson::Value* items = ModFiles::member(*world, "staticitems");
        if (!items || !items->IsArray())
            return;
        // These faults go under the world file, where the wrong name is written, and not under the
        // state that led to it.
        for (rapidjson::SizeType i = 0; i < items->Size(); ++i)
            if (const rapidjson::Value* spec = ModFiles::member((*items)[i], "spec"); spec && spec->IsString())
                if (!item(spec->GetString()))
                    files_.fault(worldFile, fmt::format("staticitems[{}].spec", i),
                        fmt::format("no static item '{}' in data/static-item-specs/", spec->GetString()));
    }

    // A state's spawnables may be based on one another as well as on blueprints.
    static std::set<std::string> spawnableNames(const rapidjson::Value& document)
    {
        // Stays empty for a document without spawnables, and then only blueprint files can satisfy
        // checkBlueprintNames().
        std::set<std::string> names;
        if (const rapidjson::Value* spawnables = ModFiles::member(document, "spawnable");
            spawnables && spawnables->IsObject())
            for (const auto& entry : spawnables->GetObject())
                names.insert(entry.name.GetString());
        return names;
    }

    // Goes depth first through objects and arrays, carrying the key path along. spawnables belongs
    // to the whole document and is handed down unchanged, so a name deep inside is judged by the
    // same set.
    void checkBlueprintNames(const std::string& file, const std::string& path, const rapidjson::Value& value,
        const std::set<std::string>& spawnables, int depth)
    {
        if (depth > MAX_SEARCH_DEPTH)
            return;
        if (value.IsObject()) {
            for (const auto& entry : value.GetObject()) {
                const std::string key = entry.name.GetString();
                const std::string inner = path.empty() ? key : path + "." + key;
                if (key == "blueprint" && entry.value.IsString()) {
                    const std::string name = entry.value.GetString();
                    // The place of the key matters as well as the name: spawnable.squad.blueprint
                    // may name another spawnable, while entities[3].blueprint has to name a
                    // blueprint file even if a spawnable has that name.
                    const bool spawnable
                        = t2d::utils::startsWith(inner, "spawnable.") && spawnables.count(name);
                    if (!spawnable && !blueprint(name))
                        files_.fault(file, inner, noBlueprint(name));
                } else {
                    checkBlueprintNames(file, inner, entry.value, spawnables, depth + 1);
                }
            }
        } else if (value.IsArray()) {
            for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
                checkBlueprintNames(
                    file, path + "[" + std::to_string(i) + "]", value[i], spawnables, depth + 1);
        }
    }

    // The folders told in the message come from the same list that blueprint() searches, so a
    // folder added there shows up here too.
    static std::string noBlueprint(const std::string& name)
    {
        std::vector<std::string> folders(std::begin(BLUEPRINT_FOLDERS), std::end(BLUEPRINT_FOLDERS));
        return fmt::format(
            "no blueprint '{}' (looked for {}.json in {})", name, name, t2d::utils::join(folders, ", "));
    }

    // Both are borrowed and have to outlive the checker, which checkReferences() keeps for a
    // single run.
    ModFiles& files_;
    ModSpecs& specs_;
};

} // namespace

void checkReferences(ModFiles& files, ModSpecs& specs)
{
    ReferenceChecker(files, specs).run();
}

} // namespace modcheck
