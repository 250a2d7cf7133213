#include "components/BehaviourTreeComponentFactory.h"

#include "behaviours/BehaviourTreeLibrary.h"
#include "orders/OrderMessage.h"
#include "t2d/utils/Base64.h"

#include <cstring>
#include <vector>

#include <string>

namespace components
{

BehaviourTreeComponentFactory::BehaviourTreeComponentFactory(
    behaviours::BehaviourTreeLibrary& library, const staticmodel::Mod& mod, staticmodel::WeaponSpecManager& weapons)
    : library_(library)
    , mod_(mod)
    , weapons_(weapons)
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
// "o": the order waiting for the tree, as an order message; one that does not
// decode is refused.
Stored BehaviourTreeComponentFactory::readField(
    const Field<BehaviourTreeComponent>& field, BehaviourTreeComponent& behaviour, const TokenValue& value)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    if (std::strcmp(field.key, "o") == 0) {
        std::vector<uint8_t> bytes;
        orders::OrderMessage message;
        if (!t2d::utils::decodeBase64(std::string(value.text), bytes)
            || !orders::OrderMessage::decode(bytes.data(), bytes.size(), weapons_, message))
            return Stored::Invalid;
        behaviour.order = message.getOrder();
        return Stored::Taken;
    }
    behaviour.tree = library_.getTree(std::string(value.text));
    return behaviour.tree ? Stored::Taken : Stored::Invalid;
}

} // namespace components
