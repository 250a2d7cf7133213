/*
 * Fills the unit window for either a live entity or a bare blueprint. Both entry points and the
 * two paging commands end in showUnit, which first settles entity, side and blueprint, then writes
 * title, picture, movement, defence, weapons and help text from top to bottom. A running value,
 * bottom, carries the y at which the next block starts; showWeapons lowers it and fitScrollView
 * finally sizes the scrolled area by it. Table rows cloned for one unit are kept in a list and
 * removed before the next is drawn. Scrolling works once a unit has been shown, because
 * fitScrollView is what stores the scroll view.
 */
#include "wincontrollers/UnitInfoController.h"

#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/Blueprint.h"
#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/TankDefenceComponent.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "scripting/CommandManager.h"
#include "state/EntityManager.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/SideSpec.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/HelpUnitImages.h"
#include "wincontrollers/SideBlueprintList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <string>

namespace wincontrollers
{

namespace
{

// The single-precision epsilon: a movement allowance at or below it counts as none.
constexpr float kUnitInfoEpsilon = 1.1920929e-7f;
const char* const kUnitInfoOwner = "UnitInfo";

// The cast relies on getComponent returning the component registered under T::kType. A null result
// stays null, so callers test for it to learn whether the blueprint has that part.
template <typename T> const T* unitInfoPart(const components::Blueprint& blueprint)
{
    return static_cast<const T*>(blueprint.getComponent(T::kType));
}

engine::ui::Text* unitInfoText(engine::Node* root, const char* name)
{
    return t2d::utils::findOptionalControl<engine::ui::Text>(root, name);
}

// The enum value is the index into the table, so the order of the names must follow ArmourType:
// value 2 gives "Heavy". The unsigned cast turns a negative value into a large one, so a single
// comparison rejects both ends and yields an empty text.
std::string unitInfoArmourKind(components::ArmourType armour)
{
    static const char* const kKinds[] = { "None", "Normal", "Heavy", "Leather" };
    const auto index = static_cast<uint32_t>(armour);
    return index < 4 ? t2d::utils::translate(kKinds[index]) : std::string();
}

// A weapon without a default attack still gets its range rows, with these cells left blank.
std::string unitInfoEffectiveness(const staticmodel::RangedWeaponAttack* attack, int32_t range, bool armoured)
{
    return attack ? fmt::format("{}", attack->getEffectiveness(range, armoured)) : std::string();
}

} // namespace

UnitInfoController::UnitInfoController(const art::Frames& frames, engine::ui::Widget* root,
    state::EntityManager& entities, const logic::CombatInfo& combatInfo, const logic::EntityInfo& entityInfo,
    scripting::CommandManager& commands, const staticmodel::Mod& mod,
    staticmodel::BlueprintHelp* blueprintHelp, HelpUnitImages& helpImages)
    : frames_(frames)
    , root_(root)
    , entities_(entities)
    , combatInfo_(combatInfo)
    , entityInfo_(entityInfo)
    , commands_(commands)
    , blueprintHelp_(blueprintHelp)
    , helpImages_(helpImages)
    , helpImageScale_(mod.getHelpUnitImageScale())
{
    // Layouts or scripts reach the paging through these two command names, so a rename here has to
    // be made there as well.
    commands_.addCommand(
        "showPreviousUnit", [this] { showPreviousUnit(); }, {}, this);
    commands_.addCommand(
        "showNextUnit", [this] { showNextUnit(); }, {}, this);
}

UnitInfoController::~UnitInfoController() = default;

void UnitInfoController::showEntity(int32_t entity)
{
    showUnit(static_cast<uint32_t>(entity), nullptr, nullptr);
}

// kNone in place of an entity makes showUnit use the blueprint and side given here instead of
// looking them up.
void UnitInfoController::showBlueprint(
    const components::Blueprint* blueprint, const staticmodel::SideSpec* side)
{
    showUnit(kNone, blueprint, side);
}

// The common path of both entry points and of paging. For an entity the side and blueprint
// arguments are ignored and replaced by what the entity manager holds. Every check that can refuse
// the unit comes before the first change to the window, so a refusal leaves the previous unit on
// display.
void UnitInfoController::showUnit(
    uint32_t entity, const components::Blueprint* blueprint, const staticmodel::SideSpec* side)
{
    engine::Node* root = root_.get();
    const components::AllegianceComponent* allegiance = nullptr;
    if (entity == kNone) {
        if (!blueprint) {
            logger_log(3, "UnitInfo: %d lacks blueprint", -1);
            return;
        }
        // The default variant stands in for the blueprint asked for; without one, the given
        // blueprint is kept.
        if (const components::Blueprint* variant = entityInfo_.getDefaultVariantBlueprint(*blueprint))
            blueprint = variant;
    } else {
        allegiance = entities_.peek<components::AllegianceComponent>(entity);
        if (!allegiance) {
            logger_log(3, "UnitInfo: %u lacks allegiance", entity);
            return;
        }
        // A side is itself an entity: allegiance->side is its id, and its SideComponent leads to
        // the spec with the display name.
        const auto* sideComponent = entities_.peek<components::SideComponent>(allegiance->side);
        if (!sideComponent) {
            logger_log(3, "UnitInfo: %u lacks side", entity);
            return;
        }
        side = sideComponent->sideSpec;
        blueprint = entities_.getBlueprint(entity);
        if (!blueprint) {
            logger_log(3, "UnitInfo: %u lacks blueprint", entity);
            return;
        }
    }
    // From here on the title, picture, movement, defence and help are read from the named
    // blueprint, not from the entity's own. The weapons are the exception, as they are queried by
    // entity.
    const components::Blueprint* named = blueprint->getNamedBlueprint();
    if (!named) {
        logger_log(3, "UnitInfo: %u lacks global blueprint", entity);
        return;
    }

    // A bare blueprint has no kinds on the map to page through; hidden only once it is
    // shown, so that a refused one leaves the window as it was.
    if (entity == kNone)
        for (const char* name : { "previousButton", "nextButton" })
            if (auto* button = t2d::utils::findOptionalControl<engine::ui::Button>(root, name))
                button->setVisible(false);
    // The clones of the previous unit must go before new rows are added, or the two tables would
    // overlap. hasWeaponRows_ starts as true, and showWeapons clears it when it finds no weapons.
    removeAddedRows();
    hasWeaponRows_ = true;
    shownEntity_ = entity;
    // Paging needs a side to list, so the list is first made when an entity is shown. It is then
    // kept, and paging from unit to unit does not rebuild it.
    if (entity != kNone && !pagingList_)
        pagingList_ = std::make_unique<SideBlueprintList>(allegiance->side, entities_);

    const auto* selectable = unitInfoPart<components::SelectableComponent>(*named);
    std::string title;
    if (selectable) {
        const std::string sideName = side ? side->getDisplayName() : std::string();
        title = std::string(t2d::utils::translate(sideName.c_str())) + " "
            + t2d::utils::translate(selectable->name.c_str());
    }
    // The layout may define titleLabel as either kind of text control, so the second type is tried
    // when the first is not found.
    if (auto* titleText = unitInfoText(root, "titleLabel"))
        titleText->setString(title);
    else if (auto* titleFont = t2d::utils::findOptionalControl<engine::ui::TextBMFont>(root, "titleLabel"))
        titleFont->setString(title);

    if (auto* sprite = t2d::utils::findOptionalControl<engine::Sprite>(root, "unitSprite")) {
        engine::SpriteFrame* frame = helpImages_.getImage(*named);
        // A kind without a picture must not show the previous kind's.
        sprite->setVisible(frame != nullptr);
        if (frame) {
            sprite->setSpriteFrame(frame);
            frames_.applyScale(*sprite);
            // Multiplies the scale that applyScale has left on the sprite, so it has to come after
            // that call.
            sprite->setScale(sprite->getScaleX() * helpImageScale_, sprite->getScaleY() * helpImageScale_);
        }
    }

    const auto* mobility = unitInfoPart<components::MobilityComponent>(*named);
    if (auto* speed = unitInfoText(root, "speedLabel")) {
        // Movement has three cases: an allowance above the epsilon is shown rounded, so 4.6 reads
        // as 5; without one, an entity with an air bomb weapon counts as air; anything else has
        // none. A bare blueprint cannot reach the air case, since the weapon query needs an
        // entity.
        if (mobility && mobility->allowance > kUnitInfoEpsilon)
            speed->setString(t2d::utils::formatPrintf(
                t2d::utils::translateFormat("Movement: %i"), t2d::utils::roundToInt(mobility->allowance)));
        else if (entity != kNone && combatInfo_.hasAirBombWeapon(entity))
            speed->setString(t2d::utils::translate("Movement: Air"));
        else
            speed->setString(t2d::utils::translate("Movement: None"));
    }

    float bottom = 0.0f;
    auto* armour = unitInfoText(root, "armourLabel");
    auto* front = unitInfoText(root, "defenceLabel");
    auto* flank = unitInfoText(root, "defenceLabel2");
    // The three labels are filled together or not at all. The flank label is the lowest of the
    // block, so its y is where bottom starts; with a label missing, bottom stays 0.
    if (armour && front && flank) {
        bottom = flank->getPositionY();
        const std::string armourHeading = std::string(t2d::utils::translate("Armour")) + ": ";
        // Tank defence is tried first, so a blueprint with both kinds of defence shows the tank
        // values.
        if (const auto* tank = unitInfoPart<components::TankDefenceComponent>(*named)) {
            armour->setString(armourHeading + t2d::utils::translate(tank->armoured ? "Armoured" : "Soft"));
            front->setString(t2d::utils::formatPrintf(t2d::utils::translateFormat("Defence (front): %.0f"),
                static_cast<double>(tank->frontArmour)));
            flank->setString(t2d::utils::formatPrintf(t2d::utils::translateFormat("Defence (flank): %.0f"),
                static_cast<double>(tank->flankArmour)));
        } else if (const auto* ancient = unitInfoPart<components::AncientDefenceComponent>(*named)) {
            armour->setString(armourHeading + unitInfoArmourKind(ancient->armour));
        } else {
            armour->setString(armourHeading + t2d::utils::translate("None"));
            front->setString("");
            flank->setString("");
        }
    }

    // Passes bottom by reference: on return it lies below the last weapon row or note, or is
    // unchanged if no rows were drawn.
    showWeapons(entity, bottom, mobility);

    if (auto* help = unitInfoText(root, "mainHelpLabel")) {
        // An entry in the blueprint help wins over the selectable component's help even when its
        // own text is empty; the component is consulted only if there is no entry or no help
        // collection.
        const staticmodel::BlueprintHelpEntry* entry
            = blueprintHelp_ ? blueprintHelp_->get(t2d::utils::internString(named->getName())) : nullptr;
        std::string text;
        bool hasText = true;
        if (entry)
            text = entry->helpText ? t2d::utils::internedCString(entry->helpText) : "";
        else if (selectable)
            text = selectable->help ? t2d::utils::internedCString(selectable->help) : "";
        else
            hasText = false;
        if (!hasText || text.empty()) {
            help->setString("");
        } else {
            help->ignoreContentAdaptWithSize(true);
            // The width is fixed at 860 and the height left at 0, so that the wrapped text decides
            // the height.
            help->setTextAreaSize(engine::Size(860.0f, 0.0f));
            // The leading line break keeps a gap above the help when there is no weapon table to
            // separate it from the defence lines.
            help->setString((hasWeaponRows_ ? "" : "\n") + std::string(t2d::utils::translate(text.c_str())));
            // The height is read after setString because it depends on the new text. With bottom
            // at 200 and a text 120 high, the label goes to y 80, which becomes the new bottom.
            help->setPositionY(bottom - help->getContentSize().height);
            bottom = help->getPositionY();
        }
    }

    // Has to come last: it needs the final bottom, and it moves the controls whose positions were
    // used above.
    fitScrollView(bottom);
}

void UnitInfoController::showWeapons(
    uint32_t entity, float& bottom, const components::MobilityComponent* mobility)
{
    std::vector<logic::RangedWeaponComponentRef> entries;
    // A bare blueprint has no entity to query, so its list stays empty and the table is blanked
    // below.
    if (entity != kNone)
        combatInfo_.getRangedWeaponComponents(entity, entries);
    engine::SpriteFrameCache& sheets = frames_.getSpriteFrameCache();
    // The sheet is loaded on first use, and must be there before the weapon pictures are looked up
    // by name.
    if (!sheets.isSpriteFramesWithFileLoaded("help/help.plist"))
        sheets.addSpriteFramesWithFile("help/help.plist");

    engine::Node* root = root_.get();
    auto* name = unitInfoText(root, "weaponNameLabel");
    auto* afterMoving = unitInfoText(root, "weaponAfterMovingLabel");
    auto* picture = t2d::utils::findOptionalControl<engine::Sprite>(root, "weaponSprite");
    const std::array<engine::ui::Text*, 3> cells { unitInfoText(root, "weaponRow1Col1"),
        unitInfoText(root, "weaponRow1Col2"), unitInfoText(root, "weaponRow1Col3") };
    // The table needs all of these controls. If one is missing, nothing is written and both bottom
    // and hasWeaponRows_ keep their values.
    if (!name || !afterMoving || !picture || !cells[0] || !cells[1] || !cells[2])
        return;
    // Cleared up front because the loop sets it just for weapons that get a note; otherwise the
    // previous unit's note would remain.
    afterMoving->setString("");
    if (entries.empty()) {
        hasWeaponRows_ = false;
        name->setString("");
        for (engine::ui::Text* cell : cells)
            cell->setString("");
        picture->setVisible(false);
    }
    for (const char* heading : { "weaponColHeader1", "weaponColHeader2", "weaponColHeader3" })
        if (auto* text = unitInfoText(root, heading))
            text->setVisible(!entries.empty());

    for (const logic::RangedWeaponComponentRef& entry : entries) {
        // Entries without a link to a weapon spec are passed over; for the others the first link
        // alone is shown.
        if (!entry.component || entry.component->links.empty() || !entry.component->links.front().weaponSpec)
            continue;
        const components::RangedWeaponLink& link = entry.component->links.front();
        const staticmodel::RangedWeaponSpec& spec = *link.weaponSpec;
        name->setString(t2d::utils::translate(spec.getDisplayName().c_str()));
        engine::SpriteFrame* frame
            = sheets.getSpriteFrameByName("help/weapon-" + spec.getHelpIcon() + ".png");
        picture->setVisible(frame != nullptr);
        if (frame) {
            picture->setSpriteFrame(frame);
            frames_.applyScale(*picture);
        }

        const staticmodel::RangedWeaponAttack* attack = spec.getDefaultAttack();
        // The ranges are widened to 64 bits so that neither the row count nor the loop counter can
        // overflow at extreme 32-bit limits.
        const int64_t first = spec.getMinRange();
        int64_t last = spec.getMaxRange();
        if (last - first + 1 > kMaxWeaponRows) {
            logger_log(3, "UnitInfo: weapon '%s' covers ranges %d to %d; only %d rows are shown",
                spec.getName().c_str(), spec.getMinRange(), spec.getMaxRange(), kMaxWeaponRows);
            // Keeps the nearest ranges and drops the farthest, giving exactly kMaxWeaponRows rows
            // from first on.
            last = first + kMaxWeaponRows - 1;
        }
        // A reversed range makes the loop below run zero times, so the model cells are blanked
        // here and bottom stays as it was.
        if (last < first) {
            for (engine::ui::Text* cell : cells)
                cell->setString("");
        }
        // One row per range, both ends included: ranges 1 to 3 give three rows with j 0, 1 and 2.
        // The columns are the range, the effectiveness against unarmoured and that against
        // armoured targets.
        for (int64_t range = first; range <= last; ++range) {
            const auto r = static_cast<int32_t>(range);
            const std::string texts[3] = { std::to_string(r), unitInfoEffectiveness(attack, r, false),
                unitInfoEffectiveness(attack, r, true) };
            const int64_t j = range - first;
            for (size_t c = 0; c < cells.size(); ++c) {
                engine::ui::Text* model = cells[c];
                engine::ui::Text* cell = model;
                // The layout's own cells serve as row 0 and as the model for the others. Each
                // later row is a clone placed j cell heights lower and recorded in addedRows_, so
                // that the next unit can remove it.
                if (j > 0) {
                    engine::RefPtr<engine::ui::Widget> copy = model->clone();
                    cell = dynamic_cast<engine::ui::Text*>(copy.get());
                    if (!cell || !model->getParent())
                        continue;
                    model->getParent()->addChild(cell);
                    addedRows_.emplace_back(cell);
                    cell->setPosition(model->getPositionX(),
                        model->getPositionY() - static_cast<float>(j) * model->getContentSize().height);
                }
                cell->setString(texts[c]);
            }
            engine::ui::Text* lead = cells[0];
            const float height = lead->getContentSize().height;
            // One row height below the current row, taken from the first column. With the model
            // cell at y 300 and a height of 20, row j = 2 lies at 260 and bottom becomes 240.
            bottom = lead->getPositionY() - static_cast<float>(j) * height - height;
        }

        // The note makes sense just for a unit that can move and a weapon that is not an air bomb.
        if (mobility && mobility->allowance > kUnitInfoEpsilon && !spec.isAirBomb()) {
            // masm is a fraction: 0.5 is shown as 50%, and a value below the epsilon counts as no
            // shooting at all.
            if (link.masm < kUnitInfoEpsilon)
                afterMoving->setString(t2d::utils::translate("Cannot shoot after moving"));
            else
                afterMoving->setString(t2d::utils::formatPrintf(
                    t2d::utils::translateFormat("Can shoot after moving, with %.0f%% effectiveness"),
                    static_cast<double>(link.masm) * 100.0));
            afterMoving->setPositionY(bottom);
            bottom = afterMoving->getPositionY() - afterMoving->getContentSize().height;
        }
    }
}

void UnitInfoController::removeAddedRows()
{
    // addedRows_ holds references, so the nodes stay valid while they are detached and are let go
    // by the clear. The layout's first row is not in the list and stays.
    for (const engine::RefPtr<engine::Node>& row : addedRows_)
        row->removeFromParent();
    addedRows_.clear();
}

void UnitInfoController::fitScrollView(float bottom)
{
    scrollView_
        = t2d::utils::findControl<engine::ui::ScrollView>(root_.get(), "mainScrollView", kUnitInfoOwner);
    if (!scrollView_)
        return;
    engine::ui::Layout* inner = scrollView_->getInnerContainer();
    const float oldHeight = inner->getContentSize().height;
    const float viewHeight = scrollView_->getContentSize().height;
    // The inner height has to reach from its old top down to bottom, but may not be less than the
    // view. With an old height of 600, a view of 500 and bottom at -200 it becomes 800; with
    // bottom at 250 the 350 needed is raised to 500.
    const float newHeight = std::max(viewHeight, oldHeight - bottom);
    scrollView_->setInnerContainerSize(engine::Size(inner->getContentSize().width, newHeight));
    const float shift = newHeight - oldHeight;
    // Positions count from the lower edge, so a change of height would alter each child's distance
    // from the top. Moving them all by the difference keeps it: growing from 600 to 800 adds 200,
    // which brings a bottom of -200 to 0.
    for (const engine::RefPtr<engine::Node>& child : inner->getChildren())
        child->setPositionY(child->getPositionY() + shift);
}

// Returns false when there is nothing to scroll: no vertical movement, no unit shown yet, or
// content that fits the view. At either end of the content it still returns true.
bool UnitInfoController::onMouseScroll(const engine::Vec2&, const engine::Vec2& delta)
{
    if (delta.y == 0.0f || !scrollView_)
        return false;
    const float viewHeight = scrollView_->getContentSize().height;
    const float innerHeight = scrollView_->getInnerContainerSize().height;
    if (viewHeight >= innerHeight)
        return false;
    // The inner container's y runs from this negative value, where the top of the content shows,
    // up to 0, where its end shows. The check above keeps it from being 0, which the division
    // below relies on.
    const float lowest = viewHeight - innerHeight;
    const float y = std::max(scrollView_->getInnerContainerPosition().y + delta.y, lowest);
    // Turns y into a percentage from the top. With lowest at -200, y -200 gives 0, y -50 gives 75
    // and y 0 gives 100; a y above 0 is held at 100.
    scrollView_->jumpToPercentVertical(y > 0.0f ? 100.0f : 100.0f + 100.0f * (-y / lowest));
    return true;
}

void UnitInfoController::showPreviousUnit()
{
    if (!pagingList_)
        return;
    const uint32_t previous = pagingList_->getPrevious(shownEntity_);
    // Getting the same entity back means there is no other to page to, so the window is not
    // redrawn. Side and blueprint are passed as null because showUnit looks them up for an entity.
    if (previous != shownEntity_)
        showUnit(previous, nullptr, nullptr);
}

void UnitInfoController::showNextUnit()
{
    // Without a list no entity has been shown yet, so the command does nothing.
    if (!pagingList_)
        return;
    const uint32_t next = pagingList_->getNext(shownEntity_);
    if (next != shownEntity_)
        showUnit(next, nullptr, nullptr);
}

} // namespace wincontrollers
