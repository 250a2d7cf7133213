// Costs of drawing models: the frame lookup every model sprite makes each drawing update
// (500 units turning and walking), and one run of the texture budget over 200 loaded
// facings, which every eighth completed action pays.
#include "art/FrameAnimationManager.h"
#include "art/ModelResourceManager.h"
#include "art/catalogue/ArtInfo.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "events/EventManager.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/ModelSpecManager.h"
#include "support/SilentGameLog.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <rapidjson/document.h>

namespace
{

// The sample mod's models with the generated art beside the benchmark.
struct SampleModels {
    // The members are built in the order of their declaration, and the later ones take references
    // to the earlier ones, so files has to stay first and manager last. The search path is set in
    // the body, once all of them exist; the sheets are then found by names relative to art/sd/.
    SampleModels()
        : files(t2d::utils::getExecutableDirectory())
    {
        files.setSearchPaths({ "art/sd/" });
    }
    engine::FileUtils files;
    engine::TextureCache textures { files };
    engine::SpriteFrameCache spriteFrames { files, textures };
    art::ArtInfo artInfo { files };
    art::FrameAnimationManager animations { artInfo, files, spriteFrames, textures };
    staticmodel::ModelSpecManager specs { files, artInfo };
    testsupport::SilentGameLog gameLog;
    scripting::EventManager events { gameLog };
    art::ModelResourceManager manager { animations, artInfo, events };
};

} // namespace

// Resolves the Walk animation of four models once, hands them out to 500 units and looks every
// unit's frame up once before the timing. That first pass takes the loading of the sheets out of
// the measurement and also shows whether the art is there at all.
static void BM_FrameByDirectionFor500Units(benchmark::State& state)
{
    SampleModels models;
    std::vector<art::ModelActionAnimation*> walks;
    for (const char* name : { "medium-tank", "medium-tank-turret", "rifle-squad", "truck" }) {
        const staticmodel::ModelSpec* spec = models.specs.get(name);
        if (!spec) {
            state.SkipWithError("no sample models");
            return;
        }
        walks.push_back(models.manager.getModelResources(*spec)->getActionAnimation(
            static_cast<int>(staticmodel::ModelAction::Walk)));
    }
    // Holds just what a lookup needs, with the animation already resolved, so the timed loop does
    // not go through the resource manager.
    struct Unit {
        art::ModelActionAnimation* walk;
        engine::Vec2 direction;
        int frame;
    };
    std::vector<Unit> units;
    for (int i = 0; i < 500; ++i) {
        // Steps of 0.731 radians spread the directions around the circle without a short cycle:
        // unit 8 stands at 5.848, and unit 9 at 6.579 has passed the full turn of 6.283 by about
        // 0.296.
        const float angle = static_cast<float>(i) * 0.731f;
        // Models and frames are dealt out in rotation: unit 5 gets the second model (5 % 4 = 1)
        // and frame 5, unit 6 the third model and frame 0.
        units.push_back(
            { walks[static_cast<size_t>(i) % walks.size()], { std::cos(angle), std::sin(angle) }, i % 6 });
    }
    // Every facing loaded once: the drawing update then only looks frames up.
    for (const Unit& unit : units)
        if (!unit.walk->getFrameByDirection(unit.direction, unit.frame)) {
            state.SkipWithError("no art/ beside the benchmark: build the 'art' target");
            return;
        }
    for (auto _ : state)
        for (const Unit& unit : units)
            benchmark::DoNotOptimize(unit.walk->getFrameByDirection(unit.direction, unit.frame));
    // Counts each lookup as one item, 500 for every iteration, so the reported rate is per sprite
    // and not per drawing update.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(units.size()));
}
BENCHMARK(BM_FrameByDirectionFor500Units);

