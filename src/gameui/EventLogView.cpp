/*
 * Keeps the game's log as numbered lines of text and draws just those in the scrolled window,
 * using a small pool of reused widgets. Turn starts, event reports, notifications and orders all
 * end in addLine, which measures the line, stores it and calls relayout. Until setup has found the
 * text templates, lines wait in a queue that setup then replays. Texts, bottoms, bold marks and
 * dice rows share one index, so whatever removes lines must renumber all of them together. Which
 * of the two panels shows follows a setting.
 */
#include "gameui/EventLogView.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "engine/ui/Layout.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/CloseCombat.h"
#include "gamerules/EventReport.h"
#include "gamerules/RangedCombat.h"
#include "gamerules/SpaceCloseCombat.h"
#include "gamerules/SpaceCombat.h"
#include "gameui/SpaceCloseAnalysis.h"
#include "gameui/SpaceRangedAnalysis.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "simtypes/Order.h"
#include "simtypes/OrderType.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "systems/ReplaySystem.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/KeptLine.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace gameui
{

namespace
{

// A child link with this id points to no unit and is passed over in hasFired.
constexpr uint32_t kNoEntityInLog = 0xFFFFFFFFu;

const components::TurnCounterComponent* logTurnCounter(const state::EntityManager& entities)
{
    // The first counter found stands for the game; without one the result is null, which callers
    // must expect.
    const auto& counters = entities.getComponents(components::ComponentType::TurnCounter);
    return counters.empty()
        ? nullptr
        : static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
}

// Every piece between line feeds, empty ones included.
std::vector<std::string> splitLogLines(const std::string& text)
{
    std::vector<std::string> pieces;
    // "a", a blank line and "b" give three pieces, a text ending in a line feed gives a last empty
    // piece, and an empty text gives one empty piece.
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

// The outcome's own word: a modifier in front ("+1 hit") does not change its colour.
std::string_view outcomeWord(std::string_view text)
{
    // A sign with no blank after it, as in "+1", is no prefix, and the text comes back whole.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        const size_t blank = text.find(' ');
        if (blank != std::string_view::npos)
            return text.substr(blank + 1);
    }
    return text;
}

// Only the exact words count: "+1 miss" is red and "hit" green, while any other wording stays
// white.
engine::Color3B outcomeColour(std::string_view text)
{
    const std::string_view word = outcomeWord(text);
    if (word == "miss")
        return engine::Color3B(255, 0, 0);
    if (word == "hit")
        return engine::Color3B(0, 255, 0);
    return engine::Color3B(255, 255, 255);
}

} // namespace

EventLogView::EventLogView(core::Config& config, SpaceRangedAnalysis& rangedAnalysis,
    SpaceCloseAnalysis& closeAnalysis, state::EntityManager& entities, const staticmodel::Mod& mod,
    logic::CombatInfo& combatInfo, logic::PositionInfo& positionInfo, logic::EntityInfo& entityInfo,
    systems::ReplaySystem& replay, scripting::EventManager& events)
    : config_(config)
    , rangedAnalysis_(rangedAnalysis)
    , closeAnalysis_(closeAnalysis)
    , entities_(entities)
    , mod_(mod)
    , combatInfo_(combatInfo)
    , positionInfo_(positionInfo)
    , entityInfo_(entityInfo)
    , replay_(replay)
    , events_(events)
{
    config_.addListener(core::SETTING_SHOW_EVENT_LOG, { this, [this](std::string_view) { applyVisibility(); } });
    events_.subscribe(scripting::EventId::StartTurn, this, [this] { logTurn(); });
    // Visibility is applied again here because setup hides both panels during the first step of a
    // pregame deployment.
    events_.subscribe(scripting::EventId::StartGame, this, [this] {
        applyVisibility();
        logTurn();
    });
    // The destructor does not take this listener out, so the listener itself checks a token that
    // expires with the view before it touches anything.
    std::weak_ptr<bool> alive = alive_;
    events_.addEventReportListener([this, alive](const gamerules::EventReport& report) {
        if (!alive.expired())
            logEventReport(report);
    });
}

// The other subscriptions capture this and are removed by the same key they were made with.
EventLogView::~EventLogView()
{
    config_.removeListener(core::SETTING_SHOW_EVENT_LOG, this);
    events_.unsubscribe(scripting::EventId::StartTurn, this);
    events_.unsubscribe(scripting::EventId::StartGame, this);
}

// The model stays out of sight as the measuring stick for addLine, and its clone becomes the first
// drawn member of the pool. The width is set before cloning so that measured and drawn text wrap
// alike. Needs scrollView_.
void EventLogView::prepareTemplate(engine::ui::Text* model, std::vector<engine::RefPtr<engine::ui::Text>>& pool)
{
    if (!model)
        return;
    // Long lines wrap at the view's width and grow downwards.
    model->setTextAreaSize(engine::Size(scrollView_->getContentSize().width, 0));
    model->ignoreContentAdaptWithSize(true);
    if (!model->getString().empty())
        model->setString("");
    model->setVisible(false);
    engine::RefPtr<engine::ui::Widget> copy = model->clone();
    auto* text = dynamic_cast<engine::ui::Text*>(copy.get());
    if (!text)
        return;
    scrollView_->getInnerContainer()->addChild(text);
    pool.emplace_back(text);
}

// The order matters: the scroll view must be found before the templates are prepared, the queue is
// replayed once lines can be measured, and the deployment check comes last because applyVisibility
// would undo it.
void EventLogView::setup(engine::Node* root, const staticmodel::World* world)
{
    using t2d::utils::findOptionalControl;
    world_ = world;
    // Made once: a long game fills the log without growing it by steps.
    lines_.reserve(kMostLines);
    lineBottoms_.reserve(kMostLines);
    panel_ = engine::RefPtr<engine::ui::ImageView>(findOptionalControl<engine::ui::ImageView>(root, "panelEventLog"));
    hiddenPanel_ = engine::RefPtr<engine::ui::ImageView>(findOptionalControl<engine::ui::ImageView>(root, "panelEventLogHidden"));
    plainTemplate_ = engine::RefPtr<engine::ui::Text>(findOptionalControl<engine::ui::Text>(root, "logText"));
    boldTemplate_ = engine::RefPtr<engine::ui::Text>(findOptionalControl<engine::ui::Text>(root, "logTextBold"));
    engine::RefPtr<engine::ui::ImageView> dice(findOptionalControl<engine::ui::ImageView>(root, "diceImage"));
    if (dice) {
        dice->setVisible(false);
        dicePool_.push_back(dice);
    }
    engine::RefPtr<engine::ui::Text> outcome(findOptionalControl<engine::ui::Text>(root, "outcomeText"));
    if (outcome) {
        outcome->setVisible(false);
        outcomePool_.push_back(outcome);
    }
    scrollView_ = engine::RefPtr<engine::ui::ScrollView>(findOptionalControl<engine::ui::ScrollView>(root, "scrollEventLog"));
    if (scrollView_) {
        scrollView_->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { onLogTouched(sender, type); });
        prepareTemplate(plainTemplate_.get(), plainPool_);
        prepareTemplate(boldTemplate_.get(), boldPool_);
        engine::Node* inner = scrollView_->getInnerContainer();
        // The held references keep them alive while they change parents.
        for (engine::Node* moved : { static_cast<engine::Node*>(dice.get()), static_cast<engine::Node*>(outcome.get()) })
            if (moved && moved->getParent() != inner) {
                // Lines are placed in the inner container's coordinates, so dice and outcomes must
                // live there too. poolMember adds its clones to the first member's parent, so
                // moving the first node settles it for the later ones.
                moved->removeFromParentAndCleanup(false);
                inner->addChild(moved);
            }
    }
    applyVisibility();
    std::vector<std::string> queued;
    queued.swap(pendingLines_);
    for (const std::string& line : queued)
        addLine(line, false);
    // Both panels stay hidden in this step until applyVisibility next runs, at the start of the
    // game or on a change of the setting.
    const components::TurnCounterComponent* counter = logTurnCounter(entities_);
    if (counter && counter->deploying && counter->deploymentStep == 1
        && counter->stage == components::TurnCounterStage::Pregame) {
        if (panel_)
            panel_->setVisible(false);
        if (hiddenPanel_)
            hiddenPanel_->setVisible(false);
    }
}

