/*
 * Builds the scrollable change log once, in the constructor, from the entries that loadChangeLog
 * reads. buildList hands place a measuring callback that also creates the widgets of a line, so
 * one pass both makes the lines and works out where they go. The positions are then applied to
 * titles, lines and bullets, and the scroll container is enlarged if they do not fit. The layout's
 * own title, line and bullet serve as the first of their kind and as patterns for the copies.
 */
#include "wincontrollers/ChangeLogController.h"

#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <cmath>

namespace wincontrollers
{

namespace
{

float changeLogWhole(float value)
{
    // Drops the fraction towards zero: 12.7 becomes 12 and -12.7 becomes -12, which matters
    // because a long list runs below zero.
    return std::trunc(value);
}

} // namespace

ChangeLogController::Placement ChangeLogController::place(
    const std::vector<ChangeLogEntry>& entries, float y0, float titleHeight, const LineHeight& lineHeight)
{
    const float height = changeLogWhole(titleHeight);
    // A fifth of the title height to the nearest whole pixel (never a half: the height is whole).
    const float gap = std::floor(height * 0.2f + 0.5f);
    Placement placement;
    float y = changeLogWhole(y0);
    size_t line = 0;
    for (const ChangeLogEntry& entry : entries) {
        placement.titleY.push_back(y);
        y = changeLogWhole(y - height - gap);
        for (const std::string& text : entry.lines) {
            placement.lineY.push_back(y);
            y = changeLogWhole(changeLogWhole(y - lineHeight(line++, text)) - gap);
        }
        y = changeLogWhole(y - gap);
    }
    placement.endY = y;
    return placement;
}

ChangeLogController::ChangeLogController(engine::ui::Widget* root, const engine::FileUtils& files)
    : root_(root)
{
    scrollView_ = t2d::utils::findControl<engine::ui::ScrollView>(root_, "mainScrollView", kOwner);
    slider_ = t2d::utils::findOptionalControl<engine::ui::Slider>(root_, "mainSlider");
    // Needs scrollView_ to be set already; without it the list is not built.
    buildList(loadChangeLog(files));
    if (slider_)
        slider_->setVisible(false);
}

void ChangeLogController::buildList(const std::vector<ChangeLogEntry>& entries)
{
    auto* title = t2d::utils::findControl<engine::ui::Text>(root_, "txtVersionTitle", kOwner);
    auto* bullet = t2d::utils::findControl<engine::ui::Widget>(root_, "bulletPoint", kOwner);
    auto* item = t2d::utils::findControl<engine::ui::Text>(root_, "txtListItem", kOwner);
    if (!scrollView_ || !title || !bullet || !item)
        return;

    // Read before anything is moved, since the first title is itself the template.
    const float y0 = changeLogWhole(title->getPositionY());
    const float height = changeLogWhole(title->getContentSize().height);
    const float width = changeLogWhole(scrollView_->getContentSize().width - item->getPositionX());

    // Every text is measured when it changes: copies are made from blank prototypes, set up
    // once, so that each line is measured once, with its own text.
    item->ignoreContentAdaptWithSize(true);
    // The width is fixed so that long lines wrap; a height of 0 sets no limit, and the content
    // height then tells how tall the wrapped text is.
    item->setTextAreaSize(engine::Size(width, 0));
    const engine::RefPtr<engine::ui::Widget> blankItem = item->clone();
    static_cast<engine::ui::Text*>(blankItem.get())->setString("");
    const engine::RefPtr<engine::ui::Widget> blankTitle = title->clone();
    static_cast<engine::ui::Text*>(blankTitle.get())->setString("");

    // Lines are made in order while they are placed: the first line uses the templates.
    std::vector<engine::ui::Text*> items;
    std::vector<engine::ui::Widget*> bullets;
    // Not a pure measurement: a call creates or reuses the widgets of its line and records them,
    // so place must call it exactly once per line and in order, or items and lineY would no longer
    // match by index.
    const LineHeight measure = [&](size_t line, const std::string& text) {
        engine::ui::Text* target = item;
        engine::ui::Widget* mark = bullet;
        if (line > 0) {
            engine::RefPtr<engine::ui::Widget> itemCopy = blankItem->clone();
            engine::RefPtr<engine::ui::Widget> bulletCopy = bullet->clone();
            // The scroll view holds the copies from here on, which keeps the raw pointers in items
            // and bullets valid after the local references go.
            scrollView_->addChild(itemCopy.get());
            scrollView_->addChild(bulletCopy.get());
            target = static_cast<engine::ui::Text*>(itemCopy.get());
            mark = bulletCopy.get();
        }
        target->setString(text);
        items.push_back(target);
        bullets.push_back(mark);
        return target->getContentSize().height;
    };
    const Placement placement = place(entries, y0, height, measure);

    for (size_t i = 0; i < entries.size(); ++i) {
        engine::ui::Text* entryTitle = title;
        if (i > 0) {
            engine::RefPtr<engine::ui::Widget> copy = blankTitle->clone();
            scrollView_->addChild(copy.get());
            entryTitle = static_cast<engine::ui::Text*>(copy.get());
        }
        entryTitle->setString("v" + entries[i].version.toString());
        entryTitle->setPositionY(placement.titleY[i]);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        items[i]->setPositionY(placement.lineY[i]);
        bullets[i]->setPositionY(placement.lineY[i]);
    }

    // The room from the top of the first title down to endY: with y0 100, height 20 and endY 34 it
    // is 86.
    const float needed = height + y0 - placement.endY;
    if (scrollView_->getContentSize().height < needed) {
        const float previous = scrollView_->getInnerContainerSize().height;
        scrollView_->setInnerContainerSize(engine::Size(scrollView_->getContentSize().width, needed));
        // Positions count upwards from the container's bottom, so a taller container would leave
        // the list too low. Growing from 600 to 900 lifts each child by 300, and truncating the
        // shift keeps whole-pixel positions whole.
        const float shift = changeLogWhole(needed - previous);
        for (const engine::RefPtr<engine::Node>& child : scrollView_->getInnerContainer()->getChildren())
            child->setPositionY(child->getPositionY() + shift);
    }
}

void ChangeLogController::setUpdatedVersion(const std::string& version)
{
    if (auto* title = t2d::utils::findControl<engine::ui::Text>(root_, "txtTitle", kOwner))
        title->setString("Updated to " + version);
}

bool ChangeLogController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    // Only the vertical part of the wheel movement is used.
    return t2d::utils::scrollListByWheel(scrollView_, position, delta.y);
}

} // namespace wincontrollers
