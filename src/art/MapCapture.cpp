/*
 * Stores the scene and camera by reference, so both must outlive this object.
 */
#include "art/MapCapture.h"

namespace art
{

MapCapture::MapCapture(
    engine::Scene& mapScene, std::vector<engine::Node*> overlayLayers, engine::Camera& mapCamera)
    : mapScene_(mapScene)
    , overlayLayers_(std::move(overlayLayers))
    , mapCamera_(mapCamera)
{
}

} // namespace art
