/*
 * Builds the packs in file order, drops the unusable ones and finds them again by index, by
 * scenario path or by address. Each pack sits in its own allocation, so the pointers handed out
 * stay valid as long as the list does.
 */
#include "staticmodel/ScenarioPackList.h"

#include "t2d/utils/ModDataError.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace staticmodel
{

ScenarioPackList::ScenarioPackList(const rapidjson::Value& value)
{
    if (!value.IsArray()) {
        logger_log(3, "ScenarioPackList is not an array.");
        return;
    }
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
        // Elements that are no objects are skipped silently, while an object without a required
        // key throws and ends the reading of the whole list.
        if (!value[i].IsObject())
            continue;
        auto pack = std::make_unique<ScenarioPack>(value[i], elementPath("scenariopacks", i));
        // These two cases pass the pack's constructor without an exception, so they can only be
        // caught afterwards.
        if (pack->getDir().empty() || pack->getScenarioCount() == 0) {
            logger_log(3, "Invalid pack at index %d in packs list", static_cast<int>(i));
            continue;
        }
        packs_.push_back(std::move(pack));
    }
}

const ScenarioPack* ScenarioPackList::getPack(size_t index) const
{
    return index < packs_.size() ? packs_[index].get() : nullptr;
}

const ScenarioPack* ScenarioPackList::findPackOfScenario(const std::string& path) const
{
    for (const auto& pack : packs_)
        if (pack->containsScenarioPath(path))
            return pack.get();
    return nullptr;
}

int32_t ScenarioPackList::indexOf(const ScenarioPack* pack) const
{
    // Packs are compared by address, so an equal copy is not found; null gives -1 because no null
    // is stored.
    for (size_t i = 0; i < packs_.size(); ++i)
        if (packs_[i].get() == pack)
            return static_cast<int32_t>(i);
    return -1;
}

} // namespace staticmodel
