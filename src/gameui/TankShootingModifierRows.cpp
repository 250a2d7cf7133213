/*
 * Fills one side's column of a tank combat preview: the base strength, a row per modifier, the
 * modified strength and, for the attacker, the attacks lost. The constructor looks up the named
 * widgets once and fill() writes a combat into them, top to bottom. Each row that is shown adds to
 * height_ and is registered with appendActive(), so the two must stay in step. Modifier rows come
 * from reusable templates, and those a shorter list does not need are hidden.
 */
#include "gameui/TankShootingModifierRows.h"

#include "gamerules/TankCombat.h"
#include "gamerules/tables/TankModifiers.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <fmt/format.h>

namespace gameui
{

namespace
{

constexpr const char* kTankIconPrefix = "core-ingame-4444-hdonly/status-ranged-";

// Null entries are skipped here, though fill() still gives them a row; an empty list sums to 0.
float sumOfTankAmounts(const std::vector<const gamerules::ModifierInfo*>& modifiers)
{
    float sum = 0;
    for (const gamerules::ModifierInfo* modifier : modifiers)
        if (modifier)
            sum += modifier->amount;
    return sum;
}

} // namespace

TankShootingModifierRows::TankShootingModifierRows(engine::ui::Layout& panel, art::Frames& frames, bool isAttacker)
    : ModifierRows(panel, frames, isAttacker, kReferenceIcon)
{
    // The word for the side is part of the widget names, so the same lookups serve attacker and
    // defender.
    const std::string word = strengthWord();
    modifiedStrength_ = findText("textModified" + word + "Strength");
    strengthDetails_ = findText("text" + word + "StrengthDetails");
    modifiedStrengthDetails_ = findText("textModified" + word + "StrengthDetails");
    strengthIcon_ = findPointSprite(isAttacker ? "spriteAttackerWeaponIcon" : "spriteDefenderArmourIcon");
    strength_ = findText(isAttacker ? "textAttackStrength" : "textDefenceStrength");
    modifiedStrengthIcon_
        = findPointSprite(isAttacker ? "spriteAttackerModifiedStrength" : "spriteDefenderModifiedStrength");
    if (isAttacker) {
        penaltyIcon_ = findPointSprite("spriteAttacksPenalty");
        penalty_ = findText("textAttacksPenalty");
        penaltyDetails_ = findText("textAttacksPenaltyDetails");
        // A HUD shared with the Napoleonic family has rows this family never fills.
        for (const char* unused : { "spriteAttackerBaseStrengthIcon", "textAttackerBaseStrength",
                 "textAttackBaseStrengthDetails", "spriteMoveAndShoot", "textMoveAndShoot", "textMoveAndShootDetails" })
            if (engine::Node* node = t2d::utils::findNodeByName(panel_.get(), unused))
                node->setVisible(false);
    }
}

// Amounts are fractions and the sign is always written: 0.25 gives "+25%", -0.5 gives "-50%" and 0
// gives "+0%".
std::string TankShootingModifierRows::amountText(float amount)
{
    return fmt::format("{:+.0f}%", amount * 100.0f);
}

const char* TankShootingModifierRows::typeName(int32_t type)
{
    // The table's end marker keeps its own name; anything past it is unknown.
    if (type == static_cast<int32_t>(gamerules::kTankModifierTypeNames.size()))
        return "COUNT";
    // The end marker has returned already, so what passes this check is a valid index. The -1 that
    // fill() sends for a null modifier ends here as the unknown type.
    if (type < 0 || static_cast<size_t>(type) > gamerules::kTankModifierTypeNames.size())
        return kUnknownType;
    return gamerules::kTankModifierTypeNames[static_cast<size_t>(type)];
}

int32_t TankShootingModifierRows::attacksBeforePenalty(const gamerules::TankCombat& combat)
{
    return combat.getAttackerStrength();
}

// Computes effectiveness * sum + effectiveness with a single rounding. The amounts are added
// together, not multiplied one after another: 8 with +0.25 and -0.5 gives 8 * -0.25 + 8 = 6.
float TankShootingModifierRows::modifiedEffectiveness(const gamerules::TankCombat& combat)
{
    return std::fmaf(combat.getEffectiveness(), sumOfTankAmounts(combat.getAttackerModifiers()),
        combat.getEffectiveness());
}

void TankShootingModifierRows::fill(const gamerules::TankCombat& combat, bool detailsLeft)
{
    detailsLeft_ = detailsLeft;
    // Checked before anything is cleared, so a panel lacking one of these widgets keeps its former
    // rows and height.
    if (!strengthIcon_ || !strength_ || !modifiedStrengthIcon_ || !modifiedStrength_ || !strengthDetails_
        || !modifiedStrengthDetails_ || !hasTemplates())
        return;
    clearActive();
    height_ = 0;
    appendActive(strengthIcon_, strength_, strengthDetails_);
    const bool armoured = combat.isVsArmoured();
    if (isAttacker_) {
        // The penalty part further down uses this text without checking it.
        if (!penaltyDetails_)
            return;
        const staticmodel::RangedWeaponSpec& weapon = combat.getWeapon();
        setFrameIfExists(strengthIcon_, std::string(kTankIconPrefix) + "weapon-" + weapon.getHelpIcon() + ".png");
        strength_->setString(fmt::format("{:.0f}", combat.getEffectiveness()));
        // The arguments fill the placeholders in order: weapon name, range as a whole number, then
        // the kind of target.
        strengthDetails_->setString(t2d::utils::formatPrintf(
            t2d::utils::translateFormat("effectiveness of %s at range %i vs %s"), weapon.getDisplayName().c_str(),
            combat.getRange(), t2d::utils::translate(armoured ? "armoured" : "soft")));
    } else {
        strength_->setString(fmt::format("{:.0f}", combat.getArmour()));
        strengthDetails_->setString(t2d::utils::translate(armoured ? "Armour" : "Defence"));
    }
    // The first row adds the margin and later ones the row gap. With a margin of 10, icons of 30
    // and a gap of 5, two modifiers give 40 + 35 + 35 = 110, and the closing margin makes 120.
    height_ += margin_ + iconHeight_;

    const std::vector<const gamerules::ModifierInfo*>& modifiers
        = isAttacker_ ? combat.getAttackerModifiers() : combat.getDefenderModifiers();
    for (size_t i = 0; i < modifiers.size(); ++i) {
        const gamerules::ModifierInfo* modifier = modifiers[i];
        engine::Sprite* icon = nullptr;
        engine::ui::Text* amount = nullptr;
        engine::ui::Text* details = nullptr;
        templateRow(i, icon, amount, details);
        // A null modifier still takes a row, with the unknown type's icon name, "+0%" and no
        // description, so row i always matches entry i.
        const char* type = typeName(modifier ? modifier->type : -1);
        const std::string name = kTankIconPrefix + t2d::utils::camelCaseToHyphenated(type) + ".png";
        if (!setFrameIfExists(icon, name))
            logger_log(3, "Missing modifier icon: '%s'", name.c_str());
        amount->setString(amountText(modifier ? modifier->amount : 0.0f));
        details->setString(modifier ? modifier->description : std::string());
        icon->setVisible(true);
        amount->setVisible(true);
        details->setVisible(true);
        height_ += rowGap_ + iconHeight_;
        appendActive(icon, amount, details);
    }
    // Rows filled for an earlier combat with more modifiers would otherwise stay visible.
    hideTemplatesFrom(modifiers.size());

    const float base = isAttacker_ ? combat.getEffectiveness() : combat.getArmour();
    const float modified = isAttacker_ ? modifiedEffectiveness(combat) : combat.getDefenceValue();
    // The exact comparison works for the attacker without modifiers: a sum of 0 gives back the
    // effectiveness itself, and the row is hidden. The unrounded values are compared, so 7.9
    // against 8 shows the row although both print as "8".
    const bool differs = modified != base;
    modifiedStrengthIcon_->setVisible(differs);
    modifiedStrength_->setVisible(differs);
    modifiedStrengthDetails_->setVisible(differs);
    if (differs) {
        modifiedStrength_->setString(fmt::format("{:.0f}", modified));
        if (!isAttacker_)
            modifiedStrengthDetails_->setString(
                t2d::utils::translate(armoured ? "Modified armour" : "Modified defence"));
        height_ += rowGap_ + iconHeight_;
        appendActive(modifiedStrengthIcon_, modifiedStrength_, modifiedStrengthDetails_);
    }

    if (isAttacker_ && penaltyIcon_ && penalty_) {
        const int32_t before = attacksBeforePenalty(combat);
        // With 10 attacks before and 5 left, lost is 5 and the text reads "-5". If none are lost,
        // or the count has grown, the row is hidden.
        const int32_t lost = before - combat.getAttacks();
        const bool shown = lost >= 1;
        penaltyIcon_->setVisible(shown);
        penalty_->setVisible(shown);
        penaltyDetails_->setVisible(shown);
        if (shown) {
            penalty_->setString(fmt::format("{}", combat.getAttacks() - before));
            // One reason is shown: unobserved indirect fire comes first, and any other loss is put
            // down to moving.
            if (combat.isIndirectUnobserved()) {
                penaltyDetails_->setString(t2d::utils::translate("Fewer attacks: Indirect fire"));
                setFrameIfExists(penaltyIcon_, "core-ingame-4444-ui/status-ranged-indirect-fire.png");
            } else {
                penaltyDetails_->setString(t2d::utils::translate("Fewer attacks: Shoot after moving"));
                setFrameIfExists(penaltyIcon_, "core-ingame-4444-hdonly/status-ranged-shoot-after-moving.png");
            }
            height_ += rowGap_ + iconHeight_;
            appendActive(penaltyIcon_, penalty_, penaltyDetails_);
        }
    }
    // Closes the column with the same margin it began with.
    height_ += margin_;
}

} // namespace gameui
