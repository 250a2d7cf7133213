// The facing choice on crossroads: a long press on the blue tank opens a blue arrow that
// snaps to the six hex facings as the mouse moves, with the front, flank and rear hexes
// marked; a click turns the tank (a Face order) and a click on the tank itself keeps the
// choice. The turn buttons: "faceSnapping" turns by one hex side and snaps, refuses a step
// it cannot divide by, and the map buttons beside the unit serve unless the HUD has its own.
#include "support/HubTapBed.h"

#include "components/FacingComponent.h"
#include "components/ObstructionComponent.h"
#include "engine/SpriteFrame.h"
#include "engine/ui/Button.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/FacingSector.h"
#include "gameui/FacingView.h"
#include "gameui/HexHighlightLayer.h"
#include "gameui/MapSpriteButton.h"
#include "gameui/SelectionRing.h"
#include "logic/CombatInfo.h"
#include "orders/FaceOrder.h"
#include "staticmodel/HexHighlightColours.h"
#include "staticmodel/Mod.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace
{

constexpr float kFacingPi = 3.14159265f;

float facingRadians(float degrees)
{
    return degrees * kFacingPi / 180.0f;
}

// The difference of two angles, wrapped into (-pi, pi].
float facingAngleGap(float a, float b)
{
    float d = std::fmod(a - b, 2.0f * kFacingPi);
    if (d > kFacingPi)
        d -= 2.0f * kFacingPi;
    if (d <= -kFacingPi)
        d += 2.0f * kFacingPi;
    return std::fabs(d);
}

class FacingView : public testsupport::HubTapBed
{
protected:
    void SetUp() override
    {
        HubTapBed::SetUp();
        sim().orderDispatcher.addListener(&faces, [this](const orders::Order& order, uint32_t, int) {
            if (const auto* face = dynamic_cast<const orders::FaceOrder*>(&order))
                faces.push_back({ face->entity(), face->getFacing() });
        });
    }
    void TearDown() override
    {
        sim().orderDispatcher.removeListener(&faces);
        HubTapBed::TearDown();
    }

    gameui::FacingView& view() { return h.hud.facingView; }
    const components::PositionComponent& positionOf(uint32_t unit)
    {
        return *sim().entityManager.get<components::PositionComponent>(unit);
    }
    engine::Vec2 unitPoint(uint32_t unit) { return engine::Vec2(positionOf(unit).x, positionOf(unit).y); }
    // A point in hex units at that distance and angle (degrees, anticlockwise from east)
    // from the unit.
    engine::Vec2 around(uint32_t unit, float degrees, float distance = 1.5f)
    {
        return unitPoint(unit)
            + engine::Vec2(std::cos(facingRadians(degrees)), std::sin(facingRadians(degrees))) * distance;
    }
    void clickAt(engine::Vec2 hexUnits, bool right = false, float seconds = 0.1f)
    {
        ui().handleTap(mapPoint(hexUnits), false, right, seconds);
    }
    void longPressOn(uint32_t unit) { tap(hexOf(unit), false, 31.0f / 60.0f); }
    void setFacing(uint32_t unit, float degrees)
    {
        auto* facing = sim().entityManager.get<components::FacingComponent>(unit);
        ASSERT_NE(facing, nullptr);
        facing->x = std::cos(facingRadians(degrees));
        facing->y = std::sin(facingRadians(degrees));
    }
    // Where the view draws a point of a Position: the hex spacing, heights lifted, rounded.
    engine::Vec2 art(float x, float y, float z)
    {
        const engine::Vec2 spacing = sim().mod.getHexSpacing();
        return engine::Vec2(std::nearbyint(spacing.x * x),
            std::nearbyint(spacing.y * (y + sim().mod.getHeightProjection() * z)));
    }

    // The marked hexes by sector (0 front, 1 flank, 2 rear), read back by their colours.
    std::map<int32_t, int> markedSectors()
    {
        const staticmodel::HexHighlightColours& colours = sim().mod.getHexHighlightColours();
        std::map<int32_t, int> out;
        for (const auto& mark : ui().getHighlightLayer()->getHighlights())
            for (int sector = 0; sector < 3; ++sector) {
                const engine::Color3B c = colours.getColour(sector + 1);
                if (mark.colour.r == c.r && mark.colour.g == c.g && mark.colour.b == c.b)
                    out[mark.hex] = sector;
            }
        return out;
    }
    // The marks around the unit agree with a facing at that angle (degrees): the neighbour
    // straight ahead is front, the ones beside it flank, the one behind rear.
    void expectSectorsFacing(uint32_t unit, float degrees, const char* what)
    {
        const std::map<int32_t, int> marked = markedSectors();
        const staticmodel::Hex* at = world().getHex(hexOf(unit));
        ASSERT_NE(at, nullptr) << what;
        int seen = 0;
        for (int direction = 0; direction < 6; ++direction) {
            const staticmodel::Hex* next = at->getNeighbour(direction);
            if (!next)
                continue;
            const engine::Vec2 d = next->getPosition() - at->getPosition();
            const float gap = facingAngleGap(std::atan2(d.y, d.x), facingRadians(degrees));
            const int expected = gap < facingRadians(10) ? 0 : gap < facingRadians(150) ? 1 : 2;
            const auto found = marked.find(next->getIndex());
            ASSERT_NE(found, marked.end()) << what << ", neighbour " << direction;
            EXPECT_EQ(found->second, expected) << what << ", neighbour " << direction;
            ++seen;
        }
        EXPECT_GE(seen, 3) << what;
        // Nothing beyond twelve hexes is marked.
        for (const auto& [hex, sector] : marked)
            EXPECT_LE(world().getHex(hex)->distanceTo(at), 12) << what << ", hex " << hex;
    }
    // The angle (degrees) the arrow points at on the map: the picture's up, carried through
    // its transform and unsquashed from the map's tilt.
    float arrowDegrees()
    {
        engine::Sprite& arrow = *view().getArrow();
        const engine::Vec2 anchor = arrow.getAnchorPointInPoints();
        const engine::Vec2 d
            = arrow.convertToWorldSpace(anchor + engine::Vec2(0, 10)) - arrow.convertToWorldSpace(anchor);
        return std::atan2(d.y / std::cos(sim().mod.getCameraTilt()), d.x) * 180.0f / kFacingPi;
    }
    engine::SpriteFrame* frame(const char* name) { return h.rig.spriteFrames.getSpriteFrameByName(name); }

    struct Face {
        uint32_t entity;
        float angle;
    };
    std::vector<Face> faces;
};

TEST_F(FacingView, TheSampleTanksAcceptFaceOrdersAndALongPressOnAnOwnTankOpensTheArrow)
{
    // Crossroads' tanks of both sides take Face orders; a control point does not.
    for (uint32_t unit : { kTank, kEnemyTank, 27u })
        EXPECT_TRUE(sim().combatInfo.canBeOrderedToFace(unit)) << unit;
    EXPECT_FALSE(sim().combatInfo.canBeOrderedToFace(30u));

    setFacing(kTank, 0.0f);
    ASSERT_FALSE(view().isChoosing());
    longPressOn(kTank);
    EXPECT_EQ(selected(), static_cast<int32_t>(kTank));
    ASSERT_EQ(view().getEntity(), static_cast<int32_t>(kTank));
    engine::Sprite* arrow = view().getArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_EQ(arrow->getParent(), h.hud.layers[0].get());
    const engine::Color3B blue = arrow->getColor();
    EXPECT_EQ(std::make_tuple(blue.r, blue.g, blue.b), std::make_tuple(0, 0, 255));
    const components::PositionComponent& p = positionOf(kTank);
    EXPECT_EQ(arrow->getPosition(), art(p.x, p.y, p.z));
    // It starts along the tank's own facing, with the sectors of that facing marked.
    EXPECT_NEAR(arrowDegrees(), 0.0f, 0.01f);
    expectSectorsFacing(kTank, 0.0f, "the tank's own facing");
    EXPECT_TRUE(faces.empty());
}

TEST_F(FacingView, MouseMovesSnapTheArrowToTheNearestFacingAndMarkItsSectors)
{
    longPressOn(kTank);
    ASSERT_TRUE(view().isChoosing());
    struct Case {
        float pointer; // degrees from east, anticlockwise
        float snapped;
    };
    for (const Case& c : { Case { 70, 60 }, Case { -10, 0 }, Case { 200, 180 }, Case { 130, 120 },
             Case { -100, -120 }, Case { 29, 0 }, Case { 31, 60 }, Case { -55, -60 } }) {
        ui().pointerMoved(mapPoint(around(kTank, c.pointer)));
        EXPECT_LT(facingAngleGap(facingRadians(arrowDegrees()), facingRadians(c.snapped)), 1e-3f)
            << c.pointer;
        expectSectorsFacing(kTank, c.snapped, std::to_string(c.pointer).c_str());
        EXPECT_TRUE(view().getArrow()->isVisible()) << c.pointer;
    }
    // The pointer on the tank itself points nowhere: the last facing stays.
    ui().pointerMoved(mapPoint(unitPoint(kTank)));
    EXPECT_LT(facingAngleGap(facingRadians(arrowDegrees()), facingRadians(-60)), 1e-3f);
    // The selection's rings make way for the marks.
    EXPECT_FALSE(ui().getRingsA()->isShown());
    EXPECT_FALSE(ui().getRingsB()->isShown());
    EXPECT_TRUE(faces.empty());
}

TEST_F(FacingView, AClickIssuesFaceAtTheSnappedAngleAndAClickOnTheUnitKeepsTheChoice)
{
    longPressOn(kTank);
    ASSERT_TRUE(view().isChoosing());
    // On the unit's own point: taken, nothing issued, still choosing.
    clickAt(unitPoint(kTank));
    EXPECT_TRUE(faces.empty());
    EXPECT_TRUE(view().isChoosing());
    EXPECT_EQ(selected(), static_cast<int32_t>(kTank));

    // Anywhere else: the Face order at the nearest hex facing, and the choice closes.
    clickAt(around(kTank, 128.0f, 2.5f));
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].entity, kTank);
    EXPECT_LT(facingAngleGap(faces[0].angle, facingRadians(120)), 1e-5f) << faces[0].angle;
    EXPECT_FALSE(view().isChoosing());
    EXPECT_FALSE(view().getArrow()->isVisible());
    EXPECT_TRUE(markedSectors().empty());
    // The tank turns to it.
    runUntilIdle();
    const auto* facing = sim().entityManager.get<components::FacingComponent>(kTank);
    EXPECT_LT(facingAngleGap(std::atan2(facing->y, facing->x), facingRadians(120)), 1e-3f);
}