void EventLogView::unload()
{
    // The pooled lines are copies that stay in the HUD's layout, which a load in the middle
    // of a game keeps: left there, the next game would open under the last one's lines.
    const auto dropCopies = [](auto& pool, size_t kept) {
        for (size_t i = 0; i < pool.size(); ++i) {
            if (i < kept)
                pool[i]->setVisible(false);
            else
                pool[i]->removeFromParentAndCleanup(true);
        }
    };
    // Every member of the text pools is a clone, because the layout's own texts are held apart as
    // templates; none is kept.
    dropCopies(plainPool_, 0);
    dropCopies(boldPool_, 0);
    // The first dice and outcome nodes are the layout's own.
    dropCopies(dicePool_, 1);
    dropCopies(outcomePool_, 1);
    world_ = nullptr;
    panel_.reset();
    hiddenPanel_.reset();
    scrollView_.reset();
    // With the templates gone, addLine goes back to queueing until the next setup.
    plainTemplate_.reset();
    boldTemplate_.reset();
    lines_.clear();
    lineBottoms_.clear();
    boldLines_.clear();
    diceRows_.clear();
    pendingLines_.clear();
    plainPool_.clear();
    boldPool_.clear();
    dicePool_.clear();
    outcomePool_.clear();
}

// Takes the oldest lines from the shown ones first and the rest from the queue: a count of 10 with
// 6 shown and 20 queued drops 6 and 4. It redraws nothing; addLine lays out afterwards when there
// is something to show.
void EventLogView::dropOldestLines(size_t count)
{
    const size_t shown = std::min(count, lines_.size());
    const size_t queued = std::min(count - shown, pendingLines_.size());
    const size_t dropped = shown + queued;
    if (dropped == 0)
        return;
    if (shown > 0) {
        // Bottoms are running totals, so the last dropped bottom is taken off the remaining ones:
        // 20, 45, 60 without the first line become 25, 40.
        const float base = lineBottoms_.size() >= shown ? lineBottoms_[shown - 1] : 0.0f;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(shown));
        lineBottoms_.erase(lineBottoms_.begin(),
            lineBottoms_.begin() + static_cast<std::ptrdiff_t>(std::min(shown, lineBottoms_.size())));
        for (float& bottom : lineBottoms_)
            bottom -= base;
        // Bold marks move down with their lines: after dropping two, marks 1 and 4 leave only mark
        // 2. The set is walked in ascending order, which makes the end the right insertion hint.
        std::set<size_t> bold;
        for (size_t index : boldLines_)
            if (index >= shown)
                bold.insert(bold.end(), index - shown);
        boldLines_.swap(bold);
    }
    pendingLines_.erase(pendingLines_.begin(), pendingLines_.begin() + static_cast<std::ptrdiff_t>(queued));
    // Queued lines are indexed after the shown ones, so both drops move the later rows alike.
    std::map<size_t, std::vector<std::string>> rows;
    for (auto& [index, row] : diceRows_)
        if (index >= dropped)
            rows.emplace_hint(rows.end(), index - dropped, std::move(row));
    diceRows_.swap(rows);
    // The container shrinks to the remaining text only where that text still needs more than the
    // threshold addLine uses for growing.
    if (scrollView_ && !lineBottoms_.empty()
        && lineBottoms_.back() > std::min(kGrowHeight, scrollView_->getContentSize().height))
        scrollView_->setInnerContainerSize(
            engine::Size(scrollView_->getContentSize().width, lineBottoms_.back()));
}

