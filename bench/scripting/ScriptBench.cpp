// Parsing a generated 5,000-line scenario script (goal: under 20 ms) and evaluating a trigger
// condition that compares two query results with "==" (goal: under 1 microsecond).
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "gamerules/GameQueries.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ExpressionParser.h"
#include "scripting/ScriptFileParser.h"
#include "scripting/ScriptScanner.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using benchsupport::QuietLogger;

// Supplies three cheap queries, so that the timings reflect the script code and not game look-ups.
// Parsing runs a generated text through a fresh parser on each pass; evaluation scans and parses
// one condition beforehand and then times only the evaluation of the finished expression. Both use
// one static set of objects, whose queries the parsers and expressions refer to by pointer.
class BenchQueries : public gamerules::GameQueries
{
public:
    explicit BenchQueries(app::SimulationObjects& graph, core::Config& settings)
        : GameQueries(
            graph.entityManager, settings, graph.positionInfo, graph.die, graph.combatInfo, graph.mod)
    {
        // The lambda captures this and reads the turn at each call, so the object has to stay at
        // the same address; a copy's query would still read the original.
        addQuery("gameTurn", [this] { return static_cast<double>(turn); });
        // Gives 0, 1 or 2 by the point's number. In the generated script, control(n) == 1
        // therefore holds for every third trigger: 1, 4, 7 and so on.
        addQuery("control", [](uint32_t point) { return static_cast<double>(point % 3); });
        addQuery("score", [](float side) { return static_cast<double>(side) * 10; });
    }
    uint32_t turn = 5;
};

// The queries are built from references into the simulation, so the simulation is declared first
// and destroyed last of the two.
struct Objects {
    QuietLogger quiet;
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    BenchQueries queries { sim.objects(), sim.settings() };
};

Objects& objects()
{
    static Objects all;
    return all;
}

// Triggers of 20 lines each: conditions, an if / else if / else chain, variables and commands.
std::string generatedScript(int lines)
{
    std::string text;
    int written = 0;
    // The loop adds whole triggers until the count is reached: 5,000 lines make 250 triggers,
    // numbered 0 to 249, while a request for 30 lines would give 40.
    for (int k = 0; written < lines; ++k) {
        const std::string n = std::to_string(k);
        text += "trigger(\"Trigger " + n
            + "\", StartTurn, ControlPointCapture) {\n"
              "    conditions = { return gameTurn() >= 3 && control("
            + n
            + ") == 1; }\n"
              "    actions = {\n"
              "        if (x > 1) {\n"
              "            victory(1);\n"
              "        } else if (gameTurn() % 2 == 0) {\n"
              "            setVar(count, count + 1);\n"
              "            spawn("
            + n
            + ", \"reserve\");\n"
              "        } else {\n"
              "            promptEndTurn();\n"
              "        }\n"
              "        // Tell the player.\n"
              "        message(\"Turn \" + gameTurn() + \" of trigger "
            + n
            + "\");\n"
              "        setScore(1, score(1) * 1.5 - -2);\n"
              "        /* the camera follows */ moveCamera("
            + n
            + ", 12.5, -3);\n"
              "        setObjective(\"hold\", 2);\n"
              "        removeUnit("
            + n
            + ");\n"
              "        fps();\n"
              "    }\n"
              "}\n";
        // Must equal the number of line breaks in the text above; change both together, or the
        // benchmark no longer parses the size its name states.
        written += 20;
    }
    return text;
}

void BM_ParseScript5000Lines(benchmark::State& state)
{
    Objects& o = objects();
    app::SimulationObjects& graph = o.sim.objects();
    const std::string text = generatedScript(5000);
    size_t triggers = 0;
    for (auto _ : state) {
        // A new parser for each pass keeps triggers from piling up across iterations; its
        // construction is therefore timed too.
        scripting::ScriptFileParser parser(&o.queries, graph.commandManager, graph.entityManager);
        parser.read(text);
        parser.finish();
        // Checked after finish(), so that errors found only at the end of the text are caught as
        // well.
        if (parser.getError()) {
            state.SkipWithError(parser.getError()->c_str());
            break;
        }
        // Taking the triggers is part of the timed work. The counter shows the last pass, and
        // stays 0 if the first one fails.
        triggers = parser.takeTriggers().size();
    }
    state.counters["triggers"] = static_cast<double>(triggers);
}
BENCHMARK(BM_ParseScript5000Lines)->Unit(benchmark::kMillisecond);

void BM_EvaluateTwoQueryEquality(benchmark::State& state)
{
    Objects& o = objects();
    scripting::ScriptScanner scanner;
    scanner.beginText("gameTurn() == control(5)");
    std::vector<scripting::Token> tokens;
    // The End token stops the loop and is not stored, so the parser's range is exactly the tokens
    // of the condition.
    for (auto type = scanner.nextToken(); type != scripting::TokenType::End; type = scanner.nextToken())
        tokens.push_back(scanner.makeToken(type));
    std::string error;
    size_t consumed = 0;
    scripting::ExprPtr condition
        = scripting::parseExpression(&o.queries, tokens, 0, tokens.size(), error, consumed);
    // A null result means the parse failed, and the message is then in the error string.
    if (!condition) {
        state.SkipWithError(error.c_str());
        return;
    }
    scripting::EvaluationContext context;
    // gameTurn() gives 5 and control(5) gives 5 % 3 = 2, so the comparison is false on each pass,
    // and both queries have to be called to find that out.
    for (auto _ : state)
        benchmark::DoNotOptimize(condition->evaluateBool(context));
}
BENCHMARK(BM_EvaluateTwoQueryEquality);

} // namespace
