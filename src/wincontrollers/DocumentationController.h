// The rules documentation windows ("documentation", "rules-movement"): the content list
// gets one panel per line of the mod's documentation, the link list one link per
// section that scrolls the content to the section's first line. Panels and links the
// layout already holds are reused; further ones are made from the first of each.
#pragma once

#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

#include <optional>
#include <string>

namespace engine::ui
{
class ImageView;
class Layout;
class ListView;
class Slider;
class Text;
} // namespace engine::ui

namespace wincontrollers
{

class DocumentationController : public menuui::WindowController
{
public:
    // A section's first panel carries this plus the section's index as its tag.
    static constexpr int SECTION_TAG_BASE = 7000;
    // Bytes of a paragraph taken as one line of text.
    static constexpr int BYTES_PER_LINE = 88;

    explicit DocumentationController(engine::ui::Widget* root);
    ~DocumentationController() override;

    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;
    engine::ui::Widget* getRootNode() override { return root_; }

    // Scrolls the content to the section a link stands for, when a touch ends on it.
    void onLinkTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The lines a paragraph is taken to fill: its bytes over BYTES_PER_LINE, rounded up,
    // plus its line breaks.
    static int estimateLineCount(const std::string& paragraph);
    // The section index a link's name carries ("panelLink" and a decimal number); none
    // for any other name.
    static std::optional<int> sectionOfLinkName(const std::string& name);

private:
    void buildContent();
    engine::RefPtr<engine::ui::Layout> createSectionPanel();
    engine::ui::Layout* createLinkPanel();

    engine::ui::Widget* root_;
    engine::ui::Layout* panelSection0_ = nullptr;
    engine::ui::Text* txtSectionTitle_ = nullptr;
    engine::ui::Text* txtTitle_ = nullptr;
    engine::ui::Text* txtContent_ = nullptr;
    engine::ui::ImageView* imgContent_ = nullptr;
    engine::ui::ListView* listContent_ = nullptr;
    engine::ui::ListView* listLinks_ = nullptr;
    engine::ui::Layout* panelLink0_ = nullptr;
    engine::ui::Slider* slider_ = nullptr;
    engine::ui::Text* titleLabel_ = nullptr;
};

} // namespace wincontrollers