// Queued lines go as well, so nothing from before returns at the next setup. The pooled widgets
// stay for reuse and are merely hidden by the layout.
void EventLogView::clear()
{
    lines_.clear();
    lineBottoms_.clear();
    boldLines_.clear();
    diceRows_.clear();
    pendingLines_.clear();
    if (!scrollView_)
        return;
    // Shrunk back to the view: the next lines grow it again from the top.
    scrollView_->setInnerContainerSize(engine::Size(scrollView_->getContentSize().width, 0.0f));
    scrollView_->jumpToTop();
    relayout(true);
}

void EventLogView::addLine(const std::string& text, bool bold)
{
    // Dropping a quarter at a time keeps the renumbering rare: with a limit of 400, one drop of
    // 100 would serve the next 100 lines. Shown and queued lines count together, as they share one
    // numbering.
    if (lines_.size() + pendingLines_.size() >= kMostLines)
        dropOldestLines(kMostLines / 4);
    if (!plainTemplate_ || !boldTemplate_) {
        // Without a HUD nothing is shown (unload forgot the lines): the queue drops its own oldest.
        if (lines_.empty() && pendingLines_.size() >= kMostQueuedLines)
            dropOldestLines(kMostQueuedLines / 4);
        pendingLines_.push_back(t2d::utils::keptLine(text));
        return;
    }
    // Must come before the push, while the size is still the index the new line will get.
    if (bold)
        boldLines_.insert(lines_.size());
    lines_.push_back(t2d::utils::keptLine(text));
    engine::ui::Text& measure = bold ? *boldTemplate_ : *plainTemplate_;
    // An empty line is measured as a blank so that it still takes up a row's height; the dice rows
    // are drawn in such rows.
    measure.setString(text.empty() ? std::string(" ") : text);
    const float height = measure.getContentSize().height;
    const float total = height + (lineBottoms_.empty() ? 0.0f : lineBottoms_.back());
    lineBottoms_.push_back(total);
    // The lines never run past the box: a box lower than the usual height grows sooner.
    if (scrollView_ && total > std::min(kGrowHeight, scrollView_->getContentSize().height)) {
        scrollView_->setInnerContainerSize(engine::Size(scrollView_->getContentSize().width, total));
        scrollView_->jumpToBottom();
    }
    relayout(true);
}

