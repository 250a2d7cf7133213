/*
 * Answers questions about a formation's slots from the layout a ChildLinksComponent points to,
 * giving an empty, zero or false answer where there is no layout or no such slot.
 */
#include "components/FormationSlots.h"

#include "art/FormationLayout.h"
#include "components/ChildLinksComponent.h"

namespace components
{

std::string formationLayoutName(const ChildLinksComponent& links)
{
    return links.formationLayout ? links.formationLayout->name : std::string();
}

t2d::utils::Vec3 formationSlotPosition(const ChildLinksComponent& links, int32_t slot)
{
    // The sign is tested before the cast, which would turn -1 into a huge index. With 3 figures,
    // slots 0 to 2 pass.
    if (!links.formationLayout || slot < 0
        || static_cast<size_t>(slot) >= links.formationLayout->figures.size())
        return t2d::utils::Vec3();
    return links.formationLayout->figures[static_cast<size_t>(slot)].pos;
}

size_t formationFigureCount(const ChildLinksComponent& links)
{
    return links.formationLayout ? links.formationLayout->figures.size() : 0;
}

FormationFigureView formationFigure(const ChildLinksComponent& links, int32_t slot)
{
    // Without a layout the count is 0, so this also keeps a null layout from being dereferenced
    // below.
    if (slot < 0 || static_cast<size_t>(slot) >= formationFigureCount(links))
        return {};
    const FormationFigure& figure = links.formationLayout->figures[static_cast<size_t>(slot)];
    return { figure.pos, figure.rangedcombat, figure.facing };
}

bool formationUsesFigureFacings(const ChildLinksComponent& links)
{
    return links.formationLayout && links.formationLayout->usesFigureFacings;
}

bool formationFigureFiresRanged(const ChildLinksComponent& links, size_t figure)
{
    // The unsigned index needs no sign test.
    return figure < formationFigureCount(links) && links.formationLayout->figures[figure].rangedcombat;
}

} // namespace components
