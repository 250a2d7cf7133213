/*
 * Turns weapon names into links of a RangedWeapon, writes the component back and checks it.
 * Reading starts from make, which supplies one unread link; readField puts the resolved weapon
 * into the last link, and completes drops a spare link and fills in missing values. Both checks
 * log what they find: missing links or weapons make them return false, while an uneven post-move
 * rate of fire is only logged.
 */
#include "state/RangedWeaponComponentFactory.h"

#include "components/Blueprint.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpecManager.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <string>

namespace components
{

RangedWeaponComponentFactory::RangedWeaponComponentFactory(
    staticmodel::WeaponSpecManager& weapons, const staticmodel::Mod& mod)
    : weapons_(weapons)
    , mod_(mod)
{
}

void RangedWeaponComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& ranged = static_cast<const RangedWeaponComponent&>(component);
    // No links, or two and more, go out through the component's own table.
    if (ranged.links.size() != 1) {
        RangedWeaponComponent::kFields.write(ranged, writer);
        return;
    }
    // The single-weapon form: the link's keys at the top, before the component's.
    writer.StartObject();
    // Both tables write into the one object opened above, so they must not share a key name.
    RangedWeaponLink::kFields.writeMembers(ranged.links.front(), writer);
    RangedWeaponComponent::kFields.writeMembers(ranged, writer);
    writer.EndObject();
}

std::unique_ptr<RangedWeaponComponent> RangedWeaponComponentFactory::make() const
{
    auto ranged = std::make_unique<RangedWeaponComponent>();
    ranged->links.push_back(RangedWeaponLink::unread());
    return ranged;
}

Stored RangedWeaponComponentFactory::readField(
    const Field<RangedWeaponComponent>&, RangedWeaponComponent& ranged, const TokenValue& value)
{
    // back() needs a link to be there; the one that make adds ensures it.
    RangedWeaponLink& link = ranged.links.back();
    link.weaponSpec = weapons_.getRangedWeaponSpec(std::string(value.text));
    return link.weaponSpec ? Stored::Taken : Stored::Invalid;
}

// The link that the top began is one only when "l" gave none; a link read
// without "m" gets the single 0.
bool RangedWeaponComponentFactory::completes(RangedWeaponComponent& ranged)
{
    // With two weapons from "l" there are three links here, and the last is dropped; a lone link
    // stays.
    if (ranged.links.size() > 1)
        ranged.links.pop_back();
    for (RangedWeaponLink& link : ranged.links)
        if (link.m.empty())
            link.m = { 0 };
    return true;
}

bool RangedWeaponComponentFactory::validateAll(state::EntityManager& entities)
{
    // Only ever lowered, and the walk goes on after a failure, so one call logs the problems of
    // every entity.
    bool valid = true;
    // Read where they lie: a weapon shared with the blueprint is not copied to be checked.
    entities.getComponents(type()).visit([&](uint32_t id, const Component& component) {
        const auto& ranged = static_cast<const RangedWeaponComponent&>(component);
        if (ranged.links.empty()) {
            logger_log(3, "ranged weapon component with no links for entity %u", id);
            valid = false;
        }
        // Named only for the rate-of-fire check, which only the modern era makes.
        std::string entityName;
        if (mod_.getEra() == staticmodel::Era::Modern) {
            const Blueprint* blueprint = entities.getBlueprint(id);
            entityName = blueprint ? blueprint->getName() : std::to_string(id);
        }
        for (const RangedWeaponLink& link : ranged.links) {
            // The null test must come first, because the rate-of-fire check reads the weapon
            // without testing it.
            if (!link.weaponSpec) {
                logger_log(3, "ranged weapon component with missing weapon for entity %u", id);
                valid = false;
            } else if (mod_.getEra() == staticmodel::Era::Modern)
                checkPostMoveRateOfFire(entityName, link);
        }
    });
    return valid;
}

void RangedWeaponComponentFactory::checkPostMoveRateOfFire(
    const std::string& entityName, const RangedWeaponLink& link) const
{
    int32_t rate = link.weaponSpec->getRateOfFire();
    float postMove = static_cast<float>(rate) * link.masm;
    // A rate of 3 with masm 0.5 gives 1.5, which is 0.5 away from the nearest whole number and is
    // logged; a rate of 4 gives 2.0 and is not. The small tolerance absorbs float error.
    if (std::fabs(postMove - std::nearbyint(postMove)) > 1.1920929e-7f)
        logger_log(3,
            "Post-move rate of fire (%d * %f = %f) is not a round number for entity '%s', weapon '%s'. (Will "
            "be "
            "rounded up.)",
            rate, static_cast<double>(link.masm), static_cast<double>(postMove), entityName.c_str(),
            link.weaponSpec->getName().c_str());
}

// Makes the same link and weapon checks for a single component, with the caller's context in the
// log in place of an entity id, and leaves out the rate of fire.
bool RangedWeaponComponentFactory::validate(
    const Component& component, const DraftEntity&, const std::string& context)
{
    const auto& ranged = static_cast<const RangedWeaponComponent&>(component);
    bool valid = true;
    if (ranged.links.empty()) {
        logger_log(3, "ranged weapon component with no links %s", context.c_str());
        valid = false;
    }
    for (const RangedWeaponLink& link : ranged.links)
        if (!link.weaponSpec) {
            logger_log(3, "ranged weapon component with missing weapon %s", context.c_str());
            valid = false;
        }
    return valid;
}

} // namespace components
