// Saved games and the states of network turns carry the replay data: any bytes
// must give replay values or a logged refusal, never a crash or a leak, and
// whatever the replay system then writes must read back and write the same
// again, so a resumed game replays as the saved one would have.
#include "fuzz/FuzzTarget.h"
#include "gamerules/Die.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "net/Challenge.h"
#include "replay/RemoteStepQueue.h"
#include "state/EntityManager.h"
#include "state/ReplayBuilder.h"
#include "support/SampleModFactories.h"
#include "systems/ReplaySystem.h"
#include "systems/SystemManager.h"
#include "t2d/utils/NestedJsonReader.h"

#include <cstdlib>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>

namespace
{

// Pushes the replay reader at the start of the "replay" object, as the state builder does.
class ReplayObjectReader : public t2d::utils::JsonHandler
{
public:
    explicit ReplayObjectReader(state::ReplayBuilder& builder)
        : builder_(builder)
    {
    }
    std::string name() override { return "ReplayObjectReader"; }
    bool StartObject() override
    {
        (*pushHandler)(&builder_);
        return true;
    }
    bool childFinished(t2d::utils::JsonHandler*) override
    {
        (*popHandler)();
        return true;
    }

private:
    state::ReplayBuilder& builder_;
};

struct ReplayObjects {
    // Data is looked up from the working folder: the source tree for the
    // fuzzer, the build folder for the tests.
    testsupport::SampleModFactories sample { "./" };
    systems::SystemManager systems;
    state::EntityManager entities { systems, sample.entityFactory };
    logic::PositionInfo positions { entities, sample.mod };
    logic::CombatInfo combat { entities, sample.blueprints, sample.mod, positions };
    gamerules::Die die;
    replay::RemoteStepQueue remoteSteps { sample.weapons };
    systems::ReplaySystem replay { entities, sample.entityFactory, sample.events, sample.weapons, combat,
        sample.timer, die, sample.client, remoteSteps, sample.commands };
    state::ReplayBuilder builder { sample.entityFactory, replay, sample.blueprints };
    // A network game, so that the die's state is written too.
    net::Challenge challenge;

    bool read(const std::string& text)
    {
        ReplayObjectReader root(builder);
        t2d::utils::NestedJsonReader reader;
        return reader.read(t2d::utils::DataSource(text.c_str(), "replay"), &root);
    }
    std::string written()
    {
        rapidjson::StringBuffer buffer;
        state::JsonWriter writer(buffer);
        writer.StartObject();
        replay.writeState(writer);
        writer.EndObject();
        return buffer.GetString();
    }
};

ReplayObjects& objects()
{
#ifdef TESSEL_LIBFUZZER
    // The settings are read from the Library folder: keep the fuzzer's out of the real home.
    static const bool isolated = [] {
        char folder[] = "/tmp/tessel-fuzz-XXXXXX";
        return mkdtemp(folder) && setenv("XDG_DATA_HOME", folder, 1) == 0;
    }();
    (void)isolated;
#endif
    static ReplayObjects all;
    return all;
}

} // namespace

TESSEL_FUZZ_TARGET(ReplayBuilder)
{
    fuzzsupport::QuietLog quiet;
    ReplayObjects& o = objects();
    o.sample.client.setCurrentChallenge(&o.challenge);
    // Every input starts from a fresh game.
    o.builder.reset();
    o.replay.setLoaEntity(state::kNoEntity);
    o.replay.setLoaHexes({});
    o.die.setStateText("1");

    o.read(std::string(reinterpret_cast<const char*>(data), size));
    const std::string written = o.written();
    o.builder.reset();
    if (!o.read(written) || o.written() != written)
        std::abort();
    return 0;
}
