// Entity objects reach the component factories from scenario states, saved
// games and the network: any bytes must give components or a logged refusal,
// never a crash or a leak. Whatever reads must write a text that reads back and
// writes the same again (a saved game reloads), and the factories must read
// the next value cleanly after a refusal.
#include "fuzz/FuzzTarget.h"
#include "support/SampleModFactories.h"
#include "support/TestComponents.h"

#include <cstdlib>
#include <string>

namespace
{

testsupport::SampleModFactories& factories()
{
    fuzzsupport::isolateDataHome();
    // Data is looked up from the working folder: the source tree for the
    // fuzzer, the build folder for the tests.
    static testsupport::SampleModFactories all("./");
    return all;
}

} // namespace

TESSEL_FUZZ_TARGET(Components)
{
    fuzzsupport::QuietLog quiet;
    testsupport::SampleModFactories& f = factories();
    std::string text(reinterpret_cast<const char*>(data), size);
    components::DraftEntity draft;
    testsupport::readEntity(f.entityFactory, draft, text);
    for (size_t t = 0; t < components::kComponentTypeCount; ++t) {
        if (!draft.slots[t])
            continue;
        auto type = static_cast<components::ComponentType>(t);
        std::string written = testsupport::writeComponent(f.entityFactory, *draft.slots[t]);
        components::DraftEntity again;
        if (!testsupport::readEntity(
                f.entityFactory, again, "{\"" + components::componentTypeName(type) + "\":" + written + "}")
            || !again[type])
            std::abort();
        if (testsupport::writeComponent(f.entityFactory, *again[type]) != written)
            std::abort();
    }

    components::DraftEntity next;
    if (!testsupport::readEntity(
            f.entityFactory, next, R"({"HitPoints": {"c": 1}, "RangedWeapon": {"w": "rifle"}})")
        || !next[components::ComponentType::HitPoints] || !next[components::ComponentType::RangedWeapon])
        std::abort();
    return 0;
}
