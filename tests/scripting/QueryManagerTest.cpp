/*
 * Checks the query registry and the way its results reach commands. Queries are looked up by name
 * and hold an argument code and a function; the command parser finds them through the
 * ScriptMethodFactory it is built on. A script run by CommandManager therefore calls the
 * registered queries for its arguments.
 */
#include "scripting/QueryManager.h"

#include "TestQueries.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"

#include <gtest/gtest.h>

using namespace scripting;

TEST(QueryManager, LooksQueriesUpByExactName)
{
    testsupport::SampleModFactories sample { testsupport::sampleRoot() };
    testsupport::TestQueries queries(sample);
    struct Case {
        const char* name;
        const char* code; // null: no such query
    };
    // "Three" and "three " are not found, so neither upper case nor a trailing blank is forgiven.
    // An empty code means no arguments, which is different from the null of an unknown name.
    for (const Case& c : {
             Case { "three", "" },
             Case { "echo", "u" },
             Case { "echoFloat", "f" },
             Case { "length", "s" },
             Case { "lengthPlus", "su" },
             Case { "plusLength", "us" },
             Case { "same", "ss" },
             Case { "pair", "uu" },
             Case { "Three", nullptr },
             Case { "three ", nullptr },
             Case { "", nullptr },
         }) {
        const Query* query = queries.getQuery(c.name);
        ASSERT_EQ(query != nullptr, c.code != nullptr) << c.name;
        if (query) {
            EXPECT_STREQ(query->getCode(), c.code) << c.name;
        }
    }
    // The first registration of a name stands, and the record stays where it was.
    const Query* three = queries.getQuery("three");
    // The first alternative of the function variant is the one called without arguments.
    EXPECT_EQ(std::get<0>(three->getFunction())(), 3.0);
    EXPECT_EQ(queries.getQuery("three"), three);

    EXPECT_EQ(queries.getWorld(), nullptr);
    const staticmodel::World* world = reinterpret_cast<const staticmodel::World*>(&sample);
    queries.setWorld(world);
    EXPECT_EQ(queries.getWorld(), world);
    queries.clearWorld();
    EXPECT_EQ(queries.getWorld(), nullptr);
}

TEST(QueryManager, IdsReachCommandsUnchanged)
{
    testsupport::SampleModFactories sample { testsupport::sampleRoot() };
    testsupport::TestQueries queries(sample);
    ScriptMethodFactory factory(queries);
    CommandManager commands(factory);
    std::vector<unsigned> ids;
    std::vector<std::string> texts;
    commands.addCommand("take", [&](unsigned id) { ids.push_back(id); });
    commands.addCommand("say", [&](const std::string& text) { texts.push_back(text); });
    std::string error;
    ASSERT_TRUE(commands.run("take(transientId()); take(noId()); take(echo(transientId())); "
                             "say(transientId()); say(noId()); say(half());",
        &error))
        << error;
    // Both ids are too large for a 32-bit float to hold exactly: 0xC0000001 would come back as
    // 0xC0000000. As text an id is a whole number, while 2.5 has six decimals.
    EXPECT_EQ(ids, (std::vector<unsigned> { 0xC0000001u, 0xFFFFFFFFu, 0xC0000001u }));
    EXPECT_EQ(texts, (std::vector<std::string> { "3221225473", "4294967295", "2.500000" }));
}

TEST(QueryManager, TheGraphHandsItsRegistryToTheCommandParser)
{
    testsupport::SampleModFactories sample { testsupport::sampleRoot() };
    // Compares addresses: the parser must use the graph's own registry, not a copy.
    EXPECT_EQ(sample.scriptMethods.getQueryManager(), &sample.graph.queryManager);
}