TEST_F(FacingView, FaceSnappingTurnsByOneStepAndSnapsToItsMultiples)
{
    struct Case {
        float facing; // degrees
        const char* command;
        float expected; // radians
    };
    for (const Case& c : {
             Case { 0, "faceSnapping(60.0)", -kFacingPi / 3 },
             Case { 0, "faceSnapping(-60.0)", kFacingPi / 3 },
             // -50 degrees, snapped to the step's multiple.
             Case { 10, "faceSnapping(60.0)", -kFacingPi / 3 },
             Case { 120, "faceSnapping(-60.0)", kFacingPi },
             Case { -170, "faceSnapping(-60.0)", -2 * kFacingPi / 3 },
         }) {
        setFacing(kTank, c.facing);
        ui().selectEntity(static_cast<int32_t>(kTank), false, false);
        ASSERT_TRUE(player().canFace()) << c.command;
        faces.clear();
        ASSERT_TRUE(sim().commandManager.run(c.command)) << c.command;
        ASSERT_EQ(faces.size(), 1u) << c.facing << " " << c.command;
        EXPECT_EQ(faces[0].entity, kTank);
        EXPECT_LT(facingAngleGap(faces[0].angle, c.expected), 1e-5f) << c.facing << " " << c.command;
        runUntilIdle();
    }
    // Nothing selected: nothing.
    faces.clear();
    player().clearSelection();
    ASSERT_TRUE(sim().commandManager.run("faceSnapping(60.0)"));
    EXPECT_TRUE(faces.empty());
}

