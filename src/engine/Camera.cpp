/*
 * Derives the view and projection from the node's own transform and size on each call, so nothing
 * cached can go stale. Entering a scene registers the camera there, and leaving undoes it through
 * the remembered pointer.
 */
#include "engine/Camera.h"

#include "engine/Scene.h"

namespace engine
{

RefPtr<Camera> Camera::createOrthographic(float width, float height, float nearPlane, float farPlane)
{
    return RefPtr<Camera>(new Camera(width, height, nearPlane, farPlane));
}

Camera::Camera(float width, float height, float nearPlane, float farPlane)
    : width_(width)
    , height_(height)
    , near_(nearPlane)
    , far_(farPlane)
{
}

void Camera::setDepth(int depth)
{
    depth_ = depth;
    // Tells the scene that its cameras changed; outside a scene the depth is simply stored.
    if (registeredScene_)
        registeredScene_->camerasDirty_ = true;
}

void Camera::setOrthographicSize(float width, float height)
{
    width_ = width;
    height_ = height;
}

Mat4 Camera::getViewMatrix() const
{
    return getNodeToWorldTransform().getInversed();
}

Mat4 Camera::getProjectionMatrix() const
{
    return Mat4::createOrthographicOffCenter(
        -width_ * 0.5f, width_ * 0.5f, -height_ * 0.5f, height_ * 0.5f, near_, far_);
}

Vec2 Camera::projectToViewport(const Vec3& worldPoint) const
{
    // Clip space runs from -1 to 1. With width 800 at scale 1, a point 200 units right of the
    // centre gives 0.5, hence 0.75 of the viewport.
    Vec3 clip = getViewProjectionMatrix().transformPoint(worldPoint);
    return Vec2((clip.x + 1.0f) * 0.5f, (clip.y + 1.0f) * 0.5f);
}

void Camera::onEnter()
{
    Node::onEnter();
    if (Scene* scene = getScene()) {
        scene->registerCamera(this);
        registeredScene_ = scene;
    }
}

void Camera::onExit()
{
    if (registeredScene_) {
        registeredScene_->unregisterCamera(this);
        registeredScene_ = nullptr;
    }
    Node::onExit();
}

} // namespace engine
