// The children of an entity: attached parts (permanent links) and carried units
// or a joined leader (links that are not permanent), with the transporter and
// formation details that movement and drawing read. The entity store destroys
// the linked children before their parent.
#pragma once

#include "components/TableComponent.h"
#include "t2d/utils/Geometry.h"

#include <cstdint>
#include <vector>

class FormationLayout;

namespace staticmodel
{
class TransporterSpec;
}

namespace components
{

struct ChildLink {
    // The child's entity id; 4294967295 for none.
    uint32_t entity = 0xFFFFFFFFu;
    // The formation figure that places the child; -1 (or any index outside the layout) for none.
    int32_t a = -1;
    // The child's facing as a 2-D vector.
    t2d::utils::Vec2 f { 0.0f, 1.0f };
    bool permanent = true;

    // e, p, a, f: what a link saves and compares.
    static const FieldTable<ChildLink> kFields;
};

class ChildLinksComponent : public TableComponent<ChildLinksComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::ChildLinks;

    // equals: every field that is written, leader and transporterSpec included, so a
    // saved game keeps a component that differs from its blueprint's only in
    // them (kFields); facings bit for bit.
    // l, fl, tr, lmou, lc, cv, trs, do, leader: what is saved and compared.
    static const FieldTable<ChildLinksComponent> kFields;

    // In link-index order: the index of a link is its position.
    std::vector<ChildLink> links;
    const FormationLayout* formationLayout = nullptr;
    bool transporter = false;
    bool lmou = false;
    bool cv = false;
    uint32_t lc = 0xFFFFFFFFu;
    uint32_t leader = 0xFFFFFFFFu;
    const staticmodel::TransporterSpec* transporterSpec = nullptr;
    bool doorOpen = false;
};

} // namespace components
