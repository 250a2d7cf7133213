/*
 * Turns the names in saved values into the objects the collaborators hold for them, and some of
 * those back into text. The functions are template arguments of LookupComponentFactory, which
 * passes in the collaborators it was built with. Their result separates a token of the wrong kind
 * (NotTaken) from a name or order that cannot be used (Invalid); some lookups that find nothing
 * still count as Taken.
 */
#include "components/LookupComponentFactories.h"

#include "art/FormationLayoutManager.h"
#include "components/ComponentValues.h"
#include "simtypes/BehaviourTreeSource.h"
#include "simtypes/OrderCodec.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/TransporterSpecManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/logger.h"

#include <string>
#include <string_view>
#include <vector>

namespace components
{

Stored readAllegianceNation(const Field<AllegianceComponent>&, AllegianceComponent& allegiance,
    const TokenValue& value, const staticmodel::SideSpecList& sides)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    allegiance.nation = sides.findByDisplayName(std::string(value.text));
    return Stored::Taken;
}

Stored readBehaviourTreeField(const Field<BehaviourTreeComponent>& field, BehaviourTreeComponent& behaviour,
    const TokenValue& value, behaviours::BehaviourTreeSource& trees, const orders::OrderCodec& orders)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    // One reader serves both fields: any key other than "o" is read as a tree name.
    if (std::string_view(field.key) == "o") {
        std::vector<uint8_t> bytes;
        // The codec sees the bytes only when the base64 decoded.
        if (!t2d::utils::decodeBase64(std::string(value.text), bytes)
            || !orders.decode(bytes, behaviour.order))
            return Stored::Invalid;
        return Stored::Taken;
    }
    // Assigned before the test, so a refused name leaves the component without a tree.
    behaviour.tree = trees.getTree(std::string(value.text));
    return behaviour.tree ? Stored::Taken : Stored::Invalid;
}

void writeBehaviourTreeOrder(const Field<BehaviourTreeComponent>&, const BehaviourTreeComponent& behaviour,
    state::JsonWriter& writer, behaviours::BehaviourTreeSource&, const orders::OrderCodec& orders)
{
    // The order is dereferenced untested, so this may run only for a component that has one.
    const std::vector<uint8_t> bytes = orders.encode(*behaviour.order);
    writeString(writer, t2d::utils::encodeBase64(bytes.data(), bytes.size()));
}

Stored readChildLinksName(const Field<ChildLinksComponent>& field, ChildLinksComponent& links,
    const TokenValue& value, FormationLayoutManager& layouts,
    const staticmodel::TransporterSpecManager& specs)
{
    // The token kind is not tested here; the table must hand over only texts.
    const std::string name(value.text);
    if (std::string_view(field.key) == "fl")
        links.formationLayout = layouts.layoutByName(name);
    else
        links.transporterSpec = specs.get(name);
    // Taken even when the lookup found nothing, so a state with an unknown layout or transporter
    // name still loads.
    return Stored::Taken;
}

Stored readCloseWeapon(const Field<CloseWeaponComponent>&, CloseWeaponComponent& close,
    const TokenValue& value, staticmodel::WeaponSpecManager& weapons)
{
    close.weaponSpec = weapons.getCloseWeaponSpec(std::string(value.text));
    return close.weaponSpec ? Stored::Taken : Stored::Invalid;
}

Stored readObstructionType(const Field<ObstructionComponent>&, ObstructionComponent& obstruction,
    const TokenValue& value, const staticmodel::InterpenetrationTypeList& types)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    obstruction.interpenetrationType = value.text.empty() ? nullptr : types.get(std::string(value.text));
    // A null type has two meanings, told apart by the text: "" gives null and is Taken, an unknown
    // name gives null and is Invalid.
    return obstruction.interpenetrationType || value.text.empty() ? Stored::Taken : Stored::Invalid;
}

void writeObstructionType(const Field<ObstructionComponent>&, const ObstructionComponent& obstruction,
    state::JsonWriter& writer, const staticmodel::InterpenetrationTypeList& types)
{
    // No type is written as the empty text, which readObstructionType turns back into null.
    writeString(writer,
        obstruction.interpenetrationType ? types.getName(*obstruction.interpenetrationType) : std::string());
}

Stored readProjectileWeapon(const Field<ProjectileComponent>&, ProjectileComponent& projectile,
    const TokenValue& value, staticmodel::WeaponSpecManager& weapons)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    projectile.weaponSpec = weapons.getRangedWeaponSpec(std::string(value.text));
    // Unlike readCloseWeapon, a missing weapon does not refuse the value here.
    return Stored::Taken;
}

} // namespace components
