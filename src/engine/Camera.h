// An orthographic camera: a node whose position is the world point shown at the centre
// of the viewport and whose scale is the inverse of its zoom. Nodes whose camera mask
// holds the camera's flag are drawn by it and get their touches in its pass.
#pragma once

#include "engine/Node.h"

namespace engine
{

enum class CameraFlag : unsigned short {
    DEFAULT = 1,
    USER1 = 1 << 1,
    USER2 = 1 << 2,
    USER3 = 1 << 3,
    USER4 = 1 << 4,
    USER5 = 1 << 5,
    USER6 = 1 << 6,
    USER7 = 1 << 7,
    USER8 = 1 << 8,
};

class Camera : public Node
{
public:
    // A camera that shows `width` x `height` world units around its position (at scale
    // 1) over the whole viewport. Its flag is DEFAULT and its depth -1: it draws before,
    // and receives touches after, the scene's default camera (depth 0).
    static RefPtr<Camera> createOrthographic(float width, float height, float nearPlane, float farPlane);

    CameraFlag getCameraFlag() const { return flag_; }
    void setCameraFlag(CameraFlag flag) { flag_ = flag; }
    // Cameras of a scene draw in ascending depth (then in the order they entered it);
    // touches visit them in the opposite order, so the camera drawn last is served first.
    int getDepth() const { return depth_; }
    void setDepth(int depth);

    void setOrthographicSize(float width, float height);
    float getOrthographicWidth() const { return width_; }
    float getOrthographicHeight() const { return height_; }
    float getNearPlane() const { return near_; }
    float getFarPlane() const { return far_; }

    // World space to camera space: the inverse of the camera's own world transform.
    Mat4 getViewMatrix() const;
    // Camera space to clip space, centred on the camera.
    Mat4 getProjectionMatrix() const;
    Mat4 getViewProjectionMatrix() const { return getProjectionMatrix() * getViewMatrix(); }
    // A world point as a fraction of the viewport: (0, 0) lower left, (1, 1) upper right.
    Vec2 projectToViewport(const Vec3& worldPoint) const;

    void onEnter() override;
    void onExit() override;

protected:
    Camera(float width, float height, float nearPlane, float farPlane);

private:
    friend class Scene;

    CameraFlag flag_ = CameraFlag::DEFAULT;
    int depth_ = -1;
    float width_;
    float height_;
    float near_;
    float far_;
    Scene* registeredScene_ = nullptr;
};

} // namespace engine