TEST_F(FacingView, FaceSnappingClosesAnOpenChoice)
{
    longPressOn(kTank);
    ASSERT_TRUE(view().isChoosing());
    ASSERT_TRUE(sim().commandManager.run("faceSnapping(-60.0)"));
    EXPECT_EQ(faces.size(), 1u);
    EXPECT_FALSE(view().isChoosing());
    EXPECT_FALSE(view().getArrow()->isVisible());
    EXPECT_TRUE(markedSectors().empty());
}

TEST_F(FacingView, AStepThatCannotBeDividedByIssuesNothingAndKeepsTheStateHash)
{
    setFacing(kTank, 30.0f);
    ui().selectEntity(static_cast<int32_t>(kTank), false, false);
    ASSERT_TRUE(player().canFace());
    const components::FacingComponent before = *sim().entityManager.get<components::FacingComponent>(kTank);
    const uint64_t hash = h.hash();
    struct Case {
        const char* name;
        float degrees;
    };
    for (const Case& c : { Case { "zero", 0.0f }, Case { "minus zero", -0.0f },
             Case { "not a number", std::numeric_limits<float>::quiet_NaN() },
             Case { "infinite", std::numeric_limits<float>::infinity() },
             // So small that the turn does not fit a float.
             Case { "too small", 1e-44f } }) {
        testsupport::LogCapture log;
        view().faceSnapping(c.degrees);
        EXPECT_TRUE(log.contains("faceSnapping")) << c.name;
    }
    {
        // The same through the command, as a key or a script would run it.
        testsupport::LogCapture log;
        ASSERT_TRUE(sim().commandManager.run("faceSnapping(0)"));
        EXPECT_TRUE(log.contains("faceSnapping"));
    }
    EXPECT_TRUE(faces.empty());
    for (int i = 0; i < 30; ++i)
        sim().speedController.update(true);
    const auto* after = sim().entityManager.get<components::FacingComponent>(kTank);
    EXPECT_EQ(after->x, before.x);
    EXPECT_EQ(after->y, before.y);
    EXPECT_EQ(h.hash(), hash);
}

