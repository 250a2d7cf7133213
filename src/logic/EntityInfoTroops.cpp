// What EntityInfo answers about troops: their category, their morale and
// whether two units may merge.
#include "logic/EntityInfo.h"

#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/Blueprint.h"
#include "components/DraftEntity.h"
#include "components/HitPointsComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/Mod.h"

namespace logic
{

using components::ComponentType;
using components::NapoleonicFormation;
using staticmodel::NapoleonicTroopType;

namespace
{

// Merge kinds: the limit a unit's troop type is merged under.
enum class MergeKind { None, Infantry, Cavalry, Artillery };

// The four cavalry types share one kind, so they can merge with each other and share one limit.
// troopCategoryOf uses this mapping too, so a change here also moves units between categories.
MergeKind mergeKindOf(NapoleonicTroopType type)
{
    switch (type) {
    case NapoleonicTroopType::Infantry:
        return MergeKind::Infantry;
    case NapoleonicTroopType::ArmouredCavalry:
    case NapoleonicTroopType::HeavyCavalry:
    case NapoleonicTroopType::Lancers:
    case NapoleonicTroopType::LightCavalry:
        return MergeKind::Cavalry;
    case NapoleonicTroopType::Artillery:
        return MergeKind::Artillery;
    default:
        return MergeKind::None;
    }
}

// The limit applies to the combined hit points of a merged unit. None gives 0, which canMergeWith
// relies on to turn away categories that have no kind.
int32_t mergeLimit(const staticmodel::Mod& mod, MergeKind kind)
{
    switch (kind) {
    case MergeKind::Infantry:
        return mod.getMaxMergeHPInfantry();
    case MergeKind::Cavalry:
        return mod.getMaxMergeHPCavalry();
    case MergeKind::Artillery:
        return mod.getMaxMergeHPArtillery();
    default:
        return 0;
    }
}

// Callers test this mask before they read hit points, allegiance or defence, and then use those
// pointers without null checks. Taking one of these types out of the mask would break those reads.
constexpr uint64_t kMergeMask
    = components::componentMask(ComponentType::Position, ComponentType::Allegiance, ComponentType::Mobility,
        ComponentType::HitPoints, ComponentType::ChildLinks, ComponentType::NapoleonicDefence);

// The nearest named blueprint, then up to two bases above it.
const components::Blueprint* mergeRoot(const components::Blueprint* blueprint)
{
    // A null blueprint gives a null root. With bases B1, B2 and B3 above the named blueprint the
    // climb stops at B2, and a shorter chain ends at its last base.
    const components::Blueprint* root = blueprint ? blueprint->getNamedBlueprint() : nullptr;
    for (int i = 0; root && i < 2 && root->getBase(); ++i)
        root = root->getBase();
    return root;
}

// The same weapon specifications in the same order.
bool sameWeapons(const components::RangedWeaponComponent* a, const components::RangedWeaponComponent* b)
{
    // A missing component counts as an empty list, so a unit without the component matches one
    // that has it with no links. Once the counts agree and exceed zero, both pointers are known to
    // be set.
    const size_t count = a ? a->links.size() : 0;
    if (count != (b ? b->links.size() : 0))
        return false;
    for (size_t i = 0; i < count; ++i)
        if (a->links[i].weaponSpec != b->links[i].weaponSpec)
            return false;
    return true;
}

size_t weaponEntries(const components::RangedWeaponComponent* weapons)
{
    return weapons ? weapons->links.size() : 0;
}

// A unit without a quality component is taken as Average and so matches one that is explicitly
// Average.
components::TroopQuality qualityOf(const components::QualityComponent* quality)
{
    return quality ? quality->quality : components::TroopQuality::Average;
}

} // namespace

// ---------------------------------------------------------------- troops and morale

int32_t EntityInfo::troopCategoryOf(
    const components::Component* napoleonic, const components::Component* ancient) const
{
    // The Napoleonic component decides alone when it is present. The ancient one is looked at only
    // in its absence.
    if (napoleonic) {
        const auto& defence = static_cast<const components::NapoleonicDefenceComponent&>(*napoleonic);
        // Formation goes before troop type, so a unit in Artillery formation is artillery whatever
        // its type.
        if (defence.formation == NapoleonicFormation::Artillery)
            return kTroopArtillery;
        switch (mergeKindOf(defence.troopType)) {
        case MergeKind::Infantry:
            return kTroopInfantry;
        case MergeKind::Cavalry:
            return kTroopCavalry;
        // An Artillery troop type in another formation also ends here, since only the formation
        // makes a Napoleonic unit artillery for this answer.
        default:
            return kTroopOther;
        }
    }
    if (ancient) {
        using staticmodel::AncientTroopType;
        const auto type = static_cast<const components::AncientDefenceComponent&>(*ancient).troopType;
        // Tested before the foot check, so artillery that the troop list marks as foot is not
        // taken for infantry.
        if (type == AncientTroopType::Artillery)
            return kTroopArtillery;
        const staticmodel::AncientTroop* troop
            = mod_.getAncientTroopList().getTroop(static_cast<int32_t>(type));
        // The mod's troop list decides who is infantry, ahead of the switch below. A type the list
        // doesn't know falls through to the switch.
        if (troop && troop->isFoot())
            return kTroopInfantry;
        // Chariots, beasts and monsters are grouped with cavalry. What is neither foot nor listed
        // here is kTroopOther.
        switch (type) {
        case AncientTroopType::LightCavalry:
        case AncientTroopType::MediumCavalry:
        case AncientTroopType::HeavyCavalry:
        case AncientTroopType::LightChariots:
        case AncientTroopType::HeavyChariots:
        case AncientTroopType::Beast:
        case AncientTroopType::Monster:
            return kTroopCavalry;
        default:
            return kTroopOther;
        }
    }
    return kTroopOther;
}

// Either component may be absent, and with neither the answer is kTroopOther.
int32_t EntityInfo::getTroopCategory(uint32_t entity) const
{
    return troopCategoryOf(entities_.getComponent(entity, ComponentType::NapoleonicDefence),
        entities_.getComponent(entity, ComponentType::AncientDefence));
}

// Applies the entity rule to a draft's own components, so a draft and an entity with equal
// components get the same category. The pointers are only borrowed for the call.
int32_t EntityInfo::getTroopCategoryOfComponents(const components::DraftEntity& components) const
{
    return troopCategoryOf(
        components[ComponentType::NapoleonicDefence].get(), components[ComponentType::AncientDefence].get());
}

// A unit without morale points is not blocked.
bool EntityInfo::isMoraleBlocked(uint32_t entity) const
{
    const auto* morale = entities_.get<components::MoralePointsComponent>(entity);
    return morale && morale->rallied;
}

// Holds only for units whose full morale is 1: 0 of 1 is true, 0 of 5 is false. In mods with
// action points it is false for every unit.
bool EntityInfo::hasNoMoralePoints(uint32_t entity) const
{
    const auto* morale = entities_.get<components::MoralePointsComponent>(entity);
    return morale && morale->current == 0 && morale->full == 1 && !mod_.usesActionPoints();
}

// ---------------------------------------------------------------- merging

bool EntityInfo::isBelowMergeStrength(uint32_t entity) const
{
    // Has to come first, because the reads below assume these components exist.
    if (!entities_.hasComponents(entity, kMergeMask))
        return false;
    const auto* defence = entities_.get<components::NapoleonicDefenceComponent>(entity);
    const MergeKind kind = mergeKindOf(defence->troopType);
    // Strictly below the limit: with a limit of 12, a unit at 11 qualifies and one at 12 does not.
    return kind != MergeKind::None
        && entities_.get<components::HitPointsComponent>(entity)->current < mergeLimit(mod_, kind);
}

// Both units must pass every test, and the tests treat the two alike. Quality levels and
// blueprints are not compared here, whereas canMergeWith does compare them.
bool EntityInfo::canMerge(uint32_t a, uint32_t b) const
{
    if (!entities_.hasComponents(a, kMergeMask) || !entities_.hasComponents(b, kMergeMask))
        return false;
    // Kinds are compared, not troop types, so Lancers may join LightCavalry but not Infantry.
    const MergeKind kind = mergeKindOf(entities_.get<components::NapoleonicDefenceComponent>(b)->troopType);
    if (kind == MergeKind::None
        || mergeKindOf(entities_.get<components::NapoleonicDefenceComponent>(a)->troopType) != kind)
        return false;
    // The sum may reach the limit but not pass it: under a limit of 12, 7 + 5 is allowed and 7 + 6
    // is not.
    if (entities_.get<components::HitPointsComponent>(a)->current
            + entities_.get<components::HitPointsComponent>(b)->current
        > mergeLimit(mod_, kind))
        return false;
    // Ranged weapons are not part of the merge mask, so either pointer may be null. The helpers
    // read null as no weapons.
    const auto* weaponsA = entities_.get<components::RangedWeaponComponent>(a);
    const auto* weaponsB = entities_.get<components::RangedWeaponComponent>(b);
    if (weaponEntries(weaponsA) != weaponEntries(weaponsB))
        return false;
    const auto* sideA = entities_.get<components::AllegianceComponent>(a);
    const auto* sideB = entities_.get<components::AllegianceComponent>(b);
    if (sideA->side != sideB->side || sideA->nation != sideB->nation)
        return false;
    // At most one of the two may carry a leader and at most one may carry artillery. One bringing
    // a leader and the other artillery is fine.
    if ((carriesLeader(a) && carriesLeader(b)) || (carriesArtillery(a) && carriesArtillery(b)))
        return false;
    // A unit that is itself a leader, or whose single morale point is gone, can't take part on
    // either side.
    for (uint32_t id : { a, b }) {
        const auto* quality = entities_.get<components::QualityComponent>(id);
        if ((quality && quality->leader) || hasNoMoralePoints(id))
            return false;
    }
    return sameWeapons(weaponsA, weaponsB);
}

// Runs the merge rules between a described unit and an existing one. It adds tests that canMerge
// lacks: blueprint root, troop category and equal quality.
bool EntityInfo::canMergeWith(const MergeDescription& description, uint32_t c) const
{
    // Roots are compared by name, so variants under the same root match. If either unit has no
    // root, the test is passed over.
    const components::Blueprint* ownRoot = mergeRoot(description.blueprint);
    const components::Blueprint* otherRoot = mergeRoot(entities_.getBlueprint(c));
    if (ownRoot && otherRoot && ownRoot->getName() != otherRoot->getName())
        return false;
    if (description.troopCategory != getTroopCategory(c))
        return false;
    if (!entities_.hasComponents(c, kMergeMask))
        return false;
    // The category is turned back into a kind to find the limit. kTroopOther becomes None with
    // limit 0, so any positive combined strength is refused below.
    const MergeKind kind = description.troopCategory == kTroopArtillery ? MergeKind::Artillery
        : description.troopCategory == kTroopCavalry                    ? MergeKind::Cavalry
        : description.troopCategory == kTroopInfantry                   ? MergeKind::Infantry
                                                                        : MergeKind::None;
    if (description.strength + entities_.get<components::HitPointsComponent>(c)->current
        > mergeLimit(mod_, kind))
        return false;
    const auto* weapons = entities_.get<components::RangedWeaponComponent>(c);
    if (weaponEntries(description.rangedWeapon) != weaponEntries(weapons))
        return false;
    const auto* allegiance = entities_.get<components::AllegianceComponent>(c);
    if (allegiance->side != description.side || allegiance->nation != description.army)
        return false;
    // A description has no entity id to hand to carriesLeader or carriesArtillery, so its child
    // links are walked here instead.
    bool describedCarriesLeader = false;
    bool describedCarriesArtillery = false;
    if (description.childLinks)
        for (const components::ChildLink& link : description.childLinks->links) {
            // Permanent children and empty slots don't count as carried.
            if (link.permanent || link.entity == state::kNoEntity)
                continue;
            const auto* quality = entities_.get<components::QualityComponent>(link.entity);
            describedCarriesLeader = describedCarriesLeader || (quality && quality->leader);
            describedCarriesArtillery
                = describedCarriesArtillery || getTroopCategory(link.entity) == kTroopArtillery;
        }
    if (describedCarriesLeader && carriesLeader(c))
        return false;
    if ((description.quality && description.quality->leader)
        || (describedCarriesArtillery && carriesArtillery(c)))
        return false;
    const auto* quality = entities_.get<components::QualityComponent>(c);
    // noMorale stands in for hasNoMoralePoints on the described side, which can't be looked up by
    // id.
    if ((quality && quality->leader) || description.noMorale || hasNoMoralePoints(c))
        return false;
    if (!sameWeapons(description.rangedWeapon, weapons))
        return false;
    return qualityOf(description.quality) == qualityOf(quality);
}

} // namespace logic
