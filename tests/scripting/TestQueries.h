// A query registry over the sample mod's object graph with queries of every code whose answers the
// script tests know: constants, an entity id above 2^31, echoes of their arguments and a counter of
// calls. Also turns a text into the tokens of one expression and parses it.
#pragma once

#include "gamerules/GameQueries.h"
#include "scripting/ExpressionParser.h"
#include "scripting/ScriptScanner.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport
{

class TestQueries : public gamerules::GameQueries
{
public:
    explicit TestQueries(SampleModFactories& sample)
        : GameQueries(sample.graph.entityManager, sample.config, sample.graph.positionInfo, sample.graph.die,
            sample.graph.combatInfo, sample.graph.mod)
    {
        addQuery("three", [] { return 3.0; });
        addQuery("half", [] { return 2.5; });
        addQuery("one", [] { return 1.0; });
        addQuery("transientId", [] { return static_cast<double>(0xC0000001u); });
        addQuery("noId", [] { return static_cast<double>(0xFFFFFFFFu); });
        addQuery("tick", [this] { return static_cast<double>(++ticks); });
        addQuery("echo", [](uint32_t u) { return static_cast<double>(u); });
        addQuery("echoFloat", [](float f) { return static_cast<double>(f); });
        addQuery("length", [](const std::string& s) { return static_cast<double>(s.size()); });
        addQuery(
            "lengthPlus", [](const std::string& s, uint32_t u) { return static_cast<double>(s.size() + u); });
        addQuery("plusLength",
            [](uint32_t u, const std::string& s) { return static_cast<double>(u * 100 + s.size()); });
        addQuery("same", [](const std::string& a, const std::string& b) { return a == b ? 1.0 : 0.0; });
        addQuery("pair", [](uint32_t a, uint32_t b) { return static_cast<double>(a) * 10 + b; });
        // A second registration of a name is ignored.
        addQuery("three", [] { return 4.0; });
    }

    int ticks = 0;
};

// The tokens of a text scanned from the start state.
inline std::vector<scripting::Token> scanTokens(const std::string& text)
{
    scripting::ScriptScanner scanner;
    scanner.beginText(text);
    std::vector<scripting::Token> tokens;
    for (auto type = scanner.nextToken(); type != scripting::TokenType::End; type = scanner.nextToken())
        tokens.push_back(scanner.makeToken(type));
    return tokens;
}

// The tree of a whole text, or null with the parser's message in error.
inline scripting::ExprPtr parseText(const std::string& text, const scripting::QueryManager* queries,
    std::string& error, size_t* consumed = nullptr)
{
    std::vector<scripting::Token> tokens = scanTokens(text);
    size_t used = 0;
    error.clear();
    scripting::ExprPtr tree = scripting::parseExpression(queries, tokens, 0, tokens.size(), error, used);
    if (consumed)
        *consumed = used;
    return tree;
}

inline std::string sampleRoot()
{
    return binaryDir().string() + "/";
}

} // namespace testsupport
