// The Ancient test mod of tests/fixtures/mods/ancient (all thirteen troop types,
// the ancient close modifiers with icons, bows and close weapons with shock,
// trees with and without a FaceAttacker node) with the simulation's graph built
// over it and a generated map loaded. Units are made component by component.
#pragma once

#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/Hex.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "support/FixtureMap.h"
#include "support/FixtureMod.h"
#include "support/NapoleonicMod.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace testsupport
{

// What an ancient unit is made of; the defaults make an Average medium
// infantry unit of strength 6 with swords, facing +x.
struct AncientUnit {
    uint32_t side = 1;
    int32_t hex = 0;
    staticmodel::AncientTroopType troop = staticmodel::AncientTroopType::MediumInfantry;
    int32_t strength = 6;
    components::ArmourType armour = components::ArmourType::None;
    components::PhalanxType phalanx = components::PhalanxType::None;
    components::FragileType fragile = components::FragileType::None;
    components::TroopQuality quality = components::TroopQuality::Average;
    bool leader = false;
    // "" for none.
    std::string close = "sword";
    std::string ranged;
    // The behaviour tree; "" for none.
    std::string tree = "formed-unit";
    float facingX = 1.0f;
    float facingY = 0.0f;
};

class AncientRules : public FixtureMap<FixtureMod>
{
public:
    explicit AncientRules(int columns = 12, int rows = 12, const std::map<int, HexExtras>& extras = {})
        : FixtureMap(columns, napoleonicWorldJson(columns, rows, extras), "ancient")
    {
        for (uint32_t side : { 1u, 2u }) {
            EXPECT_TRUE(entities.createEntity(side, state::SpawnType::ScenarioStart));
            auto& record = add<components::SideComponent>(side);
            record.visibility.assign(static_cast<size_t>(world().getHexCount()), true);
            // Named, so that a written state reads back.
            record.sideSpec = graph.sideSpecs.get(side == 1 ? "blue" : "red");
        }
    }

    // A unit that takes orders: its tree, land movement with 4 points and the
    // mod's infantry or cavalry obstruction besides what the record asks.
    components::AncientDefenceComponent& unit(uint32_t id, const AncientUnit& spec)
    {
        EXPECT_TRUE(entities.createEntity(id, state::SpawnType::ScenarioStart));
        place(id, spec.hex);
        add<components::AllegianceComponent>(id).side = spec.side;
        auto& facing = add<components::FacingComponent>(id);
        facing.x = spec.facingX;
        facing.y = spec.facingY;
        auto& points = add<components::HitPointsComponent>(id);
        points.current = points.full = spec.strength;
        auto& quality = add<components::QualityComponent>(id);
        quality.quality = spec.quality;
        quality.leader = spec.leader;
        if (!spec.close.empty()) {
            auto& close = add<components::CloseWeaponComponent>(id);
            close.weaponSpec = graph.weaponSpecs.getCloseWeaponSpec(spec.close);
            EXPECT_NE(close.weaponSpec, nullptr) << spec.close;
        }
        if (!spec.ranged.empty()) {
            auto& ranged = add<components::RangedWeaponComponent>(id);
            components::RangedWeaponLink link;
            link.weaponSpec = graph.weaponSpecs.getRangedWeaponSpec(spec.ranged);
            EXPECT_NE(link.weaponSpec, nullptr) << spec.ranged;
            ranged.links.push_back(link);
        }
        if (!spec.tree.empty()) {
            auto& tree = add<components::BehaviourTreeComponent>(id);
            tree.tree = graph.behaviourTrees.getTree(spec.tree);
            EXPECT_NE(tree.tree, nullptr) << spec.tree;
        }
        auto& mobility = add<components::MobilityComponent>(id);
        mobility.allowance = 4.0f;
        mobility.setMovementAbility(&graph.landMovement, graph.landMovement.getKind());
        const bool mounted
            = graph.mod.getAncientTroopList().getTroop(static_cast<int32_t>(spec.troop))->isMounted();
        add<components::ObstructionComponent>(id).interpenetrationType
            = graph.mod.getInterpenetrationTypeList().get(mounted ? "cavalry" : "infantry");
        auto& defence = add<components::AncientDefenceComponent>(id);
        defence.troopType = spec.troop;
        defence.armour = spec.armour;
        defence.phalanx = spec.phalanx;
        defence.fragile = spec.fragile;
        return defence;
    }
};

} // namespace testsupport
