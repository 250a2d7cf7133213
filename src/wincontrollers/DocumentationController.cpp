/*
 * Fills a documentation window once, in the constructor, and afterwards only moves the content
 * list in answer to link touches and the mouse wheel. The constructor looks up the layout's
 * controls and, if the required ones exist, buildContent() walks the sections line by line and
 * sizes a panel for each from an estimate of its text height. Links and sections meet through two
 * conventions: a link's name carries the section index, and the section's first panel carries
 * SECTION_TAG_BASE plus that index as its tag. The layout's own panel and link serve as models for
 * the copies that are made once the lists run out of items.
 */
#include "wincontrollers/DocumentationController.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetResources.h"
#include "staticmodel/Documentation.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace wincontrollers
{

namespace
{

constexpr const char* kDocumentationOwner = "DocumentationController";
// buildContent() writes link names with this prefix and sectionOfLinkName() reads them back, so
// both depend on the same text.
constexpr const char* kLinkPrefix = "panelLink";

// Keeps the node at fractions of its parent's size, also when the parent is resized.
void placeInPercentOfParent(engine::Node* node, float x, float y)
{
    if (!node)
        return;
    engine::ui::LayoutComponent* layout = engine::ui::LayoutComponent::bindLayoutComponent(*node);
    // A pinned edge would compete with the percentages for the position, so both edges are
    // released first.
    layout->setHorizontalEdge(engine::ui::LayoutComponent::HorizontalEdge::None);
    layout->setVerticalEdge(engine::ui::LayoutComponent::VerticalEdge::None);
    layout->setPositionPercentXEnabled(true);
    layout->setPositionPercentYEnabled(true);
    layout->setPositionPercentX(x);
    layout->setPositionPercentY(y);
    layout->refreshLayout();
}

// A fixed height in the parent: a percentage or edge set before would move it again.
void placeAtHeight(engine::Node* node, float y)
{
    if (!node)
        return;
    // This only looks for a component and attaches none: a node without one has nothing that could
    // move it later.
    if (auto* layout
        = dynamic_cast<engine::ui::LayoutComponent*>(node->getComponent(engine::ui::LayoutComponent::NAME))) {
        layout->setPositionPercentYEnabled(false);
        layout->setVerticalEdge(engine::ui::LayoutComponent::VerticalEdge::None);
    }
    node->setPositionY(y);
}

// Takes over anchor, size and position only. Names, text and children are left to the callers.
void copyPlacement(engine::Node& copy, const engine::Node& model)
{
    copy.setAnchorPoint(model.getAnchorPoint());
    copy.setContentSize(model.getContentSize());
    copy.setPosition(model.getPosition());
}

// The copy keeps the model's name, because buildContent() finds the controls of a panel by name,
// in copies as in the layout's own panel. The caller must add the returned text to a parent before
// letting go of the reference.
engine::RefPtr<engine::ui::Text> copyDocumentationText(const engine::ui::Text& model)
{
    // Font and size at once: each change of either makes the text's label again.
    engine::RefPtr<engine::ui::Text> text
        = engine::ui::Text::create(model.getResources(), "", model.getFontName(), model.getFontSize());
    copyPlacement(*text, model);
    text->setName(model.getName());
    return text;
}

// An empty value hides the control; a later value shows it again, which matters for panels taken
// over from the layout.
void showText(engine::ui::Text* text, const std::string& value)
{
    if (!text)
        return;
    text->setString(value);
    text->setVisible(!value.empty());
}

} // namespace

DocumentationController::DocumentationController(engine::ui::Widget* root)
    : root_(root)
{
    using engine::ui::Text;
    // The four controls are searched below the panel and not below the root, since the section
    // panels share the same child names.
    panelSection0_ = t2d::utils::findControl<engine::ui::Layout>(root_, "panelSection0", kDocumentationOwner);
    if (panelSection0_) {
        txtSectionTitle_
            = t2d::utils::findControl<Text>(panelSection0_, "txtSectionTitle", kDocumentationOwner);
        txtTitle_ = t2d::utils::findControl<Text>(panelSection0_, "txtTitle", kDocumentationOwner);
        txtContent_ = t2d::utils::findControl<Text>(panelSection0_, "txtContent", kDocumentationOwner);
        imgContent_ = t2d::utils::findControl<engine::ui::ImageView>(
            panelSection0_, "imgContent", kDocumentationOwner);
    }
    listContent_ = t2d::utils::findControl<engine::ui::ListView>(root_, "listContent", kDocumentationOwner);
    listLinks_ = t2d::utils::findControl<engine::ui::ListView>(root_, "listLinks", kDocumentationOwner);
    panelLink0_ = t2d::utils::findControl<engine::ui::Layout>(root_, "panelLink0", kDocumentationOwner);
    slider_ = t2d::utils::findOptionalControl<engine::ui::Slider>(root_, "mainSlider");
    titleLabel_ = t2d::utils::findOptionalControl<Text>(root_, "titleLabel");
    // The slider and the title label may be missing, these eight may not: buildContent() and the
    // two create methods use them without a check. If one is absent, the window stays as the
    // layout has it.
    if (!panelSection0_ || !txtTitle_ || !txtContent_ || !txtSectionTitle_ || !imgContent_ || !listContent_
        || !listLinks_ || !panelLink0_)
        return;
    if (slider_)
        slider_->setVisible(false);
    buildContent();
}

DocumentationController::~DocumentationController() = default;

int DocumentationController::estimateLineCount(const std::string& paragraph)
{
    const size_t bytes = paragraph.size();
    const size_t breaks = static_cast<size_t>(std::count(paragraph.begin(), paragraph.end(), '\n'));
    // Rounds up by adding 87 before dividing by 88: 200 bytes with one line break give 287 / 88 =
    // 3, plus 1, so 4 lines. An empty paragraph gives 0 and so takes no height. Characters of
    // several bytes count with all their bytes.
    const size_t lines = (bytes + BYTES_PER_LINE - 1) / BYTES_PER_LINE + breaks;
    return static_cast<int>(std::min<size_t>(lines, INT_MAX));
}

std::optional<int> DocumentationController::sectionOfLinkName(const std::string& name)
{
    const std::string prefix = kLinkPrefix;
    // A bare "panelLink" is refused here, so at least one character is left to parse.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    int section = 0;
    const auto [end, error] = std::from_chars(first, last, section);
    // The whole rest must be a number: "panelLink12" gives 12, while "panelLink3b" and
    // "panelLink-1" give nothing. The upper bound keeps SECTION_TAG_BASE + section within an int
    // when onLinkTouched() adds them.
    if (error != std::errc() || end != last || section < 0 || section > INT_MAX - SECTION_TAG_BASE)
        return std::nullopt;
    return section;
}

void DocumentationController::buildContent()
{
    // The documentation lives only during this call. Touches later work from link names and panel
    // tags alone.
    const staticmodel::Documentation documentation(root_->getResources().getFiles());
    if (titleLabel_)
        showText(titleLabel_, documentation.getTitle());

    // Room for both headings at 1.2 times their font sizes: sizes 30 and 24 give 64.8, cut to 64.
    // It is added to each panel, also to those that show no heading.
    const float headingHeight
        = std::trunc((txtSectionTitle_->getFontSize() + txtTitle_->getFontSize()) * 1.2f);
    const std::vector<staticmodel::DocumentationSection>& sections = documentation.getSections();
    // Runs on across sections and equals the panel's index in the list. A section without lines
    // gets neither a panel nor a link.
    ssize_t panelNumber = 0;
    for (size_t i = 0; i < sections.size(); ++i) {
        const staticmodel::DocumentationSection& section = sections[i];
        for (size_t j = 0; j < section.lines.size(); ++j) {
            const staticmodel::DocumentationLine& line = section.lines[j];
            // Past the items the list already holds this is null, and a new panel is made. The
            // counted reference keeps that panel alive until the list takes it.
            engine::RefPtr<engine::ui::Widget> panel(listContent_->getItem(panelNumber));
            const bool made = !panel;
            if (made) {
                panel = createSectionPanel();
                panel->setName("panelSection" + std::to_string(panelNumber));
            }
            auto* sectionTitle
                = t2d::utils::findOptionalControl<engine::ui::Text>(panel.get(), "txtSectionTitle");
            auto* title = t2d::utils::findOptionalControl<engine::ui::Text>(panel.get(), "txtTitle");
            auto* content = t2d::utils::findOptionalControl<engine::ui::Text>(panel.get(), "txtContent");
            auto* image = t2d::utils::findOptionalControl<engine::ui::ImageView>(panel.get(), "imgContent");

            if (sectionTitle) {
                // Only a section's first line shows its title. The others hide it, as a panel from
                // the layout may have it visible.
                if (j == 0)
                    showText(sectionTitle, section.title);
                else
                    sectionTitle->setVisible(false);
            }
            showText(title, line.header);
            float textHeight = 0.0f;
            if (content) {
                // Three lines at font size 22 give 3 * 1.2 * 22 = 79.2, rounded up to 80.
                textHeight = std::ceil(
                    static_cast<float>(estimateLineCount(line.paragraph)) * 1.2f * content->getFontSize());
                // The area first: the text is then laid out once, in it.
                content->setTextAreaSize(engine::Size(panel->getContentSize().width, textHeight));
                showText(content, line.paragraph);
                // The panel gets its final height only further down. As the position is a
                // fraction, the text follows that change.
                placeInPercentOfParent(content, 0.0f, 0.05f);
            }
            if (image)
                image->setVisible(false);

            const bool firstWithHeader = j == 0 && !line.header.empty();
            panel->setContentSize(engine::Size(panel->getContentSize().width,
                textHeight + headingHeight + (firstWithHeader ? 40.0f : 0.0f)));

            if (j > 0) {
                placeInPercentOfParent(title, 0.5f, 1.0f);
            } else {
                if (title) {
                    // The section title takes the top edge of a first panel, so the line's title
                    // sits 90 below it, at 94 in a panel 184 high. This reads the panel's height
                    // and must come after the size is set.
                    placeAtHeight(title, panel->getContentSize().height - 90.0f);
                    placeInPercentOfParent(sectionTitle, 0.5f, 1.0f);
                } else {
                    placeInPercentOfParent(sectionTitle, 0.5f, 1.0f);
                }
                // The cap matches the range sectionOfLinkName() accepts and keeps the tag from
                // overflowing.
                const int sectionIndex = static_cast<int>(std::min<size_t>(i, INT_MAX - SECTION_TAG_BASE));
                panel->setTag(SECTION_TAG_BASE + sectionIndex);
                engine::ui::Widget* link = listLinks_->getItem(static_cast<ssize_t>(i));
                if (!link) {
                    link = createLinkPanel();
                    // onLinkTouched() reads the section from this name. A link the layout brought
                    // keeps its own name.
                    link->setName(kLinkPrefix + std::to_string(i));
                }
                if (auto* linkText = t2d::utils::findOptionalControl<engine::ui::Text>(link, "txt"))
                    linkText->setString(section.title);
                link->setTouchEnabled(true);
                // The listener holds a plain pointer to this controller, which must therefore
                // outlive touches on the link.
                link->addTouchEventListener(
                    [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                        onLinkTouched(sender, type);
                    });
            }
            // A panel the list held already is not added a second time.
            if (made)
                listContent_->pushBackCustomItem(panel.get());
            ++panelNumber;
        }
    }
    // Panels were added and reused ones changed height, so the list has to arrange its items
    // again.
    listContent_->refreshView();
}

engine::RefPtr<engine::ui::Layout> DocumentationController::createSectionPanel()
{
    engine::RefPtr<engine::ui::Layout> panel = engine::ui::Layout::create(panelSection0_->getResources());
    copyPlacement(*panel, *panelSection0_);
    for (const engine::ui::Text* model : { txtSectionTitle_, txtTitle_, txtContent_ })
        panel->addChild(copyDocumentationText(*model).get());
    // Only placement and name are copied, not the picture; buildContent() hides the image anyway.
    engine::RefPtr<engine::ui::ImageView> image = engine::ui::ImageView::create(imgContent_->getResources());
    copyPlacement(*image, *imgContent_);
    image->setName(imgContent_->getName());
    panel->addChild(image.get());
    return panel;
}

engine::ui::Layout* DocumentationController::createLinkPanel()
{
    engine::RefPtr<engine::ui::Layout> panel = engine::ui::Layout::create(panelLink0_->getResources());
    copyPlacement(*panel, *panelLink0_);
    if (auto* model = t2d::utils::findOptionalControl<engine::ui::Text>(panelLink0_, "txt"))
        panel->addChild(copyDocumentationText(*model).get());
    // Unlike createSectionPanel(), this adds the panel itself. The list's reference keeps the
    // returned plain pointer valid once the local one ends.
    listLinks_->pushBackCustomItem(panel.get());
    return panel.get();
}

void DocumentationController::onLinkTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type)
{
    auto* link = dynamic_cast<engine::Node*>(sender);
    if (type != engine::ui::Widget::TouchEventType::ENDED || !link || !listContent_)
        return;
    // Links the layout brings may carry other names: they lead nowhere.
    const std::optional<int> section = sectionOfLinkName(link->getName());
    if (!section)
        return;
    // The tag is searched because a section's index differs from its panel's index: if the first
    // section has three lines, the second starts at item 3 with tag 7001.
    const std::vector<engine::ui::Widget*>& items = listContent_->getItems();
    for (size_t index = 0; index < items.size(); ++index) {
        if (items[index]->getTag() == SECTION_TAG_BASE + *section) {
            // Both anchors are the top left corner, so the panel's top edge lands on the top edge
            // of the view.
            listContent_->jumpToItem(static_cast<ssize_t>(index), engine::Vec2(0, 1), engine::Vec2(0, 1));
            return;
        }
    }
}

bool DocumentationController::onMouseScroll(const engine::Vec2&, const engine::Vec2& delta)
{
    if (!listContent_)
        return false;
    const float visible = listContent_->getContentSize().height;
    const float inner = listContent_->getInnerContainerSize().height;
    // Content that fits has nothing to scroll. Returning here also keeps the lower bound of the
    // clamp below its upper bound.
    if (inner <= visible)
        return false;
    const engine::Vec2 position = listContent_->getInnerContainerPosition();
    // The container's y runs from the top of the content to its end at 0: with 400 visible of
    // 1000, from -600 to 0.
    listContent_->setInnerContainerPosition(
        engine::Vec2(position.x, std::clamp(position.y + delta.y, -(inner - visible), 0.0f)));
    return true;
}

} // namespace wincontrollers
