// The hexes the interface marks on the map, one set per highlight style (possible
// moves, attacks, the plan view's free hexes, ...). Until the interface draws its
// highlight sprites this keeps the marked sets for the code that reads them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>

namespace orders
{
struct PossibleOrder;
}

namespace gameui
{

class HexHighlightLayer
{
public:
    // The plan view marks the hexes a planned attack may move to with this style.
    static constexpr int kPlanStyle = 4;

    // Replaces the style's marks; an empty set clears them.
    void highlightHexes(const std::set<int32_t>& hexes, int style = 0);
    // Empty for a style with no marks.
    const std::set<int32_t>& getHighlighted(int style) const;

    // Minimal form until the layer paints the selected unit's options: it keeps the hexes
    // that hold orders and the extra attack hexes it was last given.
    using OrdersByHex = std::multimap<int32_t, std::shared_ptr<orders::PossibleOrder>>;
    void highlightPossibleOrders(const OrdersByHex& orders, const std::set<int32_t>& extraAttackHexes)
    {
        orderHexes_.clear();
        for (const auto& entry : orders)
            orderHexes_.insert(entry.first);
        extraAttackHexes_ = extraAttackHexes;
    }
    const std::set<int32_t>& getOrderHexes() const { return orderHexes_; }
    const std::set<int32_t>& getExtraAttackHexes() const { return extraAttackHexes_; }

private:
    std::map<int, std::set<int32_t>> styles_;
    std::set<int32_t> orderHexes_;
    std::set<int32_t> extraAttackHexes_;
};

} // namespace gameui
