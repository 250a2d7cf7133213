// The campaign selection map over the fixture mod (east: two campaigns, one per side;
// west: one; a tutorial) and the generated map with its masks: taps at map pixels through
// the platform input, the popup and its side buttons, the overlay colours by completion,
// the wheel, and windows without their controls, closed at once or with bad mask files.
#include "wincontrollers/CampaignSelectionMapController.h"

#include "engine/LayoutLoader.h"
#include "engine/ProgramState.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "support/LogCapture.h"
#include "t2d/utils/Files.h"
#include "wincontrollers/CampaignChoiceTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Map pixels (y from the top) inside each region of the generated map, and between them.
const engine::Vec2 kEastPixel(600, 250);
const engine::Vec2 kWestPixel(200, 250);
const engine::Vec2 kNoRegionPixel(420, 250);

// Opens the window and runs one frame, so a test starts with the icons and overlays in place. Wins
// are recorded before the window opens, so the popup and the overlays have them from the start.
struct CampaignSelectionMapBed {
    // scores: east-blue's first two scenarios won with 125 each.
    explicit CampaignSelectionMapBed(bool scores = false)
    {
        c.current();
        if (scores)
            c.win("east-blue", 2, 125);
        c.w.h.windows.showWindow("campaign-selection-map");
        // The icons are not set up by showWindow but in the frame after it: hasSetUpIcons() is
        // still false between the two.
        c.frame();
    }
    wincontrollers::CampaignSelectionMapController* map()
    {
        return c.w.controller<wincontrollers::CampaignSelectionMapController>("campaign-selection-map");
    }
    // The default type is enough for visibility, position and clicks. Name the widget's type to
    // reach its text or its renderer.
    template <typename T = engine::Node> T* node(const std::string& name)
    {
        return c.w.node<T>("campaign-selection-map", name);
    }
    // The pixel counts y from the top of the map, as the constants above do. The image is
    // dereferenced unchecked, so the window must be open.
    void tap(const engine::Vec2& pixel)
    {
        c.tapMap(*node<engine::ui::ImageView>("mapImage"), pixel.x, pixel.y);
    }
    std::string text(const std::string& name) { return node<engine::ui::Text>(name)->getString(); }

    campaignchoicetest::CampaignChoiceWindows c;
};

// Writes the 16-byte header, four 32-bit numbers with the least significant byte first, and then
// bitBytes bytes with every bit set. The length is separate from width x height so that a file can
// claim more cells than it holds. The cast to unsigned keeps the shift free of the sign.
std::string campaignMapMaskBytes(int32_t x, int32_t y, int32_t width, int32_t height, size_t bitBytes)
{
    std::string out;
    for (int32_t value : { x, y, width, height })
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xffu));
    out.append(bitBytes, '\xff');
    return out;
}

} // namespace

