// The full combat analysis of the HUD (modifier panels of both sides, arrows, confirm and
// cancel). Not built yet: it keeps its two panels and never shows, so orders go at once.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Layout.h"

#include <cstdint>
#include <memory>

namespace orders
{
struct PossibleOrder;
}

namespace gameui
{

class CombatAnalysis
{
public:
    CombatAnalysis(engine::ui::Layout& attacker, engine::ui::Layout& defender, bool closeCombatViews)
        : attacker_(&attacker)
        , defender_(&defender)
        , closeCombatViews_(closeCombatViews)
    {
    }
    CombatAnalysis(const CombatAnalysis&) = delete;
    CombatAnalysis& operator=(const CombatAnalysis&) = delete;

    // Minimal form until the analysis is drawn: it never shows, so an order needs no
    // confirmation and none is under analysis.
    bool show(const std::shared_ptr<orders::PossibleOrder>&) { return false; }
    std::shared_ptr<orders::PossibleOrder> getOrder() const { return nullptr; }
    bool handleTap(engine::Vec2) { return false; }
    void reposition() { }
    void hide() { }
    float getLeftExtent() const { return 0.0f; }
    float getRightExtent() const { return 0.0f; }
    bool hasCloseCombatViews() const { return closeCombatViews_; }

private:
    engine::RefPtr<engine::ui::Layout> attacker_;
    engine::RefPtr<engine::ui::Layout> defender_;
    bool closeCombatViews_;
};

} // namespace gameui
