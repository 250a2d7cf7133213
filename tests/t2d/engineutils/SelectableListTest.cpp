/*
 * Exercises a list that clones its rows from a template in a loaded layout and marks the selected
 * row with a single highlight node. Rows come into being through getItem, and only existing rows
 * can be selected. Clearing empties the view but keeps the clones in a pool for the next getItem.
 * Each test loads a layout of its own, because building the list takes nodes out of it.
 */
#include "t2d/engineutils/SelectableList.h"

#include "engine/ui/Text.h"
#include "support/UiResources.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;
using t2d::utils::SelectableList;

namespace
{
// The order of the members matters: root is loaded through res, so res must be declared first.
struct TestWindow {
    UiResources res;
    RefPtr<Node> root = res.loader.loadFile(testLayoutPath());
};
} // namespace

TEST(SelectableList, ClonesRowsOnDemandAndReusesThemAfterClearing)
{
    TestWindow w;
    ASSERT_TRUE(w.root);
    // Looked up before the list is built, since the constructor takes the template out of the
    // layout.
    auto* templateRow = t2d::utils::findOptionalControl<ui::Layout>(w.root, "rowTemplate");
    SelectableList list(w.root, "listRows", "rowTemplate", "selectedBackground");
    ASSERT_TRUE(list.isValid());
    // Template and highlight left the layout; the list is empty.
    EXPECT_FALSE(templateRow->getParent());
    EXPECT_FALSE(t2d::utils::findNodeByName(w.root, "selectedBackground"));
    EXPECT_TRUE(list.getListView()->getItems().empty());

    // Asking for index 3 of an empty list creates rows 0 to 3, and each row's tag is its index.
    ui::Widget* fourth = list.getItem(3);
    ASSERT_TRUE(fourth);
    EXPECT_EQ(list.getPoolSize(), 4u);
    EXPECT_EQ(list.getListView()->getItems().size(), 4u);
    EXPECT_EQ(fourth->getTag(), 3);
    EXPECT_EQ(list.getListView()->getIndex(fourth), 3);
    EXPECT_TRUE(t2d::utils::findOptionalControl<ui::Text>(fourth, "rowText"));
    EXPECT_EQ(list.getItem(-1), nullptr);

    ui::Widget* first = list.getListView()->getItem(0);
    list.clear();
    EXPECT_TRUE(list.getListView()->getItems().empty());
    // The same widget comes back, not a new clone: the pool still holds four rows while the view
    // shows one.
    EXPECT_EQ(list.getItem(0), first);
    EXPECT_EQ(list.getPoolSize(), 4u);
    EXPECT_EQ(list.getListView()->getItems().size(), 1u);
}

TEST(SelectableList, SelectionIsClampedAndCarriesTheHighlight)
{
    TestWindow w;
    SelectableList list(w.root, "listRows", "rowTemplate", "selectedBackground");
    // With no rows yet, index 2 falls back to -1, meaning no selection.
    list.setSelection(2);
    EXPECT_EQ(list.getSelection(), -1);
    for (int i = 0; i < 4; ++i)
        list.getItem(i);
    // With four rows, 10 is clamped to the last index, 3.
    list.setSelection(10);
    EXPECT_EQ(list.getSelection(), 3);
    ui::Widget* row = list.getListView()->getItem(3);
    Node* marker = t2d::utils::findNodeByName(row, "selectedBackground");
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(marker->getLocalZOrder(), 5);
    EXPECT_EQ(marker->getPosition(), Vec2(0, 5));
    EXPECT_EQ(marker->getAnchorPoint(), Vec2(0, 0));
    list.setSelection(1);
    // The highlight is moved, not copied, so the pointer found in row 3 now sits in row 1.
    EXPECT_EQ(marker->getParent(), list.getListView()->getItem(1));
    list.setSelection(-7);
    EXPECT_EQ(list.getSelection(), -1);
    EXPECT_FALSE(marker->isVisible());

    // With no rows any index means none and the highlight hides.
    list.setSelection(2);
    list.clear();
    list.setSelection(0);
    EXPECT_EQ(list.getSelection(), -1);
    EXPECT_FALSE(marker->isVisible());
}

TEST(SelectableList, AMissingControlLeavesTheListUnusable)
{
    TestWindow w;
    SelectableList list(w.root, "listRows", "noTemplate", "selectedBackground");
    EXPECT_FALSE(list.isValid());
    EXPECT_EQ(list.getItem(0), nullptr);
    // These calls must do nothing on an unusable list.
    list.clear();
    list.setSelection(0);
    EXPECT_FALSE(list.handleScroll(Vec2(300, 100), Vec2(0, 10)));
    // Nothing was taken out of the layout.
    EXPECT_TRUE(t2d::utils::findNodeByName(w.root, "rowTemplate"));
}

TEST(SelectableList, TheWheelScrollsTheListUnderThePointer)
{
    TestWindow w;
    SelectableList list(w.root, "listRows", "rowTemplate", "selectedBackground");
    // Twelve rows are taller than the view, which gives the list room to scroll.
    for (int i = 0; i < 12; ++i)
        list.getItem(i);
    ui::ListView& view = *list.getListView();
    // The inside test starts at the anchor point: exact for lists anchored at their
    // lower left corner.
    view.setAnchorPoint(Vec2::ZERO);
    const Vec2 inside = view.convertToWorldSpace(Vec2(10, 10));
    const float top = view.getInnerContainerPosition().y;
    EXPECT_LT(top, 0.0f);
    // Not handled: a purely horizontal movement, then a pointer one unit left of the list.
    EXPECT_FALSE(list.handleScroll(inside, Vec2(5, 0)));
    EXPECT_FALSE(list.handleScroll(view.convertToWorldSpace(Vec2(-1, 10)), Vec2(0, 10)));
    EXPECT_TRUE(list.handleScroll(inside, Vec2(0, 10)));
    EXPECT_EQ(view.getInnerContainerPosition().y, top + 10);
}
