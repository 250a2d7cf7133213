/*
 * Wires two of the ten factories to the managers they need, then passes all ten to an entity
 * factory one by one.
 */
#include "state/LinkAndPresentationFactories.h"

#include "state/EntityFactory.h"

namespace state
{

// The other eight factories are default-constructed, so one that comes to need a manager must be
// added to this list.
LinkAndPresentationFactories::LinkAndPresentationFactories(FormationLayoutManager& layouts,
    const staticmodel::TransporterSpecManager& transporterSpecs, staticmodel::ModelSpecManager& models,
    art::ModelResourceManager& modelResources)
    : childLinks_(layouts, transporterSpecs)
    , modelDraw_(models, modelResources)
{
}

void LinkAndPresentationFactories::registerWith(EntityFactory& factory)
{
    factory.registerFactory(modelDraw_);
    factory.registerFactory(selectable_);
    factory.registerFactory(staticDraw_);
    factory.registerFactory(childLinks_);
    factory.registerFactory(parentLink_);
    factory.registerFactory(morphable_);
    factory.registerFactory(emitters_);
    factory.registerFactory(sound_);
    factory.registerFactory(remnant_);
    factory.registerFactory(symbolDraw_);
}

} // namespace state
