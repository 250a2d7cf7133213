// The "edit-army" window: one army of the force builder over its specification, a
// heading per part of the force, a row per kind of unit (count, quality, name, an
// information button) and, per choosable group, its cost and a status button that
// takes or drops it, with the points used against the limit at the top. Parts are
// framed (the first top-level group's with the primary frame) and the members of a
// chain of alternatives are parted by lines. "saveArmy" writes the army and returns
// to the armies list. Made by the window controller factory.
#pragma once

#include "armies/ArmySpecChoice.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

#include <memory>
#include <string>
#include <vector>

namespace armies
{
class ArmySpec;
class ArmySpecList;
} // namespace armies
namespace art
{
class Frames;
}
namespace components
{
class BlueprintManager;
}
namespace engine::ui
{
class Button;
class ImageView;
class ScrollView;
class Text;
} // namespace engine::ui
namespace menuui
{
class WindowManager;
}
namespace net
{
class PlayerContent;
}
namespace scripting
{
class CommandManager;
}
namespace staticmodel
{
class Mod;
}

namespace wincontrollers
{

class BorderFrame;
class HorizontalLine;

class EditArmyController : public menuui::WindowController
{
public:
    // One shown row; absent widgets are null.
    struct Row {
        engine::ui::Text* heading = nullptr;
        engine::ui::ImageView* qualityIcon = nullptr;
        engine::ui::Text* name = nullptr;
        engine::ui::Text* count = nullptr;
        engine::ui::Text* cost = nullptr;
        engine::ui::Button* status = nullptr;
        engine::ui::Button* info = nullptr;
        int32_t group = -1;
    };

    EditArmyController(engine::ui::Widget* root, scripting::CommandManager& commands,
        components::BlueprintManager& blueprints, const art::Frames& frames, armies::ArmySpecList& specs,
        menuui::WindowManager& windows, net::PlayerContent& playerContent, const staticmodel::Mod& mod);
    ~EditArmyController() override;

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    void onClose() override;
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;

    // A new army of the specification named after it, with the default selection.
    void newArmy(const armies::ArmySpec& spec, int maxPoints);
    // The saved army; false when it does not load.
    bool editArmy(const std::string& name);
    void showChoice();
    void refreshPoints();
    // Takes or drops leaf group `group`, then refreshes the points.
    void toggleGroup(int32_t group);
    // Writes the army and returns to the armies list; on a failed write the message says
    // so and the window stays.
    void saveArmy();

    const armies::ArmySpecChoice* getChoice() const { return choice_.get(); }
    const std::vector<Row>& getRows() const { return rows_; }
    // The row of the group's status button, or -1.
    int getRowOfGroup(int32_t group) const;
    // Every frame and line in use, templates first.
    const std::vector<std::unique_ptr<BorderFrame>>& getPrimaryFrames() const { return primaryFrames_; }
    const std::vector<std::unique_ptr<BorderFrame>>& getSecondaryFrames() const { return secondaryFrames_; }
    size_t getPrimaryLineCount() const { return primaryLinesUsed_; }
    size_t getSecondaryLineCount() const { return secondaryLinesUsed_; }
    size_t getPrimaryFrameCount() const { return primaryFramesUsed_; }
    size_t getSecondaryFrameCount() const { return secondaryFramesUsed_; }

private:
    // The template or a clone of it, in the template's parent.
    template <typename T> T* takeWidget(T* templateWidget, bool first);
    void placeFrame(bool primary, float top, float bottom);
    void placeLine(bool primary, float y);
    // Takes down the rows, frames and lines of the army shown before.
    void clearShownRows();
    void showUnitInfo(const std::string& blueprint);

    engine::RefPtr<engine::ui::Widget> root_;
    scripting::CommandManager& commands_;
    components::BlueprintManager& blueprints_;
    const art::Frames& frames_;
    armies::ArmySpecList& specList_;
    menuui::WindowManager& windows_;
    net::PlayerContent& playerContent_;
    const staticmodel::Mod& mod_;

    std::unique_ptr<armies::ArmySpecChoice> choice_;
    engine::ui::Text* titleText_ = nullptr;
    engine::ui::Text* pointsUsedText_ = nullptr;
    engine::ui::Text* pointsAsReservesText_ = nullptr;
    engine::ui::Text* groupTitleText_ = nullptr;
    engine::ui::Text* unitCountText_ = nullptr;
    engine::ui::Text* unitNameText_ = nullptr;
    engine::ui::Text* unitCostText_ = nullptr;
    engine::ui::ImageView* unitQualityIcon_ = nullptr;
    engine::ui::Button* unitStatusButton_ = nullptr;
    engine::ui::Button* unitInfoButton_ = nullptr;
    engine::ui::ScrollView* mainScrollView_ = nullptr;

    std::vector<std::unique_ptr<BorderFrame>> primaryFrames_;
    std::vector<std::unique_ptr<BorderFrame>> secondaryFrames_;
    std::vector<std::unique_ptr<HorizontalLine>> primaryLines_;
    std::vector<std::unique_ptr<HorizontalLine>> secondaryLines_;
    size_t primaryFramesUsed_ = 0;
    size_t secondaryFramesUsed_ = 0;
    size_t primaryLinesUsed_ = 0;
    size_t secondaryLinesUsed_ = 0;
    // The horizontal extents of the frame and line templates, in their parents' space.
    float frameLeft_[2] = { 0, 0 };
    float frameRight_[2] = { 0, 0 };

    std::vector<Row> rows_;
    std::vector<int> rowOfGroup_;
    float rowHeight_ = 0;
    float cursor_ = 0;
    int headingCount_ = 0;
    int unitRowCount_ = 0;
};

} // namespace wincontrollers
