/*
 * Loads fixed armies from JSON files and keeps the ones that succeed. On a cache miss, get checks
 * the name and lets read parse the file, resolve each blueprint name through the blueprint manager
 * and append the units in file order. Elements that cannot be used are left out while the rest
 * stands, so an army may hold fewer units than its file lists, or none.
 */
#include "armies/FixedArmies.h"

#include "state/BlueprintManager.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace armies
{

FixedArmies::FixedArmies(components::BlueprintManager& blueprints, std::string rootDirectory)
    : blueprints_(blueprints)
    , root_(std::move(rootDirectory))
{
}

FixedArmies::~FixedArmies() = default;

const FixedArmy* FixedArmies::get(const std::string& name)
{
    // Only names that passed the check below are stored, so a hit needs no check.
    if (auto found = cache_.find(name); found != cache_.end())
        return found->second.get();
    if (!t2d::utils::checkPlainFileName("FixedArmies", name))
        return nullptr;
    std::unique_ptr<FixedArmy> army = read(name);
    if (!army)
        return nullptr;
    const FixedArmy* result = army.get();
    cache_.emplace(name, std::move(army));
    return result;
}

std::unique_ptr<FixedArmy> FixedArmies::read(const std::string& name)
{
    const std::string path = root_ + "data/fixedarmies/" + name + ".json";
    rapidjson::Document doc;
    if (!t2d::utils::parseJsonFile(doc, path, "FixedArmies"))
        return nullptr;
    const rapidjson::Value* entities = nullptr;
    // FindMember requires an object, so the type is tested first; any other root ends in the same
    // warning as a missing key.
    if (doc.IsObject())
        if (const auto found = doc.FindMember("entities"); found != doc.MemberEnd())
            entities = &found->value;
    if (!entities || !entities->IsArray()) {
        logger_log(3, "FixedArmies: '%s' has no \"entities\" array", name.c_str());
        return nullptr;
    }
    auto army = std::make_unique<FixedArmy>();
    unsigned malformed = 0;
    for (const rapidjson::Value& element : entities->GetArray()) {
        if (!element.IsObject()) {
            ++malformed;
            continue;
        }
        const auto blueprintName = element.FindMember("blueprint");
        const auto place = element.FindMember("place");
        // A missing key skips the element uncounted, a wrong type counts: 5, {"blueprint": 1,
        // "place": "a"} and {"place": "a"} make malformed 2.
        if (blueprintName == element.MemberEnd() || place == element.MemberEnd())
            continue;
        if (!blueprintName->value.IsString() || !place->value.IsString()) {
            ++malformed;
            continue;
        }
        const std::string blueprintText(
            blueprintName->value.GetString(), blueprintName->value.GetStringLength());
        const components::Blueprint* blueprint = blueprints_.get(blueprintText, true);
        // addEntry takes a reference, so a name without a blueprint has to be dropped here.
        if (!blueprint)
            continue;
        army->addEntry(
            t2d::utils::internString(std::string(place->value.GetString(), place->value.GetStringLength())),
            *blueprint);
    }
    if (malformed > 0)
        logger_log(3, "FixedArmies: '%s': passed over %u entities that are not objects of strings",
            name.c_str(), malformed);
    return army;
}

} // namespace armies
