// A list view of a window whose rows are clones of a template row, reused between
// fillings, with one selected row marked by a highlight picture. Built from three
// controls of the loaded layout (the list, the template row, the highlight), which it
// takes out of the layout; unusable (every call does nothing) when one is missing.
// Owned by the window controller that uses it.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"

#include <string>
#include <vector>

namespace t2d::utils
{

class SelectableList
{
public:
    SelectableList(engine::Node* root, const std::string& listName, const std::string& templateName,
        const std::string& highlightName);
    SelectableList(const SelectableList&) = delete;
    SelectableList& operator=(const SelectableList&) = delete;

    bool isValid() const { return listView_ != nullptr; }
    engine::ui::ListView* getListView() const { return listView_; }
    // Row `index`, cloning the template as needed; rows up to it are put into the list.
    // Null for a negative index or an unusable list.
    engine::ui::Widget* getItem(int index);
    // Takes every row out of the list (they stay pooled); the selection stays.
    void clear();
    // Clamped to the rows in the list (-1 for none); the highlight follows.
    void setSelection(int index);
    int getSelection() const { return selected_; }
    void updateHighlight();
    // The wheel over the list (inside test from its anchor point) scrolls it.
    bool handleScroll(const engine::Vec2& worldPoint, const engine::Vec2& delta);
    size_t getPoolSize() const { return pool_.size(); }
    int getUsedCount() const { return used_; }

private:
    engine::ui::ListView* listView_ = nullptr;
    engine::RefPtr<engine::ui::Layout> template_;
    engine::RefPtr<engine::ui::ImageView> highlight_;
    std::vector<engine::RefPtr<engine::ui::Widget>> pool_;
    int used_ = 0;
    int selected_ = -1;
};

} // namespace t2d::utils
