// The eight-piece border frame over layouts of tests/fixtures/windows/frames/: where the
// pieces go around a rectangle, inert frames, moving and cloning.
#include "wincontrollers/BorderFrame.h"

#include "engine/ui/ImageView.h"
#include "support/LogCapture.h"
#include "support/UiResources.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using wincontrollers::BorderFrame;

namespace
{

// Resolves a bare fixture name to a layout under windows/frames/. The caller must keep the
// returned reference for the whole test, because BorderFrame and the node lookups are handed only
// raw pointers into this tree.
engine::RefPtr<engine::Node> loadFrameLayout(testsupport::UiResources& ui, const std::string& name)
{
    return ui.loader.loadFile(testsupport::fixturePath("windows/frames/" + name + ".layout.json").string());
}

// Where each piece lies and how large it is.
struct PieceBox {
    // The index passed to getPiece. As the tables below lay them out, 0, 1 and 2 form the row with
    // the greatest y from left to right, 3 and 4 are the left and right edges, and 5, 6 and 7 form
    // the row with the smallest y.
    int piece;
    float x, y, width, height;
};

// Compares a frame with a whole table of pieces. The label tells apart the calls that share one
// table, since a failure is otherwise reported with only the piece number. A null piece ends the
// helper before it is dereferenced, but the calling test goes on.
void expectPieces(const BorderFrame& frame, const std::vector<PieceBox>& boxes, const char* what)
{
    for (const PieceBox& b : boxes) {
        engine::ui::ImageView* piece = frame.getPiece(b.piece);
        ASSERT_NE(piece, nullptr) << what << " piece " << b.piece;
        EXPECT_EQ(piece->getPosition(), engine::Vec2(b.x, b.y)) << what << " piece " << b.piece;
        EXPECT_EQ(piece->getContentSize(), engine::Size(b.width, b.height)) << what << " piece " << b.piece;
        // The position means the corner with the smallest x and y only when the anchor is (0, 0).
        // With another anchor the same position and size would describe a different rectangle.
        EXPECT_EQ(piece->getAnchorPoint(), engine::Vec2(0, 0)) << what << " piece " << b.piece;
    }
}

} // namespace

// Checks three ways of giving the same rectangle against one table, then a rectangle too small for
// its corners, then visibility. The fixture's corners measure 8 x 8, and all expected numbers
// follow from that.
TEST(BorderFrame, PiecesFrameTheRectangleAndFitAroundTheInnerOne)
{
    testsupport::UiResources ui;
    engine::RefPtr<engine::Node> root = loadFrameLayout(ui, "border-frame");
    ASSERT_NE(root, nullptr);
    // The capture has to exist before the frame is built, since the constructor is where missing
    // pieces are reported.
    testsupport::LogCapture log;
    BorderFrame frame(root.get(), "frame");
    ASSERT_TRUE(frame.isComplete());
    EXPECT_TRUE(log.empty());

    // Corners 8 x 8 around (100, 50) .. (300, 170).
    const std::vector<PieceBox> around = {
        { 5, 100, 50, 8, 8 },
        { 7, 292, 50, 8, 8 },
        { 0, 100, 162, 8, 8 },
        { 2, 292, 162, 8, 8 },
        { 6, 108, 50, 184, 8 },
        { 3, 100, 58, 8, 104 },
        { 4, 292, 58, 8, 104 },
        { 1, 108, 162, 184, 8 },
    };
    // place takes the outer rectangle. The far corners start at 100 + 200 - 8 = 292 and 50 + 120 -
    // 8 = 162, and the edges fill what two corners leave: 200 - 16 = 184 wide and 120 - 16 = 104
    // high.
    frame.place(engine::Vec2(100, 50), engine::Size(200, 120));
    expectPieces(frame, around, "place");

    // Somewhere else first, so that fitAround has to move every piece back.
    frame.place(engine::Vec2(0, 0), engine::Size(40, 30));
    // fitAround takes the inner rectangle and grows it by one border of 8 on each side: 108 - 8 =
    // 100 and 58 - 8 = 50 for the origin, 184 + 16 = 200 and 104 + 16 = 120 for the size.
    frame.fitAround(engine::Vec2(108, 58), engine::Size(184, 104));
    expectPieces(frame, around, "fitAround");
    frame.place(engine::Vec2(0, 0), engine::Size(40, 30));
    // This overload takes two opposite corners. They are given with the greater one first, so the
    // frame has to sort them: 292 - 108 = 184 and 162 - 58 = 104 give the same inner rectangle as
    // above.
    frame.fitAround(engine::Vec2(292, 162), engine::Vec2(108, 58));
    expectPieces(frame, around, "fitAround by two corners");

    // Smaller than two corners: the corners overlap, the edges shrink to nothing instead
    // of getting a negative size.
    frame.place(engine::Vec2(10, 20), engine::Size(12, 6));
    // The far corners still follow the formula: 10 + 12 - 8 = 14 and 20 + 6 - 8 = 18, which puts
    // the upper row below y = 20. The edges would be 12 - 16 = -4 and 6 - 16 = -10 long and are
    // held at 0, while they still start one corner in, at 18 and 28.
    expectPieces(frame,
        {
            { 5, 10, 20, 8, 8 },
            { 7, 14, 20, 8, 8 },
            { 0, 10, 18, 8, 8 },
            { 2, 14, 18, 8, 8 },
            { 6, 18, 20, 0, 8 },
            { 3, 10, 28, 8, 0 },
            { 4, 14, 28, 8, 0 },
            { 1, 18, 18, 0, 8 },
        },
        "too small");

    frame.setVisible(false);
    for (int i = 0; i < BorderFrame::kPieceCount; ++i)
        EXPECT_FALSE(frame.getPiece(i)->isVisible()) << i;
    frame.setVisible(true);
    for (int i = 0; i < BorderFrame::kPieceCount; ++i)
        EXPECT_TRUE(frame.getPiece(i)->isVisible()) << i;
}