TEST(CampaignSelectionMap, TapsSelectRegionsAndThePopupShowsTheirCampaigns)
{
    CampaignSelectionMapBed bed(true);
    auto* map = bed.map();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->isComplete());
    EXPECT_EQ(map->getRegionCount(), 2u);
    auto* popup = bed.node("popupImage");
    EXPECT_FALSE(popup->isVisible());

    // East: both sides' campaigns, in mod order; the title is the last one's.
    bed.tap(kEastPixel);
    EXPECT_EQ(map->getSelectedRegion(), "east");
    ASSERT_EQ(map->getRegionCampaigns().size(), 2u);
    EXPECT_EQ(map->getRegionCampaigns()[0]->getUid(), "east-blue");
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(bed.text("campaignNameText"), "East: the defence");
    EXPECT_TRUE(bed.node("buttonSide0")->isVisible());
    EXPECT_TRUE(bed.node("buttonSide1")->isVisible());
    EXPECT_EQ(bed.node<engine::ui::Button>("buttonSide0")->getRendererNormal().getName(),
        "core-start-4444/button-play-as-blue.png");
    EXPECT_EQ(bed.node<engine::ui::Button>("buttonSide1")->getRendererNormal().getName(),
        "core-start-4444/button-play-as-red.png");
    // Two of east-blue's five scenarios at 125 points each give 2/5 and 250. East-red has no win,
    // so its row shows 0 of 4 and a score of 0.
    EXPECT_EQ(bed.text("textProgress0"), "2/5");
    EXPECT_EQ(bed.text("textScore0"), "250");
    EXPECT_EQ(bed.text("textProgress1"), "0/4");
    EXPECT_EQ(bed.text("textScore1"), "0");
    // Above the region's icon.
    EXPECT_EQ(popup->getPosition(), bed.node("campaignIconeast")->getPosition() + engine::Vec2(0, 260));

    // The same region again changes nothing, not even a text changed since.
    bed.node<engine::ui::Text>("campaignNameText")->setString("kept");
    // A mask cell is 4 x 4 map pixels, so (608, 258) falls two cells right of and two below the
    // first tap. It is another cell of the same region, and the text set by hand would be lost if
    // the popup were filled again.
    bed.tap(kEastPixel + engine::Vec2(8, 8));
    EXPECT_EQ(bed.text("campaignNameText"), "kept");

    // West: one campaign, one side button; the second campaign's texts are cleared.
    bed.tap(kWestPixel);
    EXPECT_EQ(map->getSelectedRegion(), "west");
    EXPECT_EQ(bed.text("campaignNameText"), "West: the hills");
    EXPECT_TRUE(bed.node("buttonSide0")->isVisible());
    EXPECT_FALSE(bed.node("buttonSide1")->isVisible());
    EXPECT_EQ(bed.text("textProgress1"), "");
    EXPECT_EQ(popup->getPosition(), bed.node("campaignIconwest")->getPosition() + engine::Vec2(0, 260));

    testsupport::LogCapture log;
    // Index 1 was valid while east was selected. West has one campaign, so the largest index is
    // now 0, and the refusal shows that the list was replaced and not just added to.
    ASSERT_TRUE(bed.c.w.run("chooseSide(1)"));
    EXPECT_TRUE(log.contains("Tried to choose campaign index 1, but current max is 0"))
        << testing::PrintToString(log.lines());

    // Empty map: no region, the popup goes.
    bed.tap(kNoRegionPixel);
    // No region is the empty string, and the campaign list is emptied along with it, so nothing of
    // west stays selected behind the hidden popup.
    EXPECT_EQ(map->getSelectedRegion(), "");
    EXPECT_TRUE(map->getRegionCampaigns().empty());
    EXPECT_FALSE(popup->isVisible());
}

TEST(CampaignSelectionMap, SideButtonsOpenTheCampaignsMenuAndInfoOpensTheRegionsWindow)
{
    CampaignSelectionMapBed bed;
    bed.tap(kEastPixel);
    // The information window opens over the map.
    bed.c.click(*bed.node("buttonInfo"));
    // The list is compared whole and in order: the map must still be open, with the information
    // window after it.
    EXPECT_EQ(bed.c.w.h.windows.getOpenWindows(),
        (std::vector<std::string> { "campaign-selection-map", "campaign-info-east" }));
    bed.c.w.h.windows.closeWindow("campaign-info-east");
    bed.c.frame();

    // The red side's campaign names a window without a layout: a warning, the map stays.
    testsupport::LogCapture log;
    // East's campaigns are in mod order, so index 1 is east-red. The map has to stay open here, or
    // the click on the other side's button below would have nothing to hit.
    ASSERT_TRUE(bed.c.w.run("chooseSide(1)"));
    EXPECT_TRUE(log.contains("Missing campaign window 'campaign-menu-east-red'"))
        << testing::PrintToString(log.lines());
    EXPECT_TRUE(bed.c.w.h.windows.isWindowOpen("campaign-selection-map"));

    bed.c.click(*bed.node("buttonSide0"));
    // Comparing the whole list also proves that the map has closed: the campaign's menu is the one
    // window left.
    EXPECT_EQ(bed.c.w.h.windows.getOpenWindows(), std::vector<std::string> { "campaign-menu-breakout" });
}

