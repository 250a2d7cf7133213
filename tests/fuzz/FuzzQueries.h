// A query registry for the script fuzz targets: one query of each signature code over the sample
// mod's object graph, so that fuzzed expressions reach query calls and their argument conversions.
#pragma once

#include "fuzz/FuzzTarget.h"
#include "gamerules/GameQueries.h"
#include "support/SampleModFactories.h"

#include <cstdint>
#include <string>

namespace fuzzsupport
{

class FuzzQueries : public gamerules::GameQueries
{
public:
    explicit FuzzQueries(testsupport::SampleModFactories& sample)
        : GameQueries(sample.graph.entityManager, sample.config, sample.graph.positionInfo, sample.graph.die,
            sample.graph.combatInfo, sample.graph.mod)
    {
        addQuery("q", [] { return 3.0; });
        addQuery("qu", [](uint32_t u) { return static_cast<double>(u); });
        addQuery("qf", [](float f) { return static_cast<double>(f); });
        addQuery("qs", [](const std::string& s) { return static_cast<double>(s.size()); });
        addQuery("qsu", [](const std::string& s, uint32_t u) { return static_cast<double>(s.size()) + u; });
        addQuery("qus", [](uint32_t u, const std::string& s) { return static_cast<double>(s.size()) - u; });
        addQuery("qss", [](const std::string& a, const std::string& b) { return a == b ? 1.0 : 0.0; });
        addQuery("quu", [](uint32_t a, uint32_t b) { return static_cast<double>(a) / b; });
    }
};

struct ScriptFuzzObjects {
    // Data is looked up from the working folder: the source tree for the fuzzer, the build folder for
    // the tests.
    testsupport::SampleModFactories sample { "./" };
    FuzzQueries queries { sample };
};

inline ScriptFuzzObjects& scriptFuzzObjects()
{
    isolateDataHome();
    static ScriptFuzzObjects all;
    return all;
}

} // namespace fuzzsupport
