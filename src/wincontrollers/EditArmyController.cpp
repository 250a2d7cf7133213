/*
 * Shows an army specification as unit rows grouped into framed parts, lets the player switch its
 * groups on and off, and saves the result. newArmy() and editArmy() both set choice_ and call
 * showChoice(), which builds the rows; a toggle afterwards changes choice_ and has refreshPoints()
 * rewrite the totals and button titles without building anything again. The layout's widgets are
 * used themselves for the first row and cloned for further ones, so clearShownRows() must hide the
 * former and remove the latter. The index of a leaf group ties a status button, its entry in
 * rowOfGroup_ and its state in choice_ together.
 */
#include "wincontrollers/EditArmyController.h"
#include "net/PlayerContent.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecGroup.h"
#include "armies/ArmySpecList.h"
#include "armies/EntityGroup.h"
#include "art/Frames.h"
#include "components/Blueprint.h"
#include "components/SelectableComponent.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "state/BlueprintManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/StatsLayout.h"
#include "staticmodel/WindowLayouts.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ArmiesListController.h"
#include "wincontrollers/BorderFrame.h"
#include "wincontrollers/HorizontalLine.h"
#include "wincontrollers/MessageController.h"
#include "wincontrollers/UnitInfoController.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace wincontrollers
{

namespace
{

constexpr const char* kEditArmyOwner = "EditArmy";

// The word becomes part of a sprite frame name in showChoice(). A value outside the list gives an
// empty word, and the icon is hidden if no frame has the resulting name.
const char* qualityFrameWord(components::TroopQuality quality)
{
    switch (quality) {
    case components::TroopQuality::Levy:
        return "levy";
    case components::TroopQuality::Raw:
        return "raw";
    case components::TroopQuality::Average:
        return "average";
    case components::TroopQuality::Veteran:
        return "veteran";
    case components::TroopQuality::Elite:
        return "elite";
    default:
        return "";
    }
}

// Puts the widget's vertical middle at y, keeping its x.
void centreRowWidgetAt(engine::Node* node, float y)
{
    if (!node)
        return;
    // The anchor decides which point of the widget a position means. For a scaled height of 40 and
    // y = 100, an anchor of 0.5 gives position 100 and an anchor of 0 gives 80; both put the
    // middle at 100.
    const float height = node->getContentSize().height * node->getScaleY();
    node->setPosition(engine::Vec2(node->getPosition().x, y - height / 2 + node->getAnchorPoint().y * height));
    node->setVisible(true);
}

void hideNode(engine::Node* node)
{
    if (node)
        node->setVisible(false);
}

// Walks from the group up through its parents, the group itself included. The answer picks the
// primary or the secondary frame; a specification without groups gives false.
bool underFirstTopLevelGroup(const armies::ArmySpec& spec, const armies::ArmySpecGroup& group)
{
    const armies::ArmySpecGroup* first = spec.getGroup(0);
    if (!first)
        return false;
    for (const armies::ArmySpecGroup* g = &group; g; g = g->getParent())
        if (g == first)
            return true;
    return false;
}

// Groups without units get no row. The counting pass, the building pass and refreshPoints() must
// all skip by this same test, or their rows would no longer agree.
bool groupHasUnits(const armies::ArmySpecGroup& group)
{
    return group.getEntities() && group.getEntities()->getKindCount() > 0;
}

} // namespace

EditArmyController::EditArmyController(engine::ui::Widget* root, scripting::CommandManager& commands,
    components::BlueprintManager& blueprints, const art::Frames& frames, armies::ArmySpecList& specs,
    menuui::WindowManager& windows, net::PlayerContent& playerContent, const staticmodel::Mod& mod)
    : root_(root)
    , commands_(commands)
    , blueprints_(blueprints)
    , frames_(frames)
    , specList_(specs)
    , windows_(windows)
    , playerContent_(playerContent)
    , mod_(mod)
{
    using t2d::utils::findOptionalControl;
    // All of these controls are optional: the code that uses them checks for null and leaves the
    // missing piece out.
    titleText_ = findOptionalControl<engine::ui::Text>(root, "titleText");
    pointsUsedText_ = findOptionalControl<engine::ui::Text>(root, "pointsUsedText");
    pointsAsReservesText_ = findOptionalControl<engine::ui::Text>(root, "pointsAsReservesText");
    groupTitleText_ = findOptionalControl<engine::ui::Text>(root, "groupTitleText");
    unitCountText_ = findOptionalControl<engine::ui::Text>(root, "unitCountText");
    unitNameText_ = findOptionalControl<engine::ui::Text>(root, "unitNameText");
    unitCostText_ = findOptionalControl<engine::ui::Text>(root, "unitCostText");
    unitQualityIcon_ = findOptionalControl<engine::ui::ImageView>(root, "unitQualityIcon");
    unitStatusButton_ = findOptionalControl<engine::ui::Button>(root, "unitStatusButton");
    unitInfoButton_ = findOptionalControl<engine::ui::Button>(root, "unitInfoButton");
    hideNode(pointsAsReservesText_);
    // These are the templates of the rows. They stay hidden until showChoice() places them.
    for (engine::Node* node : std::initializer_list<engine::Node*> { groupTitleText_, unitCountText_, unitNameText_,
             unitCostText_, unitQualityIcon_, unitStatusButton_, unitInfoButton_ })
        hideNode(node);

    // Index 0 is the primary look and 1 the secondary, here and in frameLeft_ and frameRight_.
    const char* frameNames[2] = { "armyBorder", "armyBorderSecondary" };
    const char* lineNames[2] = { "armyHorizontalLine", "armyHorizontalLineSecondary" };
    for (int k = 0; k < 2; ++k) {
        auto frame = std::make_unique<BorderFrame>(root, frameNames[k]);
        frame->setVisible(false);
        if (frame->isComplete()) {
            // The outer edges are read now, while the template's pieces still stand where the
            // layout put them; placeFrame() moves them later. A right piece at x 580 with width 20
            // gives a right edge of 600.
            frameLeft_[k] = frame->getPiece(0)->getPosition().x;
            frameRight_[k] = frame->getPiece(2)->getPosition().x + frame->getPiece(2)->getContentSize().width;
        }
        (k == 0 ? primaryFrames_ : secondaryFrames_).push_back(std::move(frame));
        auto line = std::make_unique<HorizontalLine>(root, lineNames[k], frames_);
        line->setVisible(false);
        (k == 0 ? primaryLines_ : secondaryLines_).push_back(std::move(line));
    }
    // The unit of all vertical distances in the list: a button 50 high at scale 0.8 gives rows of
    // 40.
    rowHeight_ = unitStatusButton_ ? unitStatusButton_->getContentSize().height * unitStatusButton_->getScaleY() : 0;
    // This start height counts only when there is no scroll view; otherwise showChoice() sets
    // cursor_ from the view's inner height.
    cursor_ = titleText_ ? titleText_->getPosition().y : 0;

    // Registered with this as its owner, which is how onClose() takes it back.
    commands_.addCommand(
        "saveArmy", [this] { saveArmy(); }, {}, this);
}

EditArmyController::~EditArmyController() = default;

void EditArmyController::onClose()
{
    primaryFrames_.clear();
    secondaryFrames_.clear();
    // The command's function uses this controller, so it must be withdrawn before the controller
    // goes.
    commands_.removeCommands(this);
}

bool EditArmyController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    return t2d::utils::scrollListByWheel(mainScrollView_, position, delta.y);
}

