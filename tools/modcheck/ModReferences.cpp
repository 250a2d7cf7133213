#include "ModReferences.h"

#include "engine/FileUtils.h"
#include "staticmodel/EnumNames.h"
#include "staticmodel/Era.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/TransporterSpecManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <map>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <set>

namespace modcheck
{

namespace
{

namespace fs = std::filesystem;

// Deeper values are not searched for blueprint names; no mod file nests this deep.
constexpr int MAX_SEARCH_DEPTH = 64;

const char* const BLUEPRINT_FOLDERS[]
    = { "data/blueprints/", "data/blueprints/weapon-spawn/", "data/blueprints/variants/" };

class Checker
{
public:
    Checker(const std::string& root, ModSpecs& specs)
        : root_(root)
        , specs_(specs)
    {
    }

    std::vector<std::string> run()
    {
        loadAll();
        if (const rapidjson::Document* mod = find("data/mod.json"))
            checkMod(*mod);
        checkSpecFolder("data/weapons/", "weapon", [this](const std::string& name) { return weapon(name); });
        checkSpecFolder("data/models/", "model", [this](const std::string& name) { return model(name); });
        checkSpecFolder(
            "data/static-item-specs/", "static item", [this](const std::string& name) { return item(name); });
        checkSpecFolder("data/transporter-specs/", "transporter",
            [this](const std::string& name) { return transporter(name); });
        for (const auto& [file, document] : documents_) {
            if (t2d::utils::startsWith(file, "data/blueprints/"))
                checkBlueprint(file, document);
            if (file.ends_with("/state.json"))
                checkState(file, document);
            // Any file may name a blueprint: a blueprint its base, mod.json its achievements,
            // a state its entities.
            checkBlueprintNames(file, "", document, spawnableNames(document), 0);
        }
        return misses_;
    }

private:
    void miss(const std::string& file, const std::string& key, const std::string& what)
    {
        misses_.push_back(fmt::format("{}: {}: {}", file, key, what));
    }

    // Parses every JSON file below data/, in name order; a file that does not parse is a miss.
    void loadAll()
    {
        std::vector<std::string> files;
        for (const std::string& path : t2d::utils::listFilesBelow(root_ + "data", ".json"))
            files.push_back(fs::path(path).lexically_relative(root_).generic_string());
        for (const std::string& file : files) {
            const std::string text = t2d::utils::readTextFile(root_ + file);
            rapidjson::Document document;
            document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
            if (document.HasParseError()) {
                int line = 0, column = 0;
                t2d::utils::getLineAndColumn(
                    text.data(), text.size(), document.GetErrorOffset(), line, column);
                miss(file, fmt::format("line {}, column {}", line, column),
                    rapidjson::GetParseError_En(document.GetParseError()));
                continue;
            }
            documents_[file].Swap(document);
        }
    }

    const rapidjson::Document* find(const std::string& file) const
    {
        auto found = documents_.find(file);
        return found == documents_.end() ? nullptr : &found->second;
    }

    void checkMod(const rapidjson::Value& mod)
    {
        if (!mod.IsObject())
            return;
        auto era = mod.FindMember("era");
        if (era != mod.MemberEnd()) {
            const std::string text = era->value.IsString() ? era->value.GetString() : "";
            if (staticmodel::findEnumName(staticmodel::kEraNames, text) < 0)
                miss("data/mod.json", "era",
                    fmt::format("unknown era '{}' (known: {})", text,
                        t2d::utils::join(std::vector<std::string>(
                                             staticmodel::kEraNames.begin(), staticmodel::kEraNames.end()),
                            ", ")));
        }
        auto tileset = mod.FindMember("defaultTerrainTileset");
        const std::string name
            = tileset != mod.MemberEnd() && tileset->value.IsString() ? tileset->value.GetString() : "green";
        const std::string sheet = "core-ingame-5551-" + name;
        const std::string path = sheet + "/" + sheet + ".plist";
        if (specs_.files.fullPathForFilename(path).empty())
            miss("data/mod.json", "defaultTerrainTileset",
                fmt::format("no terrain sheet '{}' in the art folders", path));
    }

    template <typename Resolves>
    void checkSpecFolder(const std::string& folder, const char* kind, Resolves resolves)
    {
        for (const auto& [file, document] : documents_) {
            if (!t2d::utils::startsWith(file, folder) || file.find('/', folder.size()) != std::string::npos)
                continue;
            const std::string name = file.substr(folder.size(), file.size() - folder.size() - 5);
            if (!resolves(name))
                miss(file, "(the whole file)",
                    fmt::format("does not read as a {}; see the messages above", kind));
        }
    }

