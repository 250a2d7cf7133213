#include "components/BehaviourTreeComponentFactory.h"

#include "behaviours/BehaviourTreeLibrary.h"

#include <string>

namespace components
{

BehaviourTreeComponentFactory::BehaviourTreeComponentFactory(
    behaviours::BehaviourTreeLibrary& library, const staticmodel::Mod& mod)
    : library_(library)
    , mod_(mod)
{
}

void BehaviourTreeComponentFactory::setWorld(const staticmodel::World& world)
{
    world_ = &world;
}

void BehaviourTreeComponentFactory::clearWorld()
{
    world_ = nullptr;
}

// "t": the library's tree of that name; a name it has no tree for is refused.
Stored BehaviourTreeComponentFactory::readField(
    const Field<BehaviourTreeComponent>&, BehaviourTreeComponent& behaviour, const TokenValue& value)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    behaviour.tree = library_.getTree(std::string(value.text));
    return behaviour.tree ? Stored::Taken : Stored::Invalid;
}

} // namespace components
