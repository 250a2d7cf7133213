/*
 * Fills the rows of one side's shooting panel from a finished combat calculation. The constructor
 * looks up the controls once, and each fill writes texts and icons into them, registers the rows
 * in use through appendActive and adds up height_ row by row. The shooter's side shows strength,
 * weapon and a possible movement penalty before its modifiers; the target's side goes straight to
 * its modifiers. Controls are reused between fills, so whatever one fill hides or moves, a later
 * one has to set again.
 */
#include "gameui/NapoleonicShootingModifierRows.h"

#include "art/Frames.h"
#include "components/Blueprint.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/RangedWeaponComponent.h"
#include "gamerules/NapoleonicCombat.h"
#include "logic/EntityInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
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

constexpr const char* kNapoleonicColumn = "NapoleonicShootingModifiersColumn";
constexpr const char* kRangedIconPrefix = "core-ingame-4444-hdonly/status-ranged-";

} // namespace

NapoleonicShootingModifierRows::NapoleonicShootingModifierRows(engine::ui::Layout& panel, art::Frames& frames,
    bool isAttacker, logic::EntityInfo& entityInfo, state::EntityManager& entityManager,
    const staticmodel::Mod& mod)
    : ModifierRows(panel, frames, isAttacker, kReferenceIcon)
    , entityInfo_(entityInfo)
    , entityManager_(entityManager)
    , mod_(mod)
{
    // The control's name is built around strengthWord(), so one lookup serves both sides.
    strengthDetails_ = findText(std::string("text") + strengthWord() + "StrengthDetails");
    if (isAttacker) {
        baseStrengthIcon_ = t2d::utils::findControl<engine::Sprite>(
            panel_.get(), "spriteAttackerBaseStrengthIcon", kNapoleonicColumn);
        toPoints(baseStrengthIcon_);
        baseStrength_ = findText("textAttackerBaseStrength");
        baseStrengthDetails_ = findText("textAttackBaseStrengthDetails");
        weaponIcon_ = t2d::utils::findControl<engine::Sprite>(
            panel_.get(), "spriteAttackerWeaponIcon", kNapoleonicColumn);
        toPoints(weaponIcon_);
        attackStrength_ = findText("textAttackStrength");
        moveAndShootIcon_ = findPointSprite("spriteMoveAndShoot");
        moveAndShoot_ = findText("textMoveAndShoot");
        moveAndShootDetails_ = findText("textMoveAndShootDetails");
    } else {
        // Remembers where the layout put the first amount, before any fill moves it. The "None"
        // text is placed relative to this x, and later rows with modifiers return to it.
        if (engine::ui::Text* amount0 = getTemplateAmount(0))
            noneX_ = amount0->getPositionX();
        // A HUD shared with the tank family has an armour row this family never fills.
        for (const char* unused :
            { "spriteDefenderArmourIcon", "textDefenceStrength", "textDefenceStrengthDetails" })
            if (engine::Node* node = t2d::utils::findNodeByName(panel_.get(), unused))
                node->setVisible(false);
    }
}

// Compares the effectiveness of the shooter's morph blueprints, each taken with its own formation
// and its first weapon link, at the combat's range. Blueprints lacking a component, a weapon spec
// or an attack for the formation are passed over. With fewer than two usable blueprints nothing
// can differ, so the result is empty.
std::string NapoleonicShootingModifierRows::formationDependence(
    const gamerules::NapoleonicCombat& combat) const
{
    bool found = false;
    float reference = 0;
    bool depends = false;
    for (const components::Blueprint* blueprint : entityInfo_.getMorphBlueprints(combat.getAttackerId())) {
        if (!blueprint)
            continue;
        const auto* defence = static_cast<const components::NapoleonicDefenceComponent*>(
            blueprint->getComponent(components::ComponentType::NapoleonicDefence));
        const auto* weapons = static_cast<const components::RangedWeaponComponent*>(
            blueprint->getComponent(components::ComponentType::RangedWeapon));
        if (!defence || !weapons || weapons->links.empty() || !weapons->links.front().weaponSpec)
            continue;
        const staticmodel::RangedWeaponAttack* attack
            = weapons->links.front().weaponSpec->getAttack(static_cast<int32_t>(defence->formation));
        if (!attack)
            continue;
        // Each value is measured against the first usable one, with a tolerance for float noise.
        // Values of 0.40, 0.40 and 0.35 make the result depend on formation; 0.4000 and 0.4005 do
        // not.
        const float value = attack->getEffectiveness(combat.getRange(), false);
        if (!found) {
            found = true;
            reference = value;
        } else if (std::fabs(value - reference) > 0.001f) {
            depends = true;
        }
    }
    if (!depends)
        return std::string();
    // The name comes from the entity's present component, not from a blueprint, as the text has to
    // tell which formation the shown percentage belongs to.
    const auto* current = entityManager_.peek<components::NapoleonicDefenceComponent>(combat.getAttackerId());
    if (!current)
        return std::string();
    return gamerules::formationDisplayName(static_cast<int32_t>(current->formation));
}

