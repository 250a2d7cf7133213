/*
 * Turns one attacker's weapons and roll results into short English sentences. restart sets whom to
 * follow, addAttack opens a line for a weapon and makes it current, and addRandomValues then adds
 * a sentence to that line, so an attack must be added before its rolls. getText joins the lines
 * without changing them. Outcomes are told apart by their exact words, such as "hit" or "no
 * effect", so whoever fills the records must use the same spelling.
 */
#include "replay/AttackSequenceSummary.h"

#include "t2d/utils/logger.h"

#include <cmath>
#include <fmt/format.h>

namespace replay
{

namespace
{

// A rolled value or a threshold as the sentences show it: six decimals for a real roll, the
// rounded whole number otherwise.
std::string summaryNumber(const RandomValuesRecord& record, float value)
{
    if (record.floatingPoint)
        return fmt::format("{:.6f}", static_cast<double>(value));
    // A value that has no whole number is shown as the plain number instead, so the sentence is
    // never left with a gap.
    const std::optional<int64_t> whole = roundRandomValue(value);
    return whole ? fmt::format("{}", *whole) : fmt::format("{}", static_cast<double>(value));
}

std::string summaryCount(int count)
{
    return fmt::format("{}", count);
}

} // namespace

void AttackSequenceSummary::restart(
    uint32_t attacker, uint32_t side, uint32_t initialDefender, const float defenderPosition[3])
{
    // With the list empty, the kept currentWeapon_ matches nothing, and rolls are ignored until
    // addAttack adds a weapon.
    weapons_.clear();
    attacker_ = attacker;
    side_ = side;
    initialDefender_ = initialDefender;
    for (int i = 0; i < 3; ++i)
        defenderPosition_[i] = defenderPosition[i];
}

AttackSequenceSummary::Weapon* AttackSequenceSummary::findWeapon(const std::string& name)
{
    for (Weapon& weapon : weapons_)
        if (weapon.name == name)
            return &weapon;
    return nullptr;
}

void AttackSequenceSummary::addAttack(const RangedAttackRecord& attack)
{
    if (attack.attacker != attacker_) {
        logger_log(
            3, "AttackSequenceSummary: Got attack by entity %u, expected %u", attack.attacker, attacker_);
        return;
    }
    // A weapon already listed gets no second line. Only a repeat against the initial defender is
    // logged; one against another defender passes silently.
    if (findWeapon(attack.weapon)) {
        if (attack.defender == initialDefender_)
            logger_log(
                3, "AttackSequenceSummary: Already had an attack with weapon %s", attack.weapon.c_str());
        return;
    }
    weapons_.push_back({ attack.weapon, attack.weaponDisplayName, {} });
    currentWeapon_ = attack.weapon;
}

void AttackSequenceSummary::addRandomValues(const RandomValuesRecord& record)
{
    Weapon* weapon = currentWeapon_.empty() ? nullptr : findWeapon(currentWeapon_);
    if (!weapon)
        return;
    std::string values;
    for (const RandomValuesRecord::RandomValue& value : record.randomValues) {
        if (!values.empty())
            values += ", ";
        values += summaryNumber(record, value.value);
    }
    // Example: threshold 4 with higher rolls better gives "4 or more"; otherwise it gives "4 or
    // less".
    const std::string needed = summaryNumber(record, record.threshold) + " or "
        + (record.higherAdvantagesRollingSide ? "more" : "less");
    // Counts the outcomes named, in the order given, and the rest after them.
    const auto count = [&record](const std::string& word) {
        int n = 0;
        for (const RandomValuesRecord::RandomValue& value : record.randomValues)
            n += value.outcome == word;
        return n;
    };
    const int total = static_cast<int>(record.randomValues.size());
    std::string sentence;
    switch (record.purpose) {
    case RandomValuePurpose::RollToHit: {
        const int hits = count("hit");
        // Rolls of 2 and 3 against 4 or more give "missed as needed 4 or more but rolled 2, 3". An
        // empty series gives "0 hits", as there are no rolls to quote.
        if (hits == 0 && total > 0)
            sentence = "missed as needed " + needed + " but rolled " + values;
        else
            sentence = summaryCount(hits) + (hits == 1 ? " hit" : " hits");
        break;
    }
    case RandomValuePurpose::RollToSave: {
        const int saved = count("save");
        // Any outcome other than "save" counts as unsaved: three rolls with one save give "2
        // unsaved".
        const int unsaved = total - saved;
        if (unsaved == 0 && saved > 0)
            sentence = "all saved as saved on " + needed + " and rolled " + values;
        else
            sentence = summaryCount(unsaved) + " unsaved";
        break;
    }
    case RandomValuePurpose::RollToDestroy: {
        const int none = count("no effect");
        const int suppressed = count("suppress");
        // Destroyed is what remains after the two named outcomes: four rolls with one "no effect"
        // and one "suppress" give "1 suppressed, 2 destroyed".
        const int destroyed = total - none - suppressed;
        if (none > 0 && destroyed == 0 && suppressed == 0)
            sentence = "no effect as needed " + needed + " but rolled " + values;
        else
            sentence = summaryCount(suppressed) + " suppressed, " + summaryCount(destroyed) + " destroyed";
        break;
    }
    case RandomValuePurpose::RollForDamage: {
        const int none = count("no effect");
        const int glancing = count("glance");
        // Penetrating is likewise the remainder, so an unknown outcome word would be counted as a
        // penetrating hit.
        const int penetrating = total - none - glancing;
        if (none > 0 && penetrating == 0 && glancing == 0)
            sentence = "no damage as needed " + needed + " but rolled " + values;
        else
            sentence = summaryCount(penetrating) + " penetrating, " + summaryCount(glancing) + " glancing";
        break;
    }
    case RandomValuePurpose::GlancingHitConsequences: {
        const int suppressed = count("suppress");
        // No count is given here: one suppression or several read the same.
        if (suppressed == 0 && total > 0)
            sentence = "glancing hits have no effect as needed " + needed + " but rolled " + values;
        else
            sentence = "glancing hits cause suppression";
        break;
    }
    case RandomValuePurpose::PenetratingHitConsequences: {
        const int destroyed = count("destroy");
        if (destroyed == 0 && total > 0)
            sentence = "penetrating hits only suppress as needed " + needed + " but rolled " + values;
        else
            sentence = "penetrating hits cause " + summaryCount(destroyed)
                + (destroyed == 1 ? " loss" : " losses");
        break;
    }
    case RandomValuePurpose::BlastEffect:
        if (total == 0)
            return;
        // The first outcome alone decides, although the sentence for no effect lists every value
        // rolled.
        if (record.randomValues.front().outcome != "blast")
            sentence = "no blast effect as needed " + needed + " but got " + values;
        else
            sentence = "blast effect";
        break;
    default:
        return;
    }
    weapon->texts.push_back(std::move(sentence));
}

// Two weapons A and B give "Attacking with 'A': 2 hits; 1 unsaved.\nAttacking with 'B': 0 hits.".
// With no weapons the result is a lone ".", so callers test isEmpty first.
std::string AttackSequenceSummary::getText() const
{
    std::string text;
    for (const Weapon& weapon : weapons_) {
        if (!text.empty())
            text += ".\n";
        text += "Attacking with '" + weapon.displayName + "': ";
        for (size_t i = 0; i < weapon.texts.size(); ++i)
            text += (i ? "; " : "") + weapon.texts[i];
    }
    return text + ".";
}

} // namespace replay
