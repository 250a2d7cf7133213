// How a still object (a house, a control point, a wreck) is drawn: three
// layers of images, and whether they are hidden.
#pragma once

#include "components/Component.h"
#include "components/FieldTable.h"
#include "t2d/utils/InternedString.h"

namespace components
{

class StaticDrawComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::StaticDraw;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // The three images and hidden (kFields); not changed.
    bool equals(const Component& other) const override;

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