// The sign is always written and the fraction is rounded away, so 2.4 gives "+2".
std::string NapoleonicShootingModifierRows::amountText(float amount)
{
    return fmt::format("{:+.0f}", amount);
}

// Rebuilds the panel's content for one combat. Height starts and ends with a margin. The shooter's
// first row adds only an icon height, and each later row adds a gap as well: strength, weapon,
// penalty and two modifiers make five icon heights, four gaps and two margins. On the target's
// side every modifier row adds a gap, the first included.
void NapoleonicShootingModifierRows::fill(const gamerules::NapoleonicCombat& combat, bool detailsLeft)
{
    detailsLeft_ = detailsLeft;
    // These controls are used below without further checks. Leaving before clearActive keeps the
    // rows of the previous fill registered.
    if (isAttacker_
        && (!baseStrengthIcon_ || !baseStrength_ || !baseStrengthDetails_ || !weaponIcon_ || !attackStrength_
            || !strengthDetails_))
        return;
    if (!hasTemplates())
        return;
    clearActive();
    height_ = margin_;
    // Both flags are reset here because the "None" case at the end changes them, and the next fill
    // may have modifiers again.
    drawDetailsBackgrounds_ = true;
    detailsAlwaysHidden_ = false;
    // Starts with the target's list; the shooter's branch points it at the other list, so one loop
    // serves both sides.
    const std::vector<const gamerules::RangedModifierInfo*>* modifiers = &combat.getDefenderModifiers();
    if (isAttacker_) {
        if (!moveAndShootDetails_)
            return;
        const staticmodel::RangedWeaponSpec& weapon = combat.getWeapon();
        baseStrength_->setString(fmt::format("{}", combat.getStrength()));
        appendActive(baseStrengthIcon_, baseStrength_, baseStrengthDetails_);
        height_ += iconHeight_;

        // With action points one die-roll icon stands for every weapon. Otherwise the weapon's own
        // name is tried first, and its help icon only if no such frame exists.
        if (mod_.usesActionPoints()) {
            setFrameIfExists(weaponIcon_, "core-ingame-4444-ui/status-ranged-die-roll.png");
        } else if (!setFrameIfExists(weaponIcon_, kRangedIconPrefix + weapon.getName() + ".png")) {
            setFrameIfExists(weaponIcon_, kRangedIconPrefix + weapon.getHelpIcon() + ".png");
        }
        appendActive(weaponIcon_, attackStrength_, strengthDetails_);
        height_ += rowGap_ + iconHeight_;

        if (mod_.usesActionPoints()) {
            attackStrength_->setString(std::to_string(combat.getNeededRoll()));
            // The program's own format: not a catalogue text.
            strengthDetails_->setString(fmt::format("minimum roll to hit at range {}", combat.getRange()));
        } else {
            // Effectiveness is a fraction, so 0.35 is shown as "35%".
            attackStrength_->setString(fmt::format("{:.0f}%", combat.getEffectiveness() * 100.0f));
            const std::string formation = formationDependence(combat);
            const std::string& name = weapon.getDisplayName();
            // The two sentences are separate catalogue entries. A translation must keep the
            // placeholders' types and order, string, integer and, in the longer one, string,
            // because the arguments are passed by position.
            if (!formation.empty())
                strengthDetails_->setString(t2d::utils::formatPrintf(
                    t2d::utils::translateFormat("effectiveness of %s at range %i in %s"), name.c_str(),
                    combat.getRange(), formation.c_str()));
            else
                strengthDetails_->setString(
                    t2d::utils::formatPrintf(t2d::utils::translateFormat("effectiveness of %s at range %i"),
                        name.c_str(), combat.getRange()));
        }

        // A multiplier of 0.999 or more counts as no penalty, which absorbs rounding near 1. At
        // 0.5 the row appears with "50%"; at 1 its controls are hidden, as an earlier fill may
        // have shown them, and it adds no height.
        const float factor = combat.getMoveMultiplier();
        const bool penalised = factor < 0.999f;
        if (moveAndShoot_)
            moveAndShoot_->setVisible(penalised);
        if (moveAndShootIcon_)
            moveAndShootIcon_->setVisible(penalised);
        moveAndShootDetails_->setVisible(penalised);
        if (penalised) {
            if (moveAndShoot_)
                moveAndShoot_->setString(fmt::format("{:.0f}%", factor * 100.0f));
            appendActive(moveAndShootIcon_, moveAndShoot_, moveAndShootDetails_);
            height_ += rowGap_ + iconHeight_;
        }
        modifiers = &combat.getAttackerModifiers();
    }

    for (size_t i = 0; i < modifiers->size(); ++i) {
        const gamerules::RangedModifierInfo* modifier = (*modifiers)[i];
        engine::Sprite* icon = nullptr;
        engine::ui::Text* amount = nullptr;
        engine::ui::Text* details = nullptr;
        templateRow(i, icon, amount, details);
        const std::string iconName = modifier ? modifier->getIcon() : std::string();
        // Icon files are looked for under the hyphenated name first, then under the name with A to
        // Z lowered and no hyphens. If neither exists, a log entry names the first attempt and the
        // row still appears with its amount and text.
        const std::string first = kRangedIconPrefix + t2d::utils::camelCaseToHyphenated(iconName) + ".png";
        if (!setFrameIfExists(icon, first)) {
            std::string lower = iconName;
            for (char& c : lower)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            if (!setFrameIfExists(icon, kRangedIconPrefix + lower + ".png"))
                logger_log(3, "Missing modifier icon: '%s'", first.c_str());
        }
        amount->setString(amountText(modifier ? modifier->amount : 0.0f));
        details->setString(modifier ? modifier->description : std::string());
        // hideTemplatesFrom may have hidden this row in an earlier fill with fewer modifiers, so
        // all three parts are shown again.
        icon->setVisible(true);
        amount->setVisible(true);
        details->setVisible(true);
        height_ += rowGap_ + iconHeight_;
        appendActive(icon, amount, details);
    }
    modifierCount_ = static_cast<int>(modifiers->size());

    // Only the target's panel says "None". It borrows the first template row for this, with icon
    // and details hidden, and adds one icon height without a gap. A shooter without modifiers
    // simply hides all template rows.
    if (!isAttacker_ && modifierCount_ == 0) {
        engine::Sprite* icon = getTemplateIcon(0);
        engine::ui::Text* amount = getTemplateAmount(0);
        engine::ui::Text* details = getTemplateDetails(0);
        amount->setString(t2d::utils::translate("None"));
        amount->setVisible(true);
        icon->setVisible(false);
        details->setVisible(false);
        appendActive(icon, amount, details);
        height_ += iconHeight_;
        // Moves the word left of the amount column by one and a half icon heights: with a column
        // at 100 and icons 20 high it lands at 70. Starting from noneX_ rather than the current
        // position keeps repeated fills from drifting.
        amount->setPositionX(noneX_ - 1.5f * iconHeight_);
        hideTemplatesFrom(1);
        drawDetailsBackgrounds_ = false;
        detailsAlwaysHidden_ = true;
    } else {
        // Undoes the shift of an earlier "None".
        if (!isAttacker_)
            getTemplateAmount(0)->setPositionX(noneX_);
        hideTemplatesFrom(static_cast<size_t>(modifierCount_));
    }
    height_ += margin_;
}

} // namespace gameui
