#include "components/BehaviourTreeComponent.h"

#include "components/FieldKinds.h"
#include "simtypes/BehaviourTree.h"
#include "simtypes/Order.h"

#include <vector>

namespace components
{

namespace behaviourTreeComponentFields
{

using C = BehaviourTreeComponent;

bool hasTree(const C& c)
{
    return c.tree != nullptr;
}

void writeTree(const Field<C>&, const C& c, state::JsonWriter& writer)
{
    writeString(writer, c.tree->getName());
}

bool hasOrder(const C& c)
{
    return c.order != nullptr;
}

bool sameOrder(const C& a, const C& b)
{
    if (!a.order || !b.order)
        return a.order == b.order;
    return a.order->equals(*b.order);
}

constexpr Field<C> kFieldList[] = {
    // Read by the factory, which holds the library.
    { "t", tokens(Token::String), Written::WhenSet, nullptr, &writeTree, &fields::sameValue<&C::tree>, {},
        nullptr, "No such behaviour tree '{}'", &hasTree },
    flagField<&C::ordersDisabled>("po", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    // An order stored but not yet taken up by the tree: the tree takes it at the next
    // step, so a game saved in between must carry it. Read and written by the factory,
    // which holds the order codec.
    { "o", tokens(Token::String), Written::WhenSet, nullptr, nullptr, &sameOrder, {}, nullptr,
        "Not an order '{}'", &hasOrder },
};

// Without a tree the unit could not act, and the value could not be written back.
const char* withoutTree(const C& behaviour)
{
    return behaviour.tree ? nullptr : "No behaviour tree named";
}

} // namespace behaviourTreeComponentFields

// The refusals name the reader's state: 0 awaiting a key, 1 the tree, 2 "po", 3 the order.
constinit const FieldTable<BehaviourTreeComponent> BehaviourTreeComponent::kFields {
    .fields = fieldsOf<behaviourTreeComponentFields::kFieldList>,
    .unknownKey = "Unrecognised key '{}'",
    .mismatch = TokenRules {}
                    .with(tokens(Token::Bool), Refusal::say("Did not expect Bool in state '1'"))
                    .with(tokens(Token::String), Refusal::say("Did not expect String in state '2'")),
    .withoutKey = TokenRules {}.with(tokens(Token::Bool), Refusal::say("Did not expect Bool in state '0'")),
    .incomplete = &behaviourTreeComponentFields::withoutTree,
};

std::unique_ptr<Component> BehaviourTreeComponent::clone() const
{
    auto copy = std::make_unique<BehaviourTreeComponent>();
    copy->tree = tree;
    copy->ordersDisabled = ordersDisabled;
    return copy;
}

bool BehaviourTreeComponent::equals(const Component&) const
{
    return false;
}

void BehaviourTreeComponent::reset()
{
    order.reset();
    nodeData.clear();
    nodeTypeData.clear();
    waiting = false;
}

} // namespace components