// An incomplete frame must be inert: each operation is called once on it, and afterwards the six
// images that do exist have to be exactly as the layout left them.
TEST(BorderFrame, AFrameMissingAPieceSaysSoOnceAndChangesNothing)
{
    testsupport::UiResources ui;
    engine::RefPtr<engine::Node> root = loadFrameLayout(ui, "border-frame-six-images");
    ASSERT_NE(root, nullptr);
    engine::Node* panel = t2d::utils::findNodeByName(root.get(), "framePanel");
    ASSERT_NE(panel, nullptr);
    std::vector<engine::Vec2> before;
    // The layout holds frame0 to frame5 only. Their positions are noted before the frame is built,
    // so that a change made by the constructor would show too.
    for (int i = 0; i < 6; ++i)
        before.push_back(t2d::utils::findNodeByName(root.get(), "frame" + std::to_string(i))->getPosition());

    testsupport::LogCapture log;
    BorderFrame frame(root.get(), "frame");
    EXPECT_FALSE(frame.isComplete());
    frame.place(engine::Vec2(100, 50), engine::Size(200, 120));
    frame.fitAround(engine::Vec2(108, 58), engine::Size(184, 104));
    frame.setVisible(false);
    engine::RefPtr<engine::Node> other = engine::Node::create();
    frame.addTo(other.get());
    const std::unique_ptr<BorderFrame> copy = frame.clone();
    // The capture spans the constructor and every call after it, so comparing the complete list
    // proves that the warning comes once, names only the first missing piece and is not repeated
    // by the clone.
    EXPECT_EQ(log.lines(), std::vector<std::string> { "warning: Missing ImageView: 'frame6'" });

    EXPECT_FALSE(copy->isComplete());
    // Piece 0 exists in the layout, yet the copy of an incomplete frame holds none of the pieces
    // rather than some of them.
    EXPECT_EQ(copy->getPiece(0), nullptr);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(panel->getChildrenCount(), 6u) << "nothing cloned";
    for (int i = 0; i < 6; ++i) {
        engine::Node* piece = t2d::utils::findNodeByName(root.get(), "frame" + std::to_string(i));
        EXPECT_EQ(piece->getPosition(), before[static_cast<size_t>(i)]) << i;
        // Had place worked on the pieces it found, frame1 would now be 184 wide.
        EXPECT_EQ(piece->getContentSize(), engine::Size(8, 8)) << i;
        EXPECT_TRUE(piece->isVisible()) << i;
        EXPECT_EQ(piece->getParent(), panel) << i;
    }
}

// Follows one clone through its life: created under the original's parent, placed on its own,
// moved to another panel and hidden, with the original checked along the way.
TEST(BorderFrame, ClonesLieBesideTheOriginalAndMoveOnTheirOwn)
{
    testsupport::UiResources ui;
    engine::RefPtr<engine::Node> root = loadFrameLayout(ui, "border-frame");
    ASSERT_NE(root, nullptr);
    engine::Node* panel = t2d::utils::findNodeByName(root.get(), "framePanel");
    engine::Node* otherPanel = t2d::utils::findNodeByName(root.get(), "otherPanel");
    ASSERT_TRUE(panel && otherPanel);
    BorderFrame frame(root.get(), "frame");
    frame.place(engine::Vec2(100, 50), engine::Size(200, 120));

    const std::unique_ptr<BorderFrame> second = frame.clone();
    ASSERT_TRUE(second->isComplete());
    // The eight originals and their eight copies share the panel: clone adds the new pieces to the
    // parent of the old ones without a call to addTo.
    EXPECT_EQ(panel->getChildrenCount(), 16u);
    for (int i = 0; i < BorderFrame::kPieceCount; ++i) {
        EXPECT_NE(second->getPiece(i), frame.getPiece(i)) << i;
        EXPECT_EQ(second->getPiece(i)->getParent(), panel) << i;
        // Copies keep their names, so from here on a lookup by name in this tree is ambiguous. The
        // test therefore reaches pieces through getPiece.
        EXPECT_EQ(second->getPiece(i)->getName(), frame.getPiece(i)->getName()) << i;
    }
    second->place(engine::Vec2(0, 0), engine::Size(40, 30));
    // Piece 7 is the corner at the right end of the lower row: 40 - 8 = 32, at y = 0.
    EXPECT_EQ(second->getPiece(7)->getPosition(), engine::Vec2(32, 0));
    EXPECT_EQ(frame.getPiece(7)->getPosition(), engine::Vec2(292, 50)) << "the original stays";

    // Moved under another node, the pieces live on there with their places.
    second->addTo(otherPanel);
    // addTo moves the pieces instead of copying them again: 16 - 8 = 8 remain here, and the same
    // eight turn up under the other panel.
    EXPECT_EQ(panel->getChildrenCount(), 8u);
    EXPECT_EQ(otherPanel->getChildrenCount(), 8u);
    for (int i = 0; i < BorderFrame::kPieceCount; ++i)
        EXPECT_EQ(second->getPiece(i)->getParent(), otherPanel) << i;
    // A position is relative to the parent, so keeping the number means that the frame lands at
    // the same place within the new panel, wherever that panel lies.
    EXPECT_EQ(second->getPiece(7)->getPosition(), engine::Vec2(32, 0));
    second->setVisible(false);
    EXPECT_FALSE(second->getPiece(3)->isVisible());
    EXPECT_TRUE(frame.getPiece(3)->isVisible());
}
