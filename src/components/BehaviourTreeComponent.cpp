#include "components/BehaviourTreeComponent.h"

#include "behaviours/BehaviourTree.h"
#include "components/FieldKinds.h"
#include "orders/Order.h"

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

constexpr Field<C> kFieldList[] = {
    // Read by the factory, which holds the library.
    { "t", tokens(Token::String), Written::WhenSet, nullptr, &writeTree, &fields::sameValue<&C::tree>, {},
        nullptr, "No such behaviour tree '{}'", &hasTree },
    flagField<&C::ordersDisabled>("po", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
};

// Without a tree the unit could not act, and the value could not be written back.
const char* withoutTree(const C& behaviour)
{
    return behaviour.tree ? nullptr : "No behaviour tree named";
}

} // namespace behaviourTreeComponentFields

// The refusals name the reader's state: 0 awaiting a key, 1 the tree, 2 "po".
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
