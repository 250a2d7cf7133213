/*
 * Creates and copies the text component through one factory, which returns it already held by a
 * RefPtr.
 */
#include "engine/Component.h"

namespace engine
{

ExtensionData::ExtensionData(std::string customProperty)
    : Component(NAME)
    , customProperty_(std::move(customProperty))
{
}

RefPtr<ExtensionData> ExtensionData::create(std::string customProperty)
{
    return RefPtr<ExtensionData>(new ExtensionData(std::move(customProperty)));
}

RefPtr<Component> ExtensionData::clone() const
{
    // Only the text carries over; the copy has no owner yet.
    return create(customProperty_);
}

} // namespace engine