void EventLogView::logNotification(const std::string& text)
{
    // This one word is not logged; any other notification becomes one bold line per piece.
    if (text == "clearLog")
        return;
    for (const std::string& piece : splitLogLines(text))
        addLine(piece, true);
}

// Names the side whose phase it is. Without a counter, a side or its specification, nothing is
// logged.
void EventLogView::logTurn()
{
    const components::TurnCounterComponent* counter = logTurnCounter(entities_);
    if (!counter)
        return;
    const auto* side = entities_.peek<components::SideComponent>(counter->phasingSide);
    if (!side || !side->sideSpec)
        return;
    addLine(fmt::format("Turn {}, {}", counter->gameTurn, side->sideSpec->getDisplayName()), false);
}

// Writes the report's first line in bold and the others plain, puts a dice row under each line
// that has rolls, and closes with a separator. An empty report leaves no separator either.
void EventLogView::logEventReport(const gamerules::EventReport& report)
{
    if (report.lines.empty())
        return;
    for (size_t i = 0; i < report.lines.size(); ++i) {
        addLine(report.lines[i], i == 0);
        const auto found = report.rolls.find(static_cast<int32_t>(i));
        if (found == report.rolls.end() || found->second.rolls.empty())
            continue;
        const gamerules::DiceRollGroup& group = found->second;
        // A modifier of 1 gives "+1 ", so the outcome reads "+1 hit"; outcomeWord strips this
        // again to choose the colour. A modifier of 0 adds nothing.
        const std::string prefix = group.modifier != 0 ? fmt::format("{:+} ", group.modifier) : std::string();
        std::vector<std::string> row;
        for (const gamerules::DiceRoll& roll : group.rolls) {
            // Only the faces of a die have pictures.
            const bool drawn = roll.value >= 1 && roll.value <= group.faces && roll.value <= 6;
            // A 4 on a six-sided die gives help/d6r4.png. An 8 on a ten-sided die has no picture,
            // but its empty string is still stored, because relayout reads the row as pairs of
            // image and outcome.
            row.push_back(drawn ? fmt::format("help/d{}r{}.png", group.faces, roll.value) : std::string());
            row.push_back(prefix + roll.outcome);
        }
        // This is the index the empty line added next will receive. If that call first drops old
        // lines, the row is renumbered with them: at index 400 with 100 dropped, both row and line
        // end up at 300.
        diceRows_[lines_.size() + pendingLines_.size()] = std::move(row);
        addLine("", false);
    }
    addLine(kSeparator, false);
}

void EventLogView::logActionPointsRoll(int32_t carriedOver, int32_t rolled)
{
    const components::TurnCounterComponent* counter = logTurnCounter(entities_);
    if (!counter)
        return;
    const uint32_t side = counter->phasingSide;
    std::string name;
    // The first unit of the phasing side that has a nation supplies the name; if none does, the
    // text falls back to the side's number.
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Allegiance)) {
        const auto& allegiance = static_cast<const components::AllegianceComponent&>(*component);
        if (allegiance.side == side && allegiance.nation) {
            name = allegiance.nation->getCollective();
            break;
        }
    }
    // With 2 points carried over and 5 rolled, the line tells a roll of 5 and a total of 7.
    const int32_t total = carriedOver + rolled;
    const std::string text = !name.empty()
        ? fmt::format("The {} roll {} AP for a total {}AP for turn {}.", name, rolled, total, counter->gameTurn)
        : fmt::format("Side {} rolls {} AP for a total {}AP for turn {}.", side, rolled, total, counter->gameTurn);
    addLine(kSeparator, false);
    addLine(text, false);
    addLine(" ", false);
}

