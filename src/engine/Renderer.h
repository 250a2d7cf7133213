// The drawing hook between the director and a backend. The director calls it once per
// frame and once per camera pass, and in each pass lets every node draw itself
// (Node::draw) in draw order; concrete renderers (the GL one) take the nodes' drawing
// calls. This base draws nothing: it is the renderer of the headless backend.
#pragma once

#include "engine/Math.h"
#include "engine/Types.h"

namespace engine
{

class Camera;
class View;

class Renderer
{
public:
    virtual ~Renderer() = default;

    // `view` is null when there is no view (nothing is shown).
    virtual void beginFrame(const View* view) { (void)view; }
    virtual void beginCameraPass(const Camera& camera, const Mat4& viewProjection)
    {
        (void)camera;
        (void)viewProjection;
    }
    virtual void endCameraPass() { }
    virtual void endFrame() { }
};

} // namespace engine
