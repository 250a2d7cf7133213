/*
 * Shows one side of a close combat as rows of icon, amount and details text. The constructor looks
 * the controls up once by name and keeps the pointers; fill then writes a combat's figures into
 * them each time it is called. For every row it shows, fill registers the three controls with
 * appendActive and adds one row step to height_, so the list of active rows and the panel's height
 * have to change together. The rows go in as lead rows, modifiers, total.
 */
#include "gameui/CloseCombatModifierRows.h"

#include "gamerules/CloseCombat.h"
#include "gamerules/tables/CloseModifier.h"
#include "staticmodel/Mod.h"
#include "staticmodel/TroopList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>

namespace gameui
{

namespace
{

constexpr const char* kCloseColumn = "CloseCombatModifiersColumn";

} // namespace

// The mod is read here for the reference icon and the action-point flag, while the troop list is
// kept by reference and must outlive this object.
CloseCombatModifierRows::CloseCombatModifierRows(engine::ui::Layout& panel, art::Frames& frames,
    bool isAttacker, const staticmodel::TroopList& troops, const staticmodel::Mod& mod)
    : ModifierRows(panel, frames, isAttacker,
        mod.usesActionPoints() ? kActionPointReferenceIcon : kReferenceIcon, "Close")
    , troops_(troops)
    , actionPoints_(mod.usesActionPoints())
{
    // The defender's panel has no lead row: these pointers stay null there, and fill asks for them
    // just when isAttacker_ is set.
    if (isAttacker) {
        troopTypes_ = findText("textCloseTroopTypes");
        troopTypesDetails_ = findText("textCloseTroopTypesDetails");
        attackerType_ = findText("textCloseAttackerType");
        defenderType_ = findText("textCloseDefenderType");
        attackerTypeBackground_ = findSprite("spriteCloseAttackerTypeBackground");
        defenderTypeBackground_ = findSprite("spriteCloseDefenderTypeBackground");
        // The box is brought to points; what sits inside it keeps its size and place.
        toPoints(attackerTypeBackground_);
        // The children inherit the box's scale, so each gets the inverse. With a box scale of 0.5
        // a text is set to scale 2 and a position of (10, 4) becomes (20, 8), which puts both back
        // where they were. The test for a scale above zero also keeps the divisions below from
        // dividing by zero.
        if (attackerTypeBackground_ && attackerTypeBackground_->getScaleX() > 0.0f
            && attackerTypeBackground_->getScaleX() != 1.0f) {
            const float sc = attackerTypeBackground_->getScaleX();
            for (engine::ui::Text* text : { attackerType_, defenderType_ })
                if (text)
                    text->setScale(1.0f / sc);
            for (engine::Node* inside :
                std::initializer_list<engine::Node*> { findSprite("spriteAttackerAttackSymbol"),
                    defenderTypeBackground_, attackerType_, defenderType_ })
                if (inside)
                    inside->setPosition(inside->getPosition() / sc);
        }
        // Action-point games replace the matchup with attacks and minimum roll. The matchup
        // controls are hidden but their pointers are kept, because fill requires them of the
        // attacker in both kinds of game.
        if (actionPoints_) {
            strength_ = findText("textCloseAttackerStrength");
            strengthDetails_ = findText("textCloseAttackerStrengthDetails");
            strengthIcon_ = findPointSprite("spriteCloseAttackerStrengthIcon");
            minRoll_ = findText("textAttackerMinRoll");
            minRollDetails_ = findText("textAttackerMinRollDetails");
            minRollIcon_ = findPointSprite("spriteAttackerMinRollIcon");
            for (engine::Node* matchup :
                std::initializer_list<engine::Node*> { troopTypes_, troopTypesDetails_, attackerType_,
                    defenderType_, attackerTypeBackground_, defenderTypeBackground_ })
                if (matchup)
                    matchup->setVisible(false);
        }
    }
    // The side's name is part of the control names, so each panel finds its own total row,
    // searched for with the column's name.
    const std::string sideName = side();
    total_ = t2d::utils::findControl<engine::ui::Text>(
        panel_.get(), "textClose" + sideName + "ModifierTotal", kCloseColumn);
    totalDetails_ = t2d::utils::findControl<engine::ui::Text>(
        panel_.get(), "textClose" + sideName + "ModifierTotalDetails", kCloseColumn);
    totalIcon_ = t2d::utils::findControl<engine::Sprite>(
        panel_.get(), "spriteClose" + sideName + "ModifierIcon", kCloseColumn);
    toPoints(totalIcon_);
}

// The plus flag of the format writes the sign for positive amounts too, so 3 gives "+3".
std::string CloseCombatModifierRows::amountText(int amount)
{
    return fmt::format("{:+d}", amount);
}

// Returns the first candidate the sheet really has, so a caller can set the frame without testing
// for it again.
std::string CloseCombatModifierRows::iconFrame(const std::string& icon) const
{
    const std::string hyphenated = kIconPrefix + t2d::utils::camelCaseToHyphenated(icon) + ".png";
    if (hasFrame(hyphenated))
        return hyphenated;
    // Only the letters A to Z change; digits and other bytes stay as they are. "BigGun" gives
    // "biggun", and with the prefix "core-ingame-4444-hdonly/modifier-biggun.png".
    std::string lower = icon;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const std::string plain = kIconPrefix + lower + ".png";
    if (hasFrame(plain))
        return plain;
    return std::string();
}

// The required controls are tested before any row is touched, so a false result leaves the earlier
// active rows, texts and height as they were; detailsLeft_ alone has already changed.
bool CloseCombatModifierRows::fill(const gamerules::CloseCombat& combat, bool detailsLeft)
{
    detailsLeft_ = detailsLeft;
    if (isAttacker_
        && (!troopTypes_ || !troopTypesDetails_ || !attackerType_ || !defenderType_
            || !attackerTypeBackground_ || !defenderTypeBackground_))
        return false;
    if (!total_ || !totalDetails_ || !totalIcon_)
        return false;
    // The height is built up from here: a margin, one icon height plus gap per row, and a closing
    // margin. With a margin of 4, a gap of 2 and icons of 20, a defender with two modifiers gets 4
    // + 3 * 22 + 4 = 74, the third row being the total.
    clearActive();
    height_ = margin_;
    drawDetailsBackgrounds_ = true;
    detailsAlwaysHidden_ = false;

    if (isAttacker_ && actionPoints_) {
        // A HUD without one of these rows goes without it rather than filling what is not there.
        if (strength_ && strengthDetails_ && strengthIcon_) {
            strength_->setString(std::to_string(combat.getAttackerAttacks()));
            for (engine::Node* node :
                std::initializer_list<engine::Node*> { strengthIcon_, strength_, strengthDetails_ })
                node->setVisible(true);
            appendActive(strengthIcon_, strength_, strengthDetails_);
            height_ += iconHeight_ + rowGap_;
        }
        if (minRoll_ && minRollDetails_ && minRollIcon_) {
            minRollDetails_->setString("Minimum roll to hit");
            minRoll_->setString(std::to_string(combat.getAttackerMinimumRoll()));
            for (engine::Node* node :
                std::initializer_list<engine::Node*> { minRollIcon_, minRoll_, minRollDetails_ })
                node->setVisible(true);
            appendActive(minRollIcon_, minRoll_, minRollDetails_);
            height_ += iconHeight_ + rowGap_;
        }
    } else if (isAttacker_) {
        // Index 0 is the attacker and 1 the defender in all three arrays. A type the troop list
        // does not know shows "?" in its box and "unknown" in the sentence, as in "Spearmen
        // attacking unknown".
        std::string names[2];
        const int types[2] = { combat.getAttackerTroopType(), combat.getDefenderTroopType() };
        engine::ui::Text* boxes[2] = { attackerType_, defenderType_ };
        for (int i = 0; i < 2; ++i) {
            if (const staticmodel::TroopType* troop = troops_.troop(types[i])) {
                boxes[i]->setString(troop->getAbbreviation());
                names[i] = troop->getDescription();
            } else {
                boxes[i]->setString("?");
                names[i] = "unknown";
            }
        }
        troopTypes_->setString(amountText(combat.getBaseAdvantage()));
        troopTypesDetails_->setString(names[0] + " attacking " + names[1]);
        appendActive(attackerTypeBackground_, troopTypes_, troopTypesDetails_);
        height_ += iconHeight_ + rowGap_;
    }

    const std::vector<const gamerules::CloseModifier*> modifiers
        = isAttacker_ ? combat.getAttackerModifiers() : combat.getDefenderModifiers();
    size_t shown = 0;
    // Without template controls the modifier rows are left out, yet the total below is still
    // shown.
    if (hasTemplates()) {
        for (const gamerules::CloseModifier* modifier : modifiers) {
            engine::Sprite* icon = nullptr;
            engine::ui::Text* amount = nullptr;
            engine::ui::Text* details = nullptr;
            templateRow(shown, icon, amount, details);
            // A null modifier still takes up a row, with "+0" and an empty description, so shown
            // keeps counting in step with the list.
            const std::string iconName = modifier ? modifier->getIcon() : std::string();
            const std::string frame = iconFrame(iconName);
            // When neither frame name exists the sprite keeps the frame it has and the row is
            // shown all the same; the log gives the hyphenated name, the one tried first.
            if (!frame.empty()) {
                setFrameIfExists(icon, frame);
                icon->setAnchorPoint(engine::Vec2(0, 0));
            } else {
                logger_log(3, "Missing modifier icon: '%s'",
                    (kIconPrefix + t2d::utils::camelCaseToHyphenated(iconName) + ".png").c_str());
            }
            amount->setString(amountText(modifier ? modifier->getAmount() : 0));
            details->setString(modifier ? modifier->getDescription() : std::string());
            icon->setVisible(true);
            amount->setVisible(true);
            details->setVisible(true);
            height_ += rowGap_ + iconHeight_;
            appendActive(icon, amount, details);
            ++shown;
        }
        // Rows left over from an earlier, longer fill must go: after three modifiers and now one,
        // those from index 1 on are hidden.
        hideTemplatesFrom(shown);
    }

    // The total is the combat's own figure, not a sum of the rows above.
    total_->setString(
        amountText(isAttacker_ ? combat.getAttackerModifierTotal() : combat.getDefenderModifierTotal()));
    appendActive(totalIcon_, total_, totalDetails_);
    height_ += rowGap_ + iconHeight_ + margin_;
    return true;
}

} // namespace gameui
