// The top of the HUD's left column: the scenario's title, the time of day, the phasing
// side's objectives and every side's flag with its victory points. Made at each HUD set-up
// over the "map-overlay" controls, refreshed as the game moves on, reset at unload. The
// event log and the terrain panel are placed below its bottom edge.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace engine
{
class FileUtils;
class Node;
} // namespace engine
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class CampaignList;
class Mod;
} // namespace staticmodel

namespace gameui
{

class ScenarioInfoPanel
{
public:
    // scenarioPath: the setting "last-loaded-scenario"; only a plain relative path below
    // "data/" is read, anything else leaves the title empty.
    ScenarioInfoPanel(const staticmodel::Mod& mod, state::EntityManager& entities, engine::Node* root,
        const engine::FileUtils& files, const std::string& scenarioPath, const staticmodel::CampaignList& campaigns);
    ScenarioInfoPanel(const ScenarioInfoPanel&) = delete;
    ScenarioInfoPanel& operator=(const ScenarioInfoPanel&) = delete;

    // Shows the general panel outside a pre-game deployment, the time of day, the
    // objectives and every side's flag and points.
    void refresh();
    // The phasing side's objectives; a computer side's turn keeps the human's rows.
    void refreshObjectives();
    // The bottom edge of the victory-point panel while shown, else of the general panel; 0 without either.
    float getBottom() const;
    bool isVictoryPointsPanel(const engine::Node* widget) const;
    void reset();

    // A side's points: the others' losses, its exit and ad hoc points and the control
    // points it holds (each added as a float and cut to a whole number, within the int range).
    static int32_t victoryPoints(const state::EntityManager& entities, uint32_t side);
    static std::string dayNightFrame(uint32_t cycle);

    engine::ui::Text* getTitle() const { return titleText_.get(); }
    engine::ui::ImageView* getDayNightIcon() const { return dayNightIcon_.get(); }
    engine::ui::ListView* getObjectiveList() const { return objectiveList_.get(); }
    engine::ui::ImageView* getGeneralPanel() const { return generalPanel_.get(); }
    const std::vector<engine::RefPtr<engine::ui::ImageView>>& getSideIcons() const { return sideIcons_; }
    const std::vector<engine::RefPtr<engine::ui::Text>>& getSideVictoryPoints() const { return sideVictoryPoints_; }
    const std::set<uint32_t>& getAISides() const { return aiSides_; }

private:
    void setDayNightIcon();

    const staticmodel::Mod& mod_;
    state::EntityManager& entities_;
    engine::RefPtr<engine::ui::Text> titleText_;
    engine::RefPtr<engine::ui::ImageView> dayNightIcon_;
    engine::RefPtr<engine::ui::ListView> objectiveList_;
    std::set<uint32_t> aiSides_;
    engine::RefPtr<engine::ui::ImageView> generalPanel_;
    engine::RefPtr<engine::ui::ImageView> victoryPointsPanel_;
    std::vector<engine::RefPtr<engine::ui::ImageView>> sideIcons_;
    std::vector<engine::RefPtr<engine::ui::Text>> sideVictoryPoints_;
};

} // namespace gameui
