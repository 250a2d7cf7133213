// Where the small stat items sit on a unit's map symbol (quality, hit points,
// low ammunition, designation, size, core equipment, buff icons), from
// "data/mod.json" and its "statslayout" object.
#pragma once

#include "engine/Types.h"
#include "staticmodel/BuffVisuals.h"

#include <array>
#include <optional>
#include <rapidjson/fwd.h>
#include <string>

namespace staticmodel
{

class StatsLayout
{
public:
    // document: the whole of "data/mod.json"; scale: the content scale factor.
    // A present "statslayout" or "fixedbuffpositions" must be an object, else ModDataError.
    StatsLayout(const rapidjson::Value& document, float scale);

    t2d::utils::Vec2 getQualityOffset() const { return qualityOffset_; }
    t2d::utils::Vec2 getHitPointsFontOffset() const { return hitPointsFontOffset_; }
    t2d::utils::Vec2 getHitPointsFontOffsetLarge() const { return hitPointsFontOffsetLarge_; }
    t2d::utils::Vec2 getLowAmmoOffset() const { return lowAmmoOffset_; }
    t2d::utils::Vec2 getDesignationOffset() const { return designationOffset_; }
    t2d::utils::Vec2 getSizeOffset() const { return sizeOffset_; }
    t2d::utils::Vec2 getCoreEquipmentOffset() const { return coreEquipmentOffset_; }
    // "fonts/" and the file's name; empty when the mod names no font.
    const std::string& getDesignationFont() const { return designationFont_; }
    // Already scaled.
    int getDesignationFontSize() const { return designationFontSize_; }
    engine::Color3B getDesignationFontColour() const { return designationFontColour_; }
    bool hasHitPointsBorder() const { return hitPointsBorder_; }
    bool showAverageQuality() const { return showAverageQuality_; }
    bool showCanMount() const { return showCanMount_; }
    // True and the position when the buff has a fixed one; false with position untouched otherwise.
    bool getFixedBuffPosition(BuffType type, t2d::utils::Vec2& position) const;
    float getScale() const { return scale_; }

private:
    t2d::utils::Vec2 qualityOffset_;
    t2d::utils::Vec2 hitPointsFontOffset_;
    t2d::utils::Vec2 hitPointsFontOffsetLarge_;
    t2d::utils::Vec2 lowAmmoOffset_;
    t2d::utils::Vec2 designationOffset_;
    t2d::utils::Vec2 sizeOffset_;
    t2d::utils::Vec2 coreEquipmentOffset_;
    std::string designationFont_;
    int designationFontSize_ = 0;
    engine::Color3B designationFontColour_ { 0, 0, 0 };
    bool hitPointsBorder_ = true;
    bool showAverageQuality_ = false;
    bool showCanMount_ = true;
    std::array<std::optional<t2d::utils::Vec2>, kBuffTypeNames.size()> fixedBuffPositions_;
    float scale_;
};

} // namespace staticmodel
