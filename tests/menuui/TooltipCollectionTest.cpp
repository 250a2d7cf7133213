// A window's tooltips: the hover states one hover test gives, and where the label and
// its background show for a pointer, over a root 1280 wide with a label of 200 x 30.
#include "menuui/TooltipCollection.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "support/UiResources.h"

#include <gtest/gtest.h>

using menuui::TooltipCollection;

namespace
{

struct TooltipWindow {
    TooltipWindow()
    {
        root->setContentSize(engine::Size(1280, 720));
        root->addChild(first.get());
        root->addChild(second.get());
        label->setName("toolTipText");
        label->setString("left over from the layout");
        label->ignoreContentAdaptWithSize(false);
        label->setContentSize(engine::Size(200, 30));
        background->setName("toolTipBackground");
        panel->addChild(label.get());
        panel->addChild(background.get());
        root->addChild(panel.get());
    }

    testsupport::UiResources ui;
    engine::RefPtr<engine::ui::Layout> root = engine::ui::Layout::create(ui.widgets);
    engine::RefPtr<engine::ui::Layout> panel = engine::ui::Layout::create(ui.widgets);
    engine::RefPtr<engine::ui::Text> label = engine::ui::Text::create(ui.widgets);
    engine::RefPtr<engine::ui::ImageView> background = engine::ui::ImageView::create(ui.widgets);
    engine::RefPtr<engine::ui::Layout> first = engine::ui::Layout::create(ui.widgets);
    engine::RefPtr<engine::ui::Layout> second = engine::ui::Layout::create(ui.widgets);
};

} // namespace

TEST(TooltipCollection, FindsItsLabelAndBackgroundAndClearsThem)
{
    TooltipWindow w;
    TooltipCollection tooltips(w.root.get());
    EXPECT_EQ(tooltips.getLabel(), w.label.get());
    EXPECT_EQ(tooltips.getBackground(), w.background.get());
    EXPECT_EQ(w.label->getString(), "");
    EXPECT_FALSE(w.background->isVisible());

    // Without the controls nothing shows, and hovering changes no state.
    engine::RefPtr<engine::ui::Layout> bare = engine::ui::Layout::create(w.ui.widgets);
    TooltipCollection none(bare.get());
    none.setTooltip(bare.get(), "text");
    TooltipCollection::HoverState state = TooltipCollection::NONE;
    none.hover(bare.get(), state);
    EXPECT_EQ(state, TooltipCollection::NONE);
    none.show(TooltipCollection::CHANGED, engine::Vec2(10, 10));
    EXPECT_EQ(none.getLabel(), nullptr);
}

TEST(TooltipCollection, EntriesAreOnePerNodeAndNullIsIgnored)
{
    TooltipWindow w;
    TooltipCollection tooltips(w.root.get());
    tooltips.setTooltip(w.first.get(), "old");
    tooltips.setTooltip(w.first.get(), "new");
    tooltips.setTooltip(nullptr, "nothing");
    EXPECT_EQ(tooltips.getTooltipCount(), 1u);
    EXPECT_EQ(tooltips.getTooltip(w.first.get()), "new");
    EXPECT_EQ(tooltips.getTooltip(w.second.get()), "");
}

TEST(TooltipCollection, HoverStatesFollowTheLabelsText)
{
    TooltipWindow w;
    TooltipCollection tooltips(w.root.get());
    tooltips.setTooltip(w.first.get(), "Same text");
    tooltips.setTooltip(w.second.get(), "Same text");
    tooltips.setTooltip(w.panel.get(), "");

    TooltipCollection::HoverState state = TooltipCollection::NONE;
    // An empty text counts as no tooltip.
    tooltips.hover(w.panel.get(), state);
    EXPECT_EQ(state, TooltipCollection::NONE);
    tooltips.hover(w.first.get(), state);
    EXPECT_EQ(state, TooltipCollection::CHANGED);
    EXPECT_EQ(w.label->getString(), "Same text");
    tooltips.show(state, engine::Vec2(400, 300));
    const engine::Vec2 firstPlace = w.label->getPosition();
    EXPECT_EQ(firstPlace, engine::Vec2(400, 270));

    // Another node with the same text, elsewhere: the label stays where it appeared.
    state = TooltipCollection::NONE;
    tooltips.hover(w.second.get(), state);
    EXPECT_EQ(state, TooltipCollection::SAME);
    tooltips.show(state, engine::Vec2(900, 500));
    EXPECT_EQ(w.label->getPosition(), firstPlace);
    EXPECT_TRUE(w.background->isVisible());
    EXPECT_EQ(w.background->getPosition(), firstPlace);

    // A node without a tooltip leaves the state as the earlier node set it.
    tooltips.hover(w.root.get(), state);
    EXPECT_EQ(state, TooltipCollection::SAME);

    // Nothing under the pointer clears both.
    tooltips.show(TooltipCollection::NONE, engine::Vec2(900, 500));
    EXPECT_EQ(w.label->getString(), "");
    EXPECT_FALSE(w.background->isVisible());
}

TEST(TooltipCollection, ShowPlacesTheLabelInsideTheRootRoundingHalvesToEven)
{
    struct Case {
        engine::Vec2 pointer;
        engine::Vec2 label;
    };
    const Case cases[] = {
        // Near the right edge the label's right edge is the root's.
        { { 1270, 400 }, { 1180, 370 } },
        // Near the bottom its centre stays half its height up.
        { { 640, 10 }, { 640, 15 } },
        // Near the left edge its left edge is the root's.
        { { 3, 200 }, { 100, 170 } },
        { { 100.5f, 200 }, { 100, 170 } },
        { { 101.5f, 200.5f }, { 102, 170 } },
        { { 300, 45.5f }, { 300, 16 } },
    };
    for (const Case& c : cases) {
        TooltipWindow w;
        TooltipCollection tooltips(w.root.get());
        tooltips.setTooltip(w.first.get(), "Tip");
        TooltipCollection::HoverState state = TooltipCollection::NONE;
        tooltips.hover(w.first.get(), state);
        tooltips.show(state, c.pointer);
        EXPECT_EQ(w.label->getPosition(), c.label) << c.pointer.x << ", " << c.pointer.y;
        EXPECT_EQ(w.background->getContentSize(), engine::Size(208, 38));
        EXPECT_EQ(w.background->getPosition(), c.label);
        EXPECT_TRUE(w.background->isVisible());
    }
}
