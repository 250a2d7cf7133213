// The registry of the named queries that script expressions call like functions (gameTurn(),
// hitPoints(unit)). The expression parser looks a name up once; evaluation then calls the stored
// query directly. The game's queries (gamerules::GameQueries) fill it; the queries it hands out
// live as long as it.
#pragma once

#include "scripting/Query.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace scripting
{

class QueryManager
{
public:
    QueryManager() = default;
    QueryManager(const QueryManager&) = delete;
    QueryManager& operator=(const QueryManager&) = delete;
    virtual ~QueryManager() = default;

    // The query registered under exactly this name (case-sensitive), or null.
    const Query* getQuery(const std::string& name) const;
    // Every registered name, in ascending order: for listings and checks.
    std::vector<std::string> getQueryNames() const;

protected:
    // Registers a query under a name; its parameter list gives its code and must be one of (),
    // (unsigned), (float), (string), (string, unsigned), (unsigned, string), (string, string),
    // (unsigned, unsigned). A name registered again keeps its first query. The registry is filled by
    // the constructors and never changes afterwards; a derived registry (tests) may add its own.
    template <class F> void addQuery(const std::string& name, F callable)
    {
        using Function = typename QueryCallable<F>::Function;
        static_assert(
            std::is_constructible_v<Query::Function, Function>, "no query takes this parameter list");
        if (!queries_.contains(name))
            queries_.emplace(
                name, std::make_unique<Query>(name, Query::Function(Function(std::move(callable)))));
    }

    // The query registered under exactly this name, which must exist.
    Query& registeredQuery(const std::string& name) { return *queries_.at(name); }

private:
    // Owned one by one so that the pointers handed out never move.
    std::unordered_map<std::string, std::unique_ptr<Query>> queries_;
};

} // namespace scripting
