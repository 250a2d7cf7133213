/*
 * Reads where the small stat items sit on a unit's symbol and how its designation is written, all
 * in the constructor; afterwards the object only answers queries. The first offsets come from the
 * document's top level, the rest from the optional "statslayout" object. Without that object the
 * constructor returns early and the remaining members keep their initial values.
 */
#include "staticmodel/StatsLayout.h"

#include "t2d/engineutils/EngineJsonReaders.h"
#include "t2d/utils/JsonReaders.h"
#include "t2d/utils/ModDataError.h"
#include "t2d/utils/TextUtils.h"

#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

const int DEFAULT_DESIGNATION_FONT_SIZE = 32;

int scaleFontSize(int size, float scale)
{
    // The product is formed in single precision, as the font sizes of the mod are.
    return t2d::utils::roundToInt(static_cast<float>(size) * scale);
}

} // namespace

StatsLayout::StatsLayout(const rapidjson::Value& document, float scale)
    : scale_(scale)
{
    using t2d::utils::getJsonVec2;
    qualityOffset_ = getJsonVec2(document, "qualityoffset");
    hitPointsFontOffset_ = getJsonVec2(document, "hitpointsfontoffset");
    // Falls back to the normal offset, so hitPointsFontOffset_ has to be read first.
    hitPointsFontOffsetLarge_ = findMember(document, "hitpointsfontoffsetlarge")
        ? getJsonVec2(document, "hitpointsfontoffsetlarge")
        : hitPointsFontOffset_;
    lowAmmoOffset_ = getJsonVec2(document, "lowammooffset");
    // Without "statslayout" the table's defaults stand, so designation labels still have a size.
    designationFontSize_ = scaleFontSize(DEFAULT_DESIGNATION_FONT_SIZE, scale);

    const rapidjson::Value* layout = findMember(document, "statslayout");
    if (!layout)
        return;
    requireObject(*layout, "statslayout");
    if (const rapidjson::Value* fixed = findMember(*layout, "fixedbuffpositions")) {
        requireObject(*fixed, "statslayout.fixedbuffpositions");
        // Slot i belongs to the buff named at i, and getFixedBuffPosition indexes by enum value,
        // so the name table must stay in enum order. A buff without a key keeps an empty slot.
        for (size_t i = 0; i < kBuffTypeNames.size(); ++i)
            if (findMember(*fixed, kBuffTypeNames[i]))
                fixedBuffPositions_[i] = getJsonVec2(*fixed, kBuffTypeNames[i]);
    }
    designationOffset_ = getJsonVec2(*layout, "designationoffset");
    sizeOffset_ = getJsonVec2(*layout, "sizeoffset");
    coreEquipmentOffset_ = getJsonVec2(*layout, "coreequipmentoffset");
    std::string font = t2d::utils::getJsonString(*layout, "designationfont");
    // A missing name stays empty instead of becoming the bare folder "fonts/".
    designationFont_ = font.empty() ? std::string() : "fonts/" + font;
    // Replaces the size set above; a size of 32 at scale 0.5 gives 16.
    designationFontSize_ = scaleFontSize(
        t2d::utils::getJsonInt(*layout, "designationfontsize", DEFAULT_DESIGNATION_FONT_SIZE), scale);
    designationFontColour_
        = t2d::utils::getJsonColor3B(*layout, "designationfontcolour", designationFontColour_);
    // Only the number 1 switches these flags on, so 2 reads as off. Without their keys the border
    // and the mount sign are on and the average quality is off.
    hitPointsBorder_ = t2d::utils::getJsonInt(*layout, "hitpointsborder", 1) == 1;
    showAverageQuality_ = t2d::utils::getJsonInt(*layout, "showaveragequality", 0) == 1;
    showCanMount_ = t2d::utils::getJsonInt(*layout, "showcanmount", 1) == 1;
}

bool StatsLayout::getFixedBuffPosition(BuffType type, t2d::utils::Vec2& position) const
{
    const auto index = static_cast<size_t>(type);
    // A negative value would turn into a huge index, so this one comparison refuses it too.
    if (index >= fixedBuffPositions_.size() || !fixedBuffPositions_[index])
        return false;
    position = *fixedBuffPositions_[index];
    return true;
}

} // namespace staticmodel
