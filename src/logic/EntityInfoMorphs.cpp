// What EntityInfo answers about morphs: the morph cycle of an entity, its
// variant blueprints (leader, artillery) and the morph type in effect.
#include "logic/EntityInfo.h"

#include "components/Blueprint.h"
#include "components/NapoleonicDefenceComponent.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/logger.h"

#include <string>
#include <string_view>

namespace logic
{

using components::ComponentType;
using components::MorphType;
using components::NapoleonicFormation;

namespace
{

// Counts steps after the first blueprint, so a walk hands out at most 1 + 100 = 101 of them.
constexpr size_t kMorphCycleLimit = 100;
// Bounds the separate search in getEffectiveMorphType, which gives up without a warning and keeps
// Formation.
constexpr int kEffectiveMorphTypeLimit = 32;
constexpr const char* kLeaderSuffix = "-leader";
constexpr const char* kArtillerySuffix = "-artillery";
// The leader part stands before the artillery part. Names built elsewhere here must keep that
// order, or the lookup asks for a different blueprint.
constexpr const char* kLeaderArtillerySuffix = "-leader-artillery";
constexpr unsigned kMorphWarning = 2;

bool endsWith(const std::string& text, std::string_view suffix)
{
    // The length is compared first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string withoutSuffix(const std::string& text, std::string_view suffix)
{
    // Cuts by length without looking at the text, so the caller must have checked endsWith first.
    return text.substr(0, text.size() - suffix.size());
}

std::string nameOf(t2d::utils::InternedString name)
{
    // A null name becomes an empty string, which blueprintNamed turns into a null blueprint; this
    // is how a chain of morphs ends.
    return name ? std::string(t2d::utils::internedCString(name)) : std::string();
}

template <class T> const T* blueprintComponent(const components::Blueprint& blueprint)
{
    return static_cast<const T*>(blueprint.getComponent(T::kType));
}

} // namespace

// ---------------------------------------------------------------- morphs and variants

const components::Blueprint* EntityInfo::blueprintNamed(const std::string& name) const
{
    return name.empty() ? nullptr : blueprints_.get(name, false);
}

// Starts at the blueprint the unit would morph into, not at its present one. For a unit of A in a
// cycle A, B, C, f sees B, C and then A, and the walk stops when B comes up again. A locked unit
// has no cycle, so f is never called.
template <class F> void EntityInfo::walkMorphCycle(uint32_t entity, F f) const
{
    const auto* morphable = entities_.get<components::MorphableComponent>(entity);
    if (!morphable || morphable->morphLock == components::MorphLock::Locked)
        return;
    const components::Blueprint* start = blueprintNamed(nameOf(morphable->blueprint));
    if (!start || f(start))
        return;
    const components::Blueprint* current = start;
    for (size_t steps = 0;; ++steps) {
        const auto* next = blueprintComponent<components::MorphableComponent>(*current);
        const components::Blueprint* following = next ? blueprintNamed(nameOf(next->blueprint)) : nullptr;
        // Only the start is recognised as the end of the cycle. With B to C to D and back to C,
        // the start B never returns, and the step limit has to end the walk.
        if (!following || following == start)
            return;
        if (steps == kMorphCycleLimit) {
            // A chain that never comes back to its start (or loops past it) is a
            // mistake in the mod's data; the walk must still end.
            logger_log(kMorphWarning,
                "Possible morph blueprint mismatch. Start blueprint '%s'. Current blueprint '%s'.",
                start->getName().c_str(), current->getName().c_str());
            return;
        }
        if (f(following))
            return;
        current = following;
    }
}

std::vector<const components::Blueprint*> EntityInfo::getMorphBlueprints(uint32_t entity) const
{
    std::vector<const components::Blueprint*> cycle;
    walkMorphCycle(entity, [&](const components::Blueprint* blueprint) {
        cycle.push_back(blueprint);
        // False keeps the walk going, so the whole cycle is collected.
        return false;
    });
    return cycle;
}

const components::Blueprint* EntityInfo::findMorphBlueprintWithFormation(
    uint32_t entity, NapoleonicFormation formation) const
{
    const components::Blueprint* found = nullptr;
    walkMorphCycle(entity, [&](const components::Blueprint* blueprint) {
        const auto* defence = blueprintComponent<components::NapoleonicDefenceComponent>(*blueprint);
        if (defence && defence->formation == formation)
            found = blueprint;
        // Stops at the first match, which is the formation reachable in the fewest morphs. A
        // locked unit finds nothing, even if its present formation is the one asked for.
        return found != nullptr;
    });
    return found;
}

bool EntityInfo::morphCycleHasFormation(uint32_t entity, NapoleonicFormation formation) const
{
    return findMorphBlueprintWithFormation(entity, formation) != nullptr;
}

// Formation is treated as "nothing special": the unit's own type wins if it differs, otherwise the
// first differing type along its chain. If the unit and B have Formation and C has another type,
// the answer is C's. Unlike walkMorphCycle this ignores the morph lock. It is not const because it
// fills the cache.
MorphType EntityInfo::getEffectiveMorphType(uint32_t entity)
{
    const auto cached = morphTypes_.find(entity);
    if (cached != morphTypes_.end())
        return cached->second;
    const auto* morphable = entities_.get<components::MorphableComponent>(entity);
    MorphType type = MorphType::Formation;
    if (morphable && morphable->morphType != MorphType::Formation) {
        type = morphable->morphType;
    } else if (morphable) {
        const components::Blueprint* start = blueprintNamed(nameOf(morphable->blueprint));
        const components::Blueprint* current = start;
        for (int step = 0; current && step < kEffectiveMorphTypeLimit; ++step) {
            const auto* next = blueprintComponent<components::MorphableComponent>(*current);
            if (!next)
                break;
            if (next->morphType != MorphType::Formation) {
                type = next->morphType;
                break;
            }
            current = blueprintNamed(nameOf(next->blueprint));
            // Back at the start, no blueprint in the cycle had a differing type, so Formation
            // stands.
            if (current == start)
                break;
        }
    }
    // The default is cached too, also for an entity that cannot morph. A later change to its
    // component is seen only after one of the subscribed events or a change of world clears the
    // entry.
    morphTypes_[entity] = type;
    return type;
}

std::string EntityInfo::currentBlueprintName(uint32_t entity) const
{
    const components::Blueprint* blueprint = entities_.getBlueprint(entity);
    return blueprint ? blueprint->getName() : std::string();
}

const components::Blueprint* EntityInfo::getLeaderVariantBlueprint(uint32_t entity) const
{
    const std::string name = currentBlueprintName(entity);
    if (name.empty())
        return nullptr;
    // The leader part must go in front of the artillery part, so "x-artillery" becomes
    // "x-leader-artillery" and not "x-artillery-leader". A plain "x" becomes "x-leader", and
    // "x-leader" gives null.
    if (endsWith(name, kArtillerySuffix))
        return blueprintNamed(withoutSuffix(name, kArtillerySuffix) + kLeaderArtillerySuffix);
    if (!endsWith(name, kLeaderSuffix))
        return blueprintNamed(name + kLeaderSuffix);
    return nullptr;
}

const components::Blueprint* EntityInfo::getNonLeaderVariantBlueprint(uint32_t entity) const
{
    const std::string name = currentBlueprintName(entity);
    if (endsWith(name, kLeaderSuffix))
        return blueprintNamed(withoutSuffix(name, kLeaderSuffix));
    // The combined name does not end in the leader suffix, so it needs its own case:
    // "x-leader-artillery" loses only the leader and becomes "x-artillery".
    if (endsWith(name, kLeaderArtillerySuffix))
        return blueprintNamed(withoutSuffix(name, kLeaderArtillerySuffix) + kArtillerySuffix);
    return nullptr;
}

const components::Blueprint* EntityInfo::getArtilleryVariantBlueprint(uint32_t entity) const
{
    const std::string name = currentBlueprintName(entity);
    // Appending at the end keeps the naming order for leaders as well: "x-leader" becomes
    // "x-leader-artillery".
    return name.empty() ? nullptr : blueprintNamed(name + kArtillerySuffix);
}

const components::Blueprint* EntityInfo::getNonArtilleryVariantBlueprint(uint32_t entity) const
{
    const std::string name = currentBlueprintName(entity);
    // A leader is kept: "x-leader-artillery" gives "x-leader".
    return endsWith(name, kArtillerySuffix) ? blueprintNamed(withoutSuffix(name, kArtillerySuffix)) : nullptr;
}

const components::Blueprint* EntityInfo::getVariantBlueprint(
    const components::Blueprint& blueprint, bool leader, bool artillery) const
{
    // Suffixes are only added, never removed, so the caller should pass the plain blueprint. With
    // both flags set "x" gives "x-leader-artillery"; with neither it looks up "x" itself.
    std::string name = blueprint.getName();
    if (leader)
        name += kLeaderSuffix;
    if (artillery)
        name += kArtillerySuffix;
    return blueprintNamed(name);
}

const components::Blueprint* EntityInfo::getDefaultVariantBlueprint(
    const components::Blueprint& blueprint) const
{
    std::vector<std::string> variants;
    blueprints_.getVariants(blueprint, variants);
    for (const std::string& name : variants) {
        const components::Blueprint* variant = blueprintNamed(name);
        // A listed name that gives no blueprint is passed over, so it does not hide a later
        // variant that qualifies.
        if (!variant)
            continue;
        const auto* morphable = blueprintComponent<components::MorphableComponent>(*variant);
        if (morphable && morphable->dv)
            return variant;
    }
    return nullptr;
}

bool EntityInfo::anyEntityHasArtilleryVariant() const
{
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Morphable)) {
        // Morphable entities without a position or child links are left out, and the scan ends at
        // the first variant found.
        if (!entities_.hasComponents(
                id, components::componentMask(ComponentType::Position, ComponentType::ChildLinks)))
            continue;
        if (getArtilleryVariantBlueprint(id))
            return true;
    }
    return false;
}

bool EntityInfo::isLimberedArtillery(uint32_t entity) const
{
    const auto* defence = entities_.get<components::NapoleonicDefenceComponent>(entity);
    const auto* morphable = entities_.get<components::MorphableComponent>(entity);
    if (!defence || !morphable || defence->formation != NapoleonicFormation::Vehicle)
        return false;
    // Vehicle formation alone could be any transport; what marks limbered guns is that the very
    // next morph leads to Artillery. Only that one step is looked at, not the rest of the cycle.
    const components::Blueprint* next = blueprintNamed(nameOf(morphable->blueprint));
    const auto* nextDefence
        = next ? blueprintComponent<components::NapoleonicDefenceComponent>(*next) : nullptr;
    return nextDefence && nextDefence->formation == NapoleonicFormation::Artillery;
}

} // namespace logic
