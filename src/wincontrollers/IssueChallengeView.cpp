/*
 * Lists the scenarios of one pack, turns a touched scenario into rows for its sides, and sends the
 * chosen pair to the server. A call to show builds both lists once and refills the scenarios each
 * time. A touch stores the scenario's path and calls selectScenario, which fills the side rows and
 * sideSlots_ together; issueChallenge then works from the stored path and the selected side row.
 * Row numbers tie this together: row n stands for scenarioPaths_[n] in one list and sideSlots_[n]
 * in the other, so rows and vectors must grow in step.
 */
#include "wincontrollers/IssueChallengeView.h"

#include "engine/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "net/Client.h"
#include "scripting/CommandManager.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/ScenarioPack.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SideSpecList.h"
#include "t2d/engineutils/SelectableList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace wincontrollers
{

namespace
{

// Every other scenario row is shaded.
constexpr uint8_t kIssueChallengeRowShade = 43;

// The slot of a side: its place in the ascending list of coded sides; -1 when it is none of them.
int issueChallengeSlotOf(const std::vector<uint32_t>& sides, uint32_t side)
{
    // With sides {2, 5, 9}, side 5 gives slot 1 and side 7 gives -1.
    const auto found = std::find(sides.begin(), sides.end(), side);
    return found == sides.end() ? -1 : static_cast<int>(found - sides.begin());
}

} // namespace

IssueChallengeView::IssueChallengeView(engine::ui::ImageView* panel,
    const staticmodel::CampaignList& campaigns, const staticmodel::ScenarioPackList& packs,
    staticmodel::SideSpecList& sideSpecs, const engine::FileUtils& files, scripting::CommandManager& commands,
    net::Client& client, IssuedCallback issued, std::string dataRoot)
    : panel_(panel)
    , campaigns_(campaigns)
    , packs_(packs)
    , sideSpecs_(sideSpecs)
    , files_(files)
    , commands_(commands)
    , client_(client)
    , issued_(std::move(issued))
    , dataRoot_(std::move(dataRoot))
{
}

IssueChallengeView::~IssueChallengeView()
{
    // The rows' touch listeners call this view: out of the panel they can be touched no more.
    if (scenarioList_)
        scenarioList_->clear();
    if (sideList_)
        sideList_->clear();
    scenarioList_.reset();
    sideList_.reset();
    // The command's lambda holds this view, so it must be gone before the view is. The view is
    // also the owner under which show registered it.
    commands_.removeCommands(this);
    issued_ = nullptr;
}

void IssueChallengeView::show()
{
    if (!panel_)
        return;
    if (!scenarioList_) {
        auto scenarios = std::make_unique<t2d::utils::SelectableList>(
            panel_, "listScenarios", "panelScenario", "selectedBackgroundScenario");
        auto sides = std::make_unique<t2d::utils::SelectableList>(
            panel_, "listChallengerSide", "panelChallengerSide", "selectedBackgroundChallengerSide");
        // The lists stay in locals until both prove valid, so a set scenarioList_ means that
        // sideList_ is set too, and later code tests just one of them. On failure nothing is kept,
        // no command is added, and the next show tries again.
        if (!scenarios->isValid() || !sides->isValid())
            return;
        scenarioList_ = std::move(scenarios);
        sideList_ = std::move(sides);
        commands_.addCommand(
            "issueChallenge", [this] { issueChallenge(); }, {}, this);
    }
    panel_->setVisible(true);
    // The parts are joined with no separator added: a dataRoot of "/g/" gives "/g/data/".
    // issueChallenge strips this same prefix from the chosen path.
    dataDirectory_ = (dataRoot_.empty() ? t2d::utils::getExecutableDirectory() : dataRoot_) + "data/";
    listScenarios();
}

void IssueChallengeView::hide()
{
    if (panel_)
        panel_->setVisible(false);
}

// Rebuilds the rows and their paths from pack 0; a null pack counts as zero scenarios and leaves
// the list empty. It runs from show once both lists exist, so it does not test them.
void IssueChallengeView::listScenarios()
{
    scenarioList_->clear();
    scenarioPaths_.clear();
    const staticmodel::ScenarioPack* pack = packs_.getPack(0);
    const size_t count = pack ? pack->getScenarioCount() : 0;
    for (size_t i = 0; i < count; ++i) {
        const staticmodel::ScenarioPackScenario* scenario = pack->getScenario(i);
        const std::string path = dataDirectory_ + pack->getDir() + scenario->state + ".json";
        std::string title = staticmodel::ScenarioDetails::readTitle(files_, path);
        if (title == "..")
            title.clear();
        // A path is added only after its row was made, and the loop stops at the first row that
        // cannot be had, so scenarioPaths_ never runs ahead of the list.
        engine::ui::Widget* row = scenarioList_->getItem(static_cast<int>(i));
        if (!row)
            break;
        if (auto* text = t2d::utils::findOptionalControl<engine::ui::Text>(row, "textScenarioTitle")) {
            text->setString(title);
            text->setLocalZOrder(10);
        }
        if (auto* icon = t2d::utils::findOptionalControl<engine::ui::ImageView>(row, "listItemIcon"))
            icon->setVisible(false);
        if (auto* layout = dynamic_cast<engine::ui::Layout*>(row)) {
            // Rows 0, 2 and 4 get the shade; on the rows between them the type NONE keeps the
            // colour and opacity from showing.
            const bool shaded = i % 2 == 0;
            layout->setBackGroundColorType(shaded ? engine::ui::Layout::BackGroundColorType::SOLID
                                                  : engine::ui::Layout::BackGroundColorType::NONE);
            layout->setBackGroundColor(engine::Color3B::BLACK);
            layout->setBackGroundColorOpacity(kIssueChallengeRowShade);
        }
        row->setTouchEnabled(true);
        row->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            scenarioTouched(sender, type == engine::ui::Widget::TouchEventType::ENDED);
        });
        scenarioPaths_.push_back(path);
    }
    scenarioList_->setSelection(-1);
}

