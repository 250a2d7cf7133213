#include "components/ChildLinksComponentFactory.h"

#include "art/FormationLayoutManager.h"
#include "staticmodel/TransporterSpecManager.h"

#include <string>
#include <string_view>

namespace components
{

ChildLinksComponentFactory::ChildLinksComponentFactory(
    FormationLayoutManager& layouts, const staticmodel::TransporterSpecManager& specs)
    : layouts_(layouts)
    , specs_(specs)
{
}

// A name that nothing has leaves none.
Stored ChildLinksComponentFactory::readField(
    const Field<ChildLinksComponent>& field, ChildLinksComponent& links, const TokenValue& value)
{
    const std::string name(value.text);
    if (std::string_view(field.key) == "fl")
        links.formationLayout = layouts_.layoutByName(name);
    else
        links.transporterSpec = specs_.get(name);
    return Stored::Taken;
}

} // namespace components
