// The flag of the side whose turn it is, on the HUD's "phasingPlayerIcon" (a sprite or an
// image view). Lives as long as the in-game UI; attached at each HUD set-up, refreshed when
// attached and at each turn start.
#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/ImageView.h"

#include <set>
#include <string>

namespace art
{
class Frames;
}
namespace orders
{
class PossibleOrders;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}

namespace gameui
{

class PhasingPlayerFlag
{
public:
    PhasingPlayerFlag(state::EntityManager& entities, art::Frames& frames, const staticmodel::Mod& mod);
    PhasingPlayerFlag(const PhasingPlayerFlag&) = delete;
    PhasingPlayerFlag& operator=(const PhasingPlayerFlag&) = delete;

    // Adds "<T>/<T>.plist", T being the mod's side-flags texture.
    static void collectSpriteSheets(std::set<std::string>& sheets, const staticmodel::Mod& mod);

    void attach(engine::Node* root);
    void setLocalPlayer(orders::PossibleOrders* player);
    void detach();
    void refresh();

    engine::Sprite* getSprite() const { return sprite_.get(); }
    engine::ui::ImageView* getImageView() const { return imageView_.get(); }
    // The frame last shown; empty before the first.
    const std::string& getShownFrame() const { return shownFrame_; }

private:
    state::EntityManager& entities_;
    art::Frames& frames_;
    const staticmodel::Mod& mod_;
    engine::RefPtr<engine::Sprite> sprite_;
    engine::RefPtr<engine::ui::ImageView> imageView_;
    orders::PossibleOrders* localPlayer_ = nullptr;
    std::string shownFrame_;
    std::set<std::string> reported_;
};

} // namespace gameui
