// The HUD's scrolling log of what happened: turn starts, notifications, combat reports with
// a row of dice under each rolled line, action-point and fatigue rolls and, in the space
// eras, the analysis of every dispatched attack. Made once for the run; until a HUD hands it
// its controls it only queues lines. Only the lines inside the visible window get a node:
// line heights are measured once and kept as running sums, and nodes are pooled.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "orders/EventLogSink.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace core
{
class Config;
}
namespace engine
{
class Node;
class Ref;
} // namespace engine
namespace gamerules
{
class CloseCombat;
class RangedCombat;
struct EventReport;
} // namespace gamerules
namespace logic
{
class CombatInfo;
class EntityInfo;
class PositionInfo;
} // namespace logic
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel
namespace systems
{
class ReplaySystem;
}

namespace gameui
{

class SpaceCloseAnalysis;
class SpaceRangedAnalysis;

class EventLogView final : public orders::EventLogSink
{
public:
    // Above this total height the content grows and the view follows the newest line.
    static constexpr float kGrowHeight = 260.0f;
    static constexpr const char* kSeparator = "* * * * * * * * * *";
    // The log keeps its newest lines only: once it holds this many, the oldest quarter goes
    // (with their dice rows and bold marks), so a game that goes on for ever stays in bounds.
    static constexpr size_t kMostLines = 2000;
    // Lines wait for the HUD in a queue of their own, and only the newest this many, the oldest
    // quarter going when it is full: a game's HUD comes with its first turn, while a run that
    // nobody watches never has one and would queue a line every turn for ever.
    static constexpr size_t kMostQueuedLines = 64;

    EventLogView(core::Config& config, SpaceRangedAnalysis& rangedAnalysis, SpaceCloseAnalysis& closeAnalysis,
        state::EntityManager& entities, const staticmodel::Mod& mod, logic::CombatInfo& combatInfo,
        logic::PositionInfo& positionInfo, logic::EntityInfo& entityInfo, systems::ReplaySystem& replay,
        scripting::EventManager& events);
    EventLogView(const EventLogView&) = delete;
    EventLogView& operator=(const EventLogView&) = delete;
    ~EventLogView();

    // Attaches the HUD's controls below root; the queued lines are shown (plain).
    void setup(engine::Node* root, const staticmodel::World* world);
    // Forgets the controls and every line: the next game starts with an empty log.
    void unload();
    // Forgets every line and keeps the controls: a saved game loaded over the running one
    // (whose HUD stays) starts with an empty log.
    void clear();

    void addLine(const std::string& text, bool bold);
    // "clearLog" adds nothing; any other text adds one bold line per piece between line feeds.
    void logNotification(const std::string& text);
    // "Turn <gt>, <phasing side's name>".
    void logTurn();
    void logEventReport(const gamerules::EventReport& report);
    void logOrder(const orders::Order& order) override;
    void logActionPointsRoll(int32_t carriedOver, int32_t rolled) override;
    void logPostMarchFatigue(uint32_t entity, int32_t roll) override;

    // The setting "show-event-log" picks the full or the collapsed panel.
    void applyVisibility();
    void onLogTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // The wheel over the log scrolls it; false (nothing changed) elsewhere or with nothing to scroll.
    bool handleMouseScroll(const engine::Vec2& worldPoint, const engine::Vec2& scroll);
    void setPanelsY(float y);
    // The bottom edge of the log panel in its parent; 0 without a panel.
    float getPanelBottom() const;
    // The x of the panel's right edge; 0 while it is hidden.
    float getPanelRight() const;
    // Draws the lines and dice rows that fall into the visible window.
    void relayout(bool atBottom);

    // What the log holds, for the HUD's hooks and the tests.
    const std::vector<std::string>& getLines() const { return lines_; }
    const std::vector<std::string>& getPendingLines() const { return pendingLines_; }
    const std::set<size_t>& getBoldLines() const { return boldLines_; }
    const std::map<size_t, std::vector<std::string>>& getDiceRows() const { return diceRows_; }
    const std::vector<float>& getLineBottoms() const { return lineBottoms_; }
    engine::ui::ScrollView* getScrollView() const { return scrollView_.get(); }
    engine::ui::ImageView* getPanel() const { return panel_.get(); }
    engine::ui::ImageView* getHiddenPanel() const { return hiddenPanel_.get(); }
    // The pooled nodes (shown or not), in pool order.
    const std::vector<engine::RefPtr<engine::ui::Text>>& getPlainPool() const { return plainPool_; }
    const std::vector<engine::RefPtr<engine::ui::Text>>& getBoldPool() const { return boldPool_; }
    const std::vector<engine::RefPtr<engine::ui::ImageView>>& getDicePool() const { return dicePool_; }
    const std::vector<engine::RefPtr<engine::ui::Text>>& getOutcomePool() const { return outcomePool_; }

    // The combat a dispatched order would be described by, or null when the order logs
    // nothing (another era, another order type, a weapon already fired, fire-team rules).
    std::unique_ptr<gamerules::RangedCombat> rangedCombatToDescribe(const orders::Order& order) const;
    std::unique_ptr<gamerules::CloseCombat> closeCombatToDescribe(const orders::Order& order) const;

private:
    bool hasFired(const orders::Order& order) const;
    void prepareTemplate(engine::ui::Text* model, std::vector<engine::RefPtr<engine::ui::Text>>& pool);
    template <class T> T* poolMember(std::vector<engine::RefPtr<T>>& pool, size_t index);
    // Drops the oldest lines, shown ones first, then queued ones.
    void dropOldestLines(size_t count);

    core::Config& config_;
    SpaceRangedAnalysis& rangedAnalysis_;
    SpaceCloseAnalysis& closeAnalysis_;
    state::EntityManager& entities_;
    const staticmodel::Mod& mod_;
    logic::CombatInfo& combatInfo_;
    logic::PositionInfo& positionInfo_;
    logic::EntityInfo& entityInfo_;
    systems::ReplaySystem& replay_;
    scripting::EventManager& events_;
    // The report listener cannot be removed: it asks this flag whether the view still lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    const staticmodel::World* world_ = nullptr;
    // Held, so a closed overlay leaves them alive until the next set-up or unload.
    engine::RefPtr<engine::ui::ImageView> panel_;
    engine::RefPtr<engine::ui::ImageView> hiddenPanel_;
    engine::RefPtr<engine::ui::ScrollView> scrollView_;
    engine::RefPtr<engine::ui::Text> plainTemplate_;
    engine::RefPtr<engine::ui::Text> boldTemplate_;

    std::vector<std::string> lines_;
    // Entry i: the height of lines 0..i, so the last is the height of the whole log.
    std::vector<float> lineBottoms_;
    std::set<size_t> boldLines_;
    // Line index -> a dice image name, then the outcome shown after it, and so on. Ordered,
    // so the rows are drawn in line order.
    std::map<size_t, std::vector<std::string>> diceRows_;
    std::vector<std::string> pendingLines_;

    std::vector<engine::RefPtr<engine::ui::Text>> plainPool_;
    std::vector<engine::RefPtr<engine::ui::Text>> boldPool_;
    std::vector<engine::RefPtr<engine::ui::ImageView>> dicePool_;
    std::vector<engine::RefPtr<engine::ui::Text>> outcomePool_;
};

} // namespace gameui
