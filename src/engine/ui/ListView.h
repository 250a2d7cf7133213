// A scrolling list: its items (widgets) stand in a column from the top (vertical) or a
// row from the left (horizontal), a margin apart, aligned by the gravity; the inner
// container grows to hold them. The list is laid out again after every change to its
// items and whenever an item's size changes.
#pragma once

#include "engine/ui/ScrollView.h"

#include <vector>

namespace engine::ui
{

class ListView : public ScrollView
{
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    static RefPtr<ListView> create(WidgetResources& resources);

    void pushBackCustomItem(Widget* item);
    // At `index` (clamped to the end).
    void insertCustomItem(Widget* item, ssize_t index);
    // Out-of-range indices change nothing.
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(ssize_t index) const;
    const std::vector<Widget*>& getItems() const;
    // -1 when the widget is not an item.
    ssize_t getIndex(Widget* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return gravity_; }

    // Scrolls at once so that the item's point at `itemAnchor` (fractions of its size)
    // lies at `positionRatio` (fractions of the view's size, (0, 0) its lower left).
    void jumpToItem(ssize_t index, const Vec2& positionRatio, const Vec2& itemAnchor);

    // Places every item and sizes the inner container now.
    virtual void refreshView();

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override { removeAllItems(); }

protected:
    explicit ListView(WidgetResources& resources);
    void addChildImpl(Node* child, int localZOrder) override;
    void onSizeChanged() override;
    RefPtr<Widget> createCloneInstance() const override;
    void copySpecialProperties(const Widget& model) override;
    void copyClonedChildren(const Widget& model) override;

    friend class Widget;
    // Items whose size changed ask for a new layout through this.
    void onItemSizeChanged() { refreshView(); }

private:
    void syncItems();

    std::vector<RefPtr<Widget>> items_;
    std::vector<Widget*> itemPointers_;
    float margin_ = 0.0f;
    Gravity gravity_ = Gravity::CENTER_HORIZONTAL;
    bool refreshing_ = false;
};

} // namespace engine::ui
