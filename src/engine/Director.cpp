/*
 * Owns the running scene and takes it through each frame. mainLoop lets a frame through while
 * animation is on; drawScene then measures the time passed, updates the scheduler, brings in a
 * waiting scene, fits it to the view and draws one pass per visible camera. Scene changes go
 * through setRunningScene, which pairs the exit of the old scene with the entry of the new.
 */
#include "engine/Director.h"

#include "engine/Clock.h"
#include "engine/Image.h"
#include "engine/View.h"
#include "t2d/utils/logger.h"

namespace engine
{

Director::Director(SteadyClock& clock)
    : clock_(clock)
{
}

Director::~Director()
{
    // Exit callbacks still find the scheduler and the dispatcher alive here.
    nextScene_.reset();
    setRunningScene(nullptr);
    drawList_.clear();
}

void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        logger_log(3, "Director: runWithScene without a scene");
        return;
    }
    if (runningScene_) {
        logger_log(3, "Director: runWithScene while a scene runs; use replaceScene");
        return;
    }
    setRunningScene(scene);
}

// With a scene running, the change waits until drawScene has finished the scheduler's update, so
// that scene is not torn down in the middle of it. A second call before then replaces the first,
// whose scene is never entered.
void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        logger_log(3, "Director: replaceScene without a scene");
        return;
    }
    if (!runningScene_) {
        setRunningScene(scene);
        return;
    }
    nextScene_ = RefPtr<Scene>(scene);
}

void Director::setRunningScene(Scene* scene)
{
    // Holds the new scene through the old one's onExit, which might drop the last other reference
    // to it.
    RefPtr<Scene> keep(scene);
    if (runningScene_.get() == scene)
        return;
    if (runningScene_) {
        RefPtr<Scene> old = runningScene_;
        if (old->isRunning())
            old->onExit();
        old->director_ = nullptr;
        runningScene_.reset();
    }
    runningScene_ = keep;
    // The dispatcher, the scene's director_ and its size are set before onEnter, so that its
    // callbacks can rely on them.
    eventDispatcher_.setRunningScene(scene);
    if (scene) {
        scene->director_ = this;
        fitScene(*scene);
        scene->onEnter();
    }
}

void Director::fitScene(Scene& scene)
{
    scene.fitToVisibleArea(getVisibleOrigin(), getVisibleSize());
}

void Director::setView(View* view)
{
    view_ = view;
    if (runningScene_)
        fitScene(*runningScene_);
}

Size Director::getWinSize() const
{
    return view_ ? view_->getDesignResolutionSize() : Size::ZERO;
}

Size Director::getWinSizeInPixels() const
{
    return getWinSize() * contentScaleFactor_;
}

Size Director::getVisibleSize() const
{
    return view_ ? view_->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const
{
    return view_ ? view_->getVisibleOrigin() : Vec2::ZERO;
}

void Director::setContentScaleFactor(float scale)
{
    if (scale <= 0.0f) {
        logger_log(3, "Director: content scale factor %g refused", scale);
        return;
    }
    contentScaleFactor_ = scale;
}

void Director::setAnimationInterval(double seconds)
{
    if (!(seconds > 0.0)) {
        logger_log(3, "Director: animation interval %g refused", seconds);
        return;
    }
    animationInterval_ = seconds;
}

void Director::startAnimation()
{
    animating_ = true;
    // Makes the first frame after a start count as 0 seconds, so the time spent stopped does not
    // arrive as one jump.
    nextDeltaTimeZero_ = true;
}

void Director::stopAnimation()
{
    animating_ = false;
}

void Director::mainLoop()
{
    if (ended_ || !animating_)
        return;
    drawScene();
}

void Director::drawScene()
{
    const int64_t now = clock_.nowNanoseconds();
    if (nextDeltaTimeZero_) {
        deltaTime_ = 0.0f;
        nextDeltaTimeZero_ = false;
    } else {
        // A clock that stands still or runs back gives 0, never a negative step. The difference is
        // taken in whole nanoseconds before the conversion to float: 20000000 becomes 0.02.
        deltaTime_
            = now > lastFrameNs_ ? static_cast<float>(static_cast<double>(now - lastFrameNs_) * 1e-9) : 0.0f;
    }
    lastFrameNs_ = now;

    scheduler_.update(deltaTime_);

    if (nextScene_) {
        // Taken into a local, so a replaceScene from the exit or enter callbacks can set
        // nextScene_ without disturbing the scene being entered; that one waits for the next
        // frame.
        RefPtr<Scene> next = std::move(nextScene_);
        setRunningScene(next.get());
    }
    // Sizes may have changed (a resized window); keep the running scene over the visible area.
    if (runningScene_)
        fitScene(*runningScene_);
    // With drawing off, time, scheduler and scene changes still advance and the frame is counted;
    // the renderer is left alone.
    if (!drawing_) {
        ++totalFrames_;
        return;
    }

    Renderer& renderer = *renderer_;
    renderer.beginFrame(view_);
    if (runningScene_) {
        RefPtr<Scene> scene = runningScene_;
        drawList_.build(*scene);
        // Copy: a draw call could add or remove cameras.
        std::vector<Camera*> cameras = scene->getCameras();
        for (Camera* camera : cameras) {
            RefPtr<Camera> keep(camera);
            if (!camera->isVisible())
                continue;
            renderer.beginCameraPass(*camera, camera->getViewProjectionMatrix());
            for (const DrawItem* item :
                drawList_.passFor(static_cast<unsigned short>(camera->getCameraFlag()))) {
                renderer.setClipRect(item->clipped ? &item->clipRect : nullptr);
                item->node->draw(renderer, *item);
            }
            // Lifts the last item's clip box so that it does not reach past this camera's pass.
            renderer.setClipRect(nullptr);
            renderer.endCameraPass();
        }
    }
    renderer.endFrame();
    ++totalFrames_;
}

bool Director::captureFrame(Image& out)
{
    if (!renderer_->readFrame(out)) {
        logger_log(3, "Director: this renderer has no frame to read");
        return false;
    }
    return true;
}

bool Director::saveFrameToPng(const std::string& path)
{
    Image image;
    return captureFrame(image) && image.saveToPNG(path);
}

} // namespace engine
