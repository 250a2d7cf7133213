// How a still object (a house, a control point, a wreck) is drawn: three
// layers of images, and whether they are hidden.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"
#include "t2d/utils/InternedString.h"

namespace components
{

class StaticDrawComponent : public TableComponent<StaticDrawComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::StaticDraw;

    // equals: the three images and hidden (kFields); not changed.
    // b, m, t, h: what is saved and compared.
    static const FieldTable<StaticDrawComponent> kFields;

    // The static-draw system rebuilds the images while it is set.
    bool changed = true;
    bool hidden = false;
    t2d::utils::InternedString bottomImage;
    t2d::utils::InternedString middleImage;
    t2d::utils::InternedString topImage;
};

} // namespace components
