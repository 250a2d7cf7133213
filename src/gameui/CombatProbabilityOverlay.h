// The meters, icons or percentages over possible targets of a shot; not drawn yet.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace orders
{
struct PossibleOrder;
}

namespace gameui
{

class CombatProbabilityOverlay
{
public:
    static void collectSpriteSheets(std::set<std::string>& sheets)
    {
        sheets.insert("core-ingame-4444/core-ingame-4444.plist");
    }

    // Minimal form until the meters are drawn: it keeps whether any are shown.
    using OrdersByHex = std::multimap<int32_t, std::shared_ptr<orders::PossibleOrder>>;
    void show(const OrdersByHex& ordersByHex, const OrdersByHex& secondaryOrdersByHex)
    {
        shown_ = !ordersByHex.empty() || !secondaryOrdersByHex.empty();
    }
    void hideAll() { shown_ = false; }
    bool isShown() const { return shown_; }

private:
    bool shown_ = false;
};

} // namespace gameui