void EditArmyController::newArmy(const armies::ArmySpec& spec, int maxPoints)
{
    // Replacing choice_ drops the army shown before, along with any toggles not saved.
    choice_ = std::make_unique<armies::ArmySpecChoice>(spec, specList_.nextArmyName(spec), maxPoints, &playerContent_);
    showChoice();
}

bool EditArmyController::editArmy(const std::string& name)
{
    // Loads into a local first, so a failure leaves the army shown so far and its rows as they
    // were.
    std::unique_ptr<armies::ArmySpecChoice> loaded = armies::ArmySpecChoice::load(name, specList_, playerContent_);
    if (!loaded)
        return false;
    choice_ = std::move(loaded);
    showChoice();
    return true;
}

// Hands out the template itself for the first use and a clone for later ones. A null template, or
// a clone of another type, gives null, which callers must check.
template <typename T> T* EditArmyController::takeWidget(T* templateWidget, bool first)
{
    if (!templateWidget)
        return nullptr;
    if (first)
        return templateWidget;
    engine::RefPtr<engine::ui::Widget> clone = templateWidget->clone();
    auto* typed = dynamic_cast<T*>(clone.get());
    // The clone joins the template's parent at the same depth. The parent then keeps it alive
    // after the local reference ends.
    if (typed && templateWidget->getParent())
        templateWidget->getParent()->addChild(typed, templateWidget->getLocalZOrder());
    return typed;
}