void EventLogView::logPostMarchFatigue(uint32_t entity, int32_t roll)
{
    // A 4 or more depletes the unit; a 3 does not.
    const bool depleted = roll > 3;
    const auto* allegiance = entities_.peek<components::AllegianceComponent>(entity);
    const auto* selectable = entities_.peek<components::SelectableComponent>(entity);
    std::string text;
    if (allegiance && allegiance->nation && selectable)
        text = fmt::format("{} {} (Unit {}) rolls {} for Post March Fatigue.  Unit {}depleted.",
            allegiance->nation->getDisplayName(), selectable->name, entity, roll, depleted ? "" : "not ");
    else
        text = fmt::format("Unit {} rolls {} for Post March Fatigue.  Unit will {}be depleted.", entity, roll,
            depleted ? "" : "not ");
    addLine(text, false);
    addLine(" ", false);
}

// Tells whether the attack's weapons have already fired, in which case logOrder describes no
// ranged combat for it. The cast is unchecked, so the order must be a ranged attack; the caller
// tests the type first.
bool EventLogView::hasFired(const orders::Order& order) const
{
    const auto& attack = static_cast<const orders::RangedAttackOrder&>(order);
    const auto anyFired = [this](uint32_t entity) {
        const auto* weapons = entities_.peek<components::RangedWeaponComponent>(entity);
        return weapons
            && std::any_of(weapons->links.begin(), weapons->links.end(),
                [](const components::RangedWeaponLink& link) { return link.fired; });
    };
    const auto* weapons = entities_.peek<components::RangedWeaponComponent>(attack.entity());
    if (!weapons)
        return false;
    // From 2 upwards only the inner entity named by the attack is looked at, not the unit or its
    // children.
    if (weapons->gc >= 2)
        return anyFired(attack.getInnerEntity());
    if (anyFired(attack.entity()))
        return true;
    const auto* children = entities_.peek<components::ChildLinksComponent>(attack.entity());
    // Otherwise a shot by any permanently linked child counts as the unit's own.
    return children
        && std::any_of(children->links.begin(), children->links.end(), [&anyFired](const components::ChildLink& link) {
               return link.permanent && link.entity != kNoEntityInLog && anyFired(link.entity);
           });
}

std::unique_ptr<gamerules::RangedCombat> EventLogView::rangedCombatToDescribe(const orders::Order& order) const
{
    // World is null before setup and after unload, so nothing is described then. In the condition
    // below, the type test must stay ahead of hasFired, which casts on the strength of it.
    const staticmodel::Era era = mod_.getEra();
    if (!world_ || (era != staticmodel::Era::Space && era != staticmodel::Era::Modern)
        || order.type() != orders::OrderType::RangedAttack || mod_.fireTeamCombat() || hasFired(order))
        return nullptr;
    const auto& attack = static_cast<const orders::RangedAttackOrder&>(order);
    std::unique_ptr<gamerules::RangedCombat> combat
        = attack.makeCombat(*world_, entities_, mod_, combatInfo_, positionInfo_, entityInfo_, replay_);
    // Only the space rules' combat has an analysis to tell.
    if (!dynamic_cast<gamerules::SpaceCombat*>(combat.get()))
        return nullptr;
    return combat;
}

// Handles charges and melees; another order type leaves the pointer null. The dynamic cast of a
// null pointer is null too, so that case and a combat of other rules both end in no description.
std::unique_ptr<gamerules::CloseCombat> EventLogView::closeCombatToDescribe(const orders::Order& order) const
{
    const staticmodel::Era era = mod_.getEra();
    if (!world_ || (era != staticmodel::Era::Space && era != staticmodel::Era::Modern))
        return nullptr;
    std::unique_ptr<gamerules::CloseCombat> combat;
    if (order.type() == orders::OrderType::Charge)
        combat = static_cast<const orders::ChargeOrder&>(order).makeCombat(
            *world_, entities_, mod_, combatInfo_, positionInfo_, entityInfo_);
    else if (order.type() == orders::OrderType::Melee)
        combat = static_cast<const orders::MeleeOrder&>(order).makeCombat(
            *world_, entities_, mod_, combatInfo_, positionInfo_, entityInfo_);
    if (!dynamic_cast<gamerules::SpaceCloseCombat*>(combat.get()))
        return nullptr;
    return combat;
}

