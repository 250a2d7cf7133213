// The combat analysis as text in the HUD's "combatAnalysisPanel", for layouts that lack
// the full analysis's controls. Not built yet: it keeps its panel and never shows.
#pragma once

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

class CombatAnalysisTextPanel
{
public:
    explicit CombatAnalysisTextPanel(engine::ui::Layout& panel)
        : panel_(&panel)
    {
    }
    CombatAnalysisTextPanel(const CombatAnalysisTextPanel&) = delete;
    CombatAnalysisTextPanel& operator=(const CombatAnalysisTextPanel&) = delete;

    // Minimal form until the panel is drawn: it never shows.
    bool show(const std::shared_ptr<orders::PossibleOrder>&) { return false; }
    std::shared_ptr<orders::PossibleOrder> getOrder() const { return nullptr; }
    void hide() { }

private:
    engine::RefPtr<engine::ui::Layout> panel_;
};

} // namespace gameui