TEST(CampaignSelectionMap, OverlaysAreColouredByWhichCampaignsOfTheRegionAreCompleted)
{
    // One row for each combination of the two campaigns, as the tint tells apart both completed,
    // only one side's completed, and none. Completed means every scenario won: five for east-blue,
    // four for east-red.
    struct Case {
        bool blue, red; // east's two campaigns, every scenario won
        wincontrollers::CampaignSelectionMapController::Colour east;
    };
    const Case cases[] = {
        { true, true, { 227, 199, 25 } },
        { true, false, { 0, 63, 204 } },
        { false, true, { 102, 127, 127 } },
        { false, false, { 217, 217, 217 } },
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::to_string(t.blue) + std::to_string(t.red));
        // Each row has its own windows and scores, so the wins of one row do not count in the
        // next.
        campaignchoicetest::CampaignChoiceWindows c;
        c.current();
        if (t.blue)
            c.win("east-blue", 5, 100);
        if (t.red)
            c.win("east-red", 4, 100);
        // All but one of west's: not completed.
        c.win("west", 1, 100);
        c.w.h.windows.showWindow("campaign-selection-map");
        auto* map = c.w.controller<wincontrollers::CampaignSelectionMapController>("campaign-selection-map");
        ASSERT_NE(map, nullptr);
        // Between opening and the first frame there is no overlay to ask for, and getOverlay()
        // answers null instead of failing.
        EXPECT_FALSE(map->hasSetUpIcons());
        EXPECT_EQ(map->getOverlay("east"), nullptr);
        c.frame();
        ASSERT_TRUE(map->hasSetUpIcons());
        engine::Sprite* east = map->getOverlay("east");
        engine::Sprite* west = map->getOverlay("west");
        ASSERT_NE(east, nullptr);
        ASSERT_NE(west, nullptr);
        // The tutorial is a campaign of the mod but has no region on the map, so no overlay is
        // made for it.
        EXPECT_EQ(map->getOverlay("tutorial"), nullptr);
        const engine::Color3B colour = east->getColor();
        // The sprite's colour is put into the controller's own type so that it can be compared
        // with the table as one value.
        EXPECT_EQ((wincontrollers::CampaignSelectionMapController::Colour { colour.r, colour.g, colour.b }),
            t.east);
        EXPECT_EQ(west->getColor(), engine::Color3B(217, 217, 217));
        auto* mapImage = c.w.node<engine::Node>("campaign-selection-map", "mapImage");
        EXPECT_EQ(east->getParent(), mapImage);
        // With position and anchor both at the origin, the overlay's corner lies on the map's
        // corner. Equal scaled sizes are then enough to show that it covers the map.
        EXPECT_EQ(east->getPosition(), engine::Vec2(0, 0));
        EXPECT_EQ(east->getAnchorPoint(), engine::Vec2(0, 0));
        // It covers the map exactly.
        EXPECT_FLOAT_EQ(east->getContentSize().width * east->getScaleX(), mapImage->getContentSize().width);
        EXPECT_FLOAT_EQ(east->getContentSize().height * east->getScaleY(), mapImage->getContentSize().height);
        // One program state, tinting with full opacity.
        ASSERT_NE(east->getProgramState(), nullptr);
        // The pointers are compared: both regions use the same state. A uniform set for one would
        // change the other too, so what differs between regions has to come from the sprite's own
        // colour.
        EXPECT_EQ(east->getProgramState(), west->getProgramState());
        const engine::ProgramState& state = *east->getProgramState();
        const int opacity = state.getProgram()->findUniform("u_opacity");
        // The index is checked before it is cast to size_t, where a negative one would turn into a
        // huge subscript.
        ASSERT_GE(opacity, 0);
        float value = 0;
        // Uniform values are kept as raw bytes. The size has to be that of a float before the copy
        // below reads that many.
        ASSERT_EQ(state.getUniformValues()[static_cast<size_t>(opacity)].size(), sizeof value);
        std::memcpy(&value, state.getUniformValues()[static_cast<size_t>(opacity)].data(), sizeof value);
        EXPECT_EQ(value, 1.0f);
        auto* icon = c.w.node<engine::ui::ImageView>("campaign-selection-map", "campaignIconeast");
        // The icon is the same in all four rows: completing campaigns changes the overlay's tint,
        // not the icon.
        EXPECT_EQ(icon->getRenderer().getName(), "core-start-4444/map-icon-unlocked.png");
    }
}

