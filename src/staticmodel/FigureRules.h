// What the rules know of a unit's figure, from the "figure" object of its
// blueprint file: how fast it turns, how long its shots and blows take, where
// its muzzles and riders sit and whether a mover knows of it through the fog.
// The drawing never feeds the rules: a unit drawn with any model, symbol or
// none plays alike, and a unit without the object plays as one drawn by
// nothing (it faces at once, fires from its formation's figures or its own
// place, and shoots and strikes without waiting). Read-only once built.
#pragma once

#include "t2d/utils/Geometry.h"

#include <array>
#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace staticmodel
{

class FigureRules
{
public:
    // The pace at which the rules count an action's frames, in seconds per frame.
    static constexpr float kFramePeriod = 0.033333335f;
    // Actions, indexed as ModelAction; the keys of "frames" are the models' action keys.
    static constexpr int kActionCount = 8;

    // figure: the blueprint's "figure" object; keys of the wrong type keep their
    // default with a warning naming the blueprint and the key.
    FigureRules(const rapidjson::Value& figure, const std::string& blueprint);

    // The unit is one figure: it fires from its own muzzles, turns at its
    // facings' pace and carries its riders on its attachment points. False
    // for a unit whose rules only turn it as a symbol.
    bool isWhole() const { return whole_; }
    // It turns at the symbol's pace; a ship of a mod with symbols lands its
    // passengers whatever its facing.
    bool turnsAsSymbol() const { return symbol_; }
    // The facings it turns through; 0 gives the default pace.
    int getFacingCount() const { return facings_; }
    // Frames of the action (a ModelAction), -1 when the figure has no such action.
    int getActionFrames(int action) const;
    bool hasAction(int action) const { return getActionFrames(action) >= 0; }
    // Seconds the action lasts: its frames at kFramePeriod; 0 without the action.
    float getActionDuration(int action) const;
    int getShootAttackTime() const { return shootAttackTime_; }
    int getMeleeAttackTime() const { return meleeAttackTime_; }
    bool isLockedToParent() const { return lockedToParent_; }
    bool offsetOnlyAffectsZOrder() const { return offsetOnlyAffectsZOrder_; }
    bool getDelayMultiMuzzleFirings() const { return delayMultiMuzzleFirings_; }
    bool isVisibleInFog() const { return visibleInFog_; }
    // The looks a spawned item is drawn from, one picked by the die; 0: no pick.
    int getVariantCount() const { return variants_; }
    // Indexes are not checked: callers stay within the counts.
    size_t getAttachmentPointCount() const { return attachmentPoints_.size(); }
    const t2d::utils::Vec3& getAttachmentPoint(size_t i) const { return attachmentPoints_[i]; }
    size_t getMuzzleCount() const { return muzzles_.size(); }
    const t2d::utils::Vec3& getMuzzle(size_t i) const { return muzzles_[i]; }

private:
    bool whole_ = true;
    bool symbol_ = false;
    int facings_ = 0;
    std::array<int, kActionCount> actionFrames_;
    int shootAttackTime_ = 0;
    int meleeAttackTime_ = 0;
    bool lockedToParent_ = false;
    bool offsetOnlyAffectsZOrder_ = false;
    bool delayMultiMuzzleFirings_ = false;
    bool visibleInFog_ = false;
    int variants_ = 0;
    std::vector<t2d::utils::Vec3> attachmentPoints_;
    std::vector<t2d::utils::Vec3> muzzles_;
};

} // namespace staticmodel
