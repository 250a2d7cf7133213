/*
 * Runs the player's deployment list: due units are grouped by blueprint into list rows, and a
 * touched row leads to its units on the map. Game events drive it: a deployment change or a new
 * turn rebuilds the list, and entering deployment opens the panel before the game or offers the
 * reinforcement button during it. rebuildList takes its groups from collectGroups, dresses the
 * rows with fillRow and stores each row's units under the row's list index. Touch handling and the
 * check for ending deployment read those stored tables, so both see the state of the last rebuild.
 * init must supply the widgets first; until then, and again after reset, the handlers skip the
 * controls they lack.
 */
#include "gameui/DeploymentView.h"

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ComponentType.h"
#include "components/DeploymentComponent.h"
#include "components/QualityComponent.h"
#include "components/SelectableComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "events/EventManager.h"
#include "gameui/HexHighlightLayer.h"
#include "gameui/InGameUI.h"
#include "logic/PositionInfo.h"
#include "orders/PossibleOrders.h"
#include "simtypes/Order.h"
#include "state/EntityManager.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <map>
#include <memory>

namespace gameui
{

namespace
{

// toggleReinforcements swaps these two images on one button: the pressed one while the panel is
// open, the plain one while it is closed.
constexpr const char* kReinforcementImage = "core-ingame/button-reinforcement.png";
constexpr const char* kReinforcementPressedImage = "core-ingame/button-reinforcement-pressed.png";
// entitySelected receives this value when a selection is cleared.
constexpr int32_t kNoEntity = -1;

// What a later row copies from a text of the template row.
struct TextModel {
    // Stays false when the template row has no such text; later rows then go without it too.
    bool present = false;
    engine::Vec2 anchor;
    engine::Vec2 position;
    engine::Size size;
    // When true the widget takes its size from its content, and the copied size does not fix it.
    bool ignoreSize = true;
    std::string fontName;
    float fontSize = 0;
};

// The picture's counterpart of TextModel. The scale is not part of it: rebuildList sets a fixed
// one on the rows it makes.
struct ImageModel {
    bool present = false;
    engine::Vec2 anchor;
    engine::Vec2 position;
    engine::Size size;
    bool ignoreSize = true;
};

// A null text gives a model with present false, so the result of a failed lookup or cast can be
// passed straight in.
TextModel textModelOf(engine::ui::Text* text)
{
    TextModel model;
    if (!text)
        return model;
    model.present = true;
    model.anchor = text->getAnchorPoint();
    model.position = text->getPosition();
    model.size = text->getContentSize();
    model.ignoreSize = text->isIgnoreContentAdaptWithSize();
    model.fontName = text->getFontName();
    model.fontSize = text->getFontSize();
    return model;
}

// Call it only with a model whose present is true, since the font name and size come from the
// template. The text starts empty and unnamed; the caller must name it, because fillRow finds its
// targets by child name. Colour and alignment are not in the model and so are not copied.
engine::RefPtr<engine::ui::Text> makeText(engine::ui::WidgetResources& resources, const TextModel& model)
{
    engine::RefPtr<engine::ui::Text> text
        = engine::ui::Text::create(resources, "", model.fontName, model.fontSize);
    text->setName("");
    text->setAnchorPoint(model.anchor);
    text->ignoreContentAdaptWithSize(model.ignoreSize);
    text->setContentSize(model.size);
    text->setPosition(model.position);
    return text;
}

// The unit that names a row and gives its picture: a leader shows the blueprint it is a
// leader of (the nearest named base), every other unit its own blueprint.
const components::Blueprint* pictureBlueprintOf(const state::EntityManager& entities, uint32_t unit)
{
    const components::Blueprint* blueprint = entities.getBlueprint(unit);
    if (!blueprint)
        return nullptr;
    const auto* quality = entities.peek<components::QualityComponent>(unit);
    // A leader without a base, or whose base has no named blueprint, falls through to its own
    // blueprint, so null comes back only when the unit has none at all.
    if (quality && quality->leader && blueprint->getBase())
        if (const components::Blueprint* named = blueprint->getBase()->getNamedBlueprint())
            return named;
    return blueprint;
}

// Reads the name from the blueprint's own Selectable component, not from a unit; empty when the
// blueprint has none.
std::string selectableNameOf(const components::Blueprint& blueprint)
{
    const auto* selectable = static_cast<const components::SelectableComponent*>(
        blueprint.getComponent(components::ComponentType::Selectable));
    return selectable ? selectable->name : std::string();
}

} // namespace

// The three subscriptions capture this and last for the object's whole life, not just between init
// and reset. Events can therefore arrive while there are no widgets, which is why the handlers
// test every control before use.
DeploymentView::DeploymentView(state::EntityManager& entities, scripting::EventManager& events,
    logic::PositionInfo& positions, const std::string& imageFolder, core::PlayerManager& players)
    : entities_(entities)
    , events_(events)
    , positions_(positions)
    , players_(players)
    , imageFolder_(imageFolder)
{
    events_.subscribe(scripting::EventId::Deployment, this, [this](unsigned, unsigned) { rebuildList(); });
    events_.subscribe(scripting::EventId::StartTurn, this, [this] { startTurn(); });
    events_.subscribe(
        scripting::EventId::EnterDeployment, this, [this](unsigned side) { enterDeployment(side); });
}

// Without this the event manager would keep callbacks into a destroyed view. It also means that
// the manager has to outlive the view.
DeploymentView::~DeploymentView()
{
    events_.unsubscribe(scripting::EventId::Deployment, this);
    events_.unsubscribe(scripting::EventId::StartTurn, this);
    events_.unsubscribe(scripting::EventId::EnterDeployment, this);
}

void DeploymentView::collectSpriteSheets(std::set<std::string>& sheets)
{
    sheets.insert("core-ingame/core-ingame.plist");
}

// Takes the first TurnCounter in the component table and gives null when there is none. It is
// looked up afresh on each call rather than kept, so no pointer goes stale when the entities
// change.
const components::TurnCounterComponent* DeploymentView::turnCounter() const
{
    const auto& counters = entities_.getComponents(components::ComponentType::TurnCounter);
    return counters.empty()
        ? nullptr
        : static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
}

// The controls are searched from the topmost ancestor of the list, as the panel and buttons need
// not lie below the list itself. The given root serves only when there is no list. Controls that
// are not found stay null, and the view works on without them.
void DeploymentView::init(engine::ui::ListView* list, engine::Node* root)
{
    using t2d::utils::findOptionalControl;
    list_ = engine::RefPtr<engine::ui::ListView>(list);
    engine::Node* top = root;
    if (list) {
        top = list;
        while (top->getParent())
            top = top->getParent();
    }
    panel_ = engine::RefPtr<engine::ui::ImageView>(
        findOptionalControl<engine::ui::ImageView>(top, "panelDeployment"));
    templateRow_
        = engine::RefPtr<engine::ui::Layout>(findOptionalControl<engine::ui::Layout>(top, "deploymentLine0"));
    endDeploymentButton_ = engine::RefPtr<engine::ui::Button>(
        findOptionalControl<engine::ui::Button>(top, "endDeploymentButton"));
    reinforcementButton_ = engine::RefPtr<engine::ui::Button>(
        findOptionalControl<engine::ui::Button>(top, "addReinforcementButton"));
    includeLeaderCheckBox_ = engine::RefPtr<engine::ui::CheckBox>(
        findOptionalControl<engine::ui::CheckBox>(top, "includeLeaderCheckBox"));
    if (includeLeaderCheckBox_)
        includeLeaderCheckBox_->setVisible(false);
    // Everything starts hidden, and only then is the present state applied. The order matters:
    // enterDeployment may open the panel or show the button, and hiding afterwards would undo it.
    setPanelVisible(false);
    hideReinforcementButton();
    const components::TurnCounterComponent* counter = turnCounter();
    // A deployment may already be open when the widgets arrive, its event having passed earlier,
    // so it is entered again from the counter. Step 1 is the open deployment, and 0xFFFFFFFF
    // stands for no side.
    if (counter && counter->deploymentStep == 1 && counter->phasingSide != 0xFFFFFFFFu)
        enterDeployment(counter->phasingSide);
}

void DeploymentView::setPanelVisible(bool visible)
{
    if (panel_)
        panel_->setVisible(visible);
    if (list_)
        list_->setVisible(visible);
    // Holds the last requested state even when the panel control is missing; toggleReinforcements
    // goes by this and not by the widget.
    panelShown_ = visible;
    // The end button accompanies the panel only in the pregame stage, so opening the
    // reinforcements during the game keeps it hidden. Without a turn counter its visibility is
    // left as it was.
    if (const components::TurnCounterComponent* counter = turnCounter())
        if (endDeploymentButton_)
            endDeploymentButton_->setVisible(
                visible && counter->stage == components::TurnCounterStage::Pregame);
}

bool DeploymentView::isPanelVisible() const
{
    return panel_ && panel_->isVisible();
}

// The lower edge of the panel in its parent's coordinates, whether or not the panel is visible; 0
// without a panel.
float DeploymentView::getPanelBottom() const
{
    return panel_ ? panel_->getBoundingBox().origin.y : 0.0f;
}

void DeploymentView::hideReinforcementButton()
{
    if (reinforcementButton_)
        reinforcementButton_->setVisible(false);
    reinforcementShown_ = false;
}

// Side 0xFFFFFFFF means that deployment is over and hides everything. Any other side opens the
// panel in the pregame stage, or shows just the reinforcement button later, and in both cases only
// if the local player is phasing.
void DeploymentView::enterDeployment(uint32_t side)
{
    if (side == 0xFFFFFFFFu) {
        hideReinforcementButton();
        setPanelVisible(false);
        return;
    }
    const components::TurnCounterComponent* counter = turnCounter();
    if (!counter)
        return;
    const bool localPhasing = counter->phasingSide == players_.getLocalPlayerId();
    if (counter->stage == components::TurnCounterStage::Pregame) {
        // Rebuild before showing: an empty list makes rebuildList hide the panel. The call after
        // it has the last word, so the phasing player keeps the panel, and with it the end button,
        // even with nothing left to list.
        rebuildList();
        setPanelVisible(localPhasing);
    } else if (localPhasing) {
        // Only the phasing side counts: the event's side may be another's.
        if (reinforcementButton_)
            reinforcementButton_->setVisible(true);
        reinforcementShown_ = true;
    }
}

void DeploymentView::startTurn()
{
    // The list comes first because an empty one hides both panel and button; enterDeployment may
    // then show them again for the new turn.
    rebuildList();
    const components::TurnCounterComponent* counter = turnCounter();
    if (counter && counter->deploymentStep == 1 && counter->phasingSide != 0xFFFFFFFFu)
        enterDeployment(counter->phasingSide);
}

// Does nothing unless a deployment is open. The button's image follows the panel, so the two have
// to be changed together.
void DeploymentView::toggleReinforcements()
{
    const components::TurnCounterComponent* counter = turnCounter();
    if (!counter || counter->deploymentStep != 1)
        return;
    if (panelShown_) {
        setPanelVisible(false);
        if (reinforcementButton_)
            t2d::utils::setButtonImage(reinforcementButton_.get(), kReinforcementImage);
    } else {
        setPanelVisible(true);
        if (reinforcementButton_)
            t2d::utils::setButtonImage(reinforcementButton_.get(), kReinforcementPressedImage);
        // Must follow the opening: if nothing is left to place, rebuildList closes the panel
        // again, restores the plain image and hides the button. Done the other way round, an empty
        // panel would stay open.
        rebuildList();
    }
}

// Clearing the selection closes the deployment controls; selecting a real entity changes nothing
// here.
void DeploymentView::entitySelected(int32_t entity)
{
    if (entity != kNoEntity)
        return;
    setPanelVisible(false);
    hideReinforcementButton();
}

// One unplaced unit with mayDeploy set is enough to block the end. Only the units recorded by the
// last rebuild are looked at, so with no rows the answer is true. A unit that has lost its
// Deployment component since then does not block.
bool DeploymentView::canEndDeployment() const
{
    for (const std::vector<uint32_t>& row : rowUndeployed_)
        for (uint32_t unit : row)
            if (const auto* deployment = entities_.peek<components::DeploymentComponent>(unit))
                if (deployment->mayDeploy)
                    return false;
    return true;
}

bool DeploymentView::endDeployment()
{
    if (!canEndDeployment()) {
        logger_log(2, "Cannot end Deployment Phase");
        return false;
    }
    // Without an open deployment the command would end the turn instead.
    const components::TurnCounterComponent* counter = turnCounter();
    if (!counter || counter->deploymentStep != 1) {
        logger_log(2, "No deployment is open to end");
        return false;
    }
    // Without a local player no order is issued, and only the panel and the row tables are cleared
    // below.
    if (localPlayer_) {
        std::shared_ptr<orders::Order> endPhase;
        std::shared_ptr<orders::Order> endTurn;
        // The end is issued as one of the orders the player may give now, not as a newly made one.
        // If several of a kind are offered, the last one found is used.
        for (const auto& possible : localPlayer_->getList()) {
            if (!possible || !possible->order)
                continue;
            if (possible->order->type() == orders::OrderType::EndPhase)
                endPhase = possible->order;
            else if (possible->order->type() == orders::OrderType::EndTurn)
                endTurn = possible->order;
        }
        if (!endPhase && !endTurn) {
            logger_log(3, "Can't end deployment phase - no appropriate possible order.");
            return false;
        }
        bool issued = false;
        // Ending the phase takes precedence when both orders are possible, because it keeps the
        // same phasing player, while ending the turn hands deployment to another.
        if (endPhase) {
            logger_log(2, "Ending Deployment Phase. Keeping same phasing player.");
            issued = localPlayer_->issueOrder(endPhase, nullptr);
        } else {
            logger_log(2, "Ending Deployment for current player. Another player will do deployment next.");
            issued = localPlayer_->issueOrder(endTurn, nullptr);
        }
        // A refused order leaves the deployment open: the panel and its must-deploy check stay.
        if (!issued)
            return false;
    }
    setPanelVisible(false);
    rowUnits_.clear();
    rowUndeployed_.clear();
    return true;
}

// Lets go of the widgets and of the layer and player pointers, but keeps the event subscriptions.
// Events that come later find null controls until init is called again.
void DeploymentView::reset()
{
    list_.reset();
    panel_.reset();
    templateRow_.reset();
    endDeploymentButton_.reset();
    reinforcementButton_.reset();
    includeLeaderCheckBox_.reset();
    rowUnits_.clear();
    rowUndeployed_.clear();
    selectedRow_ = -1;
    highlightLayer_ = nullptr;
    localPlayer_ = nullptr;
}

// Yields no groups unless the local player is phasing, so the opponent's units never reach the
// list. Each group has at least one unit, since it is created only when a unit is about to be
// added; fillRow relies on this.
std::vector<DeploymentGroup> DeploymentView::collectGroups() const
{
    std::vector<DeploymentGroup> groups;
    const components::TurnCounterComponent* counter = turnCounter();
    if (!counter || counter->phasingSide != players_.getLocalPlayerId())
        return groups;
    const bool pregame = counter->stage == components::TurnCounterStage::Pregame;
    // Ordered by name, so that every run lists the rows alike; units without a blueprint
    // come after those with one, under their own names.
    std::map<std::string, DeploymentGroup> byBlueprint;
    std::map<std::string, DeploymentGroup> withoutBlueprint;
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Deployment)) {
        const auto& deployment = static_cast<const components::DeploymentComponent&>(*component);
        const auto* allegiance = entities_.peek<components::AllegianceComponent>(id);
        if (!allegiance || allegiance->side != counter->phasingSide)
            continue;
        // On turn 3 a unit set for turn 2 is due if not yet deployed, and one set for turn 4 is
        // not. In the pregame stage deployed units stay listed as well, so that their row can
        // still show where they stand.
        const bool due = deployment.turn <= counter->gameTurn && (pregame || !deployment.deployed);
        // Units of turn 0 belong to the pregame setup even while the game turn is still negative:
        // at -1 the test above, 0 <= -1, would leave them out.
        const bool beforeFirstTurn = deployment.turn == 0 && pregame && counter->gameTurn < 0;
        if (!due && !beforeFirstTurn)
            continue;
        // Units with an arrival point are placed by the deployment system.
        if (deployment.deploymentPointName
            && *t2d::utils::internedCString(deployment.deploymentPointName) != '\0')
            continue;
        const components::Blueprint* blueprint = entities_.getBlueprint(id);
        DeploymentGroup* group = nullptr;
        if (blueprint) {
            group = &byBlueprint[blueprint->getName()];
            group->key = blueprint->getName();
        } else {
            // Listed without a picture rather than left out: the player must still be able
            // to place it (and end the deployment when it must deploy).
            logger_log(3, "Entity %u lacks blueprint for deployment", id);
            const auto* selectable = entities_.peek<components::SelectableComponent>(id);
            const std::string name = selectable ? selectable->name : std::string();
            group = &withoutBlueprint[name];
            group->key = name;
            group->fallbackName = name;
        }
        group->units.push_back(id);
        // Whether a unit still has to be placed is decided by its lack of a hex, not by the
        // deployed flag tested above. The undeployed units are thus a subset of the group's units.
        if (!positions_.getHex(id))
            group->undeployed.push_back(id);
    }
    groups.reserve(byBlueprint.size() + withoutBlueprint.size());
    for (auto& [name, group] : byBlueprint)
        groups.push_back(std::move(group));
    for (auto& [name, group] : withoutBlueprint)
        groups.push_back(std::move(group));
    return groups;
}

