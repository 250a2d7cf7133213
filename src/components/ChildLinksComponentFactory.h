// Reads and writes ChildLinks: {"l": [{"e", "p", "a", "f"}, ...], "fl", "tr",
// "lmou", "lc", "cv", "trs", "do", "leader"}, as the component's field table
// says, with the older rules it keeps; resolves the formation layout and the
// transporter specification by name.
#pragma once

#include "components/ChildLinksComponent.h"
#include "components/TableComponentFactory.h"

class FormationLayoutManager;

namespace staticmodel
{
class TransporterSpecManager;
}

namespace components
{

class ChildLinksComponentFactory : public TableComponentFactory<ChildLinksComponent>
{
public:
    ChildLinksComponentFactory(
        FormationLayoutManager& layouts, const staticmodel::TransporterSpecManager& specs);

protected:
    // "fl" and "trs", from a text.
    Stored readField(const Field<ChildLinksComponent>& field, ChildLinksComponent& links,
        const TokenValue& value) override;

private:
    FormationLayoutManager& layouts_;
    const staticmodel::TransporterSpecManager& specs_;
};

} // namespace components
