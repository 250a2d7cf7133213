// The straight losses meter of one side: a tinted bar whose lost part grows from its right
// end, with an orange mark at the loss limit. Its sheet is preloaded for every game,
// whichever kind of meter the HUD uses.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Layout.h"
#include "gameui/LossesMeter.h"

#include <set>
#include <string>

namespace art
{
class Frames;
}

namespace gameui
{

class LossesMeterStraight final : public LossesMeter
{
public:
    static constexpr const char* kBackgroundFrame = "core-ingame-la8-ui/losses-meter-bg.png";
    static constexpr const char* kForegroundFrame = "core-ingame-la8-ui/losses-meter-fg.png";

    // orientation 1 stacks the meters, 0 puts them side by side; offset: the mod's "lossesMetersOffset".
    LossesMeterStraight(
        const art::Frames& frames, engine::ui::Layout& container, int index, int orientation, engine::Vec2 offset);
    ~LossesMeterStraight() override;

    static void collectSpriteSheets(std::set<std::string>& sheets)
    {
        sheets.insert("core-ingame-la8-ui-ax.plist");
    }

    void setColour(const engine::Color3B& colour) override;
    void setLevels(float level, float limit) override;
    void setSideSpec(const staticmodel::SideSpec&) override { }

    engine::Sprite* getBackground() const { return background_.get(); }
    engine::Sprite* getForeground() const { return foreground_.get(); }
    engine::ui::Layout* getLimitBar() const { return limitBar_.get(); }

private:
    // The x added side by side; 0 when stacked.
    float sideBySideShift() const;

    engine::RefPtr<engine::Sprite> background_;
    engine::RefPtr<engine::Sprite> foreground_;
    engine::RefPtr<engine::ui::Layout> container_;
    engine::RefPtr<engine::ui::Layout> limitBar_;
    float scale_ = 1.0f;
    float uiScale_ = 1.0f;
    int orientation_ = 1;
    int index_ = 0;
    engine::Size frameSize_;
    engine::Vec2 offset_;
};

} // namespace gameui
