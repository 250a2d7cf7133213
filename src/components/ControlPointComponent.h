// A control point: the base names of its model and images, completed with the
// code of the side that holds it, and the rules of its capture. The holder is
// the point's Allegiance side.
#pragma once

#include "components/TableComponent.h"
#include "t2d/utils/InternedString.h"

#include <string>

namespace staticmodel
{
class SideSpec;
}

namespace components
{

class ControlPointComponent : public AlwaysWrittenComponent<ControlPointComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::ControlPoint;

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