// Both helpers return only combats of the space rules, which is what permits the static casts
// here, and a result also implies that world_ is set. An empty description logs nothing, not even
// the spacing line.
void EventLogView::logOrder(const orders::Order& order)
{
    std::string text;
    if (std::unique_ptr<gamerules::RangedCombat> ranged = rangedCombatToDescribe(order))
        text = rangedAnalysis_.describe(static_cast<const gamerules::SpaceCombat&>(*ranged), *world_);
    else if (std::unique_ptr<gamerules::CloseCombat> close = closeCombatToDescribe(order))
        text = closeAnalysis_.describe(static_cast<const gamerules::SpaceCloseCombat&>(*close));
    if (text.empty())
        return;
    addLine(" ", false);
    for (const std::string& piece : splitLogLines(text))
        addLine(piece, false);
}

// Exactly one of the two panels is meant to show. Either may be null, as both are after unload,
// and the setting's listener can still call this.
void EventLogView::applyVisibility()
{
    const bool shown = config_.getBool(core::SETTING_SHOW_EVENT_LOG);
    if (panel_)
        panel_->setVisible(shown);
    if (hiddenPanel_)
        hiddenPanel_->setVisible(!shown);
}

// Changes only the setting; the listener registered in the constructor then switches the panels.
void EventLogView::onLogTouched(engine::Ref*, engine::ui::Widget::TouchEventType type)
{
    if (type == engine::ui::Widget::TouchEventType::ENDED)
        config_.toggle(core::SETTING_SHOW_EVENT_LOG);
}

bool EventLogView::handleMouseScroll(const engine::Vec2& worldPoint, const engine::Vec2& scroll)
{
    if (scroll.y == 0 || !scrollView_ || !t2d::utils::isPointInNode(scrollView_.get(), worldPoint))
        return false;
    const float viewHeight = scrollView_->getContentSize().height;
    const float innerHeight = scrollView_->getInnerContainerSize().height;
    // Text that fits the view cannot scroll, and the event is reported as unused. Returning here
    // also keeps minY below zero for the division that follows.
    if (viewHeight >= innerHeight)
        return false;
    const float minY = viewHeight - innerHeight;
    const float newY = std::max(scrollView_->getInnerContainerPosition().y + scroll.y, minY);
    // The container's Y runs from minY at the top of the log to 0 at its end. With a view of 200
    // and an inner height of 600, minY is -400; a Y of -150 scrolled by 50 becomes -100, which is
    // 75 percent.
    const float percent = newY > 0 ? 100.0f : 100.0f + 100.0f * (-newY) / minY;
    scrollView_->jumpToPercentVertical(percent);
    // The view may now stand anywhere, so the layout has to start from the container's real
    // position.
    relayout(false);
    return true;
}

void EventLogView::setPanelsY(float y)
{
    if (!panel_)
        return;
    panel_->setPositionY(y);
    if (hiddenPanel_)
        hiddenPanel_->setPositionY(y);
}

float EventLogView::getPanelBottom() const
{
    return panel_ ? panel_->getBoundingBox().origin.y : 0.0f;
}

// A hidden panel counts as taking no width, unlike getPanelBottom, which ignores visibility.
float EventLogView::getPanelRight() const
{
    return panel_ && panel_->isVisible() ? panel_->getBoundingBox().getMaxX() : 0.0f;
}

// Returns the pool's widget at this index, cloning the first member as often as needed. A pool
// without a first member cannot grow and gives null. A clone starts out as a copy of the first, so
// callers set its content, position and visibility themselves.
template <class T> T* EventLogView::poolMember(std::vector<engine::RefPtr<T>>& pool, size_t index)
{
    if (pool.empty())
        return nullptr;
    while (pool.size() <= index) {
        engine::RefPtr<engine::ui::Widget> copy = pool.front()->clone();
        auto* made = dynamic_cast<T*>(copy.get());
        engine::Node* parent = pool.front()->getParent();
        if (!made || !parent)
            return nullptr;
        parent->addChild(made);
        pool.emplace_back(made);
    }
    return pool[index].get();
}

