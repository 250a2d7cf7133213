#include "components/ChildLinksComponent.h"

namespace components
{

std::unique_ptr<Component> ChildLinksComponent::clone() const
{
    return std::make_unique<ChildLinksComponent>(*this);
}

bool ChildLinksComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const ChildLinksComponent&>(other);
    if (links.size() != o.links.size())
        return false;
    for (size_t i = 0; i < links.size(); ++i) {
        const ChildLink& a = links[i];
        const ChildLink& b = o.links[i];
        if (a.entity != b.entity || a.a != b.a || a.f.x != b.f.x || a.f.y != b.f.y
            || a.permanent != b.permanent)
            return false;
    }
    return formationLayout == o.formationLayout && transporter == o.transporter && lmou == o.lmou
        && lc == o.lc && cv == o.cv && doorOpen == o.doorOpen && leader == o.leader
        && transporterSpec == o.transporterSpec;
}

} // namespace components
