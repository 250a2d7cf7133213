#include "components/CameraComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace components
{

void CameraComponentFactory::beginValue()
{
    current_.reset();
}

std::unique_ptr<Component> CameraComponentFactory::component()
{
    return std::move(current_);
}

void CameraComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    writer.Double(static_cast<const CameraComponent&>(component).value);
}

bool CameraComponentFactory::take(double value)
{
    auto made = std::make_unique<CameraComponent>();
    if (!toFloat32(value, made->value))
        return fail(outOfRangeMessage(name(), value));
    current_ = std::move(made);
    finish();
    return true;
}

bool CameraComponentFactory::Int(int value)
{
    return take(value);
}

bool CameraComponentFactory::Uint(unsigned value)
{
    return take(value);
}

bool CameraComponentFactory::Double(double value)
{
    return take(value);
}

} // namespace components
