/*
 * Lets the player pick a window size and full-screen state, and stores and applies them only on
 * confirmation. The constructor reads the stored values, filters the candidate sizes by the
 * display and builds one row for each size left. Touching a row changes just the chosen size and
 * its highlight; confirm compares that choice with the current values, and cancel closes the
 * window without writing anything. Row tags, rows_ and offeredSizes_ share one index, so they must
 * stay in the same order. Every control is optional, and the methods cope with a missing one.
 */
#include "wincontrollers/ScreenResController.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "engine/backend/Backend.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/Translations.h"
#include "wincontrollers/StoredSetting.h"

#include <string>

namespace wincontrollers
{

namespace
{

const char* const kScreenResWindow = "screen-res";
// The chosen row stands out by a light band.
constexpr uint8_t kScreenResChosenRowOpacity = 90;

} // namespace

const std::vector<ScreenResController::ScreenSize>& ScreenResController::candidateSizes()
{
    // Built once and kept for the whole run, so the returned reference stays valid. Row numbers do
    // not index this list but the filtered offeredSizes_.
    static const std::vector<ScreenSize> sizes
        = { { 1024, 768 }, { 1280, 720 }, { 1280, 800 }, { 1600, 900 }, { 1920, 1080 }, { 2560, 1440 } };
    return sizes;
}

ScreenResController::ScreenResController(engine::ui::Widget* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, const staticmodel::Mod& mod, core::Config& config,
    engine::Backend* backend)
    : root_(root)
    , commands_(commands)
    , windows_(windows)
    , mod_(mod)
    , config_(config)
    , backend_(backend)
{
    // Plain pointers into the window's widget tree, which root_ keeps alive; each is null if the
    // window lacks that control.
    sizeList_ = t2d::utils::findOptionalControl<engine::ui::ListView>(root, "listResolutions");
    fullScreenBox_ = t2d::utils::findOptionalControl<engine::ui::CheckBox>(root, "checkFullScreen");
    caption_ = t2d::utils::findOptionalControl<engine::ui::Text>(root, "txtSizeCaption");
    slider_ = t2d::utils::findOptionalControl<engine::ui::Slider>(root, "sliderResolutions");

    // If the stored text does not parse, the size stays at the default of 1280 x 800. The choice
    // starts equal to the current size, so confirming without picking a row changes no size.
    int width = 0, height = 0;
    if (StoredSetting::parseSize(config_.getString(core::SETTING_SCREEN_RES), width, height))
        currentSize_ = { width, height };
    chosenSize_ = currentSize_;
    currentFullScreen_ = StoredSetting::readBool(config_, core::SETTING_FULL_SCREEN, true);

    // Without a backend the display size is zero, which the filter takes as unknown and then
    // offers everything. On a 1920 x 1080 display the sizes up to 1920 x 1080 remain, and 2560 x
    // 1440 is dropped unless it is the current one.
    const engine::Size display = backend_ ? backend_->getDisplaySize() : engine::Size::ZERO;
    // The size in use stays on offer even on a display too small for it: it evidently works.
    for (const ScreenSize& size : candidateSizes())
        if (display.width <= 0 || display.height <= 0 || size == currentSize_
            || (static_cast<float>(size.width) <= display.width
                && static_cast<float>(size.height) <= display.height))
            offeredSizes_.push_back(size);
    // A stored size that is no candidate, such as 1366 x 768, matches no row: chosenRow_ stays -1
    // and nothing is highlighted, yet confirming still keeps that size.
    for (size_t i = 0; i < offeredSizes_.size(); ++i)
        if (offeredSizes_[i] == currentSize_)
            chosenRow_ = static_cast<int>(i);

    // Order matters here: showCaption reads the box's state, and buildRows needs the offered sizes
    // and the chosen row.
    if (fullScreenBox_)
        fullScreenBox_->setSelected(currentFullScreen_);
    buildRows();
    showCaption();

    if (slider_) {
        slider_->setPercent(0);
        slider_->addEventListener([this](engine::Ref*, engine::ui::Slider::EventType type) {
            // Dragging the slider moves the list at once, with no scroll time. The other
            // direction, from wheel to slider, goes through onMouseScroll.
            if (type == engine::ui::Slider::EventType::ON_PERCENTAGE_CHANGED && sizeList_)
                sizeList_->scrollToPercentVertical(static_cast<float>(slider_->getPercent()), 0, false);
        });
    }

    commands_.addCommand(
        "screenResOK", [this] { confirm(); }, {}, this);
    commands_.addCommand(
        "screenResCancel", [this] { cancel(); }, {}, this);
    // Ticking the box only renames the caption; confirm reads the box itself when the choice is
    // accepted.
    commands_.addCommand(
        "fullScreenCheckBox", [this] { showCaption(); }, {}, this);
}

ScreenResController::~ScreenResController()
{
    // The commands' handlers capture this object, so they must be gone before it is. The key is
    // the owner passed at registration.
    commands_.removeCommands(this);
}

bool ScreenResController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    if (!sizeList_)
        return false;
    return t2d::utils::scrollViewByWheel(sizeList_, slider_, position, delta.y);
}

