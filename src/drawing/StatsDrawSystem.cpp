/*
 * Draws the small status marks at each unit that has hit points and a position: hit points as a
 * number or bar, quality, morph, observer, ammunition, weapon and buff icons. On the last step of
 * a frame, update reads the local side's state once, then drawEntity takes the unit's view, lets
 * each draw method add or adjust its part, and finally places the container and decides whether it
 * shows. Parts are created when first needed and kept in the view, so most methods only act on a
 * difference from what is already there. Views of removed or hidden units go to a free list and
 * are reused, which makes release responsible for clearing whatever belonged to the previous unit.
 */
#include "drawing/StatsDrawSystem.h"

#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/DeploymentComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/MorphableComponent.h"
#include "components/MoveComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VisionComponent.h"
#include "core/Config.h"
#include "core/PlayerManager.h"
#include "core/SettingsKeys.h"
#include "drawing/SymbolDrawSystem.h"
#include "engine/Camera.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "events/EventManager.h"
#include "gamerules/LimitedInformation.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "staticmodel/BuffVisuals.h"
#include "staticmodel/InterpenetrationType.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/StatsLayout.h"
#include "staticmodel/World.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace drawing
{

using components::ComponentType;
using engine::Vec2;

namespace
{

// Marks a child link or parent link that points to no entity.
constexpr uint32_t kNoStatsEntity = 0xFFFFFFFFu;
constexpr float kStatsStillSpeed = 1.1920929e-7f;
const std::string kSheet = "core-ingame-4444/";

std::string lowerCase(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string buffFrameName(int type)
{
    // The range check keeps an unknown type from indexing past the name table.
    const std::string name = type >= 0 && static_cast<size_t>(type) < staticmodel::kBuffTypeNames.size()
        ? t2d::utils::camelCaseToHyphenated(staticmodel::kBuffTypeNames[static_cast<size_t>(type)])
        : "[Unknown BuffType]";
    return kSheet + "buff-" + name + ".png";
}

// Takes the sprite out of the scene and empties the reference. The draw methods test the reference
// for null, so this is also what lets them create the icon anew.
void detach(engine::RefPtr<engine::Sprite>& sprite)
{
    if (sprite)
        sprite->removeFromParent();
    sprite = nullptr;
}

} // namespace

StatsDrawSystem::StatsDrawSystem(state::EntityManager& entities, const staticmodel::Mod& mod,
    engine::Node& statsLayer, core::PlayerManager& players, components::BlueprintManager& blueprints,
    scripting::EventManager& events, core::Config& settings, art::Frames& frames, engine::FontCache& fonts,
    logic::EntityInfo& entityInfo, logic::CombatInfo& combat, logic::PositionInfo& positions,
    const engine::Camera& camera, gamerules::LimitedInformation& limited, const SymbolDrawSystem& symbols)
    : entities_(entities)
    , mod_(mod)
    , layer_(statsLayer)
    , players_(players)
    , blueprints_(blueprints)
    , events_(events)
    , settings_(settings)
    , frames_(frames)
    , fonts_(fonts)
    , entityInfo_(entityInfo)
    , combat_(combat)
    , positions_(positions)
    , camera_(camera)
    , limited_(limited)
    , symbols_(symbols)
    , spacing_(mod.getHexSpacing())
{
    using scripting::EventId;
    events_.subscribe(EventId::Morph, this, [this](unsigned entity) { onMorph(entity); });
    events_.subscribe(EventId::EntityHidden, this, [this](unsigned entity) { onEntityHidden(entity); });
}

StatsDrawSystem::~StatsDrawSystem()
{
    events_.unsubscribe(scripting::EventId::Morph, this);
    events_.unsubscribe(scripting::EventId::EntityHidden, this);
}

const StatsDrawSystem::StatsView* StatsDrawSystem::getView(uint32_t id) const
{
    const auto it = views_.find(id);
    return it == views_.end() ? nullptr : it->second.get();
}

// Gives the unit's existing view, else a released one, else a new one. A container stays under the
// stats layer for good, so only a new view has to be added there.
StatsDrawSystem::StatsView& StatsDrawSystem::takeView(uint32_t id)
{
    // The lookup inserts an empty slot for an unknown id, and each path below fills it before
    // returning, so views_ keeps no null entries.
    auto& slot = views_[id];
    if (slot)
        return *slot;
    if (!free_.empty()) {
        slot = std::move(free_.back());
        free_.pop_back();
    } else {
        slot = std::make_unique<StatsView>();
        slot->container = engine::Node::create();
        layer_.addChild(slot->container.get());
    }
    return *slot;
}

// Readies a view for another unit. Icons whose picture or presence depends on the unit are
// detached; the number label, the ammunition warnings and the buff sprites stay for reuse, since
// their content is set again.
void StatsDrawSystem::release(StatsView& view)
{
    view.container->setVisible(false);
    for (engine::RefPtr<engine::Sprite>* part : { &view.quality, &view.morph, &view.observer, &view.weapon,
             &view.disrupted, &view.fullBar, &view.emptyBar })
        detach(*part);
    view.weaponIconDone = false;
    for (engine::Sprite* warning : { view.lowAmmo.get(), view.outOfAmmo.get() })
        if (warning)
            warning->setVisible(false);
    // No longer equal to any real count, so the next unit's number is written even if it matches
    // the old one.
    view.lastHitPoints = -1;
    for (BuffSlot& slot : view.buffs) {
        slot.sprite->setVisible(false);
        slot.shownType = -1;
    }
}

void StatsDrawSystem::entitiesCleared()
{
    for (auto& [id, view] : views_) {
        release(*view);
        // The move leaves a null pointer in the map, so the map has to be cleared straight after
        // the loop.
        free_.push_back(std::move(view));
    }
    views_.clear();
    hidden_.clear();
}

void StatsDrawSystem::entityWillBeRemoved(uint32_t id, state::RemovalReason)
{
    // Also drops the hidden mark, so that a later entity with the same id would be drawn.
    hidden_.erase(id);
    const auto it = views_.find(id);
    if (it == views_.end())
        return;
    release(*it->second);
    free_.push_back(std::move(it->second));
    views_.erase(it);
}

// The view is given up as on removal. The mark must be set after that call, which erases it; the
// other way round, the next update would draw the unit again.
void StatsDrawSystem::onEntityHidden(uint32_t entity)
{
    entityWillBeRemoved(entity, state::RemovalReason::RuleRemoved);
    hidden_.insert(entity);
}

// The unit can now morph into something else, and its buffs may have changed. Dropping the morph
// icon and resetting the buff slots makes the next update choose them afresh; the other parts
// stay.
void StatsDrawSystem::onMorph(uint32_t entity)
{
    const auto it = views_.find(entity);
    if (it == views_.end())
        return;
    StatsView& view = *it->second;
    detach(view.morph);
    for (BuffSlot& slot : view.buffs) {
        slot.sprite->setVisible(false);
        slot.shownType = -1;
    }
}

void StatsDrawSystem::updateZoom()
{
    // A smaller scale counts as detailed: with a threshold of 2, a scale of 1.5 shows the marks
    // and 2.5 hides them. isShown reads the result at the next update.
    detailedView_ = camera_.getScaleY() <= mod_.getDetailedViewThreshold();
}

// Null when the frame yields no sprite, so callers must test the result before using it.
engine::RefPtr<engine::Sprite> StatsDrawSystem::addIcon(
    StatsView& view, const std::string& frame, Vec2 offset)
{
    engine::RefPtr<engine::Sprite> icon = frames_.createSprite(frame);
    if (icon) {
        view.container->addChild(icon.get());
        icon->setPosition(scaled(offset));
    }
    return icon;
}

// ---------------------------------------------------------------- update

void StatsDrawSystem::update(bool moreStepsFollow, float)
{
    // Only the last step of a frame is drawn, as earlier ones would be overwritten unseen. The
    // world is needed by isShown, which uses it without a check.
    if (moreStepsFollow || !world_)
        return;
    localSide_ = players_.getLocalPlayerId();
    const auto* side = entities_.peek<components::SideComponent>(localSide_);
    // Points into the local side's component, so it is fetched again at each update and not relied
    // on between them. Without a side component it is null, and isShown then applies no fog.
    localVisibility_ = side ? &side->visibility : nullptr;
    noFog_ = settings_.getBool(core::SETTING_NO_FOG);
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    // Only the first turn counter is used; null when there is none, which switches off the
    // deployment rule in isShown.
    const auto* turns = counters.begin() == counters.end()
        ? nullptr
        : static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
    for (const auto& [id, component] : entities_.getComponents(ComponentType::HitPoints)) {
        (void)component;
        // drawEntity and isShown dereference the position without a test, so this check has to
        // stay ahead of them.
        if (hidden_.count(id) || !entities_.peek<components::PositionComponent>(id))
            continue;
        drawEntity(id, turns);
    }
}

void StatsDrawSystem::drawEntity(uint32_t id, const components::TurnCounterComponent* turns)
{
    const auto& position = *entities_.peek<components::PositionComponent>(id);
    // Starts as the unit's own position, which stands if the symbol system has no other place for
    // it. Only the container's placement uses this point; isShown works from the real position, so
    // a shifted symbol is still judged by the unit's own hex.
    Vec2 point(position.x, position.y);
    symbols_.getSymbolStackPosition(id, point);
    const auto* obstruction = entities_.peek<components::ObstructionComponent>(id);
    const bool large = obstruction && obstruction->occupiedNeighbours != 0;

    StatsView& view = takeView(id);
    const auto& hitPoints = *entities_.peek<components::HitPointsComponent>(id);
    drawHitPoints(view, hitPoints.current, hitPoints.full, large);
    // Must run before drawBuffs, which leaves room in the icon row according to the result.
    const bool qualityShown = drawQuality(id, view);
    drawMorph(id, view);

    if (const auto* vision = entities_.peek<components::VisionComponent>(id);
        vision && vision->observer && !view.observer)
        view.observer = addIcon(view, kSheet + "icon-observer.png", Vec2());

    if (mod_.unitsBecomeDisrupted())
        if (const auto* morale = entities_.peek<components::MoralePointsComponent>(id)) {
            // The icon is created for each unit with morale, and its visibility alone follows the
            // state: only a unit whose full morale is 1 and whose current morale is 0 shows it.
            if (!view.disrupted)
                view.disrupted = addIcon(view, kSheet + "cohesion-disrupted.png", mod_.getDisruptedOffset());
            if (view.disrupted)
                view.disrupted->setVisible(morale->full == 1 && morale->current == 0);
        }

    drawAmmo(id, view);

    // Looked up once per view. The flag is set even if there is no weapon or no such frame, so a
    // fruitless search is not repeated at each update; release resets it.
    if (!view.weaponIconDone) {
        if (const staticmodel::RangedWeaponSpec* weapon = combat_.getFirstWeaponSpec(id)) {
            view.weapon = frames_.createSpriteIfExists(kSheet + "icon-unit-" + weapon->getName() + ".png");
            if (view.weapon) {
                view.container->addChild(view.weapon.get());
                view.weapon->setPosition(scaled(mod_.getWeaponIconOffset()));
            }
        }
        view.weaponIconDone = true;
    }

    drawBuffs(id, view, qualityShown);

    // A unit that occupies neighbouring hexes has its marks moved down by 0.6 of the vertical
    // spacing, so by 60 when that is 100.
    const float lift = large ? -0.6f : 0.0f;
    // Rounded to whole units after height and lift are added.
    view.container->setPosition(Vec2(std::round(spacing_.x * point.x),
        std::round(spacing_.y * (position.z * mod_.getHeightProjection() + point.y + lift))));
    // Parts are brought up to date even for a unit that stays invisible, so they are right as soon
    // as it is shown.
    view.container->setVisible(isShown(id, turns));
}

// Two separate displays: with health bars the method ends inside the first block and the number
// label is never created; otherwise only the label is used.
void StatsDrawSystem::drawHitPoints(StatsView& view, int current, int full, bool large)
{
    if (mod_.hasHealthBars()) {
        if (full == 1 && mod_.suppressHealthBarsIfMaxOne())
            return;
        if (!view.emptyBar) {
            view.emptyBar = frames_.createSprite(kSheet + "health-bar-empty.png");
            view.fullBar = frames_.createSprite(kSheet + "health-bar.png");
            for (engine::Sprite* bar : { view.emptyBar.get(), view.fullBar.get() })
                if (bar) {
                    view.container->addChild(bar);
                    bar->setPosition(Vec2(0, std::round(spacing_.y * -0.3f)));
                }
        }
        // Both bars are needed, as the width and position of one depend on the other.
        if (!view.emptyBar || !view.fullBar)
            return;
        const engine::SpriteFrame* emptyFrame = view.emptyBar->getSpriteFrame();
        const engine::SpriteFrame* fullFrame = view.fullBar->getSpriteFrame();
        const float t = frames_.getScale();
        const int most = mod_.getMaxHealthBarValue();
        // A value beyond the bar's scale would cut a rectangle wider than the bar's
        // picture and show its neighbours on the sheet.
        const int c = std::clamp(current, 0, most);
        const int f = std::clamp(full, 0, most);
        const float width = emptyFrame->getRectInPixels().size.width;
        const float h = t * static_cast<float>(mod_.getHealthBarBorderSize()) * 0.5f;
        // Length of one hit point, with half the border set aside. At scale 1, with a picture 102
        // wide, a border size of 4 and a maximum of 10, h is 2 and each point takes 10.
        const float unit = (width - h) / static_cast<float>(most) / t;
        engine::Rect emptyRect = emptyFrame->getRect();
        // The larger of the two values keeps the empty bar at least as long as the filled one when
        // current exceeds full. Continuing the example, current 4 and full 8 give widths of 82 and
        // 42.
        emptyRect.size.width = static_cast<float>(std::max(f, c)) * unit + h / t;
        view.emptyBar->setTextureRect(emptyRect, emptyFrame->isRotated(), emptyFrame->getOriginalSize());
        engine::Rect fullRect = fullFrame->getRect();
        fullRect.size.width = static_cast<float>(c) * unit + h / t;
        view.fullBar->setTextureRect(fullRect, fullFrame->isRotated(), fullFrame->getOriginalSize());
        const Vec2 at = view.emptyBar->getPosition();
        // Sprites are placed by their centre, so the shorter filled bar moves left by half the
        // difference to line up the left ends. With widths 82 and 42 it moves by 20: the empty bar
        // spans -41 to 41 and the filled one -41 to 1.
        view.fullBar->setPosition(Vec2(at.x - (emptyRect.size.width - fullRect.size.width) * t / 2.0f, at.y));
        return;
    }
    if (current == 1 && full == 1 && mod_.suppressHitPointsIfMaxOne()) {
        if (view.hitPoints)
            view.hitPoints->setString("");
        return;
    }
    // Setting a label's text makes it lay out its glyphs again, so an unchanged number is left
    // alone.
    if (current == view.lastHitPoints)
        return;
    // Made on first need and kept with the view, even through release.
    if (!view.hitPoints) {
        view.hitPoints = engine::Label::createWithTTF(fonts_, "", mod_.getHitPointsFont(),
            static_cast<float>(mod_.getHitPointsFontSize()), engine::Size::ZERO, engine::TextHAlignment::LEFT,
            engine::TextVAlignment::TOP);
        if (!view.hitPoints)
            return;
        if (mod_.getStatsLayout().hasHitPointsBorder())
            view.hitPoints->enableOutline(engine::Color4B(0, 0, 0, 255), 1);
        view.container->addChild(view.hitPoints.get());
        const staticmodel::StatsLayout& layout = mod_.getStatsLayout();
        view.hitPoints->setPosition(
            scaled(large ? layout.getHitPointsFontOffsetLarge() : layout.getHitPointsFontOffset()));
    }
    view.hitPoints->setString(std::to_string(current));
    view.lastHitPoints = current;
}

// Tells whether the quality icon takes the first place in the icon row; drawBuffs then starts one
// place further on.
bool StatsDrawSystem::drawQuality(uint32_t id, StatsView& view)
{
    const auto* quality = entities_.peek<components::QualityComponent>(id);
    if (!quality
        || (quality->quality == components::TroopQuality::Average
            && !mod_.getStatsLayout().showAverageQuality()))
        return false;
    // Whether quality may be seen can change during play, so an existing icon is hidden here and
    // shown again below, not destroyed.
    if (!limited_.canSeeQuality(id)) {
        if (view.quality)
            view.quality->setVisible(false);
        return false;
    }
    if (view.quality) {
        view.quality->setVisible(true);
        return true;
    }
    const std::string name = lowerCase(components::troopQualityName(quality->quality));
    view.quality = frames_.createSpriteIfExists(kSheet + "icon-quality-" + name + ".png");
    if (view.quality) {
        view.container->addChild(view.quality.get());
        view.quality->setPosition(scaled(mod_.getStatsLayout().getQualityOffset()));
    } else {
        logger_log(3, "Entity %u: quality %s: no icon available", id, name.c_str());
    }
    // True even without a picture: the place in the row stays reserved.
    return true;
}

// Shows what the unit can morph into. The icon is chosen once and kept until the lock closes,
// onMorph drops it or the view is released.
void StatsDrawSystem::drawMorph(uint32_t id, StatsView& view)
{
    const auto* morphable = entities_.peek<components::MorphableComponent>(id);
    if (!morphable || morphable->morphLock == components::MorphLock::Locked) {
        detach(view.morph);
        return;
    }
    if (view.morph)
        return;
    std::string frame;
    switch (entityInfo_.getEffectiveMorphType(id)) {
    case components::MorphType::Dismount:
        // The icon comes from the blueprint the unit would turn into, through its obstruction's
        // interpenetration type. If the blueprint, the obstruction or the type is missing, the
        // name stays empty and nothing is drawn.
        if (const components::Blueprint* blueprint
            = blueprints_.get(t2d::utils::internedCString(morphable->blueprint), true))
            if (const auto* obstruction = static_cast<const components::ObstructionComponent*>(
                    blueprint->getComponent(ComponentType::Obstruction));
                obstruction && obstruction->interpenetrationType)
                frame = obstruction->interpenetrationType->getMorphIcon();
        break;
    case components::MorphType::Mount:
        if (mod_.getStatsLayout().showCanMount())
            frame = kSheet + "icon-can-mount.png";
        break;
    default:
        break;
    }
    if (!frame.empty())
        view.morph = addIcon(view, frame, mod_.getMorphOffset());
}

void StatsDrawSystem::drawAmmo(uint32_t id, StatsView& view)
{
    bool low = false;
    bool out = false;
    // Both warnings are hidden when the ammunition may not be seen or the unit has no ammunition
    // state, since they may be left visible from an earlier update.
    if (!limited_.canSeeAmmo(id) || !combat_.getAmmoState(id, low, out)) {
        for (engine::Sprite* warning : { view.lowAmmo.get(), view.outOfAmmo.get() })
            if (warning)
                warning->setVisible(false);
        return;
    }
    const Vec2 offset = mod_.getStatsLayout().getLowAmmoOffset();
    if (out) {
        // Each warning is created the first time it is needed, then only switched on and off.
        if (!view.outOfAmmo)
            view.outOfAmmo = addIcon(view, kSheet + "out-of-ammo.png", offset);
    } else if (low && !view.lowAmmo) {
        const std::string first = kSheet + "low-ammo.png";
        view.lowAmmo = frames_.createSpriteIfExists(first);
        // The frame may go by either of two names; the second is tried before a missing frame is
        // logged.
        if (!view.lowAmmo)
            view.lowAmmo = frames_.createSpriteIfExists(kSheet + "lowammo.png");
        if (view.lowAmmo) {
            view.container->addChild(view.lowAmmo.get());
            view.lowAmmo->setPosition(scaled(offset));
        } else {
            logger_log(3, "Missing frame: %s", first.c_str());
        }
    }
    if (view.outOfAmmo)
        view.outOfAmmo->setVisible(out);
    // Being out of ammunition takes precedence, so with both flags set only that warning shows.
    if (view.lowAmmo)
        view.lowAmmo->setVisible(low && !out);
}

// Works in two passes over the unit's buffs: the first counts the icons needed so that the slots
// can be created or cleared, the second fills them in order. Both passes must leave out the same
// buffs, or slots and icons no longer match. Destroyed weapons, the unit's own or its children's,
// are merged into one last icon.
void StatsDrawSystem::drawBuffs(uint32_t id, StatsView& view, bool qualityShown)
{
    const auto* own = entities_.peek<components::BuffComponent>(id);
    const auto* links = entities_.peek<components::ChildLinksComponent>(id);
    bool childWeaponDestroyed = false;
    bool childWeapons = false;
    bool childBuffs = false;
    if (links)
        for (const components::ChildLink& link : links->links) {
            // Only permanent children, such as fixed parts of the unit, count towards its weapons;
            // empty links are skipped.
            if (!link.permanent || link.entity == kNoStatsEntity)
                continue;
            if (const auto* buffs = entities_.peek<components::BuffComponent>(link.entity)) {
                childBuffs = true;
                childWeaponDestroyed = childWeaponDestroyed
                    || buffs->hasBuff(static_cast<int32_t>(components::BuffType::WeaponDestroyed));
            }
            childWeapons = childWeapons || entities_.peek<components::RangedWeaponComponent>(link.entity);
        }
    if (!own && !childBuffs)
        return;

    const staticmodel::BuffVisuals& visuals = mod_.getBuffVisuals();
    // True for buffs shown as a fixed icon. The range check comes first because the type is then
    // cast to the enum and looked up.
    auto still = [&](int32_t type) {
        if (type < 0 || static_cast<size_t>(type) >= staticmodel::kBuffTypeNames.size())
            return false;
        const staticmodel::BuffVisual* visual = visuals.get(static_cast<staticmodel::BuffType>(type));
        return visual && visual->visualType == staticmodel::BuffVisualType::Still;
    };
    constexpr auto kWeaponDestroyed = static_cast<int32_t>(components::BuffType::WeaponDestroyed);
    constexpr auto kCautious = static_cast<int32_t>(components::BuffType::Cautious);
    constexpr auto kSuppressed = static_cast<int32_t>(components::BuffType::Suppressed);
    bool ownWeaponDestroyed = false;
    bool cautious = false;
    bool suppressed = false;
    int counted = 0;
    if (own)
        for (const components::Buff& buff : own->getBuffs()) {
            // Kept out of the count, since it shares one icon with the children's destroyed
            // weapons, added below.
            if (buff.type == kWeaponDestroyed) {
                ownWeaponDestroyed = true;
                continue;
            }
            if (!still(buff.type))
                continue;
            ++counted;
            cautious = cautious || buff.type == kCautious;
            suppressed = suppressed || buff.type == kSuppressed;
        }
    const bool both = cautious && suppressed;
    const bool seeCautiousSuppressed = limited_.canSeeCautiousSuppressed(id);
    // Cautious and suppressed together share one icon, and neither shows if the player may not see
    // them. With cautious, suppressed and one other buff, counted is 3: a player who may see them
    // needs 3 - 1 = 2 slots, one who may not needs 3 - 1 - 1 = 1.
    size_t needed
        = static_cast<size_t>(seeCautiousSuppressed ? counted - (both ? 1 : 0)
                                                    : counted - (cautious ? 1 : 0) - (suppressed ? 1 : 0));
    const bool weaponsDestroyed = ownWeaponDestroyed || childWeaponDestroyed;
    if (weaponsDestroyed)
        ++needed;

    // Slots are only added, never removed; the surplus is hidden below and kept for later.
    while (view.buffs.size() < needed) {
        BuffSlot slot;
        slot.sprite = frames_.createEmptySprite();
        view.container->addChild(slot.sprite.get());
        slot.sprite->setVisible(false);
        view.buffs.push_back(std::move(slot));
    }
    for (size_t i = needed; i < view.buffs.size(); ++i) {
        // Resetting the shown type along with the visibility matters: show skips a slot whose code
        // is unchanged and would otherwise leave it hidden when the same buff returns.
        view.buffs[i].sprite->setVisible(false);
        view.buffs[i].shownType = -1;
    }

    const Vec2 quality = mod_.getStatsLayout().getQualityOffset();
    const Vec2 spacing = mod_.getBuffIconSpacing();
    auto show = [&](BuffSlot& slot, int code, const std::string& frameName, Vec2 at) {
        if (slot.shownType == code)
            return;
        // Stored before the frame is looked up, so a missing frame is logged once and not at each
        // update.
        slot.shownType = code;
        engine::SpriteFrame* frame = frames_.getSpriteFrameCache().getSpriteFrameByName(frameName);
        if (!frame) {
            logger_log(3, "Missing frame: '%s'", frameName.c_str());
            return;
        }
        slot.sprite->setSpriteFrame(frame);
        frames_.applyScale(*slot.sprite);
        slot.sprite->setPosition(scaled(at));
        slot.sprite->setVisible(true);
    };
    size_t next = 0;
    if (own)
        for (const components::Buff& buff : own->getBuffs()) {
            // The same exclusions as in the count. When both are present, cautious is the one left
            // out and the suppressed icon stands for the pair.
            if (buff.type == kWeaponDestroyed || !still(buff.type) || (both && buff.type == kCautious)
                || (!seeCautiousSuppressed && (buff.type == kCautious || buff.type == kSuppressed)))
                continue;
            if (next >= view.buffs.size())
                break;
            Vec2 at;
            if (!mod_.getStatsLayout().getFixedBuffPosition(
                    static_cast<staticmodel::BuffType>(buff.type), at)) {
                // Buffs without a fixed position line up from the quality icon's place. With
                // quality at 10 and a spacing of 8, the first buff lies at 18 if quality is shown
                // and at 10 if not, the second at 26 or 18.
                const float k = static_cast<float>(next + (qualityShown ? 1 : 0));
                at = quality + spacing * k;
            }
            show(view.buffs[next], buff.type, buffFrameName(buff.type), at);
            ++next;
        }
    if (weaponsDestroyed && next < view.buffs.size()) {
        // Some weapons are left only if the unit and a child both carry ranged weapons and just
        // one side has lost its own. A vehicle with a hull gun and a turret gun that loses the
        // turret gun gets the partial icon; if only the turret is armed, the same loss gets the
        // full one.
        const bool all = (ownWeaponDestroyed && childWeaponDestroyed)
            || !(entities_.peek<components::RangedWeaponComponent>(id) && childWeapons);
        // Separate codes let show notice when some weapons destroyed becomes all.
        const int code = all ? kAllWeaponsDestroyed : kSomeWeaponsDestroyed;
        const float step = static_cast<float>(next + 1);
        show(view.buffs[next], code,
            kSheet + (all ? "buff-all-weapons-destroyed.png" : "buff-some-weapons-destroyed.png"),
            Vec2(quality.x * step, quality.y * step));
    }
}

// Each test can only hide the unit; whatever passes them all is shown.
bool StatsDrawSystem::isShown(uint32_t id, const components::TurnCounterComponent* turns) const
{
    if (!detailedView_)
        return false;
    const auto& position = *entities_.peek<components::PositionComponent>(id);
    const Vec2 point(position.x, position.y);
    const staticmodel::Hex* hex = world_->getHexAt(point);
    const auto* allegiance = entities_.peek<components::AllegianceComponent>(id);
    // Fog hides only units that have an allegiance and stand on the map, and only if the local
    // side has visibility data. A hex index outside that data counts as not visible.
    if (localVisibility_ && allegiance && !noFog_ && hex) {
        const int32_t index = world_->getGrid().getHexIndexAt(point);
        if (index < 0 || static_cast<size_t>(index) >= localVisibility_->size()
            || !(*localVisibility_)[static_cast<size_t>(index)])
            return false;
    }
    // A carried or attached unit shows no marks of its own.
    if (const auto* parent = entities_.peek<components::ParentLinkComponent>(id);
        parent && parent->parent != kNoStatsEntity)
        return false;
    // Off the map, a unit that can move but stands still is hidden, while one in motion keeps its
    // marks.
    if (!hex)
        if (const auto* move = entities_.peek<components::MoveComponent>(id);
            move && move->velocity.length() <= kStatsStillSpeed)
            return false;
    // During pregame deployment only units already due are shown: in game turn 1, a unit with
    // deployment turn 2 stays hidden, as does one without a deployment component. Units of another
    // side are hidden too.
    if (turns && turns->deploying && turns->stage == components::TurnCounterStage::Pregame) {
        const auto* deployment = entities_.peek<components::DeploymentComponent>(id);
        if (!deployment || deployment->turn > turns->gameTurn
            || (allegiance && allegiance->side != localSide_))
            return false;
    }
    return true;
}

} // namespace drawing