// Redraws the visible part of the log from the stored lines. With atBottom set, the window is
// computed as if the view stood at the log's end; otherwise the container's present position
// decides.
void EventLogView::relayout(bool atBottom)
{
    if (!scrollView_)
        return;
    const float innerHeight = scrollView_->getInnerContainerSize().height;
    const float viewHeight = scrollView_->getContentSize().height;
    const float offset = std::max(viewHeight - innerHeight, 0.0f);
    // Without the dice control there is no row to draw and no size to take from it.
    const engine::Size diceSize = dicePool_.empty() ? engine::Size() : dicePool_.front()->getContentSize();
    float low = -diceSize.height;
    float high = viewHeight;
    // A view of 200 scrolled to Y -100 with dice 20 high gives a window from 60 to 300. The margin
    // below keeps rows that are only partly in view.
    if (!atBottom) {
        const float y0 = scrollView_->getInnerContainerPosition().y;
        low = -2.0f * diceSize.height - y0;
        high = viewHeight - y0;
    }
    // Everything is hidden first, because this pass may need fewer widgets than the last one and
    // the surplus would keep showing old lines.
    for (auto& node : dicePool_)
        node->setVisible(false);
    for (auto& node : outcomePool_)
        node->setVisible(false);
    for (auto& node : plainPool_)
        node->setVisible(false);
    for (auto& node : boldPool_)
        node->setVisible(false);

    // An eighth of a die's width, rounded: 5 for a die 40 wide.
    const float gap = std::nearbyint(diceSize.width * 0.125f);
    const size_t count = std::min(lines_.size(), lineBottoms_.size());
    // Y grows upwards from the container's lower edge: at an inner height of 600, bottoms of 20
    // and 60 give 580 and 540.
    const auto lineY = [&](size_t i) { return innerHeight - lineBottoms_[i] - offset; };
    // The lines' Y falls as the index grows: the window is one run of indexes, found by halving.
    size_t first = 0;
    size_t last = count;
    {
        size_t lo = 0, hi = count;
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (lineY(mid) > high)
                lo = mid + 1;
            else
                hi = mid;
        }
        first = lo;
        hi = count;
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (lineY(mid) >= low)
                lo = mid + 1;
            else
                hi = mid;
        }
        last = lo;
    }

    // Counts on across all rows, so that each roll has its own die and its own outcome text at the
    // same index in both pools.
    size_t pair = 0;
    if (!dicePool_.empty())
        for (auto row = diceRows_.lower_bound(first); row != diceRows_.end() && row->first < last; ++row) {
            const float y = lineY(row->first);
            float x = 0;
            const std::vector<std::string>& items = row->second;
            for (size_t k = 0; k + 1 < items.size(); k += 2, ++pair) {
                const std::string& image = items[k];
                const std::string& outcome = items[k + 1];
                engine::ui::ImageView* die = poolMember(dicePool_, pair);
                // Without a picture the die stays hidden and takes no width, and the outcome text
                // moves into its place.
                if (die && !image.empty() && die->loadTexture(image, engine::ui::TextureResType::PLIST)) {
                    die->setPosition(engine::Vec2(x, y));
                    die->setVisible(true);
                    die->setColor(outcomeColour(outcome));
                    x += die->getContentSize().width + gap;
                }
                if (engine::ui::Text* text = poolMember(outcomePool_, pair)) {
                    text->setString(outcome);
                    text->setPosition(engine::Vec2(x, y));
                    text->setVisible(true);
                    text->setColor(outcomeColour(outcome));
                    x += text->getContentSize().width + 2.0f * gap;
                }
            }
        }

    size_t plainCount = 0;
    size_t boldCount = 0;
    for (size_t i = first; i < last; ++i) {
        // Empty lines keep their height but use up no widget; a dice row may already be drawn
        // there.
        if (lines_[i].empty())
            continue;
        const bool bold = boldLines_.count(i) != 0;
        // Each pool has its own counter, so bold and plain lines can alternate without leaving
        // gaps in either.
        engine::ui::Text* text = bold ? poolMember(boldPool_, boldCount++) : poolMember(plainPool_, plainCount++);
        if (!text)
            continue;
        text->setString(lines_[i]);
        text->setPosition(engine::Vec2(0, lineY(i)));
        text->setVisible(true);
    }
}

} // namespace gameui
