// A control point: the base names of its model and images, completed with the
// code of the side that holds it, and the rules of its capture. The holder is
// the point's Allegiance side.
#pragma once

#include "components/Component.h"
#include "t2d/utils/InternedString.h"

#include <string>

namespace staticmodel
{
class SideSpec;
}

namespace components
{

class ControlPointComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::ControlPoint;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Always false: a control point is written in every saved state. The
    // table's equality (kFields.equal) still compares every saved field.
    bool equals(const Component& other) const override;

    // bmn, bsdn, btlsdn, nwv, cbt: what is saved.
    static const FieldTable<ControlPointComponent> kFields;

    // The art for a holder whose side entity has this specification (null when
    // no side entity holds the point): base + "-" + code, or the base alone;
    // the images with ".png". Empty when the base name is not set.
    std::string getModelName(const staticmodel::SideSpec* holder) const;
    std::string getImageName(const staticmodel::SideSpec* holder) const;
    std::string getTopLayerImageName(const staticmodel::SideSpec* holder) const;

    t2d::utils::InternedString baseModelName;
    t2d::utils::InternedString baseImageName;
    t2d::utils::InternedString topLayerImageName;
    // The point returns to no side when the last unit of its holder leaves it.
    bool neutralWhenVacated = false;
    bool cannotBeTaken = false;
};

} // namespace components
