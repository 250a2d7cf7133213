#include "components/DeploymentComponent.h"

namespace components
{

std::unique_ptr<Component> DeploymentComponent::clone() const
{
    return std::make_unique<DeploymentComponent>(*this);
}

bool DeploymentComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const DeploymentComponent&>(other);
    return cost == o.cost && turn == o.turn && mayDeploy == o.mayDeploy && deployed == o.deployed
        && returnChance == o.returnChance && deploymentPointName == o.deploymentPointName
        && armyArea == o.armyArea;
}

} // namespace components
