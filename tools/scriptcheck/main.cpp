// scriptcheck FILE...: parses each script file as the game does when a scenario loads (the file,
// then the global script beside this executable, "data/scripts/global.script") and prints its
// triggers with their events, conditions and compiled steps, or the parse error. Before the listing
// it names each name the script reads that nothing sets (a bare name that is no variable of its
// trigger and no parameter of its events, a triggerVar no trigger sets), at its file, line and column.
// For mod authors and CI. Exit status 0 when every file parses and reads only known names, 1 when
// any does not, 2 for a usage error or a mod that does not load.
#include "app/HeadlessSimulation.h"
#include "events/EventData.h"
#include "scripting/Expr.h"
#include "scripting/Query.h"
#include "scripting/Script.h"
#include "scripting/ScriptNumbers.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

const char* const USAGE = "usage: scriptcheck FILE...\n";

int usage()
{
    std::fputs(USAGE, stderr);
    return 2;
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

// An expression written back in the script's own syntax, every operation in parentheses.
std::string describe(const scripting::Expr* e)
{
    using namespace scripting;
    if (!e)
        return "";
    if (auto f = dynamic_cast<const FloatExpr*>(e)) {
        std::string text = formatSixDecimals(f->getValue());
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0')
                text.pop_back();
            if (text.back() == '.')
                text.pop_back();
        }
        return text;
    }
    if (auto s = dynamic_cast<const StringExpr*>(e))
        return quoted(s->getValue());
    if (auto v = dynamic_cast<const VariableExpr*>(e))
        return v->getName();
    if (auto call = dynamic_cast<const FunctionExpr*>(e)) {
        std::string out = call->getQuery().getName() + "(";
        for (size_t k = 0; k < call->getChildCount(); ++k)
            out += (k ? ", " : "") + describe(call->getChild(k));
        return out + ")";
    }
    if (dynamic_cast<const NegativeExpr*>(e))
        return "-" + describe(e->getChild(0));
    struct Operator {
        bool (*is)(const Expr*);
        const char* text;
    };
    static const Operator kOperators[] = {
        { [](const Expr* x) { return dynamic_cast<const SumExpr*>(x) != nullptr; }, " + " },
        { [](const Expr* x) { return dynamic_cast<const DifferenceExpr*>(x) != nullptr; }, " - " },
        { [](const Expr* x) { return dynamic_cast<const ProductExpr*>(x) != nullptr; }, " * " },
        { [](const Expr* x) { return dynamic_cast<const QuotientExpr*>(x) != nullptr; }, " / " },
        { [](const Expr* x) { return dynamic_cast<const RemainderExpr*>(x) != nullptr; }, " % " },
        { [](const Expr* x) { return dynamic_cast<const EqualExpr*>(x) != nullptr; }, " == " },
        { [](const Expr* x) { return dynamic_cast<const NotEqualExpr*>(x) != nullptr; }, " != " },
        { [](const Expr* x) { return dynamic_cast<const LessThanExpr*>(x) != nullptr; }, " < " },
        { [](const Expr* x) { return dynamic_cast<const GreaterThanExpr*>(x) != nullptr; }, " > " },
        { [](const Expr* x) { return dynamic_cast<const LessThanOrEqualExpr*>(x) != nullptr; }, " <= " },
        { [](const Expr* x) { return dynamic_cast<const GreaterThanOrEqualExpr*>(x) != nullptr; }, " >= " },
    };
    for (const Operator& op : kOperators)
        if (op.is(e))
            return "(" + describe(e->getChild(0)) + op.text + describe(e->getChild(1)) + ")";
    return "?";
}

void printTrigger(const scripting::Trigger& trigger)
{
    std::string events;
    for (scripting::EventId event : trigger.getEvents())
        events += (events.empty() ? "" : ", ") + std::string(scripting::getEventIdName(event));
    std::printf("trigger %s on %s\n", quoted(trigger.getName()).c_str(), events.c_str());
    for (const auto& condition : trigger.getConditions())
        std::printf("  condition %s\n", describe(condition.get()).c_str());
    if (trigger.getSteps().empty()) {
        std::printf("  no steps\n");
        return;
    }
    std::vector<std::vector<std::string>> rows { { "step", "condition", "target", "command" } };
    for (size_t k = 0; k < trigger.getSteps().size(); ++k) {
        const scripting::ScriptStep& step = trigger.getSteps()[k];
        std::string command = "(exit)";
        if (step.command) {
            command = step.command->getName() + "(";
            for (size_t a = 0; a < step.command->getArgumentCount(); ++a)
                command += (a ? ", " : "") + describe(step.command->getArgument(a));
            command += ")";
        }
        rows.push_back({ std::to_string(k), describe(step.condition.get()),
            step.target >= 0 ? std::to_string(step.target) : "", command });
    }
    std::string table = t2d::utils::formatTable(rows, { true, false, true, false });
    std::string indented;
    for (const std::string& line : t2d::utils::split(table, '\n'))
        if (!line.empty())
            indented += "  " + line + "\n";
    std::fputs(indented.c_str(), stdout);
}

} // namespace

int main(int argc, char** argv)
{
    logger_initConsoleLogger(stderr);
    // Parse errors and the script's warnings are printed below; other warnings go to the console.
    logger_setLevel(3);
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (argv[i][0] == '-')
            return usage();
        files.push_back(argv[i]);
    }
    if (files.empty())
        return usage();

    // The game's own query registry and commands, over the mod beside this executable.
    const std::string root = t2d::utils::getExecutableDirectory();
    app::HeadlessSimulation objects(root);
    if (!objects.isModLoaded()) {
        std::fprintf(stderr, "scriptcheck: the mod in %sdata/ is invalid\n", root.c_str());
        return 2;
    }
    app::SimulationObjects& graph = objects.objects();
    int status = 0;
    if (!t2d::utils::isRegularFile(scripting::Script::getGlobalScriptPath()))
        std::fprintf(stderr, "scriptcheck: warning: no global script at %s\n",
            scripting::Script::getGlobalScriptPath().c_str());
    for (const std::string& file : files) {
        // The script's own warnings are printed below, each once; the log would repeat them.
        logger_setLevel(4);
        scripting::Script script(
            file, graph.commandManager, graph.queryManager, graph.entityManager, file, graph.gameLog);
        logger_setLevel(3);
        if (const std::string* error = script.getParseError()) {
            std::printf("%s: %s\n", file.c_str(), error->c_str());
            status = 1;
            continue;
        }
        // Names nothing sets come first: each is a mistake the game would only log.
        for (const scripting::ScriptProblem& problem : script.getNameProblems())
            std::printf("%s\n", problem.describe().c_str());
        if (!script.getNameProblems().empty())
            status = 1;
        std::printf("%s: %zu triggers\n", file.c_str(), script.getTriggers().size());
        for (const auto& trigger : script.getTriggers())
            printTrigger(*trigger);
    }
    return status;
}
