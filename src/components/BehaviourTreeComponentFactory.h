// Reads and writes BehaviourTree: {"t": tree name, "po": orders disabled}. The
// tree comes from the behaviour-tree library, which loads it on first use.
#pragma once

#include "components/BehaviourTreeComponent.h"
#include "components/ObjectComponentFactory.h"

namespace behaviours
{
class BehaviourTreeLibrary;
}
namespace staticmodel
{
class Mod;
}

namespace components
{

enum class BehaviourTreeKey { None, T, Po };

class BehaviourTreeComponentFactory : public ObjectComponentFactory<BehaviourTreeComponent, BehaviourTreeKey>
{
public:
    BehaviourTreeComponentFactory(behaviours::BehaviourTreeLibrary& library, const staticmodel::Mod& mod);

    void write(const Component& component, state::JsonWriter& writer) override;
    void setWorld(const staticmodel::World& world) override;
    void clearWorld() override;

    bool Bool(bool value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool EndObject(size_t memberCount) override;

private:
    behaviours::BehaviourTreeLibrary& library_;
    // Kept for the behaviour nodes; reading does not use them.
    [[maybe_unused]] const staticmodel::Mod& mod_;
    const staticmodel::World* world_ = nullptr;
};

} // namespace components
