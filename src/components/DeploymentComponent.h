// When and where a unit enters the map: its cost in action points, the turn
// from which it may enter, whether it may and did deploy, its chance to return
// after leaving, and the deployment points and army area it enters by.
#pragma once

#include "components/TableComponent.h"
#include "t2d/utils/InternedString.h"

#include <cstdint>

namespace components
{

class DeploymentComponent : public TableComponent<DeploymentComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Deployment;
    // The turn of reserves that the army deployer holds back.
    static constexpr int32_t kReserveTurn = 2147483647;

    // equals: every saved field (kFields): all seven, the names by handle.
    // c, t, md, d, ap, aa, ra: what is saved and compared.
    static const FieldTable<DeploymentComponent> kFields;

    uint32_t cost = 0;
    // 0: before play starts.
    int32_t turn = 0;
    bool mayDeploy = false;
    bool deployed = false;
    // Percent per turn; -1 for none.
    int32_t returnChance = -1;
    t2d::utils::InternedString deploymentPointName;
    t2d::utils::InternedString armyArea;
};

} // namespace components
