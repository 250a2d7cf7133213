// Runs the frames: owns the scheduler, the event dispatcher and the text input, runs the
// current scene, measures the frame time on a steady clock, and draws through a
// renderer. Not a singleton: the application owns one and passes it by reference.
//
// One frame (mainLoop): frame time from the clock (0 on the first frame after the
// animation starts), the scheduler's update callbacks by priority, the functions queued
// for the main thread, a pending scene replacement, then the transform walk and the
// camera passes of the running scene through the renderer.
#pragma once

#include "engine/DrawList.h"
#include "engine/EventDispatcher.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TextInput.h"
#include "engine/Types.h"

#include <cstdint>
#include <string>

namespace engine
{

class Image;
class SteadyClock;
class View;

class Director
{
public:
    explicit Director(SteadyClock& clock);
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    Scheduler& getScheduler() { return scheduler_; }
    EventDispatcher& getEventDispatcher() { return eventDispatcher_; }
    TextInput& getTextInput() { return textInput_; }
    const SteadyClock& getClock() const { return clock_; }

    // ---- Scenes
    // Makes `scene` the running scene at once; only when no scene runs yet.
    void runWithScene(Scene* scene);
    // The scene takes over at the next frame, after the update callbacks and before
    // drawing, so that nothing exits under a callback that is still running.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }

    // ---- View and sizes
    // The view (null when none exists); not owned.
    void setView(View* view);
    View* getView() const { return view_; }
    // The design resolution in points (0 x 0 without a view) and in pixels (times the
    // content scale factor).
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Art scale: texture pixels per point.
    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return contentScaleFactor_; }

    // ---- Frames
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return animating_; }
    // With drawing off a frame still runs the scheduler and switches scenes, but visits and
    // draws nothing: for a run nobody watches.
    void setDrawing(bool drawing) { drawing_ = drawing; }
    bool isDrawing() const { return drawing_; }
    // Runs one frame when animating and not ended.
    void mainLoop();
    // The time of the last frame in seconds.
    float getDeltaTime() const { return deltaTime_; }
    uint64_t getTotalFrames() const { return totalFrames_; }
    // Whether the frame statistics are shown (drawn once text can be drawn).
    void setDisplayStats(bool display) { displayStats_ = display; }
    bool isDisplayStats() const { return displayStats_; }

    // Asks the main loop to stop after the current frame.
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    // ---- Drawing
    // The renderer the camera passes go to (not owned); null selects the built-in one,
    // which draws nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer ? renderer : &nullRenderer_; }
    Renderer& getRenderer() const { return *renderer_; }
    // The walk of the last frame (for diagnostics and tests).
    DrawList& getDrawList() { return drawList_; }
    // The frame last drawn (before it is shown), read back from the renderer; false
    // (logged) when the renderer keeps no pixels, as headless.
    bool captureFrame(Image& out);
    // The same, written as a PNG file.
    bool saveFrameToPng(const std::string& path);

private:
    void setRunningScene(Scene* scene);
    void drawScene();
    void fitScene(Scene& scene);

    SteadyClock& clock_;
    Scheduler scheduler_;
    EventDispatcher eventDispatcher_;
    TextInput textInput_;
    Renderer nullRenderer_;
    Renderer* renderer_ = &nullRenderer_;
    DrawList drawList_;

    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    View* view_ = nullptr;
    float contentScaleFactor_ = 1.0f;

    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = false;
    bool drawing_ = true;
    bool nextDeltaTimeZero_ = true;
    int64_t lastFrameNs_ = 0;
    float deltaTime_ = 0.0f;
    uint64_t totalFrames_ = 0;
    bool displayStats_ = false;
    bool ended_ = false;
};

} // namespace engine
