// The art catalogue, model files and formation files are written by hand: any JSON
// must give a catalogue, a model or a refusal with a warning, never a crash or an
// exception other than the model's missing base texture. The same document is read as
// each of the three, and the catalogue it gives drives the model's action lookups.
#include "art/FormationLayoutManager.h"
#include "art/catalogue/ArtInfo.h"
#include "engine/FileUtils.h"
#include "fuzz/FuzzTarget.h"
#include "staticmodel/ModelSpec.h"
#include "t2d/utils/ModDataError.h"

#include <fstream>
#include <rapidjson/document.h>

TESSEL_FUZZ_TARGET(ArtData)
{
    fuzzsupport::QuietLog quiet;
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(data), size);
    if (doc.HasParseError())
        return 0;

    const art::ArtInfo artInfo(doc, "data/artinfo.json");
    artInfo.getFirstSubstitutions()->substitute("tile");
    fuzzsupport::attempt<staticmodel::ModDataError>([&] {
        const staticmodel::ModelSpec spec(doc, "model", artInfo);
        for (int action = -1; action <= staticmodel::kModelActionCount; ++action)
            artInfo.getDuration(spec.getBaseTextureName() + "_" + spec.getActionName(action) + "-0/");
        for (size_t i = 0; i < spec.getMuzzleCount(); ++i)
            (void)spec.getMuzzle(i);
    });

    static fuzzsupport::ScratchFolder folder("ArtData");
    std::filesystem::create_directories(folder.root() + "data/formations");
    {
        std::ofstream out(folder.root() + "data/formations/f.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::FileUtils files(folder.root());
    FormationLayoutManager layouts(files);
    if (const FormationLayout* layout = layouts.layoutByName("f"))
        for (const FormationFigure& figure : layout->figures)
            (void)figure.facing;
    return 0;
}