void EditArmyController::placeFrame(bool primary, float top, float bottom)
{
    auto& frames = primary ? primaryFrames_ : secondaryFrames_;
    size_t& used = primary ? primaryFramesUsed_ : secondaryFramesUsed_;
    if (frames.empty() || !frames.front()->isComplete())
        return;
    // Frames are kept from one army to the next: the counter says how many are in use, and a new
    // clone is made only when all are taken.
    if (used >= frames.size())
        frames.push_back(frames.front()->clone());
    BorderFrame& frame = *frames[used++];
    const int k = primary ? 0 : 1;
    // The place is the lower left corner. With edges 20 and 600, top 500 and bottom 260, the frame
    // stands at (20, 260) and measures 580 by 240.
    frame.place(engine::Vec2(frameLeft_[k], bottom), engine::Size(frameRight_[k] - frameLeft_[k], top - bottom));
    frame.setVisible(true);
}

void EditArmyController::placeLine(bool primary, float y)
{
    auto& lines = primary ? primaryLines_ : secondaryLines_;
    size_t& used = primary ? primaryLinesUsed_ : secondaryLinesUsed_;
    if (lines.empty() || !lines.front()->getSprite())
        return;
    if (used >= lines.size())
        lines.push_back(lines.front()->clone());
    HorizontalLine& line = *lines[used++];
    // The line keeps the template's x and the same margin on the right inside the frame.
    const int k = primary ? 0 : 1;
    const float x = lines.front()->getSprite()->getPosition().x;
    // With edges 20 and 600 and x = 30, the left margin is 10 and the width 600 - 10 - 30 = 560,
    // so the line ends at 590, 10 short of the right edge. The lower limit prevents a negative
    // width.
    const float width = std::max(0.0f, frameRight_[k] - (x - frameLeft_[k]) - x);
    line.place(engine::Vec2(x, y), engine::Size(width, 0));
    line.setVisible(true);
}

void EditArmyController::clearShownRows()
{
    // The first rows hold the templates themselves. Removing those from their parent would leave
    // nothing to clone from, so the loop below spares them; the list must name the same widgets
    // that showChoice() passes to takeWidget().
    const std::initializer_list<engine::Node*> templates { groupTitleText_, unitCountText_, unitNameText_,
        unitCostText_, unitQualityIcon_, unitStatusButton_, unitInfoButton_ };
    for (const Row& row : rows_)
        for (engine::Node* node : std::initializer_list<engine::Node*> {
                 row.heading, row.qualityIcon, row.name, row.count, row.cost, row.status, row.info })
            if (node && std::find(templates.begin(), templates.end(), node) == templates.end())
                node->removeFromParent();
    for (engine::Node* node : templates)
        hideNode(node);
    // The rows still point at the clones just removed, so they must go too.
    rows_.clear();
    // With the counters at 0, the next headings and unit rows start with the templates again.
    headingCount_ = 0;
    unitRowCount_ = 0;
    for (auto* frames : { &primaryFrames_, &secondaryFrames_ })
        for (auto& frame : *frames)
            frame->setVisible(false);
    for (auto* lines : { &primaryLines_, &secondaryLines_ })
        for (auto& line : *lines)
            line->setVisible(false);
    // Frames and lines are only hidden above; resetting their counters makes them available again.
    primaryFramesUsed_ = secondaryFramesUsed_ = primaryLinesUsed_ = secondaryLinesUsed_ = 0;
}