// Writes 5 x 8 x 6 = 240 sheets with a catalogue that names them, loads 200 of the facings through
// the resource manager and times only freeResources. The scratch folder has to be removed on each
// way out once it has been made.
static void BM_BudgetRunOver200LoadedFacings(benchmark::State& state)
{
    // Five models "bench0" .. "bench4" with eight actions of six facings, one small sheet
    // each, in a scratch folder; the first 200 facings are loaded.
    char pattern[] = "/tmp/tessel-artbench-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern must be a writable array, and it
    // holds the real folder name only after this call.
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string root = std::string(pattern) + "/";
    // 16 x 16 pixels of four bytes, each byte 128. The image is encoded once and the same bytes
    // are written for every sheet.
    const engine::Image image(16, 16, std::vector<uint8_t>(16 * 16 * 4, 128));
    const std::vector<uint8_t> png = image.encodePNG();
    std::string catalogue = "{\"animations\": {";
    for (int m = 0; m < 5; ++m) {
        std::filesystem::create_directories(fmt::format("{}art/sd/bench{}", root, m));
        for (int a = 0; a < staticmodel::kModelActionCount; ++a)
            for (int f = 0; f < 6; ++f) {
                // For example bench2_A3-4 is model 2, action 3, facing 4. The part A3 has to match
                // the action codes in the model text further down, or the sheet would not be
                // found.
                const std::string name = fmt::format("bench{}_A{}-{}", m, a, f);
                // The comma is left out only for the very first entry, where m, a and f are all 0;
                // otherwise the JSON would not parse.
                catalogue += fmt::format("{}\"{}/\": 1", m || a || f ? ", " : "", name);
                const std::string path = fmt::format("{}art/sd/bench{}/{}", root, m, name);
                std::ofstream(path + ".png", std::ios::binary)
                    .write(
                        reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
                // Describes a single frame that covers the whole 16 x 16 sheet, without offset or
                // rotation. The frame's key begins with the sheet's own name, and the texture name
                // points to the image written just before.
                std::ofstream(path + ".plist")
                    << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
                       "version=\"1.0\"><dict><key>frames</key>"
                    << "<dict><key>" << name << "/0000.png</key><dict><key>frame</key><string>{{0,0},{16,16}}"
                    << "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                    << "<key>sourceSize</key><string>{16,16}</string></dict></dict><key>metadata</key><dict>"
                    << "<key>format</key><integer>2</integer><key>textureFileName</key><string>" << name
                    << ".png</string></dict></dict></plist>\n";
            }
    }
    catalogue += "}, \"substitutions\": {\"plain\": {}}}";
    {
        // This block ends the lives of the managers, which read from the folder, before the folder
        // is removed after it.
        engine::FileUtils files(root);
        files.setSearchPaths({ "art/sd/" });
        engine::TextureCache textures(files);
        engine::SpriteFrameCache spriteFrames(files, textures);
        rapidjson::Document doc;
        doc.Parse(catalogue.c_str());
        art::ArtInfo artInfo(doc, "bench");
        art::FrameAnimationManager animations(artInfo, files, spriteFrames, textures);
        testsupport::SilentGameLog gameLog;
        scripting::EventManager events(gameLog);
        art::ModelResourceManager manager(animations, artInfo, events);
        // Held by pointer so that each specification keeps its address while the vector grows.
        std::vector<std::unique_ptr<staticmodel::ModelSpec>> specs;
        int facings = 0;
        for (int m = 0; m < 5; ++m) {
            rapidjson::Document model;
            // The doubled braces are fmt's way of writing one literal brace; only the single pair
            // takes the model number. The eight actions are tied to the codes A0 to A7 used in the
            // sheet names.
            const std::string text
                = fmt::format("{{\"basetexturename\": \"bench{}\", \"actions\": {{\"Idle\": \"A0\", "
                              "\"Walk\": \"A1\", \"Death\": \"A2\", \"Shoot\": \"A3\", \"Melee\": "
                              "\"A4\", \"TakenHit\": \"A5\", \"Reload\": \"A6\", \"DoorOpen\": \"A7\"}}}}",
                    m);
            model.Parse(text.c_str());
            specs.push_back(
                std::make_unique<staticmodel::ModelSpec>(model, fmt::format("bench{}", m), artInfo));
            art::ModelResources* resources = manager.getModelResources(*specs.back());
            for (int a = 0; a < staticmodel::kModelActionCount; ++a)
                for (int f = 0; f < 6 && facings < 200; ++f, ++facings)
                    if (!resources->getActionAnimation(a)->getFacingAnimation(f)) {
                        state.SkipWithError("a bench sheet did not load");
                        // Returning from here skips the removal at the end of the function, so the
                        // folder is deleted on the spot.
                        std::filesystem::remove_all(root);
                        return;
                    }
        }
        for (auto _ : state)
            manager.freeResources(false);
        state.counters["facings"] = facings;
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_BudgetRunOver200LoadedFacings);
