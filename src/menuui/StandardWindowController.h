// The controller of a window with no class of its own: it keeps the root and lets the
// wheel scroll the layout's "mainScrollView". The layout's "mainSlider" is hidden.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

namespace engine::ui
{
class ScrollView;
class Slider;
} // namespace engine::ui

namespace menuui
{

class StandardWindowController : public WindowController
{
public:
    explicit StandardWindowController(engine::ui::Widget* root);

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    // Scrolls the main scroll view by the wheel's vertical delta, clamped to the
    // content; false when there is nothing to scroll.
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;

    engine::ui::ScrollView* getMainScrollView() const { return mainScrollView_; }

private:
    // Held, so that a window closed from its own button stays whole until the
    // controller goes at the next frame.
    engine::RefPtr<engine::ui::Widget> root_;
    engine::ui::ScrollView* mainScrollView_ = nullptr;
    engine::ui::Slider* mainSlider_ = nullptr;
};

} // namespace menuui
