// Reads and writes Deployment: an object of the cost ("c"), entry turn ("t"),
// the may-deploy and deployed flags ("md", "d"), the deployment point and
// army area names ("ap", "aa") and the return chance ("ra"), as its field
// table says.
#pragma once

#include "components/DeploymentComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class DeploymentComponentFactory : public TableComponentFactory<DeploymentComponent>
{
};

} // namespace components