void IssueChallengeView::scenarioTouched(engine::Ref* sender, bool ended)
{
    auto* row = dynamic_cast<engine::Node*>(sender);
    if (!ended || !scenarioList_ || !row)
        return;
    // The row's tag serves as its index into scenarioPaths_, so a tag outside the vector is
    // ignored.
    const int n = row->getTag();
    if (n < 0 || n >= static_cast<int>(scenarioPaths_.size()))
        return;
    // The path must be stored first: selectScenario reads the sides from selectedScenarioPath_ and
    // uses n just to mark the row.
    selectedScenarioPath_ = scenarioPaths_[static_cast<size_t>(n)];
    selectScenario(n);
}

void IssueChallengeView::selectScenario(int n)
{
    if (!scenarioList_)
        return;
    scenarioList_->setSelection(n);
    sideList_->clear();
    sideSlots_.clear();
    const staticmodel::ScenarioDetails details(files_, selectedScenarioPath_, campaigns_);
    const std::vector<uint32_t>& sides = details.getSides();
    for (size_t slot = 0; slot < sides.size(); ++slot) {
        const auto code = details.getSideCodes().find(sides[slot]);
        if (code == details.getSideCodes().end() || code->second.empty())
            continue;
        const staticmodel::SideSpec* spec = sideSpecs_.get(code->second);
        if (!spec)
            continue;
        // The next row number is the count of rows so far, not the slot, so skipped sides leave no
        // gaps. With sides {2, 5, 9} and no specification for 5, rows 0 and 1 hold slots 0 and 2.
        engine::ui::Widget* row = sideList_->getItem(static_cast<int>(sideSlots_.size()));
        if (!row)
            break;
        if (auto* text = t2d::utils::findOptionalControl<engine::ui::Text>(row, "textChallengerSide")) {
            text->setString(spec->getDisplayName());
            text->setLocalZOrder(10);
        }
        row->setTouchEnabled(true);
        row->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            sideTouched(sender, type == engine::ui::Widget::TouchEventType::ENDED);
        });
        // Rows of sides without a specification are left out: each row keeps its own slot.
        sideSlots_.push_back(static_cast<uint32_t>(slot));
    }
    // With no side row the selection is -1, which issueChallenge turns away.
    sideList_->setSelection(sideSlots_.empty() ? -1 : 0);
}

void IssueChallengeView::sideTouched(engine::Ref* sender, bool ended)
{
    auto* row = dynamic_cast<engine::Node*>(sender);
    if (!ended || !scenarioList_ || !row || row->getTag() < 0)
        return;
    sideList_->setSelection(row->getTag());
}

void IssueChallengeView::issueChallenge()
{
    // Goes on only when the path lies below the data directory. An empty path, as before the first
    // choice, fails the length test.
    if (!sideList_ || dataDirectory_.empty() || selectedScenarioPath_.size() <= dataDirectory_.size()
        || selectedScenarioPath_.compare(0, dataDirectory_.size(), dataDirectory_) != 0)
        return;
    // The server gets the path relative to the data directory: "/g/data/packs/a.json" under
    // "/g/data/" is sent as "packs/a.json".
    const std::string scenarioPath = selectedScenarioPath_.substr(dataDirectory_.size());
    const staticmodel::ScenarioDetails details(files_, selectedScenarioPath_, campaigns_);
    const int k = sideList_->getSelection();
    if (k < 0 || k >= static_cast<int>(sideSlots_.size()))
        return;
    const uint32_t challengerSlot = sideSlots_[static_cast<size_t>(k)];
    // The details were built anew above, so the slot kept with the row is checked against the
    // sides they hold now.
    if (challengerSlot >= details.getSides().size())
        return;
    // The server reads slots, not the scenario's side numbers.
    const int phasingSlot = issueChallengeSlotOf(details.getSides(), details.getInitialPhasingSide());
    if (phasingSlot < 0) {
        logger_log(3, "IssueChallengeView: the first side to move of '%s' is none of its sides",
            scenarioPath.c_str());
        return;
    }
    client_.issueChallenge(challengerSlot, static_cast<uint32_t>(phasingSlot), scenarioPath, issued_);
}

bool IssueChallengeView::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    // False tells the caller that the wheel was not used here.
    if (delta.y == 0 || !panel_ || !panel_->isVisible() || !scenarioList_)
        return false;
    return scenarioList_->handleScroll(position, delta);
}

} // namespace wincontrollers
