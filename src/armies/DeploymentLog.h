// What the army deployer tells the after-action game log: the army each side deployed.
// The game log implements it; the composition root hands it in.
#pragma once

#include <cstdint>

namespace armies
{

class ArmySpecChoice;

class DeploymentLog
{
public:
    // The army a side deployed: its specification, points limit and every group it took.
    virtual void logDeployForce(uint32_t side, const ArmySpecChoice& choice) = 0;

protected:
    DeploymentLog() = default;
    DeploymentLog(const DeploymentLog&) = default;
    DeploymentLog& operator=(const DeploymentLog&) = default;
    ~DeploymentLog() = default;
};

} // namespace armies
