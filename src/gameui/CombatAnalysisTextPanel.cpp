/*
 * Describes the attack the player is about to order in one text box and decides whether it must
 * wait for confirmation. show() takes ranged attacks, charges and melees, has describe() build the
 * combat and put it into words through the two space analyses, then fits the box round the text.
 * The order last shown stays in order_, and comparing the next one with it tells a first tap from
 * a second. hide() drops that order, so the same attack has to be confirmed afresh afterwards.
 */
#include "gameui/CombatAnalysisTextPanel.h"

#include "components/ComponentType.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "gamerules/CloseCombat.h"
#include "gamerules/RangedCombat.h"
#include "gamerules/SpaceCloseCombat.h"
#include "gamerules/SpaceCombat.h"
#include "gameui/SpaceCloseAnalysis.h"
#include "gameui/SpaceRangedAnalysis.h"
#include "gameui/StatusLine.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/Mod.h"
#include "state/EntityManager.h"
#include "systems/ReplaySystem.h"
#include "t2d/engineutils/WidgetUtils.h"

namespace gameui
{

// The text and the image are looked up inside the panel and may be missing. Without the text,
// show() never holds an order back; without the image, only its resizing is skipped.
CombatAnalysisTextPanel::CombatAnalysisTextPanel(engine::ui::Layout& panel, core::Config& config,
    const staticmodel::World& world, state::EntityManager& entityManager, const staticmodel::Mod& mod,
    logic::CombatInfo& combatInfo, logic::PositionInfo& positionInfo, logic::EntityInfo& entityInfo,
    StatusLine* statusLine, SpaceRangedAnalysis& spaceRangedAnalysis, SpaceCloseAnalysis& spaceCloseAnalysis,
    systems::ReplaySystem& replaySystem)
    : panel_(&panel)
    , config_(config)
    , world_(world)
    , entityManager_(entityManager)
    , mod_(mod)
    , combatInfo_(combatInfo)
    , positionInfo_(positionInfo)
    , entityInfo_(entityInfo)
    , statusLine_(statusLine)
    , spaceRangedAnalysis_(spaceRangedAnalysis)
    , spaceCloseAnalysis_(spaceCloseAnalysis)
    , replaySystem_(replaySystem)
    , text_(t2d::utils::findOptionalControl<engine::ui::Text>(&panel, "combatAnalysisText"))
    , image_(t2d::utils::findOptionalControl<engine::ui::ImageView>(&panel, "imgCombatAnalysis"))
{
    panel_->setVisible(false);
}

// Returns false to leave the box as it stands, and the caller then ignores out. The last branch
// casts to MeleeOrder unchecked, so only the three attack types may be passed, which show()
// ensures.
bool CombatAnalysisTextPanel::describe(const orders::PossibleOrder& possible, std::string& out) const
{
    const orders::Order& order = *possible.order;
    const orders::OrderType type = order.type();
    uint32_t target = 0;
    std::unique_ptr<gamerules::RangedCombat> ranged;
    std::unique_ptr<gamerules::CloseCombat> close;
    if (type == orders::OrderType::RangedAttack) {
        const auto& attack = static_cast<const orders::RangedAttackOrder&>(order);
        target = attack.getTarget();
        ranged = attack.makeCombat(
            world_, entityManager_, mod_, combatInfo_, positionInfo_, entityInfo_, replaySystem_);
    } else if (type == orders::OrderType::Charge) {
        const auto& charge = static_cast<const orders::ChargeOrder&>(order);
        target = charge.getTarget();
        close = charge.makeCombat(world_, entityManager_, mod_, combatInfo_, positionInfo_, entityInfo_);
    } else {
        const auto& melee = static_cast<const orders::MeleeOrder&>(order);
        target = melee.getTarget();
        close = melee.makeCombat(world_, entityManager_, mod_, combatInfo_, positionInfo_, entityInfo_);
    }
    // A target without SpaceDefence has no space texts: a melee empties the box, while a ranged
    // attack or a charge leaves the previous text in it.
    if (!entityManager_.hasComponents(target, components::componentMask(components::ComponentType::SpaceDefence))) {
        if (type == orders::OrderType::Melee) {
            out.clear();
            return true;
        }
        return false;
    }
    // Only the space rules' combats are described; none made, or another kind, says nothing.
    out.clear();
    if (type == orders::OrderType::RangedAttack) {
        if (mod_.fireTeamCombat())
            return false;
        if (const auto* space = dynamic_cast<const gamerules::SpaceCombat*>(ranged.get()))
            out = spaceRangedAnalysis_.describe(*space, world_);
    } else if (const auto* space = dynamic_cast<const gamerules::SpaceCloseCombat*>(close.get())) {
        out = spaceCloseAnalysis_.describe(*space);
    }
    return true;
}

bool CombatAnalysisTextPanel::show(const std::shared_ptr<orders::PossibleOrder>& possible)
{
    bool result = false;
    if (text_ && possible && possible->order && config_.getBool(core::SETTING_COMBAT_ANALYSIS_ENABLED)) {
        const orders::OrderType type = possible->order->type();
        if (type == orders::OrderType::RangedAttack || type == orders::OrderType::Charge
            || type == orders::OrderType::Melee) {
            // Must run before order_ is replaced below. The inner orders are compared, not the
            // PossibleOrder pointers, so a rebuilt record of the same order can still count as the
            // second tap.
            result = !order_ || !orders::ordersEqual(order_->order, possible->order);
            std::string described;
            if (describe(*possible, described))
                text_->setString(described);
            order_ = possible;
            panel_->setVisible(true);
            const t2d::utils::Vec2 pad = mod_.getCombatAnalysisPadding();
            // Read after setString, as the size depends on the text. The padding covers both sides
            // together: with padding 20 by 10 and a text of 100 by 30, the box becomes 120 by 40
            // and the text sits at 10, 5.
            const engine::Size textSize = text_->getContentSize();
            const engine::Size size(pad.x + textSize.width, pad.y + textSize.height);
            panel_->setContentSize(size);
            if (image_)
                image_->setContentSize(size);
            text_->setPosition(engine::Vec2(pad.x * 0.5f, pad.y * 0.5f));
        }
    }
    // The box takes the place of the status line's name.
    if (statusLine_)
        statusLine_->setNameBackgroundVisible(!result);
    return result;
}

void CombatAnalysisTextPanel::hide()
{
    if (text_)
        text_->setString(std::string());
    panel_->setVisible(false);
    order_.reset();
    if (statusLine_)
        statusLine_->setNameBackgroundVisible(true);
}

} // namespace gameui
