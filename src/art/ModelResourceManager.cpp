/*
 * Hands out one shared set of art per base texture and frees action animations by last use when
 * their memory passes a budget. The models report their last uses into one map, the newest
 * animations are kept until the budget is passed, and the older names are dropped from the models
 * and then freed.
 */
#include "art/ModelResourceManager.h"

#include "art/FrameAnimationManager.h"
#include "events/EventManager.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/ModelSpecManager.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <vector>

namespace art
{

ModelResourceManager::ModelResourceManager(FrameAnimationManager& animations, ArtInfo& artInfo,
    scripting::EventManager& events, const engine::SteadyClock* clock)
    : animations_(animations)
    , artInfo_(artInfo)
    , events_(events)
    , clock_(clock ? *clock : systemClock_)
{
    events_.subscribe(scripting::EventId::ActionCompleted, this, [this] { onActionCompleted(); });
}

ModelResourceManager::~ModelResourceManager()
{
    // The callback captures this, so the subscription must not outlive the object.
    events_.unsubscribe(scripting::EventId::ActionCompleted, this);
}

ModelResources* ModelResourceManager::getModelResources(const staticmodel::ModelSpec& spec)
{
    // The key is the base texture, so a second specification with the same texture gets the
    // resources built from the first.
    std::unique_ptr<ModelResources>& slot = resources_[spec.getBaseTextureName()];
    if (!slot)
        slot = std::make_unique<ModelResources>(spec, animations_, artInfo_, clock_);
    return slot.get();
}

void ModelResourceManager::onActionCompleted()
{
    // The old value is compared: seven calls raise it from 0 to 7, and the eighth finds 7 and
    // frees.
    if (actionsCompleted_++ > 6) {
        freeResources(false);
        actionsCompleted_ = 0;
    }
}

void ModelResourceManager::freeResources(bool tight)
{
    const int64_t budget = tight ? kTightBudget : kLooseBudget;
    std::map<std::string, int64_t> usage;
    for (const auto& [name, resources] : resources_)
        resources->collectUsage(usage);

    struct Entry {
        int64_t lastUse;
        int64_t memory;
        const std::string* name;
    };
    std::vector<Entry> entries;
    entries.reserve(usage.size());
    for (const auto& [name, lastUse] : usage)
        if (FrameAnimation* animation = animations_.getAnimation(name))
            entries.push_back({ lastUse, animation->getMemorySize(), &name });
    // Stable, over names in order, so that equal times free the same animations everywhere.
    std::stable_sort(
        entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });

    std::set<std::string> freed;
    int64_t total = 0;
    for (size_t i = entries.size(); i-- > 0;) {
        total += entries[i].memory;
        // The animation that crosses the budget is kept and only older ones go. With 16 MB and
        // sizes 10, 8 and 5 from the newest, the sum reaches 18 at the second, so just the third
        // is freed.
        if (total > budget) {
            for (size_t older = 0; older < i; ++older)
                freed.insert(*entries[older].name);
            break;
        }
    }
    if (freed.empty())
        return;
    // The models compare names through their animation pointers, so they must let go before the
    // animations are freed.
    for (const auto& [name, resources] : resources_)
        resources->dropFreed(freed);
    for (const std::string& name : freed) {
        logger_log(2, "Freeing '%s'", name.c_str());
        animations_.freeAnimation(name);
    }
}

const ModelResources* ModelResourceManager::getVariant(
    const ModelResources& model, uint32_t pick, staticmodel::ModelSpecManager& specs)
{
    std::string base = model.getName();
    // With pick 2, "tank1" and "tank15" both lead to "tank2".
    while (!base.empty() && base.back() >= '0' && base.back() <= '9')
        base.pop_back();
    const std::string chosen = base + std::to_string(pick);
    if (!specs.exists(chosen))
        return nullptr;
    const staticmodel::ModelSpec* spec = specs.get(chosen);
    return spec ? getModelResources(*spec) : nullptr;
}

} // namespace art
