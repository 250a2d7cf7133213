/*
 * Looks up the side whose turn it is and shows its flag on the HUD control found by attach.
 * refresh goes from the turn counter to the side's entity, then to a frame name built from the
 * side's code, then to the control. Until attach has found a control it does nothing, and when a
 * step fails it returns early and leaves the flag already shown.
 */
#include "gameui/PhasingPlayerFlag.h"

#include "art/Frames.h"
#include "components/ComponentType.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/SpriteFrameCache.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"

namespace gameui
{

PhasingPlayerFlag::PhasingPlayerFlag(
    state::EntityManager& entities, art::Frames& frames, const staticmodel::Mod& mod)
    : entities_(entities)
    , frames_(frames)
    , mod_(mod)
{
}

void PhasingPlayerFlag::collectSpriteSheets(std::set<std::string>& sheets, const staticmodel::Mod& mod)
{
    const std::string& texture = mod.getSideFlagsTexture();
    sheets.insert(texture + "/" + texture + ".plist");
}

void PhasingPlayerFlag::attach(engine::Node* root)
{
    // The same name is looked up as both types, since a layout may use either; refresh prefers the
    // sprite.
    sprite_ = engine::RefPtr<engine::Sprite>(
        t2d::utils::findOptionalControl<engine::Sprite>(root, "phasingPlayerIcon"));
    imageView_ = engine::RefPtr<engine::ui::ImageView>(
        t2d::utils::findOptionalControl<engine::ui::ImageView>(root, "phasingPlayerIcon"));
    refresh();
}

void PhasingPlayerFlag::setLocalPlayer(orders::PossibleOrders* player)
{
    localPlayer_ = player;
    refresh();
}

void PhasingPlayerFlag::detach()
{
    // refresh does nothing after this until the next attach. The names already reported are kept,
    // so a new HUD does not repeat their warnings.
    sprite_ = nullptr;
    imageView_ = nullptr;
    localPlayer_ = nullptr;
}

void PhasingPlayerFlag::refresh()
{
    // Nothing to show it on before the HUD is set up (its sheet may not be loaded yet either).
    if (!sprite_ && !imageView_)
        return;
    const auto& counters = entities_.getComponents(components::ComponentType::TurnCounter);
    if (counters.empty())
        return;
    const auto& counter = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    // The counter's phasing side is itself the id of the entity that carries the side component.
    const auto* side = entities_.peek<components::SideComponent>(counter.phasingSide);
    if (!side || !side->sideSpec)
        return;
    const std::string& texture = mod_.getSideFlagsTexture();
    engine::SpriteFrameCache& cache = frames_.getSpriteFrameCache();
    std::string name = texture + "/flag-" + side->sideSpec->getCode() + ".png";
    engine::SpriteFrame* frame = cache.getSpriteFrameByName(name);
    // A code "a" with the fallback "b" tries flag-a.png first, then flag-b.png. A warning below
    // names the last one tried.
    if (!frame && !side->sideSpec->getFallbackCode().empty()) {
        name = texture + "/flag-" + side->sideSpec->getFallbackCode() + ".png";
        frame = cache.getSpriteFrameByName(name);
    }
    if (!frame) {
        // Once per name: the flag is refreshed at every turn.
        if (reported_.insert(name).second)
            logger_log(3, "Missing frame '%s'", name.c_str());
        return;
    }
    // Set only once a frame is found, so it never names a missing one.
    shownFrame_ = name;
    if (sprite_) {
        sprite_->setSpriteFrame(frame);
        frames_.applyScale(*sprite_);
    } else if (imageView_) {
        imageView_->loadTexture(name, engine::ui::TextureResType::PLIST);
    }
}

} // namespace gameui
