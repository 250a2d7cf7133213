// Reads and writes BehaviourTree: {"t": tree name, "po": orders disabled, "o": the
// order the tree has not taken up yet, base64 of its order message}, as
// its field table says. The tree comes from the behaviour-tree library, which
// loads it on first use; a value without a tree is refused.
#pragma once

#include "components/BehaviourTreeComponent.h"
#include "components/TableComponentFactory.h"

namespace behaviours
{
class BehaviourTreeLibrary;
}

namespace staticmodel
{
class Mod;
class WeaponSpecManager;
} // namespace staticmodel

namespace components
{

class BehaviourTreeComponentFactory : public TableComponentFactory<BehaviourTreeComponent>
{
public:
    BehaviourTreeComponentFactory(behaviours::BehaviourTreeLibrary& library, const staticmodel::Mod& mod,
        staticmodel::WeaponSpecManager& weapons);

    void setWorld(const staticmodel::World& world) override;
    void clearWorld() override;

protected:
    Stored readField(const Field<BehaviourTreeComponent>& field, BehaviourTreeComponent& behaviour,
        const TokenValue& value) override;

private:
    behaviours::BehaviourTreeLibrary& library_;
    // Kept for the behaviour nodes; reading does not use them.
    [[maybe_unused]] const staticmodel::Mod& mod_;
    // The weapon files an order message names its weapons by.
    staticmodel::WeaponSpecManager& weapons_;
    const staticmodel::World* world_ = nullptr;
};

} // namespace components