void ScreenResController::confirm()
{
    // Without the box the full-screen state stays as it is.
    const bool fullScreen = fullScreenBox_ ? fullScreenBox_->isSelected() : currentFullScreen_;
    // With nothing changed, neither the settings are written nor the view resized.
    if (chosenSize_ == currentSize_ && fullScreen == currentFullScreen_) {
        windows_.closeWindow(kScreenResWindow);
        return;
    }
    // Written without spaces, for example "1600x900", the form the constructor parses on the next
    // opening. The row labels use " x " and are for display only.
    config_.setString(core::SETTING_SCREEN_RES,
        t2d::utils::intToString(chosenSize_.width) + "x" + t2d::utils::intToString(chosenSize_.height));
    config_.setBool(core::SETTING_FULL_SCREEN, fullScreen);
    // From here on the choice is the current state, so a repeated confirm would take the unchanged
    // path above.
    currentSize_ = chosenSize_;
    currentFullScreen_ = fullScreen;
    if (backend_)
        backend_->resizeView(chosenSize_.width, chosenSize_.height, fullScreen);
    // Closing comes last because it may end this controller's life; no member may be used after
    // it.
    windows_.closeWindow(kScreenResWindow);
}

void ScreenResController::cancel()
{
    windows_.closeWindow(kScreenResWindow);
}

void ScreenResController::showCaption()
{
    if (!fullScreenBox_ || !caption_)
        return;
    const bool capitals = mod_.blockCapitalUnitStats();
    // The English text is what gets translated, so the capital and the mixed-case forms are four
    // separate texts, each needing its own translation.
    const char* text = fullScreenBox_->isSelected() ? (capitals ? "SCREEN RESOLUTION" : "Screen Resolution")
                                                    : (capitals ? "WINDOW SIZE" : "Window Size");
    caption_->setString(t2d::utils::translate(text));
}

void ScreenResController::chooseRow(int row)
{
    // Guards the unsigned index below: a negative row would otherwise turn into a huge one.
    if (row < 0 || row >= static_cast<int>(offeredSizes_.size()))
        return;
    chosenRow_ = row;
    chosenSize_ = offeredSizes_[static_cast<size_t>(row)];
    // Every row is repainted, which also clears the earlier highlight. Without a list rows_ is
    // empty, but the choice still counts.
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->setBackGroundColorOpacity(static_cast<int>(i) == row ? kScreenResChosenRowOpacity : 0);
}

void ScreenResController::buildRows()
{
    if (!sizeList_)
        return;
    sizeList_->removeAllItems();
    engine::ui::WidgetResources& resources = sizeList_->getResources();
    const int fontSize = mod_.getGeneralUIFontSize();
    // A row is 1.8 times the font size, rounded to a whole number: size 20 gives 36, and size 18
    // gives 32 from 32.4.
    const float rowHeight = static_cast<float>(t2d::utils::roundToInt(static_cast<double>(fontSize) * 1.8));
    const float width = sizeList_->getContentSize().width;
    for (size_t i = 0; i < offeredSizes_.size(); ++i) {
        engine::RefPtr<engine::ui::Layout> row = engine::ui::Layout::create(resources);
        row->setContentSize(engine::Size(width, rowHeight));
        // The tag carries the row's index into offeredSizes_; onRowTouched hands it back to
        // chooseRow.
        row->setTag(static_cast<int>(i));
        // Type and colour are the same for all rows; only the opacity tells the chosen one apart,
        // so chooseRow has nothing else to change.
        row->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
        row->setBackGroundColor(engine::Color3B(255, 230, 120));
        row->setBackGroundColorOpacity(static_cast<int>(i) == chosenRow_ ? kScreenResChosenRowOpacity : 0);
        const ScreenSize& size = offeredSizes_[i];
        engine::RefPtr<engine::ui::Text> label = engine::ui::Text::create(resources,
            t2d::utils::intToString(size.width) + " x " + t2d::utils::intToString(size.height),
            mod_.getGeneralUIFont(), static_cast<float>(fontSize));
        label->setName("label");
        label->setAnchorPoint(engine::Vec2(0, 0));
        label->setPosition(engine::Vec2(0, 0));
        // The label takes the full size of the row instead of shrinking to its text; otherwise the
        // centring set below would have no room to work in.
        label->ignoreContentAdaptWithSize(false);
        label->setContentSize(engine::Size(width, rowHeight));
        label->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
        label->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
        label->setTextColor(engine::Color4B(mod_.getGeneralUIFontColour(), 255));
        row->addChild(label.get());
        row->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            onRowTouched(sender, type);
        });
        row->setTouchEnabled(true);
        // The local reference ends with each pass, so it is the list that keeps the row alive;
        // rows_ merely borrows it and is valid as long as the list holds its items.
        sizeList_->pushBackCustomItem(row.get());
        rows_.push_back(row.get());
    }
    // The layout is brought up to date before measuring, so the inner height includes the new
    // rows. The slider shows only if they overflow: six rows of 36 need at least 216, too much for
    // a list 200 high.
    sizeList_->refreshView();
    if (slider_)
        slider_->setVisible(sizeList_->getInnerContainerSize().height > sizeList_->getContentSize().height);
}

void ScreenResController::onRowTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type)
{
    // Acts only on release over the row, so one click picks once and a press or drag picks
    // nothing.
    if (type != engine::ui::Widget::TouchEventType::ENDED)
        return;
    if (auto* row = dynamic_cast<engine::ui::Widget*>(sender))
        chooseRow(row->getTag());
}

} // namespace wincontrollers
