// The change-log window: every version of "data/changelog.json" as a title and bulleted
// lines, made from the layout's templates inside its scroll view, and the title the start
// menu sets after an update.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/ChangeLogEntry.h"

#include <functional>
#include <string>
#include <vector>

namespace engine
{
class FileUtils;
}
namespace engine::ui
{
class ScrollView;
class Slider;
} // namespace engine::ui

namespace wincontrollers
{

class ChangeLogController : public menuui::WindowController
{
public:
    static constexpr const char* kOwner = "ChangeLog";

    // Where the list puts its pieces, from the top down.
    struct Placement {
        std::vector<float> titleY;
        std::vector<float> lineY;
        // Below the last piece.
        float endY = 0.0f;
    };
    // The wrapped height of the line-th line of the whole log, once it holds its text.
    using LineHeight = std::function<float(size_t line, const std::string& text)>;
    // Whole-pixel steps: titles of height titleHeight from y0, each line as tall as it wraps,
    // a gap of a fifth of the title height (rounded) after each piece and each entry.
    static Placement place(const std::vector<ChangeLogEntry>& entries, float y0, float titleHeight,
        const LineHeight& lineHeight);

    ChangeLogController(engine::ui::Widget* root, const engine::FileUtils& files);

    // Titles the window "Updated to " and the text.
    void setUpdatedVersion(const std::string& version);

    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;
    engine::ui::Widget* getRootNode() override { return root_; }

private:
    void buildList(const std::vector<ChangeLogEntry>& entries);

    engine::ui::Widget* root_;
    engine::ui::ScrollView* scrollView_ = nullptr;
    engine::ui::Slider* slider_ = nullptr;
};

} // namespace wincontrollers
