// The object behind the test command "mapImage": it holds the map scene, the nine map
// layers an image of the bare map would hide and the map camera. Capturing does nothing
// in this game; the object exists so that the wiring and the test commands can hold it.
#pragma once

#include <vector>

namespace engine
{
class Camera;
class Node;
class Scene;
} // namespace engine

namespace art
{

class MapCapture
{
public:
    // overlayLayers: map layers 3, 4, 5, 8, 9, 12, 10, 11 and 13, in that order.
    MapCapture(engine::Scene& mapScene, std::vector<engine::Node*> overlayLayers, engine::Camera& mapCamera);
    MapCapture(const MapCapture&) = delete;
    MapCapture& operator=(const MapCapture&) = delete;

    // Called once after construction; nothing to prepare.
    void init() { }
    // Leaves the map, its layers and every stored datum as they are.
    void captureMap() { }

    engine::Scene& getMapScene() const { return mapScene_; }
    const std::vector<engine::Node*>& getOverlayLayers() const { return overlayLayers_; }
    engine::Camera& getMapCamera() const { return mapCamera_; }

private:
    engine::Scene& mapScene_;
    const std::vector<engine::Node*> overlayLayers_;
    engine::Camera& mapCamera_;
};

} // namespace art
