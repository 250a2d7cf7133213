// The "new-army" window: the player picks an era, a nation of that era and a points
// size, then one of the army specifications the era lists for that nation; the pick
// opens "edit-army" on a new army of that specification under those points. The
// armies list opens it and hands it the restrictions a force-builder challenge fixes.
// Made by the window controller factory; set up once, right after it is shown.
#pragma once

#include "armies/ForceBuilderRestrictions.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"
#include "wincontrollers/ArmyPicker.h"

#include <functional>
#include <string>
#include <vector>

namespace menuui
{
class WindowManager;
}
namespace scripting
{
class CommandManager;
}

namespace wincontrollers
{

// The points sizes a window offers: maxPoints alone when it is 1 or more, else the mod's
// sizes from the smallest to the largest in its steps. selected: the index of maxPoints,
// else of the mod's default size, else 0.
std::vector<int> armySizeChoices(const staticmodel::Mod& mod, int maxPoints, int& selected);

// Entries of a vertical scroll view stacked one height apart from the top: the template
// first, then clones of it added to the same view, each showing its text. The view's
// inner height becomes at least the entries' height. Returns the entries in order.
std::vector<engine::ui::Widget*> stackEntries(engine::ui::ScrollView* view, engine::ui::Widget* entryTemplate,
    std::vector<engine::RefPtr<engine::ui::Widget>>& clones, const std::vector<std::string>& texts);
// A touch end on the widget (made touchable) calls the handler.
void callOnTouchEnd(engine::ui::Widget* widget, std::function<void()> handler);
// The y that puts the node's box with its bottom at `bottom`.
float yForBoxBottom(const engine::Node& node, float bottom);
// Puts the highlight over the entry (in the entry's parent, behind it); hides it for none.
void placeHighlight(engine::ui::Widget* highlight, engine::ui::Widget* entry);

class NewArmyController : public menuui::WindowController
{
public:
    // The multiplayer session's restrictions, taken when set-up gets none of its own.
    using SessionRestrictions = std::function<armies::ForceBuilderRestrictions()>;

    NewArmyController(engine::ui::Widget* root, scripting::CommandManager& commands, armies::ArmySpecList& specs,
        menuui::WindowManager& windows, const staticmodel::Mod& mod, SessionRestrictions sessionRestrictions);
    ~NewArmyController() override;

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    void onClose() override { }
    // The wheel goes to the first list under the pointer: the specifications, the sizes
    // (while there is more than one), the eras, else the nations.
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;

    // Fills the window once; a second call is reported and changes nothing.
    void setup(const armies::ForceBuilderRestrictions& restrictions);
    void updateNationList();
    void updateSpecsList();

    // Touch-end handlers of the entries, also what the tests drive.
    void selectPoints(int index);
    void selectEra(int index);
    void selectNation(int index);
    void pickSpec(int index);

    const armies::ForceBuilderRestrictions& getRestrictions() const { return restrictions_; }
    const std::vector<int>& getPointsValues() const { return picker_.pointsValues; }
    int getSelectedPoints() const { return picker_.selectedPoints; }
    const std::vector<std::string>& getEras() const { return picker_.eras; }
    int getSelectedEra() const { return picker_.selectedEra; }
    const std::vector<const staticmodel::SideSpec*>& getNations() const { return picker_.nations; }
    const staticmodel::SideSpec* getSelectedNation() const { return picker_.selectedNation; }
    const std::vector<const armies::ArmySpec*>& getSpecs() const { return picker_.specs; }
    // The specification buttons in use (the pool may hold more, hidden).
    std::vector<engine::ui::Button*> getSpecButtons() const { return picker_.usedSpecButtons(); }
    std::vector<engine::ui::Widget*> getPointsEntries() const { return picker_.pointsEntries; }
    std::vector<engine::ui::Widget*> getEraEntries() const { return picker_.eraEntries; }
    t2d::utils::SelectableList* getNationList() const { return picker_.nationList.get(); }

private:
    engine::RefPtr<engine::ui::Widget> root_;
    armies::ArmySpecList& specList_;
    menuui::WindowManager& windows_;
    const staticmodel::Mod& mod_;
    SessionRestrictions sessionRestrictions_;

    armies::ForceBuilderRestrictions restrictions_;
    ArmyPicker picker_;
    bool setUp_ = false;
};

} // namespace wincontrollers
