/*
 * Looks up the panel's controls once, then fills them from the entity store whenever it is
 * refreshed. The constructor also reads the scenario's title and its computer sides, and that set
 * later decides whose objectives may replace the listed rows. A refresh starts from the first turn
 * counter, which supplies the stage, the phasing side and the time of day, and ends with each
 * side's flag and points. Each control may be missing and is tested before use, which also makes a
 * refresh after reset harmless to the released controls.
 */
#include "gameui/ScenarioInfoPanel.h"

#include "components/AllegianceComponent.h"
#include "components/ControlPointComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/WidgetResources.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/SideSpec.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace gameui
{

namespace
{

// Uses the first counter in the store; null when there is none, and the callers then leave their
// controls as they are.
const components::TurnCounterComponent* panelTurnCounter(const state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(components::ComponentType::TurnCounter);
    return counters.empty()
        ? nullptr
        : static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
}

std::string lowerCase(std::string text)
{
    // Changes ASCII letters alone, so the file names built from it do not depend on the locale.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A scenario path from the settings is read only below the data folder.
bool isScenarioPathReadable(const std::string& path)
{
    // With position 0, rfind can match only at the start, so this is a prefix test: "mods/data/x"
    // fails it.
    return path.rfind("data/", 0) == 0 && engine::FileUtils::isPlainRelativePath(path);
}

// The float sum cut toward zero, kept within the int range; NaN adds nothing.
int32_t addTruncated(int32_t total, float value)
{
    // Cutting toward zero works on the sum, not on the value: 10 + -0.5 gives 9, and -3 + 0.5
    // gives -2.
    const float sum = static_cast<float>(total) + value;
    if (std::isnan(sum))
        return total;
    // The bounds are tested before the cast because converting a float outside the int range is
    // undefined. 2147483648 is used since a float cannot hold 2147483647 exactly.
    if (sum >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (sum <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

} // namespace

ScenarioInfoPanel::ScenarioInfoPanel(const staticmodel::Mod& mod, state::EntityManager& entities,
    engine::Node* root, const engine::FileUtils& files, const std::string& scenarioPath,
    const staticmodel::CampaignList& campaigns)
    : mod_(mod)
    , entities_(entities)
{
    using t2d::utils::findOptionalControl;
    titleText_ = engine::RefPtr<engine::ui::Text>(findOptionalControl<engine::ui::Text>(root, "scenarioTitle"));
    dayNightIcon_ = engine::RefPtr<engine::ui::ImageView>(
        findOptionalControl<engine::ui::ImageView>(root, "iconDayNightCycle"));
    objectiveList_
        = engine::RefPtr<engine::ui::ListView>(findOptionalControl<engine::ui::ListView>(root, "listObjectives"));
    generalPanel_
        = engine::RefPtr<engine::ui::ImageView>(findOptionalControl<engine::ui::ImageView>(root, "panelGeneral"));
    victoryPointsPanel_ = engine::RefPtr<engine::ui::ImageView>(
        findOptionalControl<engine::ui::ImageView>(root, "panelVictoryPoints"));
    // Pairs are numbered from 0 without gaps, and the first number lacking an icon or a text ends
    // the search: with pairs 0, 1 and 3, pair 3 is not found. Both lists grow together, so an
    // index into either is the side's id.
    if (victoryPointsPanel_)
        for (int n = 0;; ++n) {
            auto* icon = findOptionalControl<engine::ui::ImageView>(
                victoryPointsPanel_.get(), fmt::format("side{}Icon", n));
            auto* points
                = findOptionalControl<engine::ui::Text>(victoryPointsPanel_.get(), fmt::format("side{}VPs", n));
            if (!icon || !points)
                break;
            sideIcons_.emplace_back(icon);
            sideVictoryPoints_.emplace_back(points);
        }
    if (isScenarioPathReadable(scenarioPath)) {
        const staticmodel::ScenarioDetails details(files, scenarioPath, campaigns);
        if (titleText_)
            titleText_->setString(details.getTitle());
        // Copied, as details lasts only for this block. When the path is refused the set stays
        // empty, and refreshObjectives then treats each side as human.
        aiSides_ = details.getAISides();
    } else {
        logger_log(3, "ScenarioInfoPanel: not reading the scenario '%s': not a path below data/",
            scenarioPath.c_str());
        if (titleText_)
            titleText_->setString("");
    }
    setDayNightIcon();
    refreshObjectives();
}

std::string ScenarioInfoPanel::dayNightFrame(uint32_t cycle)
{
    static const char* const names[] = { "Dawn", "Day", "Dusk", "Night" };
    // The bound keeps the index inside the table: 3 gives "core-ingame/icon-night.png", while 4 or
    // more gives a name built from the placeholder. A negative value cast by setDayNightIcon
    // becomes a large number and lands there too.
    const std::string name = cycle < 4 ? names[cycle] : "[Unknown DayNightCycle]";
    return "core-ingame/icon-" + lowerCase(name) + ".png";
}

void ScenarioInfoPanel::setDayNightIcon()
{
    const components::TurnCounterComponent* counter = panelTurnCounter(entities_);
    if (!dayNightIcon_ || !counter)
        return;
    t2d::utils::setImageViewImage(dayNightIcon_.get(), dayNightFrame(static_cast<uint32_t>(counter->dayNightCycle)));
}

int32_t ScenarioInfoPanel::victoryPoints(const state::EntityManager& entities, uint32_t side)
{
    // The side's number is also the id of the entity holding its SideComponent; an unknown side
    // scores 0.
    const auto* own = entities.peek<components::SideComponent>(side);
    if (!own)
        return 0;
    // Summed in 64 bits and clamped once at the end, so a partial sum beyond the int range does
    // not overflow.
    int64_t sum = int64_t { own->exitedUnitVictoryPoints } + own->adHocVictoryPoints;
    for (const auto& [id, component] : entities.getComponents(components::ComponentType::Side))
        if (id != side)
            sum += static_cast<const components::SideComponent&>(*component).lossesVictoryPoints;
    int32_t total = static_cast<int32_t>(std::clamp<int64_t>(
        sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    // What the score screen counts: the points held and the units that make the side's
    // strength. A unit without hit points (a truck) cannot be lost and is in neither.
    constexpr uint64_t unit = components::componentMask(components::ComponentType::HitPoints);
    for (const auto& [id, component] : entities.getComponents(components::ComponentType::VictoryPoints)) {
        const auto* allegiance = entities.peek<components::AllegianceComponent>(id);
        // Points held by nobody or by another side are passed over.
        if (!allegiance || allegiance->side != side)
            continue;
        const bool point = entities.peek<components::ControlPointComponent>(id) != nullptr;
        // A control point counts even when its allegiance is marked uncounted; that mark matters
        // for units alone. Since each addition is cut separately, two values of 0.5 add 0 to a
        // total of 0, not 1.
        if (point || (!allegiance->uncounted && entities.hasComponents(id, unit)))
            total = addTruncated(total, static_cast<const components::VictoryPointsComponent&>(*component).value);
    }
    return total;
}

void ScenarioInfoPanel::refresh()
{
    const components::TurnCounterComponent* counter = panelTurnCounter(entities_);
    if (!counter)
        return;
    // Both conditions are needed: a pregame stage with deployment step 0 still shows the general
    // panel.
    const bool preGame = counter->deploymentStep != 0 && counter->stage == components::TurnCounterStage::Pregame;
    if (generalPanel_)
        generalPanel_->setVisible(!preGame);
    // During deployment the rows keep what the last refreshObjectives call put there.
    if (!preGame)
        refreshObjectives();
    // A script may change the time of day at any moment.
    setDayNightIcon();
    if (!victoryPointsPanel_)
        return;
    const size_t pairs = std::min(sideIcons_.size(), sideVictoryPoints_.size());
    for (size_t i = 0; i < pairs; ++i) {
        const auto side = static_cast<uint32_t>(i);
        const auto* component = entities_.peek<components::SideComponent>(side);
        // A pair in the layout whose side does not exist in this game keeps its present picture
        // and text.
        if (!component)
            continue;
        if (component->sideSpec) {
            engine::SpriteFrameCache& frames = sideIcons_[i]->getResources().getSpriteFrames();
            std::string frame = fmt::format("{}/flag-{}.png", mod_.getSideFlagsTexture(), component->sideSpec->getCode());
            // The fallback code is tried only when the side's own flag is not in the frame cache
            // and a fallback is named.
            if (!frames.getSpriteFrameByName(frame) && !component->sideSpec->getFallbackCode().empty())
                frame = fmt::format(
                    "{}/flag-{}.png", mod_.getSideFlagsTexture(), component->sideSpec->getFallbackCode());
            // If neither name is cached, the icon keeps its old picture, and the points below are
            // still written.
            if (frames.getSpriteFrameByName(frame))
                sideIcons_[i]->loadTexture(frame, engine::ui::TextureResType::PLIST);
            else
                logger_log(3, "Missing frame '%s'", frame.c_str());
        }
        sideVictoryPoints_[i]->setString(std::to_string(victoryPoints(entities_, side)));
    }
}

void ScenarioInfoPanel::refreshObjectives()
{
    const components::TurnCounterComponent* counter = panelTurnCounter(entities_);
    if (!objectiveList_ || !counter || aiSides_.count(counter->phasingSide) != 0)
        return;
    std::vector<const components::ObjectiveComponent*> objectives;
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Objective)) {
        const auto* allegiance = entities_.peek<components::AllegianceComponent>(id);
        if (allegiance && allegiance->side == counter->phasingSide)
            objectives.push_back(static_cast<const components::ObjectiveComponent*>(component.get()));
    }
    // Row 0 is the template that further rows are cloned from, so an empty list cannot be filled.
    if (objectiveList_->getItems().empty())
        return;
    for (size_t k = 0; k < objectives.size(); ++k) {
        engine::ui::Widget* row = nullptr;
        // Existing rows are reused before new ones are cloned: with 3 rows and 5 objectives, rows
        // 0 to 2 are rewritten and two copies of row 0 are appended.
        if (k < objectiveList_->getItems().size()) {
            row = objectiveList_->getItem(static_cast<ssize_t>(k));
            // Row 0 may have been hidden by an earlier pass that found no objectives.
            row->setVisible(true);
        } else {
            engine::RefPtr<engine::ui::Widget> copy = objectiveList_->getItem(0)->clone();
            copy->setVisible(true);
            objectiveList_->pushBackCustomItem(copy.get());
            // The row is used after copy goes out of scope, so this relies on the list holding its
            // own reference.
            row = copy.get();
        }
        if (auto* text = t2d::utils::findOptionalControl<engine::ui::Text>(row, "txtObj"))
            text->setString(objectives[k]->text);
        t2d::utils::setImageViewImage(t2d::utils::findOptionalControl<engine::ui::ImageView>(row, "imgObj"),
            "core-ingame/objective-" + lowerCase(components::objectiveStateName(objectives[k]->state)) + ".png");
    }
    // At least one row is kept as the template for later passes: with no objectives, 4 rows shrink
    // to 1, which is then hidden rather than removed.
    while (objectiveList_->getItems().size() > std::max<size_t>(objectives.size(), 1))
        objectiveList_->removeLastItem();
    if (objectives.empty())
        objectiveList_->getItem(0)->setVisible(false);
    objectiveList_->refreshView();
}

float ScenarioInfoPanel::getBottom() const
{
    if (victoryPointsPanel_ && victoryPointsPanel_->isVisible())
        return victoryPointsPanel_->getBoundingBox().origin.y;
    // Visibility is not asked here, so the edge is reported during deployment too, while refresh
    // keeps this panel hidden.
    if (generalPanel_)
        return generalPanel_->getBoundingBox().origin.y;
    return 0.0f;
}

bool ScenarioInfoPanel::isVictoryPointsPanel(const engine::Node* widget) const
{
    // The first test keeps a null widget from matching a panel that is itself null, as it is after
    // reset.
    return widget && widget == victoryPointsPanel_.get();
}

void ScenarioInfoPanel::reset()
{
    // Dropping the references turns later refreshes into no-ops for the controls and makes
    // getBottom return 0. The entity store is still read by refresh, so it must outlive such
    // calls.
    titleText_.reset();
    dayNightIcon_.reset();
    objectiveList_.reset();
    aiSides_.clear();
    generalPanel_.reset();
    victoryPointsPanel_.reset();
    sideIcons_.clear();
    sideVictoryPoints_.clear();
}

} // namespace gameui
