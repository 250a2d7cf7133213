/*
 * Drives the frame loop by passing control between the backend, the director and the delegate. A
 * view has to be opened through createView before the director has a view and renderer to work
 * with. Each pass hands this object to the backend as its host, and the callbacks only set the
 * quit flag, forward to the delegate or resize the view.
 */
#include "engine/Application.h"

#include "t2d/utils/logger.h"

namespace engine
{

// The backend is declared first because the director's initialiser already reads its clock.
Application::Application(std::unique_ptr<Backend> backend)
    : backend_(std::move(backend))
    , director_(backend_->getClock())
    , input_(director_)
{
    director_.getTextInput().setActivationHandler(
        [this](bool active) { backend_->setTextInputActive(active); });
}

Application::~Application()
{
    // The handler captures this object, so it is dropped before the members are destroyed.
    director_.getTextInput().setActivationHandler(nullptr);
}

bool Application::createView(const ViewOptions& options)
{
    if (view_) {
        logger_log(3, "Application: a view already exists");
        return false;
    }
    if (!backend_->openView(options))
        return false;
    view_ = std::make_unique<View>(backend_->getFrameSize());
    director_.setView(view_.get());
    director_.setRenderer(backend_->getRenderer());
    return true;
}

int Application::run(ApplicationDelegate& delegate)
{
    // Set only while run is active; lifecycle events that arrive outside it find null and are
    // dropped.
    delegate_ = &delegate;
    if (!delegate.applicationDidFinishLaunching(*this)) {
        logger_log(3, "Application: start-up failed; no frame runs");
        delegate_ = nullptr;
        return 1;
    }
    director_.startAnimation();
    while (runFrame()) { }
    delegate_ = nullptr;
    return 0;
}

bool Application::shouldStop() const
{
    return quit_ || director_.isEnded() || (frameLimit_ != 0 && frameCount_ >= frameLimit_);
}

bool Application::runFrame()
{
    if (shouldStop())
        return false;
    backend_->pollEvents(*this);
    // Polling may have requested the end, in which case the pass stops without drawing or counting
    // a frame.
    if (quit_ || director_.isEnded())
        return false;
    if (director_.isAnimating()) {
        director_.mainLoop();
        backend_->present();
    }
    // Frames count whether or not one was drawn, so a frame limit also ends a run
    // whose animation was stopped.
    ++frameCount_;
    // With a limit of 3, the third pass raises the count to 3 and stops here, skipping a pointless
    // wait.
    if (shouldStop())
        return false;
    backend_->waitForNextFrame(director_.getAnimationInterval());
    return true;
}

void Application::onEnterBackground()
{
    if (delegate_)
        delegate_->applicationDidEnterBackground(*this);
}

void Application::onEnterForeground()
{
    if (delegate_)
        delegate_->applicationWillEnterForeground(*this);
}

void Application::onMemoryWarning()
{
    if (delegate_)
        delegate_->applicationDidReceiveMemoryWarning(*this);
}

void Application::onFrameResized(const Size& frameSizeInPixels)
{
    if (view_)
        view_->setFrameSize(frameSizeInPixels);
}

} // namespace engine
