// The foot of a modifier panel that strikes: one tally mark per attack (a wider gap
// groups them by four), the chance bar over its background and the two-line summary
// beside the panel. The shooting views use it for the shooter, the close-combat views
// for both sides. Marks made for more attacks stay and are hidden when fewer show.
#pragma once

#include "engine/DrawNode.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace gameui
{

class ModifierRows;

class OddsStrip
{
public:
    // tallyName names the layout's first mark; false (with a warning) when it is missing.
    // pointScale brings the sheet's frames to the layout's points (the inverse of the art
    // scale); the mark, the bar and its background get it once.
    bool findFirstTally(engine::ui::Layout& panel, const std::string& tallyName, float pointScale);
    bool hasTallies() const { return !tallies_.empty(); }

    // Looks the bar and the summary up again, shows attacks marks, sizes the panel to the
    // rows and the marks, lays the rows out above the marks and fills the bar and the
    // summary. The chance is one that displayChance gave.
    void show(engine::ui::Layout& panel, ModifierRows& rows, const std::string& summaryName, int attacks,
        float chance, const std::string& summaryText, bool detailsLeft, engine::DrawNode& background);

    // The chance as the bar and the summary show it: one that is not a number shows as none.
    static float displayChance(float chance);

    const std::vector<engine::Sprite*>& getTallies() const { return tallies_; }
    engine::ui::Text* getSummary() const { return summary_; }
    engine::Sprite* getChanceToHitBar() const { return bar_; }

private:
    std::vector<engine::Sprite*> tallies_;
    // Marks made here, kept alive with the strip.
    std::vector<engine::RefPtr<engine::Sprite>> created_;
    engine::Sprite* barBackground_ = nullptr;
    engine::Sprite* bar_ = nullptr;
    // The bar's height scale in points: a chance of 1 fills the background.
    float barScaleY_ = 1.0f;
    float pointScale_ = 1.0f;
    engine::ui::Text* summary_ = nullptr;
};

} // namespace gameui
