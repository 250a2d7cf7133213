/*
 * Marks hexes on the map with coloured sprites: plain sets, the front, flank and rear sectors, or
 * the possible orders of a unit. The public highlight calls first clear the old marks, then
 * highlightHex places a sprite for each mark, bent over the slope where height art is found and
 * flat otherwise. Cleared sprites are hidden and kept in two pools, from which takeSprite serves
 * later calls. Flat sprites share one program state while height sprites have their own, so update
 * has to write the pulse's opacity to both kinds. Without a world from setWorld those calls do
 * nothing.
 */
#include "gameui/HexHighlightLayer.h"

#include "art/Frames.h"
#include "engine/Node.h"
#include "engine/Program.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "gameui/PulseValue.h"
#include "logic/PositionInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/PossibleOrder.h"
#include "simtypes/Order.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexHighlightColours.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/engineutils/ShaderManager.h"
#include "t2d/utils/logger.h"

namespace gameui
{

namespace
{

using staticmodel::HexHighlightColour;

// A ranged attack whose effectiveness is not above this gets no mark.
constexpr float kMinimumEffect = 1.1920929e-7f;

int highlightIndex(HexHighlightColour colour)
{
    return static_cast<int>(colour);
}

// Decides two things: whether the charge frame is loaded, and whether a move that forfeits fire is
// coloured as a strategic one.
bool hasChargeArt(staticmodel::Era era)
{
    return era == staticmodel::Era::Space || era == staticmodel::Era::Modern;
}

} // namespace

HexHighlightLayer::HexHighlightLayer(engine::Node& node, const staticmodel::Mod& mod,
    t2d::utils::ShaderManager& shaders, PulseValue& pulse, art::Frames& mapFrames,
    logic::PositionInfo& positionInfo)
    : shaders_(shaders)
    , mod_(mod)
    , node_(node)
    , shading_(mod)
    , pulse_(pulse)
    , mapFrames_(mapFrames)
    , positionInfo_(positionInfo)
    , chargeColour_(mod.getHexHighlightColourCharge())
{
    heightProgram_
        = engine::RefPtr<engine::Program>(shaders_.getProgram(t2d::utils::ShaderManager::COLOR_NORMAL));
    flatProgram_ = engine::RefPtr<engine::Program>(shaders_.getProgram(t2d::utils::ShaderManager::COLOR));
    // One state serves all flat sprites, so a single uniform write in update changes the opacity
    // of them all.
    sharedState_ = engine::ProgramState::create(flatProgram_.get());
    if (sharedState_)
        flatOpacity_ = sharedState_->getUniformLocation("u_opacity");
    engine::SpriteFrameCache& cache = mapFrames_.getSpriteFrameCache();
    heightTexture_
        = engine::RefPtr<engine::Texture2D>(cache.getTextureCache().addImage(HeightShading::kHeightTexture));
    // The game goes on without slopes rather than without highlights.
    if (!heightTexture_)
        logger_log(3, "HexHighlightLayer: missing texture %s, the highlights are drawn flat",
            HeightShading::kHeightTexture);
    plainFrame_ = engine::RefPtr<engine::SpriteFrame>(cache.getSpriteFrameByName(kPlainFrame));
    noShootFrame_ = engine::RefPtr<engine::SpriteFrame>(cache.getSpriteFrameByName(kNoShootFrame));
    // In the other eras chargeFrame_ stays null and charge hexes fall back to the plain frame.
    if (hasChargeArt(mod.getEra()))
        chargeFrame_ = engine::RefPtr<engine::SpriteFrame>(cache.getSpriteFrameByName(kChargeFrame));
}

void HexHighlightLayer::setWorld(const staticmodel::World* world)
{
    // Only the pointer is kept, so the world must stay alive until unload or another setWorld
    // replaces it.
    world_ = world;
}

// The sprites stay in their pools, so the next world reuses them.
void HexHighlightLayer::unload()
{
    clear();
    world_ = nullptr;
}

void HexHighlightLayer::clear()
{
    // The two kinds return to separate pools because a pooled sprite keeps its program state: its
    // own for a height sprite, the shared one for a flat sprite. highlightHex sets a state only on
    // new sprites, so a mixed pool would draw with the wrong program.
    for (auto& sprite : heightShown_) {
        sprite->setVisible(false);
        heightPool_.push_back(std::move(sprite));
    }
    heightShown_.clear();
    for (auto& sprite : flatShown_) {
        sprite->setVisible(false);
        flatPool_.push_back(std::move(sprite));
    }
    flatShown_.clear();
    // The entries hold raw sprite pointers and describe only visible marks, so they go together
    // with the shown lists.
    shown_.clear();
}

// Counts hidden sprites too: three shown and two pooled give 5.
size_t HexHighlightLayer::getSpriteCount() const
{
    return heightShown_.size() + heightPool_.size() + flatShown_.size() + flatPool_.size();
}

// A hex can have several marks, for example as an attack and as an extra attack hex; the set
// reports it once.
std::set<int32_t> HexHighlightLayer::getHighlightedHexes() const
{
    std::set<int32_t> hexes;
    for (const Highlight& h : shown_)
        hexes.insert(h.hex);
    return hexes;
}

engine::Color3B HexHighlightLayer::colour(int index) const
{
    return mod_.getHexHighlightColours().getColour(index);
}

engine::RefPtr<engine::Sprite> HexHighlightLayer::takeSprite(
    std::vector<engine::RefPtr<engine::Sprite>>& pool, engine::SpriteFrame* frame, bool& made)
{
    // Tells the caller that the sprite still needs a program state. It is also true when creation
    // fails, so callers test the sprite first.
    made = pool.empty();
    if (made) {
        engine::RefPtr<engine::Sprite> sprite = mapFrames_.createSpriteFromFrame(frame);
        if (sprite)
            node_.addChild(sprite.get());
        return sprite;
    }
    // A reused sprite still has the colour and position of its last use; the caller sets both
    // again.
    engine::RefPtr<engine::Sprite> sprite = std::move(pool.back());
    pool.pop_back();
    sprite->setSpriteFrame(frame);
    sprite->setVisible(true);
    return sprite;
}

void HexHighlightLayer::highlightHex(int32_t hexIndex, engine::Color3B colour, engine::SpriteFrame* frame)
{
    // An index without a hex, or a null frame, is skipped silently.
    const staticmodel::Hex* hex = world_ ? world_->getHex(hexIndex) : nullptr;
    if (!hex || !frame)
        return;
    // Stays null if the texture, the program, the slope or the frame itself is lacking, and null
    // selects the flat path below.
    engine::SpriteFrame* heightFrame = nullptr;
    if (heightTexture_ && heightProgram_ && shading_.wantsShading(*hex))
        heightFrame = mapFrames_.getSpriteFrameCache().getSpriteFrameByName(
            HeightShading::heightFrameName(hex->getNotLowerMask()));
    bool made = false;
    if (heightFrame) {
        engine::RefPtr<engine::Sprite> sprite = takeSprite(heightPool_, frame, made);
        if (!sprite)
            return;
        sprite->setColor(colour);
        sprite->setPosition(shading_.place(*hex, true));
        // Each height sprite needs its own state, since its uniforms depend on its hex and frame.
        // The state is listed in opacityTargets_ only here, when the sprite is made, so reuse adds
        // no second entry.
        if (made) {
            engine::RefPtr<engine::ProgramState> state = engine::ProgramState::create(heightProgram_.get());
            if (state) {
                sprite->setProgramState(state.get());
                opacityTargets_.emplace_back(state, state->getUniformLocation("u_opacity"));
                // Starts at the pulse's present value, so the sprite has the right opacity before
                // the next update.
                const float opacity = pulse_.value;
                state->setUniform(opacityTargets_.back().second, &opacity, sizeof opacity);
            }
        }
        // Done for reused sprites as well, because their uniforms still describe the previous hex
        // and frame.
        if (engine::ProgramState* state = sprite->getProgramState())
            HeightShading::apply(*state, shading_.compute(*frame, *heightFrame), heightFrame->getTexture());
        // The raw pointer has to be taken before the move below empties the local reference.
        shown_.push_back(Highlight { hexIndex, colour, frame, sprite.get(), true });
        heightShown_.push_back(std::move(sprite));
        return;
    }
    engine::RefPtr<engine::Sprite> sprite = takeSprite(flatPool_, frame, made);
    if (!sprite)
        return;
    // A sprite from the flat pool already has the shared state.
    if (made)
        sprite->setProgramState(sharedState_.get());
    sprite->setColor(colour);
    sprite->setPosition(shading_.place(*hex, false));
    shown_.push_back(Highlight { hexIndex, colour, frame, sprite.get(), false });
    flatShown_.push_back(std::move(sprite));
}

void HexHighlightLayer::highlightHexes(const std::set<int32_t>& hexes, int colourIndex)
{
    if (!world_)
        return;
    clear();
    const engine::Color3B c = colour(colourIndex);
    for (int32_t hex : hexes)
        highlightHex(hex, c, plainFrame_.get());
}

void HexHighlightLayer::highlightSectors(
    const std::set<int32_t>& front, const std::set<int32_t>& flank, const std::set<int32_t>& rear)
{
    if (!world_)
        return;
    clear();
    const std::set<int32_t>* sectors[] = { &front, &flank, &rear };
    const HexHighlightColour colours[] = { HexHighlightColour::HexHighlightSectorFront,
        HexHighlightColour::HexHighlightSectorFlank, HexHighlightColour::HexHighlightSectorRear };
    // The two arrays are matched by index. A hex in two sectors gets a sprite for each.
    for (size_t i = 0; i < 3; ++i) {
        const engine::Color3B c = colour(highlightIndex(colours[i]));
        for (int32_t hex : *sectors[i])
            highlightHex(hex, c, plainFrame_.get());
    }
}

void HexHighlightLayer::highlightPossibleOrders(
    const OrderTable& ordersByHex, const std::set<int32_t>& extraAttackHexes)
{
    if (!world_)
        return;
    clear();
    const bool spaceOrModern = hasChargeArt(mod_.getEra());
    // Attacks are collected here and marked after the loop, so their sprites are placed after
    // those of moves and charges.
    std::set<int32_t> attacks;
    std::set<int32_t> attackHexes;
    std::set<int32_t> outOfArc;
    int32_t previous = -1;
    // Keeps a first entry for hex -1 from being taken as a repeat of the starting value.
    bool first = true;
    for (const auto& [hex, possible] : ordersByHex) {
        // Only the first entry of a hex decides.
        if (!first && hex == previous)
            continue;
        // Recorded before the null test, so a first entry without an order also hides the later
        // entries of its hex.
        first = false;
        previous = hex;
        if (!possible || !possible->order)
            continue;
        const orders::Order& order = *possible->order;
        switch (order.type()) {
        case orders::OrderType::Move: {
            // Offers of moves and ranged attacks are built as their own records, as the AI reads them.
            const auto* move = static_cast<const orders::PossibleMove*>(possible.get());
            const bool noFire = move->forfeitsFire;
            engine::SpriteFrame* frame = noFire && noShootFrame_ ? noShootFrame_.get() : plainFrame_.get();
            if (mod_.usesActionPoints()) {
                // By the order's own cost; a cost without its frame in the art keeps the plain one.
                const int cost = order.actionPointCost();
                // A cost of 1 takes slot 0 and a cost of 2 or more takes slot 1. The result
                // replaces the no-shoot frame chosen above.
                const size_t slot = cost >= 2 ? 1 : 0;
                frame = cost <= 0 || slot >= costFrames_.size() || !costFrames_[slot] ? plainFrame_.get()
                                                                                      : costFrames_[slot];
            }
            // In the space and modern eras, giving up fire is enough to count as strategic, even
            // when the move's own flag is unset.
            const bool strategic = move->strategic || (spaceOrModern && move->forfeitsFire);
            highlightHex(hex,
                colour(highlightIndex(strategic ? HexHighlightColour::HexHighlightMoveStrategic
                                                : HexHighlightColour::HexHighlightMove)),
                frame);
            break;
        }
        case orders::OrderType::Charge: {
            // The hex where the charge's target stands is marked as an attack; the other charge
            // hexes get the charge colour.
            const auto* charge = dynamic_cast<const orders::ChargeOrder*>(&order);
            if (charge && positionInfo_.hexContainsEntity(hex, charge->getTarget()))
                attacks.insert(hex);
            else
                highlightHex(hex, chargeColour_, chargeFrame_ ? chargeFrame_.get() : plainFrame_.get());
            break;
        }
        case orders::OrderType::RangedAttack: {
            // The cast makes no check, so an order of this type must come in a
            // PossibleRangedAttack.
            const auto* ranged = static_cast<const orders::PossibleRangedAttack*>(possible.get());
            if (ranged->effectiveness > kMinimumEffect)
                (ranged->outsideArc ? outOfArc : attacks).insert(hex);
            break;
        }
        case orders::OrderType::Melee:
            attacks.insert(hex);
            break;
        case orders::OrderType::AttackHex:
            attackHexes.insert(hex);
            break;
        case orders::OrderType::Load:
        case orders::OrderType::Join:
        case orders::OrderType::Rally:
        case orders::OrderType::Deployment:
            highlightHex(hex, colour(highlightIndex(HexHighlightColour::HexHighlightMove)),
                noShootFrame_ ? noShootFrame_.get() : plainFrame_.get());
            break;
        default:
            break;
        }
    }
    const auto mark = [this](const std::set<int32_t>& hexes, HexHighlightColour c) {
        const engine::Color3B rgb = colour(highlightIndex(c));
        for (int32_t hex : hexes)
            highlightHex(hex, rgb, plainFrame_.get());
    };
    mark(attacks, HexHighlightColour::HexHighlightAttack);
    mark(attackHexes, HexHighlightColour::HexHighlightAttackHex);
    // A hex that is also in attacks gets a second sprite of the same colour.
    mark(extraAttackHexes, HexHighlightColour::HexHighlightAttack);
    mark(outOfArc, HexHighlightColour::HexHighlightAttackWarnOutOfArc);
}

void HexHighlightLayer::update()
{
    const float opacity = pulse_.value;
    if (sharedState_ && flatOpacity_)
        sharedState_->setUniform(flatOpacity_, &opacity, sizeof opacity);
    // The list covers pooled sprites too, so a hidden one has the current opacity when it is shown
    // again.
    for (auto& [state, location] : opacityTargets_)
        if (location)
            state->setUniform(location, &opacity, sizeof opacity);
}

} // namespace gameui
