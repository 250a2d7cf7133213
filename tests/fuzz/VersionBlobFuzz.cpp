// Any bytes as a version file the server handed out: read from memory and from the Library's
// "versions/" folder, then compared with the files of a sample scenario. No crash, memory bounded
// by the header's limits, both reads alike, and a list that was read writes a blob that reads
// back as the same list.
#include "fuzz/FuzzTarget.h"
#include "net/ContentHash.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/VersionNumber.h"

#include <cstdlib>
#include <string>

namespace
{

const net::ContentHash& versionBlobScenario()
{
    // Data is looked up from the working folder: the source tree for the fuzzer, the build
    // folder for the tests.
    static const net::ContentHash scenario
        = net::ContentHash::scenario("./", "data/scenarios/crossroads/state.json");
    return scenario;
}

} // namespace

TESSEL_FUZZ_TARGET(VersionBlob)
{
    fuzzsupport::QuietLog quiet;
    fuzzsupport::isolateDataHome();
    const net::ContentHash& scenario = versionBlobScenario();
    const char* bytes = reinterpret_cast<const char*>(data);
    uint64_t checksum = 0;
    net::ContentHash read(bytes, size, &checksum);

    std::vector<std::string> differences;
    const bool same = net::ContentHash::compare(scenario, read, differences);
    if (same != differences.empty() || differences.size() > scenario.entries().size())
        std::abort();

    if (!read.entries().empty()) {
        size_t length = 0;
        uint64_t written = 0;
        const char* blob = read.serialise(length, written);
        if (blob) {
            net::ContentHash again(blob, length, nullptr);
            if (again.entries() != read.entries())
                std::abort();
        }
    }

    const t2d::utils::VersionNumber version(7, 7, 7);
    if (size > 0) {
        // Made once; a folder that is there already is no failure.
        t2d::utils::makeDirectory(t2d::utils::getLibraryDirectory());
        t2d::utils::makeDirectory(t2d::utils::getLibraryDirectory() + "versions/");
        if (t2d::utils::writeFileAtomically(net::ContentHash::versionFilePath(version), bytes, size)) {
            uint64_t storedChecksum = 0;
            const std::unique_ptr<net::ContentHash> stored
                = net::ContentHash::loadVersion(version, storedChecksum);
            if (!stored || stored->entries() != read.entries() || (size > 8 && storedChecksum != checksum))
                std::abort();
        }
    }
    return 0;
}