TEST_F(FacingView, TheSectorsOfEachFacingAroundAHexWithAllItsNeighbours)
{
    // Crossroads' first hex with six neighbours and two more hexes each way.
    const staticmodel::Hex* at = nullptr;
    for (int32_t i = 0; i < world().getHexCount() && !at; ++i) {
        const staticmodel::Hex* hex = world().getHex(i);
        bool whole = true;
        for (int d = 0; d < 6 && whole; ++d)
            whole = hex->getNeighbour(d) && hex->getNeighbour(d)->getNeighbour(d);
        if (whole)
            at = hex;
    }
    ASSERT_NE(at, nullptr);
    for (int d = 0; d < 6; ++d) {
        const engine::Vec2 ahead = at->getNeighbour(d)->getPosition() - at->getPosition();
        const engine::Vec2 facing = ahead * (1.0f / ahead.length());
        const char* names[] = { "Front", "Flank", "Rear" };
        // By the turn from the facing to each neighbour (in sixths of a circle).
        for (int k = 0; k < 6; ++k) {
            const staticmodel::Hex* next = at->getNeighbour((d + k) % 6);
            const staticmodel::Hex* further = next->getNeighbour((d + k) % 6);
            const int turn = std::min(k, 6 - k);
            const gamerules::AttackSector expected = turn == 0 ? gamerules::AttackSector::Front
                : turn == 3                                    ? gamerules::AttackSector::Rear
                                                               : gamerules::AttackSector::Flank;
            EXPECT_EQ(gamerules::getFacingSector(*at, facing, *next), expected)
                << "facing " << d << ", turn " << k << ", want " << names[static_cast<int>(expected)];
            EXPECT_EQ(gamerules::getFacingSector(*at, facing, *further), expected)
                << "facing " << d << ", two hexes, turn " << k;
        }
        // The unit's own hex lies ahead of the point just behind it.
        EXPECT_EQ(gamerules::getFacingSector(*at, facing, *at), gamerules::AttackSector::Flank) << d;
    }
}

