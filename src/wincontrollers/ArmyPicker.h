// The era, nation, points size and army specification lists that the "new-army" and
// "choose-ai-army" windows share: their controls found by name, their entries stacked in
// scroll views, the picked entry of each highlighted, and the specification buttons
// cloned from the first one. What a pick does next is the window's own business.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace armies
{
class ArmySpec;
class ArmySpecList;
} // namespace armies
namespace engine::ui
{
class Button;
class ImageView;
class ScrollView;
class Text;
} // namespace engine::ui
namespace staticmodel
{
class Mod;
class SideSpec;
} // namespace staticmodel
namespace t2d::utils
{
class SelectableList;
}

namespace wincontrollers
{

class ArmyPicker
{
public:
    using Handler = std::function<void(int index)>;

    explicit ArmyPicker(armies::ArmySpecList& specs);
    ~ArmyPicker();
    ArmyPicker(const ArmyPicker&) = delete;
    ArmyPicker& operator=(const ArmyPicker&) = delete;

    // Finds the lists and their highlights under root; `owner` names the window in the
    // log line of a missing control, and none looks them up without a word.
    void findControls(engine::Node* root, const char* owner);
    // Read again at every era pick: the nations of each era, kept to `nation` when given.
    void readSides(const std::string& nation);

    // The points sizes the mod offers under maxPoints (see armySizeChoices), the default
    // one picked and scrolled to the middle of its view; a touch on an entry calls onTouch.
    // The points and era labels go into their scroll views' content, where their clones
    // go, when a layout placed them beside it.
    void fillPoints(const staticmodel::Mod& mod, int maxPoints, const Handler& onTouch);
    // The eras listed, the first one picked; a touch on an entry calls onTouch.
    void fillEras(std::vector<std::string> eras, const Handler& onTouch);

    bool selectPoints(int index);
    bool selectEra(int index);
    bool selectNation(int index);
    // The nations of the picked era, keeping the picked one when it is among them; a touch
    // on a nation's entry calls onNationTouch.
    void updateNationList();
    // The specifications of the picked nation and era.
    void readSpecs();
    // Shows a button per specification: the first button of the pool is the template the
    // others are cloned from (a touch on clone i calls onPick with i); the rest are hidden.
    void layoutSpecButtons(const Handler& onPick);

    // The wheel goes to the first list under the pointer: the specifications, the sizes
    // (while there is more than one), the eras, else the nations.
    bool scroll(const engine::Vec2& position, const engine::Vec2& delta);

    // The specification buttons in use (the pool may hold more, hidden).
    std::vector<engine::ui::Button*> usedSpecButtons() const;
    std::vector<engine::RefPtr<engine::ui::Button>>& specButtonPool() { return specButtons; }

    Handler onNationTouch;
    std::unique_ptr<t2d::utils::SelectableList> nationList;
    engine::ui::ImageView* eraSelectedImage = nullptr;
    engine::ui::ImageView* maxPointsSelectedImage = nullptr;
    engine::ui::ScrollView* mainScrollView = nullptr;
    engine::ui::ScrollView* pointsScrollView = nullptr;
    engine::ui::ScrollView* eraScrollView = nullptr;
    engine::ui::Text* maxPointsLabel = nullptr;
    engine::ui::Text* eraLabel = nullptr;

    std::map<std::string, std::vector<const staticmodel::SideSpec*>> sidesByEra;
    std::vector<int> pointsValues;
    std::vector<engine::ui::Widget*> pointsEntries;
    int selectedPoints = -1;
    std::vector<std::string> eras;
    std::vector<engine::ui::Widget*> eraEntries;
    int selectedEra = 0;
    std::vector<const staticmodel::SideSpec*> nations;
    const staticmodel::SideSpec* selectedNation = nullptr;
    std::vector<const armies::ArmySpec*> specs;

private:
    armies::ArmySpecList& specList_;
    std::vector<engine::RefPtr<engine::ui::Widget>> pointsClones_;
    std::vector<engine::RefPtr<engine::ui::Widget>> eraClones_;
    // The template first; the ones beyond specs are hidden.
    std::vector<engine::RefPtr<engine::ui::Button>> specButtons;
};

} // namespace wincontrollers
