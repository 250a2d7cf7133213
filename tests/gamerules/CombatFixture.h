// Units on a flat map built for ranged fire: shooters with a strength, tank
// targets with their armour, and weapons from one attack's keys.
#pragma once

#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/QualityComponent.h"
#include "components/TankDefenceComponent.h"
#include "logic/RulesFixture.h"

#include <rapidjson/document.h>
#include <string>

namespace testsupport
{

class CombatFixture : public RulesFixture
{
public:
    CombatFixture()
        : RulesFixture(16, 16)
    {
    }

    uint32_t shooter(uint32_t id, int32_t hexIndex, int32_t strength,
        components::TroopQuality quality = components::TroopQuality::Average)
    {
        unit(id);
        place(id, hexIndex);
        add<components::HitPointsComponent>(id).current = strength;
        add<components::QualityComponent>(id).quality = quality;
        return id;
    }

    components::TankDefenceComponent& tank(
        uint32_t id, int32_t hexIndex, float front, float flank = 0, bool armoured = true)
    {
        unit(id);
        place(id, hexIndex);
        add<components::HitPointsComponent>(id).current = 5;
        auto& defence = add<components::TankDefenceComponent>(id);
        defence.armoured = armoured;
        defence.frontArmour = front;
        defence.flankArmour = flank;
        return defence;
    }

    // A weapon of one attack: attack holds its keys ("byrange", ...), extra the
    // weapon's own keys.
    const staticmodel::RangedWeaponSpec* weapon(
        const std::string& name, const std::string& attack, const std::string& extra = "")
    {
        const std::string json = R"({"displayname": ")" + name + R"(", "projectile": "bullet", "attacks": [{)"
            + attack + "}]" + (extra.empty() ? "" : ", " + extra) + "}";
        rapidjson::Document document;
        document.Parse(json.c_str());
        EXPECT_FALSE(document.HasParseError()) << json;
        weapons_.push_back(std::make_unique<staticmodel::RangedWeaponSpec>(document, name, false));
        return weapons_.back().get();
    }

private:
    std::vector<std::unique_ptr<staticmodel::RangedWeaponSpec>> weapons_;
};

} // namespace testsupport