TEST(CampaignSelectionMap, TheWheelScrollsBothAxesWithinTheMapAndNotAMapThatFits)
{
    CampaignSelectionMapBed bed;
    auto* scroll = bed.node<engine::ui::ScrollView>("mainScrollView");
    // Opened centred: the 800 x 500 map in its 720 x 440 view.
    EXPECT_EQ(scroll->getInnerContainerPosition(), engine::Vec2(-40, -30));
    // The offset is added and then held within the map. x goes from -40 to -30; y would go from
    // -30 to -130 but stops at 440 - 500 = -60, where the map's edge meets the view's.
    EXPECT_TRUE(bed.map()->onMouseScroll(engine::Vec2(), engine::Vec2(10, -100)));
    EXPECT_EQ(scroll->getInnerContainerPosition(), engine::Vec2(-30, -60));
    // The other end of the range: -30 + 100 and -60 + 100 both pass 0 and are held there.
    EXPECT_TRUE(bed.map()->onMouseScroll(engine::Vec2(), engine::Vec2(100, 100)));
    EXPECT_EQ(scroll->getInnerContainerPosition(), engine::Vec2(0, 0));

    // With the inner container as large as the view there is no room to scroll on either axis. The
    // event is then reported as not handled and the position stays.
    scroll->setInnerContainerSize(scroll->getContentSize());
    scroll->setInnerContainerPosition(engine::Vec2(0, 0));
    EXPECT_FALSE(bed.map()->onMouseScroll(engine::Vec2(), engine::Vec2(10, -100)));
    EXPECT_EQ(scroll->getInnerContainerPosition(), engine::Vec2(0, 0));
}

TEST(CampaignSelectionMap, WithoutItsControlsTheMapWarnsRegistersNothingAndStillSetsUpIcons)
{
    campaignchoicetest::CampaignChoiceWindows c;
    c.current();
    // The controller is built directly on a root that holds just one of the controls it looks for,
    // so the window's real layout plays no part.
    engine::RefPtr<engine::ui::Layout> root = engine::ui::Layout::create(c.w.h.rig.widgets);
    engine::RefPtr<engine::ui::Text> name = engine::ui::Text::create(c.w.h.rig.widgets);
    name->setName("campaignNameText");
    root->addChild(name.get());
    testsupport::LogCapture log;
    wincontrollers::CampaignSelectionMapController map(root.get(), c.w.h.sim.mod.getCampaignList(),
        c.w.h.sim.commandManager, c.w.h.windows, c.w.h.rig.localPlayers, c.w.h.rig.artFrames, c.shaders,
        c.w.h.sim.timer);
    EXPECT_TRUE(log.contains("CampaignSelectionMap: Do not have all the necessary UI elements."))
        << testing::PrintToString(log.lines());
    EXPECT_FALSE(map.isComplete());
    // The commands are not registered when controls are missing, so a script cannot reach a map
    // that is incomplete.
    EXPECT_EQ(c.w.h.sim.commandManager.findCommand("chooseSide"), nullptr);
    EXPECT_EQ(c.w.h.sim.commandManager.findCommand("campaignInfo"), nullptr);
    EXPECT_EQ(map.getRegionCount(), 0u);
    EXPECT_FALSE(map.onMouseScroll(engine::Vec2(), engine::Vec2(0, 10)));
    // The methods behind the commands and the taps can still be called directly. They have to
    // return without a region, a popup or a map image to work on.
    map.chooseSide(0);
    map.selectRegionAt(kEastPixel.x, kEastPixel.y);
    EXPECT_EQ(map.getSelectedRegion(), "");
    c.frame();
    // The first frame marks the set-up as done even though there is no map image to put an icon
    // on.
    EXPECT_TRUE(map.hasSetUpIcons());
}

