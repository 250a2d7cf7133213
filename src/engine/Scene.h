// The root of a tree that the director runs. A scene covers the visible area, owns a
// default camera (flag DEFAULT, depth 0) over it, and knows the cameras inside it while
// it runs; through it a node can reach the director that runs it.
#pragma once

#include "engine/Camera.h"

#include <vector>

namespace engine
{

class Director;

class Scene : public Node
{
public:
    static RefPtr<Scene> create();
    ~Scene() override;

    Camera& getDefaultCamera() { return *defaultCamera_; }
    // The default camera and every camera running inside the scene, in drawing order
    // (ascending depth, then the order in which they entered).
    const std::vector<Camera*>& getCameras();

    // The director running the scene, or null when it does not run.
    Director* getDirector() const { return director_; }

protected:
    Scene();

private:
    friend class Camera;
    friend class Director;

    void registerCamera(Camera* camera);
    void unregisterCamera(Camera* camera);
    // Sizes the scene and its default camera to the visible area.
    void fitToVisibleArea(const Vec2& origin, const Size& size);

    RefPtr<Camera> defaultCamera_;
    std::vector<Camera*> cameras_;
    bool camerasDirty_ = false;
    Director* director_ = nullptr;
};

} // namespace engine