    bool weapon(const std::string& name)
    {
        return specs_.weapons.getRangedWeaponSpecQuiet(name) || specs_.weapons.getCloseWeaponSpec(name);
    }
    // An Inventory key names ammunition: a weapon's own name or the "shared-ammo" of one,
    // with "__s" appended for its smoke rounds.
    bool ammunition(std::string name)
    {
        if (t2d::utils::endsWith(name, "__s"))
            name.resize(name.size() - 3);
        if (weapon(name))
            return true;
        for (const auto& [file, document] : documents_) {
            if (!t2d::utils::startsWith(file, "data/weapons/") || !document.IsObject())
                continue;
            auto shared = document.FindMember("shared-ammo");
            if (shared != document.MemberEnd() && shared->value.IsString()
                && name == shared->value.GetString())
                return true;
        }
        return false;
    }
    bool model(const std::string& name) { return specs_.models.get(name) != nullptr; }
    bool item(const std::string& name) { return specs_.items.get(name) != nullptr; }
    bool transporter(const std::string& name) { return specs_.transporters.get(name) != nullptr; }
    bool blueprint(const std::string& name)
    {
        std::error_code error;
        for (const char* folder : BLUEPRINT_FOLDERS)
            if (fs::is_regular_file(root_ + folder + name + ".json", error))
                return true;
        return false;
    }

    static const rapidjson::Value* member(const rapidjson::Value& value, const char* key)
    {
        if (!value.IsObject())
            return nullptr;
        auto found = value.FindMember(key);
        return found == value.MemberEnd() ? nullptr : &found->value;
    }

    void checkBlueprint(const std::string& file, const rapidjson::Value& document)
    {
        const rapidjson::Value* components = member(document, "components");
        if (!components)
            return;
        if (const rapidjson::Value* weapons = member(*components, "Inventory");
            weapons && weapons->IsObject())
            if (const rapidjson::Value* list = member(*weapons, "a"); list && list->IsObject())
                for (const auto& entry : list->GetObject())
                    if (!ammunition(entry.name.GetString()))
                        miss(file, std::string("components.Inventory.a.") + entry.name.GetString(),
                            fmt::format("no weapon '{}' in data/weapons/", entry.name.GetString()));
        if (const rapidjson::Value* draw = member(*components, "ModelDraw"))
            if (const rapidjson::Value* name = member(*draw, "s"); name && name->IsString())
                if (!model(name->GetString()))
                    miss(file, "components.ModelDraw.s",
                        fmt::format("no model '{}' in data/models/", name->GetString()));
        if (const rapidjson::Value* links = member(*components, "ChildLinks"))
            if (const rapidjson::Value* name = member(*links, "trs"); name && name->IsString())
                if (!transporter(name->GetString()))
                    miss(file, "components.ChildLinks.trs",
                        fmt::format("no transporter '{}' in data/transporter-specs/", name->GetString()));
        if (const rapidjson::Value* children = member(document, "children"); children && children->IsObject())
            for (const auto& child : children->GetObject())
                if (child.value.IsString() && !blueprint(child.value.GetString()))
                    miss(file, std::string("children.") + child.name.GetString(),
                        noBlueprint(child.value.GetString()));
    }

    void checkState(const std::string& file, const rapidjson::Value& document)
    {
        const rapidjson::Value* worldName = member(document, "world");
        if (!worldName || !worldName->IsString())
            return;
        const std::string folder = file.substr(0, file.rfind('/') + 1);
        const std::string worldFile = folder + worldName->GetString();
        const rapidjson::Document* world = find(worldFile);
        if (!world) {
            std::error_code error;
            if (!fs::exists(root_ + worldFile, error))
                miss(file, "world", fmt::format("no world file '{}'", worldFile));
            return;
        }
        const rapidjson::Value* items = member(*world, "staticitems");
        if (!items || !items->IsArray())
            return;
        for (rapidjson::SizeType i = 0; i < items->Size(); ++i)
            if (const rapidjson::Value* spec = member((*items)[i], "spec"); spec && spec->IsString())
                if (!item(spec->GetString()))
                    miss(worldFile, fmt::format("staticitems[{}].spec", i),
                        fmt::format("no static item '{}' in data/static-item-specs/", spec->GetString()));
    }

    // A state's spawnables may be based on one another as well as on blueprints.
    static std::set<std::string> spawnableNames(const rapidjson::Value& document)
    {
        std::set<std::string> names;
        if (const rapidjson::Value* spawnables = member(document, "spawnable");
            spawnables && spawnables->IsObject())
            for (const auto& entry : spawnables->GetObject())
                names.insert(entry.name.GetString());
        return names;
    }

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
                    const bool spawnable
                        = t2d::utils::startsWith(inner, "spawnable.") && spawnables.count(name);
                    if (!spawnable && !blueprint(name))
                        miss(file, inner, noBlueprint(name));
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

    static std::string noBlueprint(const std::string& name)
    {
        std::vector<std::string> folders(std::begin(BLUEPRINT_FOLDERS), std::end(BLUEPRINT_FOLDERS));
        return fmt::format(
            "no blueprint '{}' (looked for {}.json in {})", name, name, t2d::utils::join(folders, ", "));
    }

    const std::string& root_;
    ModSpecs& specs_;
    std::map<std::string, rapidjson::Document> documents_;
    std::vector<std::string> misses_;
};

} // namespace

std::vector<std::string> findMisses(const std::string& root, ModSpecs& specs)
{
    return Checker(root, specs).run();
}

} // namespace modcheck
