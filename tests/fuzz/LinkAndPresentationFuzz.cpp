// Entity objects with link, morph and presentation components come from
// states, saved games and the network: any bytes must give components or a
// logged refusal, never a crash or a leak; every component read must write
// text that reads back as an equal component; and the factories must read the
// next value cleanly afterwards.
#include "art/ArtInfo.h"
#include "art/FormationLayoutManager.h"
#include "art/FrameAnimationManager.h"
#include "art/ModelResourceManager.h"
#include "engine/FileUtils.h"
#include "fuzz/FuzzTarget.h"
#include "replay/GameLog.h"
#include "scripting/EventManager.h"
#include "state/EntityFactory.h"
#include "state/LinkAndPresentationFactories.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/TransporterSpecManager.h"
#include "support/TestComponents.h"
#include "t2d/utils/Files.h"

#include <cstdlib>
#include <string>

TESSEL_FUZZ_TARGET(LinkAndPresentation)
{
    fuzzsupport::QuietLog quiet;
    // The build folder links the sample mod's data beside the executable.
    engine::FileUtils files(t2d::utils::getExecutableDirectory());
    staticmodel::ModelSpecManager models(files);
    staticmodel::TransporterSpecManager transporterSpecs(files);
    FormationLayoutManager layouts(files);
    art::ArtInfo artInfo;
    art::FrameAnimationManager animations(artInfo);
    replay::GameLog gameLog;
    scripting::EventManager events(gameLog);
    art::ModelResourceManager modelResources(animations, artInfo, events);
    state::LinkAndPresentationFactories factories(layouts, transporterSpecs, models, modelResources);
    state::EntityFactory factory;
    factories.registerWith(factory);

    std::string text(reinterpret_cast<const char*>(data), size);
    components::DraftEntity draft;
    if (testsupport::readEntity(factory, draft, text)) {
        for (size_t i = 0; i < components::kComponentTypeCount; ++i) {
            const auto type = static_cast<components::ComponentType>(i);
            if (!draft[type])
                continue;
            const std::string json = "{\"" + components::componentTypeName(type)
                + "\":" + testsupport::writeComponent(factory, *draft[type]) + "}";
            components::DraftEntity again;
            if (!testsupport::readEntity(factory, again, json) || !again[type]
                || !again[type]->equals(*draft[type]))
                std::abort();
        }
    }

    components::DraftEntity next;
    if (!testsupport::readEntity(factory, next, R"({"ParentLink": 3, "Remnant": 1.5})")
        || !next[components::ComponentType::ParentLink] || !next[components::ComponentType::Remnant])
        std::abort();
    return 0;
}
