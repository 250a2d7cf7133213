#include "scripting/Trigger.h"

#include "components/ScriptComponent.h"
#include "components/TurnCounterComponent.h"
#include "replay/records/GameLogWriter.h"
#include "scripting/CommandManager.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ScriptState.h"
#include "state/EntityManager.h"
#include "t2d/utils/logger.h"

namespace scripting
{

bool Trigger::canRun(size_t position, const ScriptStep& step, EvaluationContext& context) const
{
    const std::string& name = step.command->getName();
    const CommandManager::Command* command = commands_.findCommand(name);
    const size_t needed = command ? signatureArgumentCount(command->signature) : 0;
    if (command && step.command->getArgumentCount() >= needed)
        return true;
    const bool first
        = context.toldOnce ? context.toldOnce->first(this, position) : reportedSteps_.insert(position).second;
    if (first) {
        EvaluationContext place;
        place.triggerName = name_;
        place.step = &step;
        const std::string where = place.describePlace();
        if (!command)
            logger_log(3, "%sno command '%s'; the step is skipped", where.c_str(), name.c_str());
        else
            logger_log(3, "%s'%s' needs %zu argument(s), has %zu; the step is skipped", where.c_str(),
                name.c_str(), needed, step.command->getArgumentCount());
    }
    return false;
}

void Trigger::run(EvaluationContext& context, replay::GameLogWriter* log) const
{
    context.triggerVariables = findScriptComponent(entities_);
    context.triggerName = name_;
    // Whatever way the run ends, the context no longer names this trigger.
    struct Reset {
        EvaluationContext& context;
        ~Reset()
        {
            context.triggerVariables = nullptr;
            context.triggerName.clear();
            context.step = nullptr;
        }
    } reset { context };

    for (const ExprPtr& condition : conditions_)
        if (!condition->evaluateBool(context))
            return;

    const bool overAtStart = isGameOver(entities_);
    const size_t count = steps_.size();
    size_t position = 0;
    while (position < count) {
        // A trigger that ends the game runs no further step; one that runs because the game ended
        // (on GameOver) runs all of its own.
        if (!overAtStart && isGameOver(entities_))
            return;
        const ScriptStep& step = steps_[position];
        bool jump = false;
        if (step.condition)
            jump = !step.condition->evaluateBool(context);
        else if (!step.command)
            jump = step.target >= 0;
        if (jump) {
            // A false condition without a place to go skips only its own step.
            if (step.target < 0) {
                ++position;
                continue;
            }
            if (static_cast<size_t>(step.target) >= count)
                return;
            position = static_cast<size_t>(step.target);
            continue;
        }
        if (step.command && canRun(position, step, context)) {
            context.step = &step;
            commands_.execute(*step.command, context);
            context.step = nullptr;
            // The command may have removed or replaced what the context points at.
            context.triggerVariables = findScriptComponent(entities_);
            if (!overAtStart && isGameOver(entities_) && log)
                log->logTriggerEndedGame(name_);
        }
        ++position;
    }
}

} // namespace scripting
