// A shooter of side A and tank targets of side B on the order fixture's flat
// map, with the ranged-attack generators asked through the graph's own context.
#pragma once

#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TankDefenceComponent.h"
#include "orders/OrderFixture.h"
#include "orders/PossibleRangedAttacks.h"
#include "orders/RangedAttackOrder.h"

#include <map>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <vector>

namespace testorders
{

class RangedAttackFixture : public OrderFixture
{
public:
    explicit RangedAttackFixture(const std::map<int, std::string>& extras = {})
        : OrderFixture(extras)
    {
        // Makes visibility a given for side A, so a test about sight has to clear the hexes it
        // wants hidden.
        for (int32_t index = 0; index < world().getHexCount(); ++index)
            sees(kSideA, index);
        gun = weapon("gun", R"("byrange": [0.8, 0.8, 0.8, 0.8], "byrangevsarmoured": [0.8, 0.8, 0.8, 0.8],
            "guaranteedhitrange": 0)");
    }

    // Builds a specification with a single attack: attack holds the members of that attack, extra
    // those of the weapon itself. The fixture owns the result, so the pointer is good for as long
    // as the fixture lives.
    const staticmodel::RangedWeaponSpec* weapon(
        const std::string& name, const std::string& attack, const std::string& extra = "")
    {
        // For example, the name mg with a byrange of [1.0] gives {"displayname": "mg",
        // "projectile": "bullet", "attacks": [{"byrange": [1.0]}]}. The comma before extra is
        // written only when there is something to follow it.
        const std::string json = R"({"displayname": ")" + name + R"(", "projectile": "bullet", "attacks": [{)"
            + attack + "}]" + (extra.empty() ? "" : ", " + extra) + "}";
        rapidjson::Document document;
        document.Parse(json.c_str());
        EXPECT_FALSE(document.HasParseError()) << json;
        specs_.push_back(std::make_unique<staticmodel::RangedWeaponSpec>(document, name, false));
        return specs_.back().get();
    }

    // A side-A unit facing +x with the ground-unit tree and its own gun.
    uint32_t shooter(uint32_t id, int32_t hexIndex)
    {
        soldier(id, kSideA, hexIndex);
        // The generators offer a ranged attack only to a unit whose tree can take one; with a null
        // tree the list stays empty.
        tree(id).tree = graph.behaviourTrees.getTree("ground-unit");
        add<components::HitPointsComponent>(id).current = 2;
        add<components::FacingComponent>(id).x = 1.0f;
        components::RangedWeaponLink link;
        // Takes the gun as it is now; assigning another one to gun later does not change units
        // already made.
        link.weaponSpec = gun;
        add<components::RangedWeaponComponent>(id).links.push_back(link);
        return id;
    }

    // The tank defence is what makes the entity a target for the gun's combat; a plain soldier()
    // lacks it.
    uint32_t target(uint32_t id, int32_t hexIndex, uint32_t side = kSideB)
    {
        soldier(id, side, hexIndex);
        add<components::HitPointsComponent>(id).current = 3;
        add<components::TankDefenceComponent>(id).frontArmour = 1.0f;
        return id;
    }

    // child becomes an attached (permanent) child of unit.
    void attach(uint32_t unit, uint32_t child)
    {
        // An existing link component is extended, so a unit can take several children.
        auto* links = entities.get<components::ChildLinksComponent>(unit);
        if (!links)
            links = &add<components::ChildLinksComponent>(unit);
        links->links.push_back({ child, -1, { 0.0f, 1.0f }, true });
        add<components::ParentLinkComponent>(child).parent = unit;
    }

    orders::RangedAttackContext context() { return graph.rangedAttackContext(world()); }

    std::vector<const orders::PossibleRangedAttack*> attacks(uint32_t id)
    {
        // Drops the offers of the previous call, and with them the pointers it returned.
        offers_.clear();
        orders::addPossibleRangedAttacks(id, context(), offers_);
        std::vector<const orders::PossibleRangedAttack*> out;
        for (const auto& offer : offers_) {
            // Checks the type the cast below relies on.
            EXPECT_EQ(offer->order->type(), orders::OrderType::RangedAttack);
            out.push_back(static_cast<const orders::PossibleRangedAttack*>(offer.get()));
        }
        return out;
    }

    static const orders::RangedAttackOrder& order(const orders::PossibleRangedAttack& attack)
    {
        return static_cast<const orders::RangedAttackOrder&>(*attack.order);
    }

    const staticmodel::RangedWeaponSpec* gun = nullptr;

private:
    // Weapon entries and orders hold plain pointers to these specifications. Each is allocated on
    // its own, so growth of the vector does not move it.
    std::vector<std::unique_ptr<staticmodel::RangedWeaponSpec>> specs_;
    // Keeps alive the offers that attacks() hands out as plain pointers.
    std::vector<std::shared_ptr<orders::PossibleOrder>> offers_;
};

} // namespace testorders
