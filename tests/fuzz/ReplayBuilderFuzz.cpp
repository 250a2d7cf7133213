// Saved games and the states of network turns carry the replay data: any bytes
// must give replay values or a logged refusal, never a crash or a leak, and
// whatever the replay system then writes must read back and write the same
// again, so a resumed game replays as the saved one would have.
#include "fuzz/FuzzTarget.h"
#include "net/Challenge.h"
#include "support/ReplayObjects.h"

#include <cstdlib>
#include <string>

namespace
{

struct FuzzedReplay {
    // Data is looked up from the working folder: the source tree for the
    // fuzzer, the build folder for the tests.
    testsupport::ReplayObjects objects { "./" };
    // A network game, so that the die's state is written too.
    std::shared_ptr<net::Challenge> challenge = std::make_shared<net::Challenge>();
};

FuzzedReplay& fuzzedReplayBuilder()
{
    fuzzsupport::isolateDataHome();
    static FuzzedReplay all;
    return all;
}

} // namespace

TESSEL_FUZZ_TARGET(ReplayBuilder)
{
    fuzzsupport::QuietLog quiet;
    FuzzedReplay& f = fuzzedReplayBuilder();
    testsupport::ReplayObjects& o = f.objects;
    o.sample.client.setCurrentChallenge(f.challenge);
    // Every input starts from a fresh game.
    o.builder.reset();
    o.replay.setLoaEntity(state::kNoEntity);
    o.replay.setLoaHexes({});
    o.die.setStateText("1");

    o.read(std::string(reinterpret_cast<const char*>(data), size));
    const std::string written = o.saved();
    o.builder.reset();
    if (!o.read(written) || o.saved() != written)
        std::abort();
    return 0;
}