TEST_F(FacingView, AUnitThatCoversItsNeighboursLeavesThemUnmarked)
{
    auto* obstruction = sim().entityManager.get<components::ObstructionComponent>(kTank);
    ASSERT_NE(obstruction, nullptr);
    for (uint8_t covered : { uint8_t { 0 }, uint8_t { 0x3F } }) {
        obstruction->occupiedNeighbours = covered;
        longPressOn(kTank);
        ASSERT_TRUE(view().isChoosing()) << int(covered);
        ui().pointerMoved(mapPoint(around(kTank, 0.0f)));
        const std::map<int32_t, int> marked = markedSectors();
        const staticmodel::Hex* at = world().getHex(hexOf(kTank));
        int near = 0;
        int far = 0;
        for (const auto& [hex, sector] : marked)
            (world().getHex(hex)->distanceTo(at) < 2 ? near : far) += 1;
        EXPECT_EQ(near > 0, covered == 0) << int(covered);
        EXPECT_GT(far, 0) << int(covered);
        view().beginChoice(gameui::FacingView::kNone);
    }
}

TEST_F(FacingView, TheMapTurnButtonsStandBesideTheUnitAndTurnIt)
{
    ui().selectEntity(static_cast<int32_t>(kTank), false, false);
    ASSERT_TRUE(player().canFace());
    gameui::MapSpriteButton* left = view().getMapTurnLeft();
    gameui::MapSpriteButton* right = view().getMapTurnRight();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left->getSprite(), nullptr);
    EXPECT_TRUE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    EXPECT_EQ(left->getSprite()->getParent(), h.hud.layers[4].get());
    EXPECT_EQ(left->getCommand(), "faceSnapping(-60.0)");
    EXPECT_EQ(right->getCommand(), "faceSnapping(60.0)");
    const components::PositionComponent& p = positionOf(kTank);
    const engine::Vec2 l = sim().mod.getClockwiseButtonOffset();
    const engine::Vec2 r = sim().mod.getAnticlockwiseButtonOffset();
    EXPECT_EQ(left->getSprite()->getPosition(), art(p.x + l.x, p.y + l.y, p.z));
    EXPECT_EQ(right->getSprite()->getPosition(), art(p.x + r.x, p.y + r.y, p.z));
    // The sample mod sets them apart.
    EXPECT_NE(left->getSprite()->getPosition(), right->getSprite()->getPosition());

    // The pointer over a button shows it pressed, and off it plain again.
    const engine::Vec2 spacing = sim().mod.getHexSpacing();
    const engine::Vec2 leftCentre(p.x + l.x, p.y + l.y);
    ui().pointerMoved(mapPoint(leftCentre));
    EXPECT_TRUE(left->isPressed());
    EXPECT_EQ(left->getSprite()->getSpriteFrame(), frame(gameui::FacingView::kTurnLeftPressedImage));
    EXPECT_FALSE(right->isPressed());
    ui().pointerMoved(mapPoint(unitPoint(kTank)));
    EXPECT_FALSE(left->isPressed());
    EXPECT_EQ(left->getSprite()->getSpriteFrame(), frame(gameui::FacingView::kTurnLeftImage));
    // Hidden while pressed, it comes back plain.
    ui().pointerMoved(mapPoint(leftCentre));
    ASSERT_TRUE(left->isPressed());
    view().hideAll();
    ui().selectEntity(static_cast<int32_t>(kTank), false, false);
    EXPECT_TRUE(left->isVisible());
    EXPECT_FALSE(left->isPressed());
    EXPECT_EQ(left->getSprite()->getSpriteFrame(), frame(gameui::FacingView::kTurnLeftImage));

    // A click inside the box runs the button's command.
    setFacing(kTank, 0.0f);
    const engine::Vec2 centre = left->getSprite()->getPosition();
    const float halfWidth = left->getSprite()->getContentSize().width * left->getSprite()->getScaleX() / 2;
    const engine::Vec2 edge((centre.x + halfWidth - 0.25f) / spacing.x, centre.y / spacing.y);
    clickAt(edge);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_LT(facingAngleGap(faces[0].angle, kFacingPi / 3), 1e-5f);
    // Just outside the box: no hit, nothing run.
    faces.clear();
    runUntilIdle();
    ui().selectEntity(static_cast<int32_t>(kTank), false, false);
    ASSERT_TRUE(left->isVisible());
    EXPECT_FALSE(left->handleTap(engine::Vec2(centre.x + halfWidth + 0.5f, centre.y)));
    EXPECT_TRUE(left->handleTap(engine::Vec2(centre.x - halfWidth, centre.y)));
    EXPECT_EQ(faces.size(), 1u);
}

