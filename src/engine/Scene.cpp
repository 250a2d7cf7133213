/*
 * Keeps a scene's camera list in drawing order and fits the default camera to the visible area.
 * Registering marks the list dirty, and getCameras sorts it on the next request.
 */
#include "engine/Scene.h"

#include <algorithm>

namespace engine
{

RefPtr<Scene> Scene::create()
{
    return RefPtr<Scene>(new Scene());
}

Scene::Scene()
    : defaultCamera_(Camera::createOrthographic(0.0f, 0.0f, -1024.0f, 1024.0f))
{
    defaultCamera_->setDepth(0);
    cameras_.push_back(defaultCamera_.get());
}

Scene::~Scene()
{
    // Registered cameras are not owned here and may outlive the scene, so their back pointers are
    // cleared.
    for (Camera* camera : cameras_)
        if (camera != defaultCamera_.get())
            camera->registeredScene_ = nullptr;
}

const std::vector<Camera*>& Scene::getCameras()
{
    if (camerasDirty_) {
        // A stable sort keeps cameras of equal depth in list order.
        std::stable_sort(cameras_.begin(), cameras_.end(),
            [](const Camera* a, const Camera* b) { return a->getDepth() < b->getDepth(); });
        camerasDirty_ = false;
    }
    return cameras_;
}

void Scene::registerCamera(Camera* camera)
{
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) {
        cameras_.push_back(camera);
        camerasDirty_ = true;
    }
}

void Scene::unregisterCamera(Camera* camera)
{
    // Erasing keeps the remaining order, so no new sort is needed.
    std::erase(cameras_, camera);
}

void Scene::fitToVisibleArea(const Vec2& origin, const Size& size)
{
    setContentSize(size);
    defaultCamera_->setOrthographicSize(size.width, size.height);
    // Origin (10, 20) and size 800 by 600 give (410, 320).
    defaultCamera_->setPosition(origin + size.toVec2() * 0.5f);
}

} // namespace engine