void EditArmyController::showChoice()
{
    if (!choice_)
        return;
    // A window shows one army: another one shown in it replaces the rows.
    clearShownRows();
    const armies::ArmySpec& spec = choice_->getSpec();
    if (titleText_)
        titleText_->setString(spec.getTitle());
    mainScrollView_ = t2d::utils::findControl<engine::ui::ScrollView>(root_.get(), "mainScrollView", kEditArmyOwner);

    const int leafCount = spec.getLeafGroupCount();
    // Which groups start a part (and so get a heading).
    std::vector<bool> needsHeading(static_cast<size_t>(std::max(leafCount, 0)), false);
    // Headings and unit rows together, needed for the scroll height before the first row is
    // placed. Kinds without a blueprint are counted too, although they get no row, so this is an
    // upper limit.
    int totalRows = 0;
    {
        std::string heading;
        bool chainOpen = false;
        bool headingSet = false;
        for (int i = 0; i < leafCount; ++i) {
            const armies::ArmySpecGroup* group = spec.getLeafGroup(i);
            if (!group || !groupHasUnits(*group))
                continue;
            // A chain is a run of groups with isOrNext() plus the one group after it. Its first
            // group starts a part even if the name is the same as before.
            const bool startsChain = group->isOrNext() && !chainOpen;
            if (!headingSet || group->getName() != heading || startsChain) {
                needsHeading[static_cast<size_t>(i)] = true;
                heading = group->getName();
                headingSet = true;
                ++totalRows;
            }
            totalRows += group->getEntities()->getKindCount();
            if (group->isOrNext()) {
                chainOpen = true;
            } else if (chainOpen) {
                // The group that ends a chain also ends its part. For three groups of one name
                // where only the first has isOrNext(), the first and third get headings: the
                // second closes the chain, and forgetting the heading forces a new one.
                chainOpen = false;
                headingSet = false;
            }
        }
    }

    const float H = rowHeight_;
    const staticmodel::WindowLayouts& spacing = mod_.getWindowLayouts();
    if (mainScrollView_) {
        const float view = mainScrollView_->getContentSize().height;
        // One spare row is left at the bottom. With 21 rows of 40 in a view of 600, the height is
        // 800 + 80 = 880, the first row spans 840 to 880 and the last 40 to 80. Short lists are
        // still two rows taller than the view.
        const float inner = std::max(static_cast<float>(totalRows - 1) * H, view) + 2 * H;
        mainScrollView_->setInnerContainerSize(engine::Size(mainScrollView_->getContentSize().width, inner));
        mainScrollView_->jumpToTop();
        // cursor_ is the lower edge of the next row to place, and it moves down by H after each.
        cursor_ = inner - H;
    }

    // -1 marks a group without a row; getRowOfGroup() passes it on.
    rowOfGroup_.assign(static_cast<size_t>(std::max(leafCount, 0)), -1);
    const bool showAverage = mod_.getStatsLayout().showAverageQuality();
    bool partOpen = false;
    bool partPrimary = false;
    float partTop = 0;
    bool chainOpen = false;
    for (int i = 0; i < leafCount; ++i) {
        const armies::ArmySpecGroup* group = spec.getLeafGroup(i);
        if (!group || !groupHasUnits(*group))
            continue;
        const armies::EntityGroup& entities = *group->getEntities();
        if (needsHeading[static_cast<size_t>(i)]) {
            // A frame can be placed only when its part ends, as its bottom is unknown before.
            // cursor_ already stands one row below the last one, so a spacing of 1 would put the
            // edge exactly at that row's lower side and a smaller one below it.
            if (partOpen)
                placeFrame(partPrimary, partTop, cursor_ + std::round(H * spacing.getEditArmyGroupEndVSpacing()));
            Row heading;
            // Headings and unit rows are counted apart, because each kind has templates of its own
            // to use first.
            heading.heading = takeWidget(groupTitleText_, headingCount_++ == 0);
            heading.group = i;
            if (heading.heading) {
                heading.heading->setString(group->getName());
                centreRowWidgetAt(heading.heading, cursor_ + H / 2);
            }
            rows_.push_back(heading);
            // Measured before cursor_ moves on: a spacing of 1 would put the frame's top at the
            // upper edge of the heading's row.
            partTop = cursor_ + std::round(H * spacing.getEditArmyPartHeadingVSpacing());
            cursor_ -= H;
            partOpen = true;
            // The part's first group decides the look for the whole part, its dividing lines
            // included.
            partPrimary = underFirstTopLevelGroup(spec, *group);
        }
        int lastRow = -1;
        for (int k = 0; k < entities.getKindCount(); ++k) {
            const armies::EntityGroup::Kind& kind = entities.getKind(k);
            const components::Blueprint* blueprint = blueprints_.get(kind.blueprintName, false);
            // Skipped before unitRowCount_ is raised, so a missing blueprint does not use up the
            // templates.
            if (!blueprint) {
                logger_log(3, "Missing blueprint '%s' in EntityGroup '%s'", kind.blueprintName.c_str(),
                    entities.getName().c_str());
                continue;
            }
            const bool first = unitRowCount_++ == 0;
            Row row;
            row.group = i;
            row.count = takeWidget(unitCountText_, first);
            row.name = takeWidget(unitNameText_, first);
            row.qualityIcon = takeWidget(unitQualityIcon_, first);
            row.info = takeWidget(unitInfoButton_, first);
            row.cost = takeWidget(unitCostText_, first);
            row.status = takeWidget(unitStatusButton_, first);
            const float middle = cursor_ + H / 2;
            if (row.count) {
                row.count->setString(std::to_string(kind.count));
                centreRowWidgetAt(row.count, middle);
            }
            if (row.name) {
                if (const auto* selectable = static_cast<const components::SelectableComponent*>(
                        blueprint->getComponent(components::ComponentType::Selectable)))
                    row.name->setString(selectable->name);
                centreRowWidgetAt(row.name, middle);
            }
            if (row.qualityIcon) {
                const components::TroopQuality quality = group->getQuality();
                const std::string frame = fmt::format("core-ingame-4444/icon-quality-{}.png", qualityFrameWord(quality));
                // Average quality gets an icon only where the mod's stats layout asks for it.
                if (quality == components::TroopQuality::Average && !showAverage) {
                    hideNode(row.qualityIcon);
                } else if (frames_.getSpriteFrameCache().getSpriteFrameByName(frame)) {
                    row.qualityIcon->loadTexture(frame, engine::ui::TextureResType::PLIST);
                    centreRowWidgetAt(row.qualityIcon, middle);
                } else {
                    hideNode(row.qualityIcon);
                }
            }
            if (row.info) {
                centreRowWidgetAt(row.info, middle);
                // The listener keeps its own copy of the name and so does not depend on the kind
                // it came from.
                const std::string name = kind.blueprintName;
                row.info->addTouchEventListener([this, name](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                    if (type == engine::ui::Widget::TouchEventType::ENDED)
                        showUnitInfo(name);
                });
            }
            // Cost and status belong to the group, not to a single kind. They are hidden in each
            // row here and shown again below in the group's last row.
            hideNode(row.cost);
            hideNode(row.status);
            lastRow = static_cast<int>(rows_.size());
            rows_.push_back(row);
            cursor_ -= H;
        }
        // Stays -1 when no kind of the group had a blueprint; the group then has no button and no
        // entry in rowOfGroup_.
        if (lastRow >= 0) {
            Row& row = rows_[static_cast<size_t>(lastRow)];
            // cursor_ has already moved past the row: at 200 with rows of 40, the last row spans
            // 240 to 280 and its middle is 260.
            const float middle = cursor_ + H + H / 2;
            if (row.cost) {
                row.cost->setString(std::to_string(group->getPoints()));
                centreRowWidgetAt(row.cost, middle);
            }
            if (row.status) {
                row.status->setTitleText("?");
                centreRowWidgetAt(row.status, middle);
                // The last member of a chain has no isOrNext() itself and is recognised by the
                // chain still being open from the group before.
                const bool inChain = chainOpen || group->isOrNext();
                // A required group on its own leaves nothing to choose, so its button is disabled.
                // Inside a chain it stays enabled, since the player picks among the members.
                row.status->setEnabled(!(group->isNonOptional() && !inChain));
                row.status->addTouchEventListener([this, i](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                    if (type == engine::ui::Widget::TouchEventType::ENDED)
                        toggleGroup(i);
                });
            }
            rowOfGroup_[static_cast<size_t>(i)] = lastRow;
        }
        if (group->isOrNext()) {
            // Another member of the chain follows: a line parts them.
            placeLine(partPrimary, cursor_ + std::round(H * spacing.getEditArmyGroupEndVSpacing()));
            chainOpen = true;
        } else {
            // Reset only after the group was handled, so that the chain's last member still
            // counted as part of it.
            chainOpen = false;
        }
    }
    // No further heading follows to close the last part, so its frame is placed here.
    if (partOpen)
        placeFrame(partPrimary, partTop, cursor_ + std::round(H * spacing.getEditArmyGroupEndVSpacing()));
    // Must come last: it finds the buttons through rows_ and rowOfGroup_ and replaces their "?"
    // titles with the actual state.
    refreshPoints();
}

