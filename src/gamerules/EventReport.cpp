/*
 * Fills a report while a combat is resolved: text lines are appended and dice are filed under the
 * index of the newest line, so a line goes in before its dice.
 */
#include "gamerules/EventReport.h"

#include <utility>

namespace gamerules
{

void DiceRollGroup::addRoll(int32_t value, std::string outcome)
{
    rolls.push_back({ value, std::move(outcome) });
}

void EventReport::addLine(std::string text)
{
    lines.push_back(std::move(text));
}

void EventReport::attachGroup(const DiceRollGroup& group)
{
    // Several dice for one line must therefore share one group.
    rolls.insert_or_assign(lastLineIndex(), group);
}

void EventReport::attachRoll(int32_t faces, int32_t value, std::string outcome)
{
    attachModifiedRoll(faces, 0, value, std::move(outcome));
}

void EventReport::attachModifiedRoll(int32_t faces, int32_t modifier, int32_t value, std::string outcome)
{
    DiceRollGroup group(faces);
    group.modifier = modifier;
    group.addRoll(value, std::move(outcome));
    attachGroup(group);
}

} // namespace gamerules
