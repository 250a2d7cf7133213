// The order codec of saved states: an order as its order message's bytes, with
// an empty header; weapons are named by the mod's weapon files.
#pragma once

#include "simtypes/OrderCodec.h"

namespace staticmodel
{
class WeaponSpecManager;
}

namespace orders
{

class OrderMessageCodec : public OrderCodec
{
public:
    explicit OrderMessageCodec(staticmodel::WeaponSpecManager& weapons);

    std::vector<uint8_t> encode(const Order& order) const override;
    bool decode(const std::vector<uint8_t>& bytes, std::shared_ptr<Order>& order) const override;

private:
    staticmodel::WeaponSpecManager& weapons_;
};

} // namespace orders
