#include "components/ComponentFactory.h"

#include "components/Component.h"

namespace components
{

std::string ComponentFactory::name()
{
    return componentTypeName(type());
}

void ComponentFactory::beginValue() { }

bool ComponentFactory::unique() const
{
    return false;
}

bool ComponentFactory::validateAll(state::EntityManager&)
{
    return true;
}

bool ComponentFactory::validate(const Component&, const DraftEntity&, const std::string&)
{
    return true;
}

void ComponentFactory::setWorld(const staticmodel::World&) { }

void ComponentFactory::clearWorld() { }

void ComponentFactory::finish()
{
    // Outside a read there is no reader to pop from.
    if (popHandler)
        (*popHandler)();
}

bool ComponentFactory::fail(const std::string& message)
{
    if (reportError)
        (*reportError)(message);
    return false;
}

} // namespace components
