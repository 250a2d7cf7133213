// Reads and writes Camera: one number, as its field table says.
#pragma once

#include "components/CameraComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class CameraComponentFactory : public TableComponentFactory<CameraComponent>
{
};

} // namespace components