TEST_F(FacingView, AUnitThatCoversItsNeighboursTakesTheLargeOffsets)
{
    auto* obstruction = sim().entityManager.get<components::ObstructionComponent>(kTank);
    ASSERT_NE(obstruction, nullptr);
    const components::PositionComponent& p = positionOf(kTank);
    struct Case {
        uint8_t covered;
        bool large;
    };
    for (const Case& c :
        { Case { 0, false }, Case { 0x3F, true }, Case { 0x01, true }, Case { 0x20, true } }) {
        obstruction->occupiedNeighbours = c.covered;
        ui().selectEntity(static_cast<int32_t>(kTank), false, false);
        ASSERT_NE(view().getMapTurnLeft(), nullptr);
        const engine::Vec2 l
            = c.large ? sim().mod.getClockwiseButtonOffsetLarge() : sim().mod.getClockwiseButtonOffset();
        const engine::Vec2 r = c.large ? sim().mod.getAnticlockwiseButtonOffsetLarge()
                                       : sim().mod.getAnticlockwiseButtonOffset();
        EXPECT_EQ(view().getMapTurnLeft()->getSprite()->getPosition(), art(p.x + l.x, p.y + l.y, p.z))
            << int(c.covered);
        EXPECT_EQ(view().getMapTurnRight()->getSprite()->getPosition(), art(p.x + r.x, p.y + r.y, p.z))
            << int(c.covered);
    }
    // The large offsets differ from the normal ones in the sample mod, so the rows above tell.
    EXPECT_NE(sim().mod.getClockwiseButtonOffsetLarge(), sim().mod.getClockwiseButtonOffset());
    EXPECT_NE(sim().mod.getAnticlockwiseButtonOffsetLarge(), sim().mod.getAnticlockwiseButtonOffset());
}

TEST_F(FacingView, TheTurnButtonsShowOnlyForAnOwnUnitThatMayTurn)
{
    struct Case {
        const char* name;
        int32_t unit;
        bool shown;
    };
    // The enemy tank where side 0 sees it.
    auto* enemy = sim().entityManager.get<components::PositionComponent>(kEnemyTank);
    enemy->x = world().getHex(hexOf(20))->getPosition().x;
    enemy->y = world().getHex(hexOf(20))->getPosition().y;
    sim().positionInfo.invalidate();
    for (const Case& c :
        { Case { "own tank", static_cast<int32_t>(kTank), true }, Case { "nothing selected", -1, false },
            // Selected on the map, but the other side's: no turn buttons.
            Case { "enemy tank", static_cast<int32_t>(kEnemyTank), false },
            Case { "off-map guns", static_cast<int32_t>(kOffMapGuns), false } }) {
        ui().selectEntity(c.unit, false, false);
        ASSERT_NE(view().getMapTurnLeft(), nullptr) << c.name;
        EXPECT_EQ(view().getMapTurnLeft()->isVisible(), c.shown) << c.name;
        EXPECT_EQ(view().getMapTurnRight()->isVisible(), c.shown) << c.name;
    }
}

TEST_F(FacingView, ActionStartedHidesTheArrowAndEveryTurnButton)
{
    longPressOn(kTank);
    ASSERT_TRUE(view().getArrow()->isVisible());
    ASSERT_TRUE(view().getMapTurnLeft()->isVisible());
    sim().eventManager.raise(scripting::EventData(scripting::EventId::ActionStarted));
    EXPECT_FALSE(view().getArrow()->isVisible());
    EXPECT_FALSE(view().getMapTurnLeft()->isVisible());
    EXPECT_FALSE(view().getMapTurnRight()->isVisible());
}

