// Blueprint files and the entity objects of states and saved games reach the
// entity factory from disk and from the network: any bytes must give a
// blueprint's parts or a logged refusal, never a crash or a leak, and the
// factories must read the next value cleanly after a refusal.
#include "components/TableComponentFactories.h"
#include "fuzz/FuzzTarget.h"
#include "state/BlueprintFactory.h"
#include "state/EntityFactory.h"
#include "support/TestComponents.h"
#include "t2d/utils/NestedJsonReader.h"

#include <cstdlib>
#include <string>

TESSEL_FUZZ_TARGET(Blueprint)
{
    fuzzsupport::QuietLog quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    components::QualityComponentFactory quality;
    testsupport::PositionNumberFactory position;
    state::EntityFactory factory;
    factory.registerFactory(quality);
    factory.registerFactory(position);

    components::DraftEntity draft;
    components::BlueprintFactory blueprint(factory);
    factory.setDraftEntity(&draft);
    t2d::utils::NestedJsonReader reader;
    reader.read(t2d::utils::DataSource(text.c_str(), "fuzz"), &blueprint);
    factory.setDraftEntity(nullptr);

    // After whatever happened, a plain entity reads as it should.
    components::DraftEntity next;
    if (!testsupport::readEntity(factory, next, R"({"Quality": 1, "Position": 2})")
        || !next[components::ComponentType::Quality] || !next[components::ComponentType::Position])
        std::abort();
    return 0;
}
