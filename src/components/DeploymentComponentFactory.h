// Reads and writes Deployment: an object of the cost ("c"), entry turn ("t"),
// the may-deploy and deployed flags ("md", "d"), the deployment point and
// army area names ("ap", "aa") and the return chance ("ra").
#pragma once

#include "components/DeploymentComponent.h"
#include "components/ObjectComponentFactory.h"

namespace components
{

// In the order of the factory's key table, from C on.
enum class DeploymentKey { None, C, T, Md, D, Ap, Aa, Ra };

class DeploymentComponentFactory : public ObjectComponentFactory<DeploymentComponent, DeploymentKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;
};

} // namespace components