TEST_F(FacingView, CancelAndAnUnloadCloseTheChoice)
{
    longPressOn(kTank);
    ASSERT_TRUE(view().isChoosing());
    ASSERT_TRUE(sim().commandManager.run("cancel()"));
    EXPECT_FALSE(view().isChoosing());
    EXPECT_FALSE(view().getArrow()->isVisible());
    EXPECT_TRUE(faces.empty());

    longPressOn(kTank);
    ASSERT_TRUE(view().isChoosing());
    view().setPossibleOrders(nullptr, nullptr);
    EXPECT_FALSE(view().isChoosing());
    EXPECT_FALSE(view().getArrow()->isVisible());
    // Without orders nothing is issued nor taken.
    EXPECT_FALSE(view().handleTap(around(kTank, 0.0f)));
    view().faceSnapping(60.0f);
    EXPECT_TRUE(faces.empty());

    // The game's end closes an open choice and hides the buttons: ids come back in the next
    // game, whose first click must not turn whatever unit has the old one.
    view().setPossibleOrders(&player(), &world());
    longPressOn(kTank);
    ASSERT_TRUE(view().isChoosing());
    ASSERT_TRUE(view().getMapTurnLeft()->isVisible());
    view().unload();
    EXPECT_FALSE(view().isChoosing());
    EXPECT_FALSE(view().getArrow()->isVisible());
    EXPECT_FALSE(view().getMapTurnLeft()->isVisible());
    EXPECT_FALSE(view().getMapTurnRight()->isVisible());
    view().setPossibleOrders(&player(), &world());
    EXPECT_FALSE(view().handleTap(around(kTank, 0.0f)));
    EXPECT_TRUE(faces.empty());
}

// Crossroads with a HUD that has both turn buttons of its own (and the text analysis, without
// which nothing is selected).
TEST(FacingViewHud, AHudWithTurnButtonsMakesNoMapButtons)
{
    sessiontest::SessionHarness h { testsupport::binaryDir().string() + "/",
        { testsupport::fixturePath("hud/turn-buttons").string() + "/" } };
    ASSERT_TRUE(h.rig.spriteFrames.addSpriteFramesWithFile("core-ingame-4444/core-ingame-4444.plist"));
    h.sim.playerManager.setLocalPlayerId(0);
    ASSERT_TRUE(h.start(sessiontest::kCrossroads));
    for (int i = 0; i < 10 && h.turnCounter().stage != components::TurnCounterStage::Playing; ++i)
        h.sim.speedController.update(true);
    ASSERT_EQ(h.turnCounter().stage, components::TurnCounterStage::Playing);
    gameui::FacingView& view = h.hud.facingView;
    engine::ui::Button* clockwise = view.getHudTurnClockwise();
    engine::ui::Button* anticlockwise = view.getHudTurnAnticlockwise();
    ASSERT_NE(clockwise, nullptr);
    ASSERT_NE(anticlockwise, nullptr);
    EXPECT_FALSE(clockwise->isVisible());
    EXPECT_FALSE(anticlockwise->isVisible());

    struct Case {
        const char* name;
        int32_t unit;
        bool shown;
    };
    for (const Case& c : { Case { "own tank", 14, true }, Case { "nothing", -1, false },
             Case { "own tank again", 14, true } }) {
        h.ui.selectEntity(c.unit, false, false);
        ASSERT_NE(h.ui.getViewingPlayer(), nullptr);
        EXPECT_EQ(h.ui.getViewingPlayer()->canFace(), c.shown) << c.name;
        EXPECT_EQ(h.ui.getViewingPlayer()->getSelected(), c.unit) << c.name;
        EXPECT_EQ(clockwise->isVisible(), c.shown) << c.name;
        EXPECT_EQ(anticlockwise->isVisible(), c.shown) << c.name;
        EXPECT_EQ(view.getMapTurnLeft(), nullptr) << c.name;
        EXPECT_EQ(view.getMapTurnRight(), nullptr) << c.name;
    }
    // An action hides them until the next refresh.
    h.sim.eventManager.raise(scripting::EventData(scripting::EventId::ActionStarted));
    EXPECT_FALSE(clockwise->isVisible());
    // The game's end forgets the HUD's buttons.
    h.session.unload();
    EXPECT_EQ(view.getHudTurnClockwise(), nullptr);
    EXPECT_EQ(view.getHudTurnAnticlockwise(), nullptr);
    view.refreshTurnButtons();
    EXPECT_EQ(view.getMapTurnLeft(), nullptr);
}

} // namespace
