// Napoleonic units that can be ordered to melee and charge on the Napoleonic
// test mod's map: two sides that see every hex, units with the mod's
// ground-unit tree, land movement and an obstruction, and the generators'
// view of what they offer.
#pragma once

#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/SideComponent.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/PossibleCloseAttacks.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "support/NapoleonicMod.h"

#include <memory>
#include <string>
#include <vector>

namespace testorders
{

inline constexpr uint32_t kBlue = 1;
inline constexpr uint32_t kRed = 2;

class CloseAttackFixture : public testsupport::NapoleonicRules
{
public:
    explicit CloseAttackFixture(
        const std::string& patch = "", const std::map<int, testsupport::HexExtras>& extras = {})
        : NapoleonicRules(16, 16, extras, patch)
    {
        for (uint32_t side : { kBlue, kRed }) {
            unit(side);
            add<components::SideComponent>(side).visibility.assign(
                static_cast<size_t>(world().getHexCount()), true);
        }
    }

    // A unit that takes orders: the ground-unit tree, land movement with the
    // allowance, the mod's infantry or cavalry obstruction.
    uint32_t fighter(uint32_t id, uint32_t side, int32_t hexIndex, staticmodel::NapoleonicTroopType type,
        components::NapoleonicFormation formation, int32_t strength = 6, float allowance = 4.0f)
    {
        troop(id, side, hexIndex, type, formation, strength);
        add<components::BehaviourTreeComponent>(id).tree = graph.behaviourTrees.getTree("ground-unit");
        auto& mobility = add<components::MobilityComponent>(id);
        mobility.allowance = allowance;
        mobility.setMovementAbility(&graph.landMovement, graph.landMovement.getKind());
        const bool infantry = type == staticmodel::NapoleonicTroopType::Infantry;
        add<components::ObstructionComponent>(id).interpenetrationType
            = graph.mod.getInterpenetrationTypeList().get(infantry ? "infantry" : "cavalry");
        return id;
    }
    uint32_t foot(uint32_t id, uint32_t side, int32_t hexIndex,
        components::NapoleonicFormation formation = components::NapoleonicFormation::Line)
    {
        return fighter(id, side, hexIndex, staticmodel::NapoleonicTroopType::Infantry, formation);
    }
    uint32_t horse(uint32_t id, uint32_t side, int32_t hexIndex, float allowance = 4.0f)
    {
        return fighter(id, side, hexIndex, staticmodel::NapoleonicTroopType::LightCavalry,
            components::NapoleonicFormation::Cavalry, 6, allowance);
    }

    orders::CloseAttackContext context()
    {
        return { entities, graph.mod, world(), graph.combatInfo, graph.entityInfo, graph.positionInfo,
            graph.moveInfo };
    }
    std::vector<std::shared_ptr<orders::PossibleOrder>> melees(uint32_t id)
    {
        std::vector<std::shared_ptr<orders::PossibleOrder>> out;
        orders::addPossibleMelees(id, context(), out);
        return out;
    }
    std::vector<std::shared_ptr<orders::PossibleOrder>> charges(uint32_t id)
    {
        std::vector<std::shared_ptr<orders::PossibleOrder>> out;
        orders::addPossibleCharges(id, context(), out);
        return out;
    }
    // The targets of the offered charges, one entry per record.
    static std::vector<uint32_t> targets(const std::vector<std::shared_ptr<orders::PossibleOrder>>& offers)
    {
        std::vector<uint32_t> out;
        for (const auto& offer : offers) {
            if (const auto* charge = dynamic_cast<const orders::ChargeOrder*>(offer->order.get()))
                out.push_back(charge->getTarget());
            else if (const auto* melee = dynamic_cast<const orders::MeleeOrder*>(offer->order.get()))
                out.push_back(melee->getTarget());
        }
        return out;
    }
};

} // namespace testorders