// Serves the template row and the made rows alike by finding the children by name and skipping
// missing ones. The group's first unit stands for all of them in name, cost and picture, so the
// group must not be empty.
void DeploymentView::fillRow(engine::ui::Widget& row, const DeploymentGroup& group, bool pregame)
{
    const uint32_t first = group.units.front();
    auto* name = dynamic_cast<engine::ui::Text*>(row.getChildByName("name"));
    auto* quantity = dynamic_cast<engine::ui::Text*>(row.getChildByName("quantity"));
    auto* cost = dynamic_cast<engine::ui::Text*>(row.getChildByName("cost"));
    auto* image = dynamic_cast<engine::ui::ImageView*>(row.getChildByName("image"));
    const components::Blueprint* shown = pictureBlueprintOf(entities_, first);
    if (name) {
        // A leader takes the name of the blueprint that also gives its picture; other units use
        // their own Selectable name. The group's fallback name remains when neither applies.
        std::string text = group.fallbackName;
        const auto* quality = entities_.peek<components::QualityComponent>(first);
        if (shown && quality && quality->leader) {
            text = selectableNameOf(*shown);
        } else if (const auto* selectable = entities_.peek<components::SelectableComponent>(first)) {
            text = selectable->name;
        }
        name->setString(text);
    }
    if (quantity) {
        // The number still to be placed. Once all are placed in the pregame stage it turns to the
        // whole group: of 3 units with 1 unplaced it shows 1, and with none unplaced it shows 3
        // rather than 0.
        size_t count = group.undeployed.size();
        if (pregame && count == 0)
            count = group.units.size();
        quantity->setString(std::to_string(count));
    }
    if (cost) {
        const auto* deployment = entities_.peek<components::DeploymentComponent>(first);
        cost->setString(std::to_string(deployment ? deployment->cost : 0u) + "AP");
    }
    if (image) {
        if (shown) {
            std::string picture = shown->getName();
            // Leader blueprints share the picture of the plain unit: "guard-leader" loses the 7
            // characters of "-leader" and loads "guard.png" from the image folder.
            const size_t leader = picture.find("-leader");
            if (leader != std::string::npos)
                picture.erase(leader, 7);
            t2d::utils::setImageViewImage(image, imageFolder_ + "/" + picture + ".png");
            image->setVisible(true);
        } else {
            image->setVisible(false);
        }
    }
}