TEST(CampaignSelectionMap, AWindowClosedInItsFirstFrameSetsUpNoIcons)
{
    campaignchoicetest::CampaignChoiceWindows c;
    c.current();
    c.w.h.windows.showWindow("campaign-selection-map");
    // The reference keeps the image alive after its window has closed, so that its children can
    // still be counted.
    engine::RefPtr<engine::Node> mapImage(c.w.node<engine::Node>("campaign-selection-map", "mapImage"));
    ASSERT_NE(mapImage, nullptr);
    const size_t children = mapImage->getChildren().size();
    c.w.h.windows.closeWindow("campaign-selection-map");
    // One frame is enough to set up the icons of an open window. Three leave time for late work to
    // show, which would add children to the image.
    for (int i = 0; i < 3; ++i)
        c.frame();
    EXPECT_EQ(mapImage->getChildren().size(), children);
}

TEST(CampaignSelectionMap, MaskFilesAreReadByKeyInKeyOrderAndBadOnesLeaveTheirRegionEmpty)
{
    testsupport::TempDir masks;
    const auto put = [&](const std::string& name, const std::string& bytes) {
        testsupport::writeFile(masks.path() / name, bytes);
    };
    // Two regions over the whole map: the first key wins, whatever the listing order.
    put("map-zulu.dat", campaignMapMaskBytes(0, 0, 200, 125, 200 * 125 / 8 + 1));
    put("map-east.dat", campaignMapMaskBytes(0, 0, 200, 125, 200 * 125 / 8 + 1));
    // One byte less than the header needs.
    put("map-short.dat", std::string(15, '\0'));
    // Claims 65536 x 65536 cells but holds 32 bits.
    put("map-liar.dat", campaignMapMaskBytes(0, 0, 65536, 65536, 4));
    // The bits alone reach the size limit, so the header takes the file 16 bytes over it.
    put("map-huge.dat", campaignMapMaskBytes(0, 0, 4, 4, wincontrollers::CampaignRegionMask::kMaxFileBytes));
    // This name has nothing between the prefix and the extension, so it gives no key and no
    // region.
    put("map-.dat", campaignMapMaskBytes(0, 0, 4, 4, 2));
    put("notes.txt", "not a mask");
    // A folder whose name fits the pattern must not be taken for a mask file.
    std::filesystem::create_directories(masks.path() / "map-folder.dat");

    campaignchoicetest::CampaignChoiceWindows c;
    c.current();
    testsupport::LogCapture log;
    // The layout is loaded by hand and the controller built here, because the mask folder is
    // passed as the constructor's last argument.
    engine::RefPtr<engine::Node> root = c.w.h.rig.layouts.loadWindow("campaign-selection-map");
    ASSERT_NE(root, nullptr);
    wincontrollers::CampaignSelectionMapController map(dynamic_cast<engine::ui::Widget*>(root.get()),
        c.w.h.sim.mod.getCampaignList(), c.w.h.sim.commandManager, c.w.h.windows, c.w.h.rig.localPlayers,
        c.w.h.rig.artFrames, c.shaders, c.w.h.sim.timer, masks.str() + "/");
    ASSERT_TRUE(map.isComplete());
    // East, zulu, short, liar and huge. A file that is refused still counts as a region, just one
    // without cells; the empty key, the text file and the folder do not count.
    EXPECT_EQ(map.getRegionCount(), 5u);
    for (const char* file : { "map-short.dat", "map-liar.dat", "map-huge.dat" })
        EXPECT_TRUE(log.contains(file)) << file << testing::PrintToString(log.lines());
    // Both full masks contain this pixel, and "east" sorts before "zulu".
    EXPECT_EQ(map.findRegionAt(100, 100), "east");
    map.selectRegionAt(100, 100);
    EXPECT_EQ(map.getRegionCampaigns().size(), 2u);
    // Closing drops the regions while the controller itself lives on.
    map.onClose();
    EXPECT_EQ(map.getRegionCount(), 0u);
    // The controller is a local of this test, so its commands are taken out of the manager before
    // it is destroyed.
    c.w.h.sim.commandManager.removeCommands(&map);
}
