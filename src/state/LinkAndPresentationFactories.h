// The factories of the link, morph and presentation component types, built
// together by the composition root and registered with the entity factory in
// one call.
#pragma once

#include "components/ChildLinksComponentFactory.h"
#include "components/EmittersComponentFactory.h"
#include "components/ModelDrawComponentFactory.h"
#include "components/MorphableComponentFactory.h"
#include "components/ParentLinkComponentFactory.h"
#include "components/RemnantComponentFactory.h"
#include "components/SelectableComponentFactory.h"
#include "components/SoundComponentFactory.h"
#include "components/StaticDrawComponentFactory.h"
#include "components/SymbolDrawComponentFactory.h"

namespace state
{

class EntityFactory;

// Holds the ten factories by value, so they are built and destroyed with this object. A new
// component type of this group needs both a member here and a registerFactory call in
// registerWith; with the member alone, the entity factory is not told of it.
class LinkAndPresentationFactories
{
public:
    // The child-link factory gets layouts and transporterSpecs, the model factory gets models and
    // modelResources.
    LinkAndPresentationFactories(FormationLayoutManager& layouts,
        const staticmodel::TransporterSpecManager& transporterSpecs, staticmodel::ModelSpecManager& models,
        art::ModelResourceManager& modelResources);
    // A copy would hold a second set of factories, distinct from the ones registerWith has passed
    // on.
    LinkAndPresentationFactories(const LinkAndPresentationFactories&) = delete;
    LinkAndPresentationFactories& operator=(const LinkAndPresentationFactories&) = delete;

    void registerWith(EntityFactory& factory);

private:
    components::ChildLinksComponentFactory childLinks_;
    components::ParentLinkComponentFactory parentLink_;
    components::MorphableComponentFactory morphable_;
    components::ModelDrawComponentFactory modelDraw_;
    components::StaticDrawComponentFactory staticDraw_;
    components::SymbolDrawComponentFactory symbolDraw_;
    components::EmittersComponentFactory emitters_;
    components::SoundComponentFactory sound_;
    components::RemnantComponentFactory remnant_;
    components::SelectableComponentFactory selectable_;
};

} // namespace state
