// Pages side by side, one filling the view at a time: a horizontal list whose items are
// sized to the view. A drag moves between pages and settles on the nearest one.
#pragma once

#include "engine/ui/ListView.h"

namespace engine::ui
{

class PageView : public ListView
{
public:
    static RefPtr<PageView> create(WidgetResources& resources);

    void addPage(Widget* page) { pushBackCustomItem(page); }
    void insertPage(Widget* page, int index) { insertCustomItem(page, index); }
    void removePageAtIndex(ssize_t index) { removeItem(index); }
    void removeAllPages() { removeAllItems(); }

    // The page in view (the nearest when between two); -1 without pages.
    ssize_t getCurrentPageIndex() const;
    // Shows the page at once; an index past the pages changes nothing.
    void setCurrentPageIndex(ssize_t index);
    void scrollToPage(ssize_t index) { setCurrentPageIndex(index); }

    void refreshView() override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    explicit PageView(WidgetResources& resources);
    RefPtr<Widget> createCloneInstance() const override;
};

} // namespace engine::ui
