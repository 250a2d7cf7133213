#include "components/BehaviourTreeComponentFactory.h"

#include "behaviours/BehaviourTreeLibrary.h"
#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = BehaviourTreeKey;

BehaviourTreeComponentFactory::BehaviourTreeComponentFactory(
    behaviours::BehaviourTreeLibrary& library, const staticmodel::Mod& mod)
    : library_(library)
    , mod_(mod)
{
}

void BehaviourTreeComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& behaviour = static_cast<const BehaviourTreeComponent&>(component);
    writer.StartObject();
    if (behaviour.tree)
        writeKeyAndString(writer, "t", behaviour.tree->getName());
    writeFlag(writer, "po", behaviour.ordersDisabled);
    writer.EndObject();
}

void BehaviourTreeComponentFactory::setWorld(const staticmodel::World& world)
{
    world_ = &world;
}

void BehaviourTreeComponentFactory::clearWorld()
{
    world_ = nullptr;
}

bool BehaviourTreeComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    if (key_ != Key::Po)
        return fail("Did not expect Bool in state '" + std::to_string(static_cast<int>(key_)) + "'");
    current_->ordersDisabled = value;
    key_ = Key::None;
    return true;
}

bool BehaviourTreeComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    switch (key_) {
    case Key::T:
        current_->tree = library_.getTree(std::string(value));
        if (!current_->tree) {
            current_.reset();
            return fail("No such behaviour tree '" + std::string(value) + "'");
        }
        break;
    case Key::Po:
        return fail("Did not expect String in state '" + std::to_string(static_cast<int>(key_)) + "'");
    case Key::None:
        if (value == "t")
            key_ = Key::T;
        else if (value == "po")
            key_ = Key::Po;
        else
            return fail("Unrecognised key '" + std::string(value) + "'");
        return true;
    }
    key_ = Key::None;
    return true;
}

bool BehaviourTreeComponentFactory::EndObject(size_t memberCount)
{
    // Without a tree the unit could not act, and the value could not be written back.
    if (current_ && !current_->tree)
        return fail("No behaviour tree named");
    return ObjectComponentFactory::EndObject(memberCount);
}

} // namespace components
