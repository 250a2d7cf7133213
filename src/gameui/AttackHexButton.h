// The HUD button that attacks the hex under analysis; not built yet.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Button.h"

#include <cstdint>

namespace orders
{
class PossibleOrders;
}

namespace gameui
{

class AttackHexButton
{
public:
    explicit AttackHexButton(engine::ui::Button& button)
        : button_(&button)
    {
    }
    AttackHexButton(const AttackHexButton&) = delete;
    AttackHexButton& operator=(const AttackHexButton&) = delete;

    void setPossibleOrders(orders::PossibleOrders*) { }
    void refresh(int32_t) { }
    // Minimal form: the attack-hex mode is never on.
    bool isActive() const { return false; }

private:
    engine::RefPtr<engine::ui::Button> button_;
};

} // namespace gameui
