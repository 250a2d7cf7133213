/*
 * Shows one statistic either as a cropped bar or as text and pictures. The constructor finds the
 * row's controls, each of which may be missing, and creates the bar sprites for bar rows with an
 * icon. setBars takes numbers and picks the bar form when the main sprite exists, otherwise
 * printed text; setValue is the same with an empty alternate. setText and setIcon go through
 * setContent, which sets the title, value and both pictures together.
 */
#include "gameui/ValueBar.h"

#include "art/Frames.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "menuui/TooltipCollection.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <cmath>
#include <fmt/format.h>

namespace gameui
{

ValueBar::ValueBar(engine::Node* row, art::Frames& frames, bool capitals, int segments,
    menuui::TooltipCollection& tooltips, const staticmodel::StatDisplayEntry& entry)
    : frames_(&frames)
    , tooltips_(&tooltips)
    , capitals_(capitals)
    , row_(row)
    , entry_(entry)
    , type_(entry.statType)
{
    using t2d::utils::findOptionalControl;
    txtTitle_ = findOptionalControl<engine::ui::Text>(row, "txtTitle");
    txt_ = findOptionalControl<engine::ui::Text>(row, "txt");
    iconTitle_ = findOptionalControl<engine::ui::ImageView>(row, "iconTitle");
    icon_ = findOptionalControl<engine::ui::ImageView>(row, "icon");
    // Both bar pointers stay null here, which is what later makes setBars print the number
    // instead.
    if (!icon_ || entry.displayType != staticmodel::DisplayType::Bar)
        return;
    // Ten segments give "core-ingame/valuebar_10_10.png" and
    // "core-ingame/valuebar_10_10_alternate.png".
    const std::string base = fmt::format("core-ingame/valuebar_{}_{}", segments, segments);
    engine::RefPtr<engine::Sprite> alternate = frames.createSprite(base + "_alternate.png");
    engine::RefPtr<engine::Sprite> bar = frames.createSprite(base + ".png");
    // The alternate first, so that the main bar is drawn over it.
    for (engine::RefPtr<engine::Sprite>* sprite : { &alternate, &bar }) {
        if (!*sprite)
            continue;
        (*sprite)->setContentSize(icon_->getContentSize());
        (*sprite)->setAnchorPoint(engine::Vec2(0, 0));
        (*sprite)->setPosition(engine::Vec2(0, 0));
        icon_->addChild(sprite->get());
    }
    // Plain pointers: the sprites live on as children of the icon once the local references are
    // gone. A picture that could not be created leaves its pointer null.
    alternateBar_ = alternate.get();
    bar_ = bar.get();
}

std::string ValueBar::upperCase(const std::string& text)
{
    std::string upper = text;
    // UTF-8 sequences stay whole.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::string ValueBar::cased(const std::string& text) const
{
    return capitals_ ? upperCase(text) : text;
}

float ValueBar::barFraction(float value, float maximum)
{
    // Written as negated comparisons because every comparison with NaN is false, so NaN lands here
    // too.
    if (!(maximum > 0) || !(value > 0))
        return 0;
    const float fraction = value / maximum;
    // A value of 3 with a maximum of 4 fills 0.75 of the bar; 6 with a maximum of 4 is held at 1.
    return fraction < 1 ? fraction : 1;
}

void ValueBar::setValue(const std::string& title, const std::string& tooltip, float value, float maximum)
{
    setBars(title, tooltip, value, 0, maximum);
}

void ValueBar::cropBar(engine::Sprite* bar, float fraction) const
{
    // A missing bar is accepted, so setBars can pass the alternate without checking it.
    engine::SpriteFrame* frame = bar ? bar->getSpriteFrame() : nullptr;
    if (!frame)
        return;
    const engine::Rect rect = frame->getRect();
    // The scales below divide by this width and height.
    if (!(rect.size.width > 0) || !(rect.size.height > 0))
        return;
    const engine::Size iconSize = icon_->getContentSize();
    // Keeps the left part of the picture: the width shrinks with the fraction while origin and
    // height stay. The scales use the uncropped size, so the segments keep their width at each
    // value.
    bar->setTextureRect(
        engine::Rect(rect.origin.x, rect.origin.y, fraction * rect.size.width, rect.size.height),
        frame->isRotated(), frame->getOriginalSize());
    bar->setScaleX(iconSize.width / rect.size.width);
    bar->setScaleY(iconSize.height / rect.size.height);
    bar->setAnchorPoint(engine::Vec2(0, 0));
    // The crop keeps the picture centred in its full size: this brings it to the left edge.
    bar->setPosition(engine::Vec2((fraction * iconSize.width - iconSize.width) / 2, 0));
}

void ValueBar::setBars(
    const std::string& title, const std::string& tooltip, float value, float alternate, float maximum)
{
    // Both forms need the title control; without it the call changes nothing.
    if (!txtTitle_)
        return;
    if (icon_ && bar_) {
        // The bars are children of the icon, which hide or setContent may have switched off.
        icon_->setVisible(true);
        txtTitle_->setVisible(true);
        txtTitle_->setString(cased(title));
        tooltips_->setTooltip(txtTitle_, tooltip);
        cropBar(bar_, barFraction(value, maximum));
        // The alternate lies below the main bar, so it shows where it reaches further: with value
        // 3, alternate 5 and maximum 10 it is seen from 30 to 50 percent.
        cropBar(alternateBar_, barFraction(alternate, maximum));
        return;
    }
    if (!txt_)
        return;
    txtTitle_->setString(cased(title));
    // Prints 12.345 as "12.3"; from 1000 upwards the format changes to an exponent, so 1234
    // becomes "1.23e+03".
    txt_->setString(fmt::format("{:.3g}", static_cast<double>(value)));
    txtTitle_->setVisible(true);
    txt_->setVisible(true);
}

void ValueBar::setText(const std::string& title, const std::string& titleTooltip, const std::string& value,
    const std::string& valueTooltip)
{
    setContent(title, "", titleTooltip, value, "", valueTooltip);
}

void ValueBar::setIcon(const std::string& frameName, const std::string& tooltip)
{
    // The empty strings hide the title, its picture and the value text, so a row used for
    // something else before shows the icon alone.
    setContent("", "", "", "", frameName, tooltip);
}

void ValueBar::setContent(const std::string& title, const std::string& titlePicture,
    const std::string& titleTooltip, const std::string& value, const std::string& valuePicture,
    const std::string& valueTooltip)
{
    if (txtTitle_) {
        txtTitle_->setString(cased(title));
        txtTitle_->setVisible(!title.empty());
        tooltips_->setTooltip(txtTitle_, titleTooltip);
    }
    if (iconTitle_) {
        // An empty name skips the lookup; the old picture and tooltip stay on the control, which
        // is hidden instead.
        if (!titlePicture.empty()) {
            t2d::utils::setImageViewImage(iconTitle_, titlePicture);
            tooltips_->setTooltip(iconTitle_, titleTooltip);
        }
        iconTitle_->setVisible(!titlePicture.empty());
    }
    if (txt_) {
        txt_->setString(cased(value));
        txt_->setVisible(!value.empty());
        tooltips_->setTooltip(txt_, valueTooltip);
    }
    if (icon_) {
        if (!valuePicture.empty()) {
            t2d::utils::setImageViewImage(icon_, valuePicture);
            tooltips_->setTooltip(icon_, valueTooltip);
        }
        // On a bar row this also decides whether the bars are seen, as they hang below the icon.
        icon_->setVisible(!valuePicture.empty());
    }
}

void ValueBar::hide()
{
    for (engine::Node* control : { static_cast<engine::Node*>(txtTitle_), static_cast<engine::Node*>(txt_),
             static_cast<engine::Node*>(iconTitle_), static_cast<engine::Node*>(icon_) }) {
        if (!control)
            continue;
        control->setVisible(false);
        // The tooltips are cleared as well, including those setContent leaves on a picture it
        // hides.
        tooltips_->setTooltip(control, "");
    }
}

} // namespace gameui
