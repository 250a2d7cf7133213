// Script files come with scenarios and mods: any bytes, NUL and bytes of 128 and above included, must
// parse or be refused with a message, never crash or leak. The scenario's file and the global file
// are read as one token stream: the first two bytes say where the input splits into the two. Every
// tree of what parses is evaluated.
#include "FuzzQueries.h"
#include "fuzz/FuzzTarget.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ScriptFileParser.h"

#include <string_view>

TESSEL_FUZZ_TARGET(ScriptFile)
{
    fuzzsupport::QuietLog quiet;
    fuzzsupport::ScriptFuzzObjects& objects = fuzzsupport::scriptFuzzObjects();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    size_t split = bytes.size();
    std::string_view input = bytes;
    if (bytes.size() >= 2) {
        split = (static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8)
            % (bytes.size() - 1);
        input = bytes.substr(2);
        split = split < input.size() ? split : input.size();
    }
    scripting::ScriptFileParser parser(&objects.queries, objects.sample.commands, objects.sample.entities);
    if (parser.read(input.substr(0, split)))
        parser.read(input.substr(split));
    parser.finish();
    if (parser.getError() && parser.getError()->empty())
        std::abort();

    scripting::EvaluationContext empty;
    size_t total = 0;
    auto evaluate = [&](const scripting::Expr* e) {
        if (!e)
            return;
        total += e->evaluateBool(empty) ? 1 : 0;
        total += e->evaluateString(empty).size();
        total += e->evaluateNumber(empty) > 0 ? 1 : 0;
    };
    for (const auto& trigger : parser.takeTriggers()) {
        for (const auto& condition : trigger->getConditions())
            evaluate(condition.get());
        const auto& steps = trigger->getSteps();
        for (const scripting::ScriptStep& step : steps) {
            // Jumps only go forward, past the step itself and at most to the end of the list.
            if (step.target != -1
                && (step.target <= static_cast<int64_t>(&step - steps.data())
                    || step.target > static_cast<int64_t>(steps.size())))
                std::abort();
            evaluate(step.condition.get());
            if (step.command)
                for (size_t k = 0; k < step.command->getArgumentCount(); ++k)
                    evaluate(step.command->getArgument(k));
        }
    }
    (void)total;
    return 0;
}