void DeploymentView::rebuildList()
{
    // Both tables are emptied before any early return, so that an old row index cannot reach units
    // of an earlier list.
    rowUnits_.clear();
    rowUndeployed_.clear();
    const std::vector<DeploymentGroup> groups = collectGroups();
    if (groups.empty()) {
        if (list_) {
            if (list_->getItems().size() <= 1) {
                if (engine::ui::Widget* only = list_->getItem(0))
                    only->setVisible(false);
            } else {
                while (list_->getItems().size() > 1)
                    list_->removeLastItem();
            }
        }
        // The plain image is put back before the button is hidden, so it does not look pressed
        // when it is next shown.
        if (reinforcementButton_)
            t2d::utils::setButtonImages(reinforcementButton_.get(), kReinforcementImage, true);
        setPanelVisible(false);
        hideReinforcementButton();
        return;
    }
    if (!list_ || !templateRow_)
        return;
    const components::TurnCounterComponent* counter = turnCounter();
    const bool pregame = counter && counter->stage == components::TurnCounterStage::Pregame;
    const engine::Vec2 rowAnchor = templateRow_->getAnchorPoint();
    const engine::Vec2 rowPosition = templateRow_->getPosition();
    const engine::Size rowSize = templateRow_->getContentSize();
    // Item 0 is the template row and has to survive, as it becomes the first row and the pattern
    // for the others. Everything after it was made by an earlier rebuild.
    while (list_->getItems().size() > 1)
        list_->removeLastItem();

    // Filled in the pass for row 0 and read by all later passes, hence declared outside the loop.
    TextModel nameModel;
    TextModel quantityModel;
    TextModel costModel;
    ImageModel imageModel;
    engine::ui::WidgetResources& resources = list_->getResources();
    for (size_t i = 0; i < groups.size(); ++i) {
        const DeploymentGroup& group = groups[i];
        engine::ui::Widget* row = nullptr;
        if (i == 0) {
            row = templateRow_.get();
            row->setVisible(true);
            // The template's layout is read before fillRow writes the first group into it.
            nameModel = textModelOf(dynamic_cast<engine::ui::Text*>(row->getChildByName("name")));
            quantityModel = textModelOf(dynamic_cast<engine::ui::Text*>(row->getChildByName("quantity")));
            costModel = textModelOf(dynamic_cast<engine::ui::Text*>(row->getChildByName("cost")));
            if (auto* image = dynamic_cast<engine::ui::ImageView*>(row->getChildByName("image"))) {
                imageModel.present = true;
                imageModel.anchor = image->getAnchorPoint();
                imageModel.position = image->getPosition();
                imageModel.size = image->getContentSize();
                imageModel.ignoreSize = image->isIgnoreContentAdaptWithSize();
            }
        } else {
            engine::RefPtr<engine::ui::Layout> made = engine::ui::Layout::create(resources);
            made->setAnchorPoint(rowAnchor);
            made->setContentSize(rowSize);
            made->setPosition(rowPosition);
            if (imageModel.present) {
                engine::RefPtr<engine::ui::ImageView> image = engine::ui::ImageView::create(resources);
                image->setName("image");
                image->setAnchorPoint(imageModel.anchor);
                image->ignoreContentAdaptWithSize(imageModel.ignoreSize);
                image->setContentSize(imageModel.size);
                image->setPosition(imageModel.position);
                image->setScale(2.0f);
                made->addChild(image.get());
            }
            if (quantityModel.present) {
                engine::RefPtr<engine::ui::Text> text = makeText(resources, quantityModel);
                text->setName("quantity");
                made->addChild(text.get());
            }
            if (costModel.present) {
                engine::RefPtr<engine::ui::Text> text = makeText(resources, costModel);
                text->setName("cost");
                made->addChild(text.get());
            }
            if (nameModel.present) {
                engine::RefPtr<engine::ui::Text> text = makeText(resources, nameModel);
                text->setName("name");
                made->addChild(text.get());
            }
            // Shades every second row at about half opacity (128 of 255): rows 2, 4 and so on. Row
            // 0 keeps the template's own background.
            if (i % 2 == 0) {
                made->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
                made->setBackGroundColor(engine::Color3B::BLACK);
                made->setBackGroundColorOpacity(128);
            }
            // The list's own reference keeps the row alive from here: made goes out of scope at
            // the end of this block, while row is still used below.
            list_->pushBackCustomItem(made.get());
            row = made.get();
        }
        fillRow(*row, group, pregame);
        row->setTouchEnabled(true);
        // The listener captures this, so the rows must not deliver touches once the view is gone.
        row->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            onRowTouched(sender, type);
        });
        // Pushed once per row in list order, which keeps both tables in step with the list: index
        // i here is item i there.
        rowUnits_.push_back(group.units);
        rowUndeployed_.push_back(group.undeployed);
    }
    // Keeps the chosen row in sight across a rebuild. The choice is an index, not a group: with
    // row 1 of three selected, the loss of group 0 makes it mean the former row 2. An index beyond
    // the new list is dropped to -1.
    if (selectedRow_ >= 0 && static_cast<size_t>(selectedRow_) < rowUnits_.size())
        list_->jumpToItem(selectedRow_, engine::Vec2(0, 0), engine::Vec2(0, 0));
    else
        selectedRow_ = -1;
}

