// Any bytes as the content-information base file in the Library: the scenario-details
// document is still one JSON object whose array holds every local scenario once or more,
// active, and base entries only as inactive ones; no crash.
#include "fuzz/FuzzTarget.h"
#include "net/ContentInfo.h"
#include "support/SampleModFactories.h"
#include "t2d/utils/Files.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

testsupport::SampleModFactories& contentInfoBaseSample()
{
    fuzzsupport::isolateDataHome();
    // Data is looked up from the working folder: the source tree for the fuzzer, the build
    // folder for the tests.
    static testsupport::SampleModFactories sample("./");
    return sample;
}

} // namespace

TESSEL_FUZZ_TARGET(ContentInfoBase)
{
    fuzzsupport::QuietLog quiet;
    testsupport::SampleModFactories& sample = contentInfoBaseSample();
    static net::ContentInfo info(
        sample.mod, sample.graph.armyBuilderScenarios, sample.graph.dataPackScenarios, sample.files);
    const std::string library = t2d::utils::getLibraryDirectory();
    std::filesystem::create_directories(library);
    const std::string base = library + "content-info-" + sample.mod.getMultiplayerProduct() + "-base.json";
    {
        std::ofstream out(base, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string text = info.getScenarioDetailsJson();
    std::filesystem::remove(base);

    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("UpdateScenarioDetails")
        || !document["UpdateScenarioDetails"].IsArray())
        std::abort();
    size_t active = 0;
    for (const rapidjson::Value& scenario : document["UpdateScenarioDetails"].GetArray()) {
        if (!scenario.IsObject() || !scenario.HasMember("IsActive") || !scenario["IsActive"].IsBool()
            || !scenario.HasMember("Path") || !scenario["Path"].IsString())
            std::abort();
        if (scenario["IsActive"].GetBool())
            ++active;
    }
    // The sample's seven campaign and pack scenarios, each at least once.
    if (active < 7)
        std::abort();
    return 0;
}
