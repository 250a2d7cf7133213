/*
 * Carries a parent link to and from JSON as a single number, so one Uint token both creates and
 * completes the component.
 */
#include "components/ParentLinkComponentFactory.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace components
{

void ParentLinkComponentFactory::beginValue()
{
    current_.reset();
}

std::unique_ptr<Component> ParentLinkComponentFactory::component()
{
    return std::move(current_);
}

void ParentLinkComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    writer.Uint(static_cast<const ParentLinkComponent&>(component).parent);
}

bool ParentLinkComponentFactory::Uint(unsigned value)
{
    // No object start precedes the number, so the component is made here.
    current_ = std::make_unique<ParentLinkComponent>();
    current_->parent = value;
    // Comes after the parent is set, so that the component is complete by then.
    finish();
    return true;
}

} // namespace components
