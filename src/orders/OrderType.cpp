/*
 * Converts order types to names and back through one shared table, so both directions agree on the
 * spelling.
 */
#include "orders/OrderType.h"

#include "staticmodel/EnumNames.h"

namespace orders
{

std::string orderTypeName(OrderType type)
{
    return staticmodel::enumValueName(kOrderTypeNames, static_cast<long long>(type), "OrderType");
}

bool findOrderType(std::string_view name, OrderType& out)
{
    return staticmodel::findEnumValue(kOrderTypeNames, name, out);
}

} // namespace orders
