// Weapon, model, static item and transporter files are written by hand and
// their names reach us from saved games: any JSON must build a spec or give a
// ModDataError, never a crash. The same document feeds every spec kind.
#include "art/catalogue/ArtInfo.h"
#include "fuzz/FuzzTarget.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/StaticItemSpec.h"
#include "staticmodel/TransporterSpec.h"
#include "t2d/utils/ModDataError.h"

#include <functional>
#include <rapidjson/document.h>

namespace
{
using namespace staticmodel;
using fuzzsupport::attempt;
} // namespace

TESSEL_FUZZ_TARGET(ModSpecs)
{
    fuzzsupport::QuietLog quiet;
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(data), size);
    if (doc.HasParseError())
        return 0;
    attempt<ModDataError>([&] {
        RangedWeaponSpec spec(doc, "melee-weapon", false);
        if (const RangedWeaponAttack* attack = spec.getDefaultAttack())
            for (int32_t range = -1; range <= spec.getMaxRange() + 1 && range < 64; ++range)
                attack->getEffectiveness(range, range % 2 == 0);
        RangedWeaponSpec::blastRadius(spec.getBlast());
    });
    attempt<ModDataError>([&] {
        CloseWeaponSpec spec(doc, "sword", "", "");
        spec.isFormationAvailable(spec.getStrength());
    });
    attempt<ModDataError>([&] {
        const art::ArtInfo artInfo(rapidjson::Value(rapidjson::kObjectType), "artinfo.json");
        ModelSpec(doc, "model", artInfo).getBaseTextureName();
    });
    attempt<ModDataError>([&] { StaticItemSpec(doc, "item").getSecondaryHexTerrainType(); });
    attempt<ModDataError>([&] { TransporterSpec(doc, "truck").getForwardLoadingPoint(); });
    return 0;
}
