/*
 * Looks up the names used in script expressions, and says where in a script a fault lies. A lookup
 * tries the running trigger's variables first and then the parameters of the current event, whose
 * record is read through the structure its signature selects. Values come back as text, and
 * getNumber and getBool parse that text again. The context holds plain pointers, so the event, its
 * type and the variables must outlive it.
 */
#include "scripting/EvaluationContext.h"

#include "components/ScriptComponent.h"
#include "events/EventData.h"
#include "events/EventType.h"
#include "scripting/ScriptMethod.h"
#include "scripting/ScriptNumbers.h"
#include "t2d/utils/logger.h"

#include <cmath>

namespace scripting
{

namespace
{

// Separate overloads keep the sign right: an unsigned 3000000000 prints as itself and a signed -1
// as "-1".
std::string decimal(unsigned value)
{
    return std::to_string(value);
}

std::string decimal(int value)
{
    return std::to_string(value);
}

// The event's argument at index as text, by the signature of its record.
std::optional<std::string> argumentText(const EventData& event, Signature signature, int index)
{
    const unsigned count = signatureArgumentCount(signature);
    // Later branches rely on this check: their last alternative stands for the last index without
    // testing it.
    if (index < 0 || static_cast<unsigned>(index) >= count)
        return std::nullopt;
    if (signature == makeSignature("u")) {
        return decimal(static_cast<const EventArgsU&>(event).arg0);
    }
    if (signature == makeSignature("uu")) {
        const auto& e = static_cast<const EventArgsUU&>(event);
        return decimal(index == 0 ? e.arg0 : e.arg1);
    }
    if (signature == makeSignature("uui")) {
        const auto& e = static_cast<const EventArgsUUI&>(event);
        // The signed argument has its own conditional. Mixed with the unsigned ones in a single
        // conditional it would convert to unsigned, and -1 would print as 4294967295.
        return index == 2 ? decimal(e.arg2) : decimal(index == 0 ? e.arg0 : e.arg1);
    }
    if (signature == makeSignature("uii")) {
        const auto& e = static_cast<const EventArgsUII&>(event);
        return index == 0 ? decimal(e.arg0) : decimal(index == 1 ? e.arg1 : e.arg2);
    }
    if (signature == makeSignature("uus")) {
        const auto& e = static_cast<const EventArgsUUS&>(event);
        return index == 2 ? e.arg2 : decimal(index == 0 ? e.arg0 : e.arg1);
    }
    if (signature == makeSignature("uuus")) {
        const auto& e = static_cast<const EventArgsUUUS&>(event);
        // Only indexes 0 to 2 reach the array, as 3 is the text.
        const unsigned numbers[] = { e.arg0, e.arg1, e.arg2 };
        return index == 3 ? e.arg3 : decimal(numbers[index]);
    }
    if (signature == makeSignature("iuuiii")) {
        const auto& e = static_cast<const EventArgsIUUIII&>(event);
        switch (index) {
        case 0:
            return decimal(e.arg0);
        case 1:
            return decimal(e.arg1);
        case 2:
            return decimal(e.arg2);
        case 3:
            return decimal(e.arg3);
        case 4:
            return decimal(e.arg4);
        default:
            return decimal(e.arg5);
        }
    }
    if (signature == makeSignature("uusiuufffui")) {
        const auto& e = static_cast<const EventArgsHit&>(event);
        switch (index) {
        case 0:
            return decimal(e.entityThatCausedHit);
        case 1:
            return decimal(e.hitEntity);
        case 2:
            return e.weaponSpec;
        case 3:
            return decimal(e.hitType);
        case 4:
            return decimal(e.flankAttack);
        case 5:
            return decimal(e.indirectFire);
        case 6:
            return formatSixDecimals(e.hitx);
        case 7:
            return formatSixDecimals(e.hity);
        case 8:
            return formatSixDecimals(e.hitz);
        case 9:
            return decimal(e.primaryHitEvent);
        default:
            return decimal(e.deltaStrength);
        }
    }
    logger_log(3, "Script: Unsupported event signature.");
    return std::nullopt;
}

} // namespace

std::string EvaluationContext::describePlace() const
{
    // An empty trigger name means no script is running. The file and line are left out when
    // unknown: trigger T without a step gives: Script trigger "T":
    if (triggerName.empty())
        return {};
    std::string place = "Script ";
    if (step && !step->file.empty())
        place += "'" + step->file + "', ";
    place += "trigger \"" + triggerName + "\"";
    if (step && step->line > 0)
        place += ", line " + std::to_string(step->line);
    return place + ": ";
}

std::optional<std::string> EvaluationContext::getText(const std::string& name) const
{
    if (triggerVariables) {
        // Variables are kept per trigger name, so two triggers can use the same variable name with
        // different values. A variable set to empty text still hides an event parameter of that
        // name.
        auto scope = triggerVariables->variables.find(triggerName);
        if (scope != triggerVariables->variables.end()) {
            auto found = scope->second.find(name);
            if (found != scope->second.end())
                return found->second;
        }
    }
    if (!event || !eventType)
        return std::nullopt;
    const int index = eventType->findParameter(name);
    if (index < 0)
        return std::nullopt;
    // A record of another shape than its type would be read as the wrong structure.
    if (event->recordSignature() != eventType->getSignature())
        return std::nullopt;
    return argumentText(*event, eventType->getSignature(), index);
}

double EvaluationContext::getNumber(const std::string& name) const
{
    std::optional<std::string> text = getText(name);
    return text ? leadingNumberOf(*text) : 0.0;
}

bool EvaluationContext::getBool(const std::string& name) const
{
    std::optional<std::string> text = getText(name);
    // Both "1" and "1.000000" are true, while "2" is false: truth means one, not nonzero. A name
    // found nowhere is false.
    return text && std::fabs(leadingNumberOf(*text) - 1.0) < 1e-5;
}

} // namespace scripting