void EditArmyController::refreshPoints()
{
    if (!choice_)
        return;
    if (pointsUsedText_)
        pointsUsedText_->setString(
            std::to_string(choice_->getTotalPoints()) + " / " + std::to_string(choice_->getMaxPointsSize()));
    if (pointsAsReservesText_)
        pointsAsReservesText_->setString(std::to_string(choice_->getReservePoints()));
    const armies::ArmySpec& spec = choice_->getSpec();
    // All groups are read again, not just the one touched, so a toggle that affects others shows
    // there too.
    for (int i = 0; i < spec.getLeafGroupCount(); ++i) {
        const armies::ArmySpecGroup* group = spec.getLeafGroup(i);
        if (!group || !groupHasUnits(*group))
            continue;
        const int row = getRowOfGroup(i);
        // Reached with -1 when a group has units but none of their blueprints was found. It is
        // logged and the other groups are still updated.
        if (row < 0 || static_cast<size_t>(row) >= rows_.size()) {
            logger_log(3, "No row at index %d (for part index %d)", row, i);
            continue;
        }
        engine::ui::Button* status = rows_[static_cast<size_t>(row)].status;
        if (!status) {
            logger_log(3, "Invalid row at index %d (for part index %d)", row, i);
            continue;
        }
        // States 1 and 2 look the same to the player; any other value shows "?".
        const int32_t value = choice_->getState(i);
        status->setTitleText(value == 1 || value == 2 ? "Selected" : "?");
    }
}

