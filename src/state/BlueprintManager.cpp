/*
 * Turns a name into a finished blueprint: load looks in the cache, picks a file, parses it into a
 * draft, loads the base by calling itself, fills the gaps from that base and stores the result.
 * The public lookups and getVariants all go through load, so they share one cache. The entity
 * factory is shared by the nested loads as well, which is why each must finish with it before
 * going on to its base. Pointers handed out stay owned by the manager.
 */
#include "state/BlueprintManager.h"

#include "engine/FileUtils.h"
#include "state/BlueprintFactory.h"
#include "state/EntityFactory.h"
#include "staticmodel/FigureRules.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/NestedJsonReader.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <rapidjson/document.h>
#include <sys/stat.h>

namespace components
{

namespace
{

const std::string kMainFolder = "data/blueprints/";
const std::string kWeaponSpawnFolder = "data/blueprints/weapon-spawn/";
const std::string kVariantsFolder = "data/blueprints/variants/";
const std::string kExtension = ".json";
// How far up a variant's bases the blueprint it derives from is looked for.
constexpr int kVariantBaseDepth = 8;

} // namespace

BlueprintManager::BlueprintManager(state::EntityFactory& entityFactory, std::string rootDirectory)
    : entityFactory_(entityFactory)
    , root_(std::move(rootDirectory))
{
}

BlueprintManager::BlueprintManager(state::EntityFactory& entityFactory)
    : BlueprintManager(entityFactory, t2d::utils::getExecutableDirectory())
{
}

BlueprintManager::~BlueprintManager() = default;

const Blueprint* BlueprintManager::get(const std::string& name, bool warnIfMissing)
{
    return load(name, 0, warnIfMissing, kAllFolders);
}

const Blueprint* BlueprintManager::getInDirectory(
    const std::string& name, bool warnIfMissing, SearchMode mode)
{
    return load(name, 0, warnIfMissing, mode);
}

// Takes a path relative to root_. Only a regular file counts, so a directory with a matching name
// is passed over.
bool BlueprintManager::fileExists(const std::string& relativePath) const
{
    struct stat status;
    return ::stat((root_ + relativePath).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

const Blueprint* BlueprintManager::load(
    const std::string& name, int depth, bool warnIfMissing, SearchMode mode)
{
    // Depths 0 to 9 load and depth 10 is refused, which ends a chain of bases that loops. Nothing
    // is cached for the refused name.
    if (depth >= kRecursionLimit) {
        logger_log(4, "BlueprintManager: Reached recursion limit: %d", kRecursionLimit);
        return nullptr;
    }
    // The key is the name alone, so a cached answer is returned whatever the mode. A null entry is
    // a remembered miss: the disk is not searched again, but the warning is repeated for callers
    // that ask for it.
    auto cached = cache_.find(name);
    if (cached != cache_.end()) {
        if (!cached->second && warnIfMissing)
            logger_log(3, "BlueprintManager: Missing blueprint '%s'", name.c_str());
        return cached->second.get();
    }

    // Names come from states, saved games and the network: one that could lead
    // out of the blueprint folders never reaches a path. Sub-folders stay allowed.
    if (!engine::FileUtils::isPlainRelativePath(name)) {
        logger_log(3, "BlueprintManager: Refused blueprint name '%s'", name.c_str());
        cache_.emplace(name, nullptr);
        return nullptr;
    }

    std::string path;
    if (mode == kWeaponSpawnOnly) {
        path = kWeaponSpawnFolder + name + kExtension;
    } else {
        path = kMainFolder + name + kExtension;
        if (mode == kAllFolders && !fileExists(path))
            path = kWeaponSpawnFolder + name + kExtension;
    }
    // Kept for the log, which names the last folder tried before the variants. Under kAllFolders a
    // name found nowhere is reported with its weapon-spawn path.
    const std::string triedBeforeVariants = path;
    if (!fileExists(path) && mode != kWeaponSpawnOnly)
        path = kVariantsFolder + name + kExtension;

    std::unique_ptr<Blueprint> result;
    if (!fileExists(path)) {
        if (warnIfMissing)
            logger_log(3, "BlueprintManager: cannot find %s", triedBeforeVariants.c_str());
    } else {
        DraftEntity draft;
        BlueprintFactory reader(entityFactory_);
        entityFactory_.setDraftEntity(&draft);
        t2d::utils::NestedJsonReader json;
        bool parsed = json.read(t2d::utils::DataSource(root_ + path, path), &reader);
        // The draft is a local variable, so the factory must let go of it here; loading the base
        // below also sets a draft of its own.
        entityFactory_.setDraftEntity(nullptr);
        if (!parsed) {
            logger_log(3, "BlueprintManager: Can't parse '%s'", path.c_str());
        } else {
            // Copied first: loading the base reads other files through the same factory.
            const std::string baseName = entityFactory_.blueprintName();
            const Blueprint* base = nullptr;
            if (!baseName.empty()) {
                // The search for a base leaves out the weapon-spawn folder and warns even if the
                // caller asked for silence. Without a base the blueprint is still built, from its
                // own components alone.
                base = load(baseName, depth + 1, true, kMainThenVariants);
                if (!base)
                    logger_log(3, "BlueprintManager: Needed a blueprint called '%s'", baseName.c_str());
            }
            // A component in the file replaces the inherited one as a whole; fields are not
            // merged. If the base has slots 0 and 1 and the draft only 1, slot 0 is cloned and
            // slot 1 stays the draft's. One step is enough, because the base was filled from its
            // own base when it was loaded.
            if (base)
                for (size_t t = 0; t < kComponentTypeCount; ++t)
                    if (!draft.slots[t])
                        if (const Component* inherited = base->getComponent(static_cast<ComponentType>(t)))
                            draft.slots[t] = inherited->clone();
            std::shared_ptr<const staticmodel::FigureRules> figure;
            if (!reader.getFigureText().empty()) {
                rapidjson::Document document;
                document.Parse(reader.getFigureText().c_str(), reader.getFigureText().size());
                // A figure that does not parse is left out without failing the blueprint.
                if (!document.HasParseError())
                    figure = std::make_shared<const staticmodel::FigureRules>(document, name);
            }
            result = std::make_unique<Blueprint>(
                name, true, base, std::move(draft), reader.getChildren(), 0, std::move(figure));
        }
    }

    // Taken before the move empties result. For a blueprint derived from itself, depth 9 finishes
    // first and gets the cache entry; the nine outer ones go to uncached_, so base pointers to
    // them stay valid.
    const Blueprint* handedOut = result.get();
    auto [entry, inserted] = cache_.try_emplace(name);
    if (inserted)
        entry->second = std::move(result);
    else if (result)
        uncached_.push_back(std::move(result));
    return handedOut;
}

void BlueprintManager::listVariants()
{
    for (const t2d::utils::DirectoryEntry& entry : t2d::utils::listDirectory(root_ + kVariantsFolder)) {
        // Only names with an underscore count: "tank_leader.json" is listed as "tank_leader".
        if (entry.isDirectory || !t2d::utils::endsWith(entry.name, kExtension)
            || entry.name.find('_') == std::string::npos)
            continue;
        variantNames_.push_back(entry.name.substr(0, entry.name.size() - kExtension.size()));
    }
    // Makes the order independent of how the file system lists the folder.
    std::sort(variantNames_.begin(), variantNames_.end());
}

void BlueprintManager::getVariants(const Blueprint& blueprint, std::vector<std::string>& out)
{
    // An empty list is read again at each call. The first call with variants present also loads
    // every one of them, to learn its bases.
    if (variantNames_.empty())
        listVariants();
    for (const std::string& variantName : variantNames_) {
        const Blueprint* variant = load(variantName, 0, false, kMainThenVariants);
        if (!variant)
            continue;
        const Blueprint* base = variant->getBase();
        for (int i = 0; base && i < kVariantBaseDepth; ++i, base = base->getBase()) {
            // Compared by name, since one name can belong to several blueprint objects. If
            // tank_leader derives from tank_mk2 and that from tank, a query for tank matches at
            // the second step, and the break adds the variant just once.
            if (base->getName() == blueprint.getName()) {
                out.push_back(variantName);
                break;
            }
        }
    }
}

} // namespace components
