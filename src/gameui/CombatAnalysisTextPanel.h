// The combat analysis as text in the HUD's "combatAnalysisPanel", for layouts that lack
// the full analysis's controls. Not built yet: it keeps its panel and never shows.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Layout.h"

#include <cstdint>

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

    bool show(int32_t) { return false; }
    void hide() { }

private:
    engine::RefPtr<engine::ui::Layout> panel_;
};

} // namespace gameui