// Before the game a touch highlights the hexes of the row's placed units; during the game it
// selects the first unit still to be placed. Only the end of a touch counts, so one tap acts once.
void DeploymentView::onRowTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type)
{
    if (type != engine::ui::Widget::TouchEventType::ENDED)
        return;
    // A null sender leaves the selection alone, and the rest then acts on the row chosen before.
    if (sender) {
        auto* row = dynamic_cast<engine::ui::Widget*>(sender);
        selectedRow_ = list_ && row ? static_cast<int32_t>(list_->getIndex(row)) : -1;
        logger_log(2, "Deployment list item clicked, index: %ld", static_cast<long>(selectedRow_));
    }
    const components::TurnCounterComponent* counter = turnCounter();
    if (!counter)
        return;
    // Checked against the tables and not the list, because they may have been emptied by a rebuild
    // or by endDeployment since the row was chosen.
    const bool validRow = selectedRow_ >= 0 && static_cast<size_t>(selectedRow_) < rowUnits_.size();
    if (counter->stage == components::TurnCounterStage::Pregame) {
        if (!highlightLayer_)
            return;
        // The old highlight is cleared first, so an invalid row, or one whose units are all
        // unplaced, ends with nothing highlighted.
        highlightLayer_->highlightHexes({}, 0);
        if (!validRow)
            return;
        std::set<int32_t> hexes;
        for (uint32_t unit : rowUnits_[static_cast<size_t>(selectedRow_)]) {
            const int32_t hex = positions_.getHexIndex(unit);
            // A negative index means that the unit is on no hex. The set merges units that share
            // one.
            if (hex >= 0)
                hexes.insert(hex);
        }
        if (!hexes.empty())
            highlightLayer_->highlightHexes(hexes, 0);
        return;
    }
    // The table may hold an empty entry for a valid row, so it has to be tested before front is
    // called.
    if (validRow && !rowUndeployed_[static_cast<size_t>(selectedRow_)].empty() && inGameUI_)
        inGameUI_->selectEntity(
            static_cast<int32_t>(rowUndeployed_[static_cast<size_t>(selectedRow_)].front()), false, false);
}

} // namespace gameui
