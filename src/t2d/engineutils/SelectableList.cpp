/*
 * Keeps cloned rows in a pool and puts the first used_ of them into the list view, in pool order.
 * A filling starts with clear and asks getItem for its rows; setSelection then picks one and
 * updateHighlight moves the picture onto it. The index of a row in the pool, its tag and its place
 * in the filling are the same number.
 */
#include "t2d/engineutils/SelectableList.h"

#include "t2d/engineutils/WidgetUtils.h"

namespace t2d::utils
{

SelectableList::SelectableList(engine::Node* root, const std::string& listName,
    const std::string& templateName, const std::string& highlightName)
{
    auto* list = findOptionalControl<engine::ui::ListView>(root, listName);
    auto* row = findOptionalControl<engine::ui::Layout>(root, templateName);
    auto* highlight = findOptionalControl<engine::ui::ImageView>(root, highlightName);
    if (!list || !row || !highlight)
        return;
    listView_ = list;
    // The references are taken before the two controls leave their parent, which may have held the
    // last ones.
    template_ = engine::RefPtr<engine::ui::Layout>(row);
    highlight_ = engine::RefPtr<engine::ui::ImageView>(highlight);
    template_->removeFromParentAndCleanup(false);
    highlight_->removeFromParentAndCleanup(false);
}

engine::ui::Widget* SelectableList::getItem(int index)
{
    if (index < 0 || !isValid())
        return nullptr;
    // Index 2 on an empty pool clones three rows, tagged 0 to 2; after a clear the same call
    // clones none.
    while (pool_.size() <= static_cast<size_t>(index)) {
        engine::RefPtr<engine::ui::Widget> row = template_->clone();
        row->setTag(static_cast<int>(pool_.size()));
        pool_.push_back(row);
    }
    while (used_ <= index) {
        listView_->pushBackCustomItem(pool_[static_cast<size_t>(used_)].get());
        ++used_;
    }
    return pool_[static_cast<size_t>(index)].get();
}

void SelectableList::clear()
{
    if (!isValid())
        return;
    // The pool's own references keep the rows alive for the next filling.
    listView_->removeAllItems();
    used_ = 0;
}

void SelectableList::setSelection(int index)
{
    if (index >= used_)
        index = used_ - 1;
    if (index < 0)
        index = -1;
    // Choosing the selected row again does no work, so code that changes the rows under an
    // unchanged selection calls updateHighlight itself.
    if (index != selected_) {
        selected_ = index;
        updateHighlight();
    }
}

void SelectableList::updateHighlight()
{
    if (!listView_ || !highlight_)
        return;
    // clear keeps selected_, so it can lie past the rows now in use.
    if (selected_ < 0 || selected_ >= used_) {
        highlight_->setVisible(false);
        return;
    }
    highlight_->setVisible(true);
    engine::ui::Widget* row = pool_[static_cast<size_t>(selected_)].get();
    if (highlight_->getParent() != row) {
        highlight_->removeFromParentAndCleanup(false);
        row->addChild(highlight_.get());
    }
    highlight_->setAnchorPoint(engine::Vec2(0, 0));
    highlight_->setLocalZOrder(5);
    highlight_->setPosition(0, 5);
}

bool SelectableList::handleScroll(const engine::Vec2& worldPoint, const engine::Vec2& delta)
{
    if (!listView_ || delta.y == 0 || !isPointInNode(listView_, worldPoint))
        return false;
    return scrollContentByWheel(listView_, nullptr, delta.y);
}

} // namespace t2d::utils
