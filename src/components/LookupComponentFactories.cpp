#include "components/LookupComponentFactories.h"

#include "art/FormationLayoutManager.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/ChallengeStatus.h"
#include "components/ComponentValues.h"
#include "components/SideComponent.h"
#include "orders/OrderMessage.h"
#include "state/EntityManager.h"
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
    const TokenValue& value, behaviours::BehaviourTreeLibrary& library,
    staticmodel::WeaponSpecManager& weapons)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    if (std::string_view(field.key) == "o") {
        std::vector<uint8_t> bytes;
        orders::OrderMessage message;
        if (!t2d::utils::decodeBase64(std::string(value.text), bytes)
            || !orders::OrderMessage::decode(bytes.data(), bytes.size(), weapons, message))
            return Stored::Invalid;
        behaviour.order = message.getOrder();
        return Stored::Taken;
    }
    behaviour.tree = library.getTree(std::string(value.text));
    return behaviour.tree ? Stored::Taken : Stored::Invalid;
}

Stored readChildLinksName(const Field<ChildLinksComponent>& field, ChildLinksComponent& links,
    const TokenValue& value, FormationLayoutManager& layouts,
    const staticmodel::TransporterSpecManager& specs)
{
    const std::string name(value.text);
    if (std::string_view(field.key) == "fl")
        links.formationLayout = layouts.layoutByName(name);
    else
        links.transporterSpec = specs.get(name);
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
    return obstruction.interpenetrationType || value.text.empty() ? Stored::Taken : Stored::Invalid;
}

void writeObstructionType(const Field<ObstructionComponent>&, const ObstructionComponent& obstruction,
    state::JsonWriter& writer, const staticmodel::InterpenetrationTypeList& types)
{
    writeString(writer,
        obstruction.interpenetrationType ? types.getName(*obstruction.interpenetrationType) : std::string());
}

Stored readProjectileWeapon(const Field<ProjectileComponent>&, ProjectileComponent& projectile,
    const TokenValue& value, staticmodel::WeaponSpecManager& weapons)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    projectile.weaponSpec = weapons.getRangedWeaponSpec(std::string(value.text));
    return Stored::Taken;
}

Stored readTurnCounterStage(const Field<TurnCounterComponent>&, TurnCounterComponent& counter,
    const TokenValue& value, state::ChallengeStatus& challenge)
{
    counter.stage = static_cast<TurnCounterStage>(static_cast<uint32_t>(value.integer));
    if (counter.stage != TurnCounterStage::Over && challenge.isChallengeComplete()) {
        logger_log(2, "This game appears to have been externally resigned.");
        counter.stage = TurnCounterStage::Over;
    }
    return Stored::Taken;
}

bool validateTurnCounters(state::EntityManager& entities, state::ChallengeStatus&)
{
    for (const auto& [id, component] : entities.getComponents(TurnCounterComponent::kType)) {
        uint32_t phasing = static_cast<const TurnCounterComponent&>(*component).phasingSide;
        if (!entities.get<SideComponent>(phasing)) {
            logger_log(3, "Phasing side %u does not exist", phasing);
            return false;
        }
    }
    return true;
}

} // namespace components
