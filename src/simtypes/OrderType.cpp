/*
 * Maps order types to names and names back to types, both through the one table kOrderTypeNames.
 */
#include "simtypes/OrderType.h"

#include "t2d/utils/EnumNames.h"

namespace orders
{

std::string orderTypeName(OrderType type)
{
    return t2d::utils::enumValueName(kOrderTypeNames, static_cast<long long>(type), "OrderType");
}

bool findOrderType(std::string_view name, OrderType& out)
{
    return t2d::utils::findEnumValue(kOrderTypeNames, name, out);
}

} // namespace orders