int EditArmyController::getRowOfGroup(int32_t group) const
{
    if (group < 0 || static_cast<size_t>(group) >= rowOfGroup_.size())
        return -1;
    return rowOfGroup_[static_cast<size_t>(group)];
}

void EditArmyController::toggleGroup(int32_t group)
{
    if (!choice_)
        return;
    // The group is a leaf group index, the same one the button's listener captured. Rows and
    // frames stay as they are, since a toggle changes only states and points.
    choice_->toggle(group);
    refreshPoints();
}

void EditArmyController::saveArmy()
{
    // Without a choice there is nothing to save, and the window simply gives way to the list.
    if (choice_ && !choice_->save()) {
        // Leaving would lose the army the player built: stay, and say so.
        MessageController::showMessage(fmt::format("Couldn't save army '{}'.", choice_->getName()));
        return;
    }
    windows_.showWindowClosingOthers("armies-list");
    // The controller is asked for after its window was shown, and refreshed so that the list takes
    // in the saved army.
    if (auto* list = windows_.getWindowController<ArmiesListController>("armies-list"))
        list->refreshAndSync();
}

void EditArmyController::showUnitInfo(const std::string& blueprintName)
{
    windows_.showWindow("unit-info");
    auto* info = windows_.getWindowController<UnitInfoController>("unit-info");
    const components::Blueprint* blueprint = blueprints_.get(blueprintName, false);
    // The window opens in any case; it is filled only if its controller, the blueprint and a
    // choice exist. The side comes from the specification being edited.
    if (info && blueprint && choice_)
        info->showBlueprint(blueprint, choice_->getSpec().getSide());
}

} // namespace wincontrollers
