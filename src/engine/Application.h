// The application: owns the backend, the director, the view and the platform input,
// runs the start-up delegate and then the frame loop until the director ends, the
// platform asks to quit or a frame limit is reached. The process entry builds one:
//
//   engine::Application app(headless ? engine::createHeadlessBackend() : engine::createWindowBackend());
//   app.setFrameLimit(frames);          // 0: no limit
//   return app.run(delegate);           // 0, or 1 when start-up failed
#pragma once

#include "engine/Director.h"
#include "engine/PlatformInput.h"
#include "engine/View.h"
#include "engine/backend/Backend.h"

#include <cstdint>
#include <memory>

namespace engine
{

class Application;

// The game's side of the application: start-up and the platform's lifecycle events.
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    // Builds the game; false stops the application before its first frame.
    virtual bool applicationDidFinishLaunching(Application& application) = 0;
    // The window was minimised / restored.
    virtual void applicationDidEnterBackground(Application& application) { (void)application; }
    virtual void applicationWillEnterForeground(Application& application) { (void)application; }
    virtual void applicationDidReceiveMemoryWarning(Application& application) { (void)application; }
};

class Application final : private BackendHost
{
public:
    explicit Application(std::unique_ptr<Backend> backend);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Director& getDirector() { return director_; }
    Backend& getBackend() { return *backend_; }
    PlatformInput& getInput() override { return input_; }
    // The steady clock of the backend (virtual time when headless).
    SteadyClock& getClock() { return backend_->getClock(); }

    // Opens the backend's surface and gives the director a view of its size; false
    // (logged) when the surface cannot be made or a view already exists.
    bool createView(const ViewOptions& options);
    View* getView() const { return view_.get(); }

    // Stops the loop after that many frames (0: never).
    void setFrameLimit(uint64_t frames) { frameLimit_ = frames; }
    uint64_t getFrameCount() const { return frameCount_; }

    // Runs the delegate's start-up, starts the animation and loops until the end.
    int run(ApplicationDelegate& delegate);
    // One pass of the loop: platform events, a frame when animating, presentation, then
    // the wait for the next frame. False once the loop should stop.
    bool runFrame();
    void end() { director_.end(); }

private:
    void onQuitRequested() override { quit_ = true; }
    void onEnterBackground() override;
    void onEnterForeground() override;
    void onMemoryWarning() override;
    void onFrameResized(const Size& frameSizeInPixels) override;
    bool shouldStop() const;

    std::unique_ptr<Backend> backend_;
    std::unique_ptr<View> view_;
    Director director_;
    PlatformInput input_;
    ApplicationDelegate* delegate_ = nullptr;
    uint64_t frameLimit_ = 0;
    uint64_t frameCount_ = 0;
    bool quit_ = false;
};

} // namespace engine
